#pragma once

// The simulation log as the user reads it in the log viewer: each message on a line of its own with
// its kind as a word, followed by where it came from and when ("[R1, at 1.5ms]"), paths in the
// system's own form; the protocol's lines for the host (part, element, time, help topic) are
// folded into the message they follow.

#include <string>

std::string readablelog(const std::string& log);
