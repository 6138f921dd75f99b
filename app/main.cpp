// wxVeldrix entry point: hands the command line to the toolkit, which creates the application.
#include "app/realapp.h"
#include "framework/gui/asserthandler.h"

int main(int argc, char** argv)
{
    cmdargc = argc;
    cmdargv = argv;
    // From the first line on, also for the checks of the toolkit's own start-up.
    installasserthandler();
    return wxEntry(argc, argv);
}
