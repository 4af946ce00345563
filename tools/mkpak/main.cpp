/*
 * Passes the arguments after the program name to Run, whose result becomes the exit code.
 */
#include <iostream>

#include "MkPak.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return mkpak::Run(args, std::cout, std::cerr);
}
