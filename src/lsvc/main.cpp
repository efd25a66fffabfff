// The program: hands the system's Main down to the service layer, which starts it.
#include "lsvc/l_utils.h"
#include "system/main.h"

int main(int argc, char** argv)
{
    L_UTILS_vRegisterMain(Main);
    return L_UTILS_nMain(argc, argv);
}
