#include "shell/GuiMain.h"

// The module's one entry point, looked up by name when the program opens its window.
extern "C" __attribute__((visibility("default"))) int jcxh_run_windows(int argc, char** argv)
{
    return runGui(argc, argv);
}
