#include "lsvc/l_utils.h"

int main(int argc, char** argv)
{
    return L_UTILS_nMain(argc, argv);
}
