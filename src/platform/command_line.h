#pragma once
// The program's command-line arguments as UTF-8 text.

#include <string>
#include <vector>

/** The arguments after the program's name. Linux passes them as they are (UTF-8 by the
    system's convention); Windows hands main() its narrow code page, so they are taken from the
    system's UTF-16 command line instead. */
std::vector<std::string> CommandLineArguments(int argc, char** argv);
