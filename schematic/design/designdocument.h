#pragma once

// The design as the project's document: written into and read from its entry of the project
// archive ("ROOT.DSN"), which the project writes whole into its file and renames when complete.

#include <optional>

#include "schematic/design/editorstate.h"

class APPLNARCHIVE;
class DESIGN;

// Writes the design into the entry, followed by the editor's view state when one is given; the
// entry is dropped and the design stays modified unless the whole design went in. 1 when written.
int savedesigndocument(
    DESIGN& design, APPLNARCHIVE& archive, const char* entry, const EDITORSTATE* state = nullptr);
// Reads the design from the entry, which becomes the document's name; a damaged design is refused
// whole and told by name with what was wrong, the design staying as it was. A missing entry is
// not told. The editor's view state that follows the design goes into state (when given): empty
// when the entry holds none, or one that runs past the entry's end. 1 when read.
int loaddesigndocument(
    DESIGN& design, APPLNARCHIVE& archive, const char* entry, std::optional<EDITORSTATE>* state = nullptr);
// A new design under the entry name: from the template file (its sheets, styles and defaults)
// when one is given and loads, else empty with the master sheet and one root sheet. Its animation
// shows the probes' and pins' values with the options unchanged, and it has the default simulator
// options.
void newdesigndocument(DESIGN& design, const char* entry, const char* templatefile);
// The default template, "DEFAULT.DTF" along the template folders, into found (517 bytes); 0 when
// there is none.
int finddefaulttemplate(char* found);
