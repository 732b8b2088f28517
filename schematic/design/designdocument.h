#pragma once

// The design as the project's document: written into and read from its entry of the project
// archive ("ROOT.DSN"), which the project writes whole into its file and renames when complete.

class APPLNARCHIVE;
class DESIGN;

// Writes the design into the entry; the entry is dropped and the design stays modified unless the
// whole design went in. 1 when written.
int savedesigndocument(DESIGN& design, APPLNARCHIVE& archive, const char* entry);
// Reads the design from the entry; a damaged design is refused whole and told by name with what
// was wrong, the design staying as it was. 1 when read.
int loaddesigndocument(DESIGN& design, APPLNARCHIVE& archive, const char* entry);
