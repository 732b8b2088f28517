#pragma once

// ASCII data import (ADI): text files of property changes for the objects of a design, split into
// sections by adi_load, whose factory makes the caller's section class for each section keyword.
//
//   ; values from the board, 14 March
//   *VALUES
//   R1,10k
//   C4,100n
//   *BACKANNOTATE,1A
//   PACKAGE 3F=U7
//   PIN 1=3
//
// A line starting with '*' starts a section: the keyword (letters, digits and '_') goes to the
// factory, the rest of the line to the section's readheader. Every other line is a data line of the
// section above it, given to its readline. Blank lines and lines starting with ';' are skipped;
// keywords are read without regard to case; a line's end may be CR LF. Each line a section refuses
// is written to the error stream as "line N: <text of its code>" and dropped, the other lines
// staying; a section keyword the factory does not know, or a header its section refuses, fails the
// whole load (its lines are not read).
// Callers: the schematic's ASCII data import.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/ombrel/adiobject.h"

// Why a line was refused.
enum ADIERRS {
    ADIERR_NONE = 0,
    ADIERR_NOVALUE = 3, // the value is missing
    ADIERR_NOKEY = 4, // the key or reference is missing, or the value after '=' is
    ADIERR_BADKEYWORD = 9, // the line does not start with a keyword of the section
    ADIERR_NOCOMMA = 12, // the comma after the reference is missing
    ADIERR_HEADERTEXT = 15, // text after a section header
    ADIERR_TOOLONG = 16, // a field or the line is longer than its record holds
    ADIERR_NOTHEX = 17, // a key or stamp that must be hexadecimal is not
    ADIERR_UNKNOWNSECTION = 18, // a section keyword the import does not know
    ADIERR_NOSECTION = 19, // a data line before any section
};

// The text of the code, without a line number.
const char* adi_errortext(ADIERRS code);

// A section of the file: its records are read line by line and applied to each object in turn.
class ADI_BASE {
public:
    virtual ~ADI_BASE() = default;

    // The rest of the header line after the keyword; false (an error set) when refused.
    virtual bool readheader(const char* text);
    // One data line, without its end; false (an error set) when refused, the line's record then
    // not kept.
    virtual bool readline(const char* text) = 0;
    // Whether the section is to be applied to a design last stamped with stamp, which a section
    // applied may raise. Always in the base.
    virtual bool isnew(uint32_t& stamp) { return true; }
    // The section applied to one object.
    virtual void apply(ADI_OBJECT& object) = 0;

    // The code of the last line refused.
    ADIERRS geterror() const { return lasterror; }

protected:
    // Refuses the line being read: `return error(code);`.
    bool error(ADIERRS code)
    {
        lasterror = code;
        return false;
    }

private:
    ADIERRS lasterror = ADIERR_NONE;
};

// The section for a keyword (null: none of that name).
using ADIFACTORY = std::function<std::unique_ptr<ADI_BASE>(const char* keyword)>;

// Reads the sections of input into sections, in file order, writing each refused line to errors.
// False when a section's keyword or header was refused: the sections read are then not to be used.
bool adi_load(std::istream& input, std::ostream& errors, std::vector<std::unique_ptr<ADI_BASE>>& sections,
    const ADIFACTORY& factory);

// Parsing helpers for the sections' readers. Blanks are spaces and tabs.
const char* adi_skipblanks(const char* text);
// Whether text starts with keyword (case ignored) followed by a blank, '=', ',' or its end; the
// text after it into rest.
bool adi_keyword(const char* text, const char* keyword, const char** rest);
// The text read as a hexadecimal number of at most eight digits, blanks around it allowed; false
// when it is anything else.
bool adi_hex(const char* text, uint32_t& value);
