// Progress of long work and the way out of it, on the one thread: a loop reports its steps to a
// WorkProgress, which asks the user interface now and then whether to go on; an answer of no
// ends the work by throwing WorkStopped, which the command that began the work catches, puts
// back what it held aside and says so. Results go in place only at the end, so a stopped step
// leaves the structure, its listings and files as they were.
#ifndef VELDRIX_FRAMEWORK_PROGRESS_H
#define VELDRIX_FRAMEWORK_PROGRESS_H

#include <string>

class UserInterface;

// Thrown by WorkProgress::step when the user stopped the work.
struct WorkStopped {
    std::string what;   // the step that was stopped
};

// One piece of long work: begun on the interface by the constructor, ended by the destructor
// (also when the work ends by an exception). step() costs a count and a compare; only every
// stride-th call asks the interface, so the loops that call it do not get slower.
class WorkProgress {
public:
    WorkProgress(const char* what, double total, long stride = 1024);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // done of total; throws WorkStopped when the interface says to stop.
    void step(double done)
    {
        if (++count_ >= stride_) ask(done);
    }
    // Asks the interface at once (a wait that polls, the head of a phase).
    void ask(double done);
    // Whether the next look at the interface is due (counts the call as step does), for a
    // caller whose position costs something to find: then ask(done, total).
    bool due() { return ++count_ >= stride_; }
    void ask(double done, double total)
    {
        total_ = total;
        ask(done);
    }
    // Another phase of the same work: new text and total.
    void phase(const char* what, double total);

private:
    UserInterface& ui_;   // the interface the work began on: its steps and its end go there
    std::string what_;
    double total_;
    long stride_;
    long count_ = 0;
};

// A command that puts back what its step changed and catches WorkStopped holds one for the time
// of the step: only inside one does a WorkProgress stop (elsewhere it reports and goes on, so
// no command is ever left by a stop it does not expect).
class StopScope {
public:
    StopScope();
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;
};

// Whether the work now running can be stopped (a StopScope is open).
bool workcanstop();

// "WHAT stopped - the structure, its listings and files are as they were before", the message
// a command shows once it has put back what the stopped step changed.
std::string stoppedmessage(const std::string& what);

#endif
