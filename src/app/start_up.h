#pragma once

// The whole life of the program: single instance, program-wide objects, the main window, the
// message loop and the tear-down. Returns the process exit code.
int RunZellora(int argc, char** argv);
