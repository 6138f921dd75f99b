/*
 * Counts the entries of /proc/self/task, and polls that count every millisecond until it has
 * fallen far enough or the tries run out.
 */
#include "tests/support/threadcount.h"

#include <dirent.h>

#include <chrono>
#include <thread>

int threadsnow()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

int threadsonceended(int expected)
{
    int n = threadsnow();
    for (int i = 0; i < 500 && n > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = threadsnow();
    }
    return n;
}
