// Child processes for checks that need another user, a mount of their own or a kill.
#include "isolation.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int inchild(const std::function<int()>& fn, long* peakkb, double* cpu)
{
    // Text still in the buffers would be copied by fork and printed twice, once by each process.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = 99;
        try {
            code = fn();
        } catch (...) {
            code = 98;
        }
        fflush(stdout);
        fflush(stderr);
        // _exit skips the exit handlers and static destructors inherited from the parent, hence
        // the flushes just before it.
        _exit(code);
    }
    int st = 0;
    struct rusage ru = {};
    while (wait4(pid, &st, 0, &ru) < 0) {
    }
    if (peakkb) *peakkb = ru.ru_maxrss;
    if (cpu) *cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    // A child ended by signal 9 gives 109; one whose fn threw exits normally with 98.
    if (WIFSIGNALED(st)) return 100 + WTERMSIG(st);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool privatemounts()
{
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
    // Where / is a shared mount, later mounts would spread back to the parent's namespace without
    // this.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mounttmpfs(const std::string& dir, int kb, bool ro)
{
    const std::string opts = "size=" + std::to_string(kb) + "k,mode=0755";
    return mount("tmpfs", dir.c_str(), "tmpfs", ro ? MS_RDONLY : 0, opts.c_str()) == 0;
}

bool canmount()
{
    // Tried in a child, so that this process keeps its own namespace, and only once.
    static const int able = inchild([] { return privatemounts() ? 0 : 1; });
    return able == 0;
}

bool becomeuser(uid_t uid, gid_t gid)
{
    const gid_t groups[] = {gid};
    // setuid comes last: once root is given up, the groups can no longer be changed.
    return setgroups(1, groups) == 0 && setgid(gid) == 0 && setuid(uid) == 0 && geteuid() == uid;
}

bool lockfolder(const std::string& dir)
{
    // Root passes over mode bits, so only a read-only mount stops it.
    if (geteuid() != 0) return chmod(dir.c_str(), 0555) == 0 && access(dir.c_str(), W_OK) != 0;
    return privatemounts() && mounttmpfs(dir, 64, true) && access(dir.c_str(), W_OK) != 0;
}
