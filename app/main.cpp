// wxVeldrix entry point: hands the command line to the toolkit, which creates the application.
#include "app/realapp.h"

int main(int argc, char** argv)
{
    cmdargc = argc;
    cmdargv = argv;
    return wxEntry(argc, argv);
}
