// The stop path of gorvant: the two closing lines of a failed run, then unwinding to the entry point.
#include "bomb.h"

#include "fortio.h"

void bomb()
{
    write_out("This program has bombed.");
    write_out("exit");
    throw GorvantStop{};
}

void gorvantbomb(const std::string& line)
{
    write_out(free_line("Error in gorvant: Invalid input:"));
    write_out(free_line(rtrim(line)));
    bomb();
}
