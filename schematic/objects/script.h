#pragma once

// A text script: a block of text (a script the netlist reads, or a note) in the "SCRIPT" text
// style, placed at a point; it only moves.

#include "platform/kelmar/textblock.h"
#include "schematic/objects/object.h"

class SCRIPT : public OBJECT {
public:
    // The text at the point, hanging below it.
    SCRIPT(POINT at, const char* text);
    explicit SCRIPT(const TEXTBLOCK& block);
    // For the file reader.
    SCRIPT();

    TESTCODES test(POINT point, int* distance) override;
    // AREA_BLOCK: void; else the text's box, the position moved to its centre.
    BOX getarea(AREACODES code) override;
    int describe(int index, std::string& text) override;
    // Moves the text with the position.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void updatestyles() override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // A copy of the text goes to the property texts of a device being made.
    int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts) override;
    using OBJECT::makesym;

    // The block's dialog; a script left empty leaves the sheet.
    int edit(POINT at, LABEL* label) override;
    // The menu state of the commands it decides (objectcontext.cpp).
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;
    // Its "*" blocks through the netlist's parsers (scriptnetlist.cpp).
    void netlistscript(NETLIST* netlist) override;

    TEXTBLOCK& getblock() { return block; }
    // Takes the placement and text block the file reader read.
    void setblock(const CTS& at, const TEXTBLOCK& read);

    int read(VFILE* file) override;
    int write(VFILE* file) override;

protected:
    OBJECT* copy() const override { return new SCRIPT(*this); }

private:
    SCRIPT(const SCRIPT& other) = default;

    TEXTBLOCK block;
};
