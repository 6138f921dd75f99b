// gorvant: command-line symmetry finder (entry point). The deck comes on standard input.
#include "driver.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Only the C++ streams read and write the standard channels: unsynchronised, standard input
    // is read in blocks, so a deck line of any length is skipped at the speed of the disk.
    std::ios::sync_with_stdio(false);
    return gorvant_main(argc, argv, std::cin);
}
