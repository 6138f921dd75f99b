// gorvant: command-line symmetry finder (entry point). The deck comes on standard input.
#include "driver.h"

#include <iostream>

int main(int argc, char** argv) { return gorvant_main(argc, argv, std::cin); }
