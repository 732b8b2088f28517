#pragma once

// The results partitions a run wrote, found by the lines of its log that name them.

#include <string>

#include "core/containers/dpa.h"

class PARTITION;

// Opens the partitions the log's "Results written to" lines name into the list (headers read);
// a file that cannot be opened is left out.
void openresults(const std::string& log, GDPA<PARTITION>& partitions);
