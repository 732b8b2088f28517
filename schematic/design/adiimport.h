#pragma once

// The ASCII data import into the design (the file's syntax: platform/ombrel/adi.h). Two sections:
//
//   *VALUES                    component values by reference, the last record of a reference
//   R1,10k                     winning; a reference of at most 50 characters, a value of 50
//   *BACKANNOTATE,1A           back-annotation from the board, keyed by the database element id;
//   PACKAGE 3F=U7              a section stamped (hexadecimal) is applied only when the design's
//   GATE 40=U7:B               stamp is below it, and raises the stamp; one without a stamp is
//   PIN 1=3                    always applied. PACKAGE and GATE rename the element of that id
//                              (key at most 50 hexadecimal digits' worth, value 52 characters);
//                              the PIN records after one change that part's pins: a pin with a
//                              number is matched by number, one without by name.
//
// The import walks every sheet of the current board and returns to the sheet it started on.
// Callers: the module's ASCII Data Import command and its import server.

#include <cstdint>
#include <iosfwd>

class DESIGN;

// The longest fields of the records.
constexpr int ADI_KEYMAX = 50;
constexpr int ADI_VALUEMAX = 52;
constexpr int ADI_REFERENCEMAX = 50;
constexpr int ADI_VALUESVALUEMAX = 50;

// Applies the sections of input that are new to the design, refused lines written to errors; the
// number of sections applied. A file the loader refuses applies nothing and reports
// "ADI error(s) encountered!" (11777) as a fault of the model.
int adi_import(DESIGN& design, std::istream& input, std::ostream& errors);
