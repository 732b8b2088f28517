#pragma once

// Conformance end to end: the clocked counter drawn with a conformance graph, simulated and its
// results stored, kept as a design that conforms and, with its clock doubled, as one that does
// not; then the batch check over the folder of both, its report written beside them.

#include <ostream>
#include <string>

class TAVIAPP;
class IVKTPROJECT;

namespace e2e {

class SHEETUSER;

// Reports "stored" (the traces stored), "savedpass", "savedfail", "batch" (1 when every design
// conformed) and "report" (the report's file).
void checkcounterfolder(
    TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder, std::ostream& out);

} // namespace e2e
