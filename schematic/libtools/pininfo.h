#pragma once

// The reader of pin-information files: which package pad each signal of a device is assigned to,
// as FPGA and CPLD tools write it, or as our own pin script gives it. The kind of a file is told
// from its contents, never from its name:
//
//   1 pin script                *PINSCRIPT / PKGNAME = TQ144 / CLK, P12, / ... / *ENDSCRIPT
//   2 pin report                "--" separator lines, a line naming Quartus, then from the line that
//                               begins "Pin Name/Usage": NAME : NUMBER : ...
//   3 assignment file           set_location_assignment PIN_A1 -to data[3]
//   4 two-column CSV            a "#" comment somewhere; titles To,Location; then name,number
//   5 constraint file           NET clk LOC = P12;
//   6 sixteen-column pin CSV    a "#" comment somewhere; sixteen titles holding "Pin Number" and
//                               "Pin Name"
//
// A comment ("#", "--", "//" or "/*") is cut wherever it begins on a line, also inside a name.
// Names are cut to 54 characters, numbers to 30, and both are upper-cased. The reader only reads.
// Callers: the package tool, the body editor.

#include <string>
#include <vector>

class PININFO {
public:
    struct PINASSIGN {
        std::string name; // at most 54 characters, upper case
        std::string number; // at most 30 characters, upper case
    };

    // Reads the file (a path in the program's Windows form or a plain one). 1 when at least one assignment
    // was read; else 0 with the message for the caller to show (19054: unreadable, unrecognised or a line its
    // kind refuses; 19055: no assignment; one naming the limit for a file of more than 16 MB, every
    // byte counted, which is not read). Assignments read before a refused line stay listed.
    int load(const char* path);

    const std::vector<PINASSIGN>& getassignments() const { return assignments; }
    // The package a pin script names (PKGNAME, upper case, at most 64 characters); else empty.
    const std::string& getpackagename() const { return packagename; }
    int getmessageid() const { return messageid; }
    const std::string& getmessage() const { return message; }
    // The kind the last load recognised (1 to 6); 0 when none.
    int getkind() const { return kind; }
    // Lines read by the load under way; -1 when no file is open.
    int getlinenumber() const { return linenumber; }

private:
    int fail(int id, const char* text);

    std::vector<PINASSIGN> assignments;
    std::string packagename;
    std::string message;
    int messageid = 0;
    int kind = 0;
    int linenumber = -1;
};
