#pragma once

// What a process of the program makes for itself in a folder others share (the audio graph's
// waves, the simulation host's folder of results) carries the process's id in its name,
// "<prefix><pid>-XXXXXX" as mkstemp and mkdtemp fill it, so that a later process can remove what
// one killed outright left behind and leave alone what a running one still uses.
// Callers: the audio graph, the simulation host, and the temporaries of replacefile.h.

#include <functional>
#include <string>
#include <sys/types.h>

// True when no process has the id, or one that has ended and only waits to be reaped.
bool processgone(pid_t pid);

// The process id written in decimal at p (at most ten digits, within an int), p moved past it; 0
// with p unmoved when there is none.
pid_t readpid(const char*& p);

// The template for mkstemp or mkdtemp of this process: "<prefix><pid>-XXXXXX".
std::string orphantemplate(const std::string& prefix);

// Removes from folder (a POSIX path) each entry of this user whose name ownerof reads as made by
// a process that is gone (0 for names it does not know): a file or link is unlinked, a folder
// removed with what it holds, never through a link. Nothing else is touched.
void removegone(const std::string& folder, const std::function<pid_t(const char* name)>& ownerof);

// Removes from folder (a POSIX path) each entry of this user named from orphantemplate(prefix) by
// a process that is gone, also with the suffix ".tmp<pid>-<serial>" of a temporary that was to
// replace it (replacefile.h), as removegone does.
void removeorphans(const std::string& folder, const std::string& prefix);
