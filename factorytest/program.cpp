/*
 * Spawns a program with this process's environment, waits for it and turns the way it ended into
 * one number: its exit status, or -1 when there is none to give.
 */
#include "program.h"

#include "platform/programs.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

extern "C" char** environ;

int runProgram(const std::string& name, const std::vector<std::string>& args)
{
    constexpr int kNotRun = -1;
    // What we wrote must reach the terminal before the program's own lines.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    std::vector<std::string> store;
    // argv borrows the strings' buffers, so store is filled completely before the pointers are
    // taken.
    store.reserve(args.size() + 1);
    store.push_back(name);
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(store.size() + 1);
    for (std::string& a : store) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const std::string path = plat::programPath(name);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return kNotRun;
    }
    int status = 0;
    // A signal during the wait gives EINTR; waiting again keeps the child from being left behind.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return kNotRun;
        }
    }
    if (!WIFEXITED(status)) {
        return kNotRun;
    }
    return WEXITSTATUS(status);
}
