#include "ui/t_menu.h"
#include <atomic>

// Written by the menu task when it opens an express menu.
static std::atomic<U32> s_u32HotMenuView{0};

U32 T_MENU_u32GetHotMenuView(void)
{
    return s_u32HotMenuView.load();
}
