// Progress of long work (see progress.h).
#include "framework/progress.h"

#include "framework/ui.h"

namespace {
// A count, not a flag, so that closing an inner scope leaves the outer one still able to stop.
int stopscopes = 0;
}

StopScope::StopScope() { ++stopscopes; }
StopScope::~StopScope() { --stopscopes; }
bool workcanstop() { return stopscopes > 0; }

WorkProgress::WorkProgress(const char* what, double total, long stride)
    : ui_(ui()), what_(what ? what : ""), total_(total), stride_(stride > 0 ? stride : 1)
{
    ui_.progressBegin(what_.c_str(), total_);
}

WorkProgress::~WorkProgress() { ui_.progressEnd(); }

void WorkProgress::ask(double done)
{
    // Cleared on a direct ask too, so the next stride is counted from here.
    count_ = 0;
    // The interface is asked even with no StopScope open; its no is then dropped and the loop goes
    // on.
    if (!ui_.progressStep(what_.c_str(), done, total_) && stopscopes > 0) throw WorkStopped{what_};
}

void WorkProgress::phase(const char* what, double total)
{
    what_ = what ? what : "";
    total_ = total;
    ask(0.0);
}

std::string stoppedmessage(const std::string& what)
{
    return (what.empty() ? std::string("The work") : what) +
           " stopped - the structure, its listings and files are as they were before";
}
