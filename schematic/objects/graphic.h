#pragma once

// A 2D graphic: one drawing primitive (line, box, circle, curve, path, text or symbol instance),
// owned, kept relative to the object: the object's placement is where the primitive stands, so the
// graphic turns by any angle. It carries no pins.

#include <memory>

#include "schematic/objects/object.h"

class GRAPHIC : public OBJECT {
public:
    // Takes the primitive: the placement becomes its orientation and it moves to the origin.
    explicit GRAPHIC(PRIMITIVE* primitive);
    // For the file reader: no primitive until its record is read.
    GRAPHIC();
    ~GRAPHIC() override;

    TESTCODES test(POINT point, int* distance) override;
    // AREA_BLOCK: void (block operations carry no graphics of their own); else the primitive's box.
    BOX getarea(AREACODES code) override;
    int canrotate(int angle) override { return 1; }
    int describe(int index, std::string& text) override;
    void updatestyles() override;
    // The primitive's handles, placed on the sheet.
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    int handleevent(DRAGHANDLE& handle, POINT point, int distance, unsigned short event, unsigned int flags) override;
    int resize(DRAGHANDLE* handle) override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // The graphic style at that position of the design's table.
    void setstyle(int style) override;
    void setattr(int value) override;
    int makesym(DIDX& markers, DPA& primitives) override;
    using OBJECT::makesym;
    void replace(SYMBOL* old, SYMBOL* now) override;
    using OBJECT::replace;
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) override;
    int read(VFILE* file) override;
    int write(VFILE* file) override;
    int isvalid() override { return primitive != nullptr; }
    // The primitive's own edit, placed where it stands; a primitive left empty leaves the sheet.
    int edit(POINT at, LABEL* label) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;

    PRIMITIVE* getprimitive() const { return primitive.get(); }

protected:
    OBJECT* copy() const override;

private:
    GRAPHIC(const GRAPHIC& other);

    std::unique_ptr<PRIMITIVE> primitive;
};
