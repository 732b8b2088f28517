#pragma once

// A text label of a graph or trace (an axis caption, a trace's name) kept with the drawing
// library's label record as read, so that a design keeps whatever the record held. The label
// header cannot share a translation unit with the object model's (both name their drawing
// modes), so the record is handled in labelrecord.cpp alone.

#include <cstdint>
#include <string>
#include <vector>

class VFILE;

class LABELRECORD {
public:
    const char* gettext() const { return text.c_str(); }
    int isempty() const { return text.empty(); }
    void settext(const char* s);

    // The label's record; 0 when damaged.
    int read(VFILE& file);
    int write(VFILE& file) const;

private:
    std::string text;
    std::vector<uint8_t> record; // as read or last written; empty: a plain label of the text
};
