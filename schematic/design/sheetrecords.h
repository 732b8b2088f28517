#pragma once

// The sheet records of designs older than version 800, which kept the sheet hierarchy in the
// design file (from 800 on the project's design database holds it). Little-endian; strings are
// counted (vfputstr):
//   u16 number of root sheets; a sheet record per root sheet; from version 670 one more for the
//   master sheet.
//   A sheet record: name; title (at most 255 characters kept); u16 module word; u16 sheet word;
//   2 bytes; u16 element count, per element: u16 element id, u32 value (from 410; before, 4
//   bytes not used), name, u16 override word, when it is set a u16 count of pin overrides (each
//   two strings, for the 86-byte record's offsets 0 and 55; before 503, 16 and 6 raw bytes), and
//   from 500 a u32 size and that many bytes of element data; u16 child count, per child a u16
//   module number and the child's sheet record; last the name of the sheet's circuit.

#include <string>

class CCT_INDEX;
class CDBCORE;
class VFILE;

// Reads the records into the database (started anew by the caller) and gives circuits without a
// number theirs. 0 with the reason in fault when damaged.
int readsheetrecords(CDBCORE& cdb, CCT_INDEX& circuits, VFILE& file, int version, std::string& fault);
// Writes the root sheets of the current board and the master sheet; 1 when written whole.
int writesheetrecords(CDBCORE& cdb, CCT_INDEX& circuits, VFILE& file, int version);
