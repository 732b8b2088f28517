#pragma once

// The packaging check of every placed part against the PCB packages: each packaging a part's
// device offers ("PROPDEFS"/"PACKAGE" from its fourth field on, else the part's "PACKAGE") must be
// a known package, and every pad its pinout gives a pin of an element must be a pad of that
// package used by no pin of another name. The report reads, for each failing packaging:
//
//   Packaging 'DIL14' of device '7400' in component 'U1'
//     Pin '3' not found.                  (a part of several elements: "... in element 'B'.")
//     Pin '5' used on multiple pins.
//   (an empty line)
//
// an unknown package "Packaging 'X' of device 'D' not found." and an empty line, and at the end
// "\nProcessed N devices and M packagings\n" and "\nE errors found\n" or "\nNo errors found.\n".
// Nothing of the parts is changed.
// Callers: the schematic module's Verify Packagings command.

#include <iosfwd>

class DESIGN;
class IPACKAGEPREVIEW;

struct PACKAGINGCOUNTS {
    int devices = 0;
    int packagings = 0;
    int errors = 0;
};

// Over every sheet, or the current one; the sheet current before is current again afterwards.
PACKAGINGCOUNTS verifypackagings(
    DESIGN& design, IPACKAGEPREVIEW& packages, int allsheets, std::ostream& report);
