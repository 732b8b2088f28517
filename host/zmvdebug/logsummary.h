#pragma once

// What a run's log tells by its kind marks ("#W:" a warning; "#E:", "#F:" and "#X:" errors, the
// last two ending the run): how many warnings and errors it holds and the text of the first of
// them, which the status line shows at the run's end.

#include <string>

struct LOGSUMMARY {
    int warnings = 0;
    int errors = 0;
    std::string first; // the first warning or error, without its mark; empty when none
};

LOGSUMMARY summariselog(const std::string& log);
// The kind letter of a line that opens with a mark ("#W:" gives 'W'); 0 when it has none.
char logmark(const std::string& line);
