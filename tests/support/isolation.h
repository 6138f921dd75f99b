// Checks that need another user, a mount of their own or a process that may be killed: each
// runs in a child process, which reports through its exit status.
#ifndef VELDRIX_TESTS_SUPPORT_ISOLATION_H
#define VELDRIX_TESTS_SUPPORT_ISOLATION_H

#include <functional>
#include <string>
#include <sys/types.h>

// The user and group nobody, for files and links of another user.
const uid_t NOBODY = 65534;
const gid_t NOGROUP = 65534;

// Runs fn in a child process and waits for it: fn's result (0 for a pass), 100 + the signal
// that ended the child, or -1 when no child could be made. peakkb, when given, receives the
// child's peak resident size in kilobytes, cpu its processor time (user and system) in seconds.
int inchild(const std::function<int()>& fn, long* peakkb = nullptr, double* cpu = nullptr);

// In a child: a mount namespace of its own, so that the mounts it makes go with it. False where
// none can be had (not root, no namespaces).
bool privatemounts();
// In a child with private mounts: a tmpfs of kb kilobytes over dir, read-only with ro.
bool mounttmpfs(const std::string& dir, int kb, bool ro = false);
// Whether this process may make such mounts (it is root and a child can have a namespace).
bool canmount();

// In a child run as root: becomes the user and group for good. False when that fails.
bool becomeuser(uid_t uid, gid_t gid);

// Makes the folder one the process cannot write in: read-only mode for a user, a read-only
// tmpfs over it for root (in a child with private mounts). False when neither can be done.
bool lockfolder(const std::string& dir);

#endif
