// The help viewer's socket checks on real folders, files, links and sockets: what the viewer
// claims and removes before it serves, what the program agrees to talk to.
#include "framework/helpsocket.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What lies at the socket path (in the folder "<scratch>/f") before the call.
enum class At { nothing, stale, live, file, link, foreign };
// What the folder is.
enum class Folder { missing, priv, open, link, foreign };

// A local socket bound at path; listening when listen is set. The descriptor, or -1.
int bindsocket(const std::string& path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_un addr;
    // The zeroed address supplies the end of the path text, as the memcpy copies none. That is why
    // a path of exactly sizeof sun_path is already too long.
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return close(fd), -1;
    memcpy(addr.sun_path, path.data(), path.size());
    // bind creates the socket file, and close does not remove it. Scene makes its stale sockets
    // that way.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listening && listen(fd, 4) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool exists(const std::string& path)
{
    // lstat looks at the link itself, so a link counts as present even when its target is gone.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t modeof(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Giving a file to another user needs root, so the rows that do so are skipped for other users.
// The rows with me + 1 reach the wrong-owner checks without root, by asking for a different user
// instead.
bool isroot() { return getuid() == 0; }

// One scene: the folder "<scratch>/f" and the path "<scratch>/f/sock" as a case asks for them.
struct Scene {
    std::string dir, folder, path, elsewhere;
    // Only At::live sets it. It must stay open as long as the scene, because closing it would turn
    // the live socket into a stale one.
    int fd = -1;   // a socket kept open (listening) for the case

    // The folder comes first because path lies inside it, so Folder::missing can only go with
    // At::nothing. Setup errors use ADD_FAILURE, as the fatal ASSERT macros cannot be used in a
    // constructor.
    Scene(Folder f, At at)
    {
        dir = scratchDir();
        folder = dir + "/f";
        path = folder + "/sock";
        elsewhere = dir + "/other";
        mkdir(elsewhere.c_str(), 0700);
        switch (f) {
        case Folder::missing: break;
        case Folder::priv: mkdir(folder.c_str(), 0700); break;
        case Folder::open:
            mkdir(folder.c_str(), 0700);
            // The umask could strip bits from mkdir's mode and leave the folder private; chmod is
            // not subject to it.
            chmod(folder.c_str(), 0755);
            break;
        case Folder::link:
            // A link to a private folder of this user is still not the folder itself.
            if (symlink(elsewhere.c_str(), folder.c_str()) != 0) ADD_FAILURE() << "no link";
            break;
        case Folder::foreign:
            mkdir(folder.c_str(), 0700);
            if (chown(folder.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
            break;
        }
        switch (at) {
        case At::nothing: break;
        case At::stale: {   // bound and closed: the file stays, nobody serves on it
            const int s = bindsocket(path, false);
            if (s < 0) ADD_FAILURE() << "no socket at " << path;
            else close(s);
            break;
        }
        case At::live:
            fd = bindsocket(path, true);
            if (fd < 0) ADD_FAILURE() << "no listening socket at " << path;
            break;
        case At::file:
            if (!writeWholeFile(path, "not a socket\n")) ADD_FAILURE() << "no file";
            break;
        case At::link: {   // a link to a stale socket of this user's elsewhere
            // The target is a real socket of this user in a private folder, so a check that
            // followed the link would accept it.
            const int s = bindsocket(elsewhere + "/sock", false);
            if (s >= 0) close(s);
            if (symlink((elsewhere + "/sock").c_str(), path.c_str()) != 0) ADD_FAILURE() << "no link";
            break;
        }
        case At::foreign: {   // a stale socket of another user's
            const int s = bindsocket(path, false);
            if (s >= 0) close(s);
            // Only the socket changes owner. The folder stays this user's, so the refusal has to
            // come from the check of the socket.
            if (lchown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
            break;
        }
        }
    }
    ~Scene()
    {
        if (fd >= 0) close(fd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

TEST(HelpSocket, Folder)
{
    EXPECT_EQ(helpsocketfolder("/run/user/7/VELDRIX-helpview-0"), "/run/user/7");
    // The root keeps its slash, since an empty result stands for a path that is not absolute.
    EXPECT_EQ(helpsocketfolder("/sock"), "/");
    EXPECT_EQ(helpsocketfolder("run/sock"), "") << "not absolute";
    EXPECT_EQ(helpsocketfolder(""), "");
}

TEST(HelpSocket, ViewerClaimsOnlyItsOwnName)
{
    const uid_t me = getuid();
    // claimed is the expected result; pathstays tells whether something lies at the path
    // afterwards. A successful claim leaves the name free, as binding is a separate step, and a
    // refused one leaves what it found.
    struct Case { Folder folder; At at; uid_t uid; bool rootonly; bool claimed; bool pathstays; const char* note; };
    const Case cases[] = {
        {Folder::missing, At::nothing, me, false, true, false, "a missing folder is made"},
        {Folder::priv, At::nothing, me, false, true, false, "private folder, free name"},
        {Folder::priv, At::stale, me, false, true, false, "a stale socket of ours is removed"},
        {Folder::priv, At::live, me, false, false, true, "a viewer that still serves keeps its socket"},
        {Folder::priv, At::file, me, false, false, true, "a file is never removed"},
        {Folder::priv, At::link, me, false, false, true, "a link is never followed or removed"},
        {Folder::priv, At::stale, me + 1, false, false, true, "folder and socket of another user"},
        {Folder::priv, At::foreign, me, true, false, true, "another user's socket in our folder"},
        {Folder::open, At::nothing, me, false, false, false, "a folder others may enter"},
        {Folder::open, At::stale, me, false, false, true, "nothing removed from an open folder"},
        {Folder::link, At::nothing, me, false, false, false, "a link in place of the folder"},
        {Folder::foreign, At::nothing, me, true, false, false, "a folder of another user (made first by them)"},
    };
    for (const auto& c : cases) {
        if (c.rootonly && !isroot()) continue;   // only root can give a file to another user
        Scene s(c.folder, c.at);
        EXPECT_EQ(claimhelpsocket(s.path, c.uid), c.claimed) << c.note;
        EXPECT_EQ(exists(s.path), c.pathstays) << c.note;
        if (c.folder == Folder::missing) {
            EXPECT_EQ(modeof(s.folder), 0700u) << c.note;
        }
        // exists sees only the link at s.path, so the target needs its own check to show that
        // nothing was removed through the link.
        if (c.at == At::link) {
            EXPECT_TRUE(exists(s.elsewhere + "/sock")) << "the link's target stays";
        }
    }
}

TEST(HelpSocket, ViewerRefusesPathsNoSocketCanHold)
{
    const std::string dir = scratchDir();
    const std::string toolong = dir + "/" + std::string(HELPSOCKET_MAXPATH, 'x');
    // The path ending in a slash has no file name. The last one lacks two folders, and a claim
    // that made the whole chain would wrongly succeed there.
    const std::string cases[] = {"", "relative/sock", "sock", dir + "/", toolong, dir + "/missing/f/sock"};
    for (const auto& p : cases) EXPECT_FALSE(claimhelpsocket(p, getuid())) << "'" << p << "'";
    EXPECT_FALSE(exists(dir + "/missing")) << "only the last folder is ever made";
}

TEST(HelpSocket, ServedSocketIsTheOwnersOnly)
{
    Scene s(Folder::missing, At::nothing);
    // The order matters: the claim makes the folder that bind needs, and the seal needs the socket
    // file that bind creates.
    ASSERT_TRUE(claimhelpsocket(s.path, getuid()));
    // With 022 the socket file starts as 0755 on Linux, so the 0600 below must come from the seal.
    // The old mask is restored before the ASSERT, which could leave the test early.
    const mode_t old = umask(022);   // as a program with the usual mask would bind it
    const int fd = bindsocket(s.path, true);
    umask(old);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(sealhelpsocket(s.path, getuid()));
    EXPECT_EQ(modeof(s.path), 0600u);
    EXPECT_TRUE(ownhelpsocket(s.path, getuid())) << "the program talks to it";
    // fd must still be open here: once it is closed the socket is stale, and this claim would
    // remove it and succeed.
    EXPECT_FALSE(claimhelpsocket(s.path, getuid())) << "a second viewer does not take it over";
    EXPECT_TRUE(exists(s.path));
    EXPECT_FALSE(sealhelpsocket(s.path, getuid() + 1)) << "not that user's socket";
    close(fd);
}

TEST(HelpSocket, SealTouchesNothingButTheSocket)
{
    struct Case { At at; const char* note; };
    const Case cases[] = {{At::nothing, "nothing there"}, {At::file, "a file keeps its mode"}, {At::link, "a link is not followed"}};
    for (const auto& c : cases) {
        Scene s(Folder::priv, c.at);
        const mode_t before = modeof(s.elsewhere + "/sock");
        const mode_t filebefore = modeof(s.path);
        EXPECT_FALSE(sealhelpsocket(s.path, getuid())) << c.note;
        if (c.at == At::file) {
            EXPECT_EQ(modeof(s.path), filebefore) << c.note;
        }
        if (c.at == At::link) {
            // chmod follows links, so a seal that did not look for one would change the target's
            // mode.
            EXPECT_EQ(modeof(s.elsewhere + "/sock"), before) << c.note;
        }
    }
}

TEST(HelpSocket, ProgramTalksOnlyToItsUsersSocket)
{
    const uid_t me = getuid();
    // Nobody needs to be listening for this check to pass: live and stale sockets of the user are
    // both accepted, whereas claimhelpsocket takes over the stale one and refuses the live one.
    struct Case { Folder folder; At at; uid_t uid; bool rootonly; bool ok; const char* note; };
    const Case cases[] = {
        {Folder::priv, At::live, me, false, true, "our viewer's socket"},
        {Folder::priv, At::stale, me, false, true, "a stale one of ours (the connection then fails)"},
        {Folder::priv, At::nothing, me, false, false, "no socket"},
        {Folder::priv, At::file, me, false, false, "a file"},
        {Folder::priv, At::link, me, false, false, "a link to a socket"},
        {Folder::priv, At::live, me + 1, false, false, "another user's folder and socket"},
        {Folder::priv, At::foreign, me, true, false, "another user's socket in our folder"},
        {Folder::open, At::live, me, false, false, "a folder others may change"},
        {Folder::foreign, At::nothing, me, true, false, "another user's folder"},
    };
    for (const auto& c : cases) {
        if (c.rootonly && !isroot()) continue;
        Scene s(c.folder, c.at);
        EXPECT_EQ(ownhelpsocket(s.path, c.uid), c.ok) << c.note;
    }
    EXPECT_FALSE(ownhelpsocket("relative/sock", me));
}

TEST(HelpSocket, PeerOfAConnection)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends were made by this process, so the peer is the user running the test.
    EXPECT_TRUE(socketpeeris(pair[0], getuid()));
    EXPECT_FALSE(socketpeeris(pair[0], getuid() + 1)) << "a peer of another user";
    close(pair[0]);
    close(pair[1]);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // A descriptor that has no peer to ask about must give false, not a match; the pipe and -1
    // cover that.
    EXPECT_FALSE(socketpeeris(p[0], getuid())) << "not a socket";
    close(p[0]);
    close(p[1]);
    EXPECT_FALSE(socketpeeris(-1, getuid()));
}
