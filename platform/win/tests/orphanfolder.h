#pragma once

// For tests of what a killed process leaves in a folder: a process id that is free again, and
// what a folder holds.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace orphantest {

// The id of a process that has ended and been reaped.
inline pid_t goneprocess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

inline std::set<std::string> names(const std::filesystem::path& folder)
{
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

} // namespace orphantest
