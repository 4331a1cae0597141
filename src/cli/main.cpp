/*
 * Hands the arguments after the program name and the standard streams to gem::Kommandozeile, whose
 * result becomes the exit status.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"

int main(int argc, char** argv) {
    std::vector<std::string> argumente(argv + 1, argv + argc);
    return gem::Kommandozeile(argumente, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1,
                              true);
}
