// MENU_PRIORITY: the identity of a menu item and its sort key in any list (smaller sorts
// first; NO_PRIORITY appends at the end).
#pragma once

enum tag_MENU_PRIORITY
{
    NO_PRIORITY = -1,
#define X(id, name) name = id,
#include "ui/menu_priorities.def"
#undef X
    NUM_MENU_PRIORITIES = 725
};
typedef tag_MENU_PRIORITY MENU_PRIORITY;
static_assert(MENU_DATA_SOURCES_LIST_START == 362 && MENU_DATA_SOURCES_LIST_END == 490, "reserved range");
static_assert(MENU_PRIORITY_0 == 2 && MENU_USER_MODE == 121 && MENU_SET_LANGUAGE == 122, "fixed values");
static_assert(MENU_DEMO_ENABLED == 186, "fixed values");
static_assert(MENU_GO_TO_WAYPOINT == 636 && MENU_GOTO_ROUTE4 == 653, "fixed values");
