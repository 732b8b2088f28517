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
#include "schematic/objects/pinconn.h"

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

// A NOTE with two pins, 100 units left and right of its position, whose fields it stores.
class PINNED : public NOTE {
public:
    PINNED(int classbyte, std::string text = {}, POINT at = {})
        : NOTE(classbyte, std::move(text), at)
    {
    }

    int write(VFILE* file) override { return NOTE::write(file) && pins[0].write(*file) && pins[1].write(*file); }
    int read(VFILE* file) override
    {
        if (!NOTE::read(file))
            return 0;
        for (int i = 0; i < 2; ++i) {
            POINT at;
            getpinpos(&at, i);
            if (!pins[i].read(*file, this, at.x, at.y))
                return 0;
        }
        return 1;
    }
    int numpins() override { return 2; }
    PINCONN* getpin(int i) override { return i == 0 || i == 1 ? &pins[i] : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int i) override { *point = POINT(placement.x + (i ? 100 : -100), placement.y); }

    PINCONN pins[2];

protected:
    OBJECT* copy() const override { return new PINNED(*this); }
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
    void setchildcircuit(const char* name) override { text = name; }

    uint32_t id;
};

// Registers the test classes for the tests' lifetime: NOTE under 0 (a part) and 2 (a graphic),
// PINNED under 1.
struct TESTCLASSES {
    TESTCLASSES()
    {
        previous[0] = setobjectmaker(0, [](int kind) -> OBJECT* { return new NOTE(kind); });
        previous[1] = setobjectmaker(1, [](int kind) -> OBJECT* { return new PINNED(kind); });
        previous[2] = setobjectmaker(2, [](int kind) -> OBJECT* { return new NOTE(kind); });
    }
    ~TESTCLASSES()
    {
        for (int i = 0; i < 3; ++i)
            setobjectmaker(i, previous[i]);
    }
    OBJECTMAKER previous[3];
};
