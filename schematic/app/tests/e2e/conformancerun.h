#pragma once

// Conformance end to end: the clocked counter drawn with a conformance graph, simulated and its
// results stored, kept as a design that conforms and, with its clock doubled, as one that does
// not, beside a file that is no design and links round a loop and out of the folder; then Verify
// Files with Recurse over that folder, the report it shows written beside it.

#include <ostream>
#include <string>

class TAVIAPP;
class IVKTPROJECT;

namespace e2e {

class SHEETUSER;

// Reports "stored" (the traces stored), "savedpass", "savedfail", "progress" (the last design the
// progress form named), "batchform" under a real X server (the form's screenshot) and "report"
// (the report's file).
void checkcounterfolder(
    TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder, std::ostream& out);

// The counter with its results stored saved as `count` designs in a folder, then Verify Files over
// them; reports "saved", "batchms" (from OK to the report) and "conforming" (the designs found OK).
void timecounterbatch(TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder,
    int count, std::ostream& out);

} // namespace e2e
