// The command runner: an allocation failure inside a command ends it with a message.
#include "framework/runcommand.h"

#include "framework/modelutil.h"   // setarrow
#include "framework/ui.h"

#include <new>
#include <stdexcept>

std::string toolargemessage(const char* what)
{
    std::string name;
    // A menu label keeps its words: the mnemonic marks, a trailing "..." and an accelerator go.
    for (const char* p = what ? what : ""; *p && *p != '\t'; ++p)
        if (*p != '&') name += *p;
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = "this command";
    return "Not enough memory for " + name + " - the structure or the settings ask for more than the computer has";
}

bool runcommand(const char* what, const std::function<void()>& command)
{
    const std::string name = what ? what : "";
    return runcommand([&name]() { return name; }, command);
}

bool runcommand(const std::function<std::string()>& what, const std::function<void()>& command)
{
    bool failed = false;
    try {
        command();
    } catch (const std::bad_alloc&) {
        failed = true;
    } catch (const std::length_error&) {
        failed = true;
    }
    // The message is shown once the unwinding has given back what the command held; a watch
    // cursor the command raised is put back.
    if (failed) setarrow();
    if (failed) ui().message(toolargemessage(what ? what().c_str() : "").c_str(), "Message");
    return !failed;
}
