#pragma once

// Starts the program window: returns the process's exit code.
int runGui(int argc, char** argv);
