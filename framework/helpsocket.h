// The checks that keep the help viewer's local socket the user's own: a folder nobody else can
// enter, a socket file only its owner can use, and a peer that runs as the same user.
#ifndef VELDRIX_FRAMEWORK_HELPSOCKET_H
#define VELDRIX_FRAMEWORK_HELPSOCKET_H

#include <cstddef>
#include <string>
#include <sys/types.h>

// The longest path a local socket address holds (its sun_path less the terminating zero).
extern const size_t HELPSOCKET_MAXPATH;

// The folder part of a socket path ("/run/user/7/x" gives "/run/user/7", "/x" gives "/");
// empty for a path that is not absolute.
std::string helpsocketfolder(const std::string& path);

// True when dir is a folder (not a link to one) owned by uid that no other user may enter,
// read or change.
bool privatefolder(const std::string& dir, uid_t uid);

// For the viewer, before it serves on path: makes the folder of path (mode 0700) when it is
// missing and checks that it is private to uid; then removes a socket of uid's that nobody
// serves on any more. False when path is not absolute or too long, the folder is not private,
// something other than a socket of uid's is at path (nothing is removed then, and no link is
// followed), or a viewer still answers there.
bool claimhelpsocket(const std::string& path, uid_t uid);

// For the viewer, once it serves on path: makes the socket readable and writable by its owner
// only (0600) and checks that it is uid's socket with that mode.
bool sealhelpsocket(const std::string& path, uid_t uid);

// For the program, before it connects: path is a socket (not a link) owned by uid in a folder
// private to uid, so that nobody else can be listening there.
bool ownhelpsocket(const std::string& path, uid_t uid);

// True when the process at the other end of the connected local socket fd runs as uid.
bool socketpeeris(int fd, uid_t uid);

#endif
