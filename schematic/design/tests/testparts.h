#pragma once

// Objects for the design's tests. A NOTE stores its placement and a text under a class byte of the
// test's choosing (a text "DROP" makes it invalid after reading); a MODULEPART also places a child
// module whose circuit its text names, bound in the design database.

#include <cstring>
#include <string>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/object.h"

class NOTE : public OBJECT {
public:
    NOTE(int classbyte, std::string text = {}, POINT at = {})
        : OBJECT(CTS(at))
        , classbyte(classbyte)
        , text(std::move(text))
    {
        setsize(sizeof(NOTE));
    }

    int write(VFILE* file) override
    {
        vfputu8(static_cast<uint8_t>(classbyte), *file);
        vfwrite(placement, *file);
        vfputstr(text.c_str(), *file);
        return 1;
    }
    int read(VFILE* file) override
    {
        char buffer[256];
        uint8_t length;
        if (!vfread(placement, *file) || !vfgetu8(*file, length) || file->read(buffer, length) != length)
            return 0;
        text.assign(buffer, length);
        return 1;
    }
    int isvalid() override { return text != "DROP"; }
    BOX getarea(AREACODES) override { return BOX(placement.x, placement.y, placement.x + 10, placement.y + 10); }
    void plot(VGDVC*, DRAWMODES) override { }

    int classbyte;
    std::string text;

protected:
    OBJECT* copy() const override { return new NOTE(*this); }
};

class MODULEPART : public NOTE, public ICDBMODULE {
public:
    MODULEPART(std::string circuit, uint32_t id)
        : NOTE(0, std::move(circuit))
        , id(id)
    {
    }

    using NOTE::getarea;

    int getmoduleinfo(uint32_t* out, const char** circuit) override
    {
        *out = id;
        *circuit = text.c_str();
        return 1;
    }
    int bind(CDBCORE* core, int, SHEET* sheet) override { return core->bindmodule(sheet, &id, this) != nullptr; }
    void getarea(BOX& area) override { area = BOX(0, 0, 1, 1); }
    int storemodule(MODULE* module) override
    {
        module->name = "AMP";
        module->circuitname = text;
        module->child = 1;
        return 1;
    }
    void setmodule(MODULE*) override { }

    uint32_t id;
};

// Registers the test classes for the tests' lifetime: NOTE under 0 (a part) and 2 (a graphic).
struct TESTCLASSES {
    TESTCLASSES()
    {
        previous[0] = setobjectmaker(0, [](int kind) -> OBJECT* { return new NOTE(kind); });
        previous[1] = setobjectmaker(2, [](int kind) -> OBJECT* { return new NOTE(kind); });
    }
    ~TESTCLASSES()
    {
        setobjectmaker(0, previous[0]);
        setobjectmaker(2, previous[1]);
    }
    OBJECTMAKER previous[2];
};
