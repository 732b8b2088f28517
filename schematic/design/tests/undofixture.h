#pragma once

// The sample design with a project and an editor whose edits go through undo frames, and the
// state an undo must give back in a form to compare.

#include <functional>
#include <string>

#include "framework/documents/applnproject.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designundo.h"
#include "schematic/design/tests/designbytes.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/wire.h"

namespace undotest {

class TESTEDITOR : public UNDOEDITOR {
public:
    BOX undochanges() override { return changes; }
    int undoconfirm(UNDOMODES mode) override
    {
        ++asked;
        return agree;
    }
    void undobegin(bool) override
    {
        ++begun;
        // As the program's editor does: the selection goes before a step is put back.
        if (untagfirst) {
            getobjectlist()->untagall();
            getwirelist()->untagall();
        }
    }
    void undoend(const BOX& area, bool) override { redrawn = area; }
    void undomodified() override { ++modified; }

    BOX changes = VOIDBOX;
    int agree = 1;
    int untagfirst = 0;
    int asked = 0;
    int begun = 0;
    int modified = 0;
    BOX redrawn;
};

// A design of two root sheets and the master sheet, with a project and an editor whose edits go
// through undo frames; the first root sheet holds two parts joined by a wire, current.
struct UNDOFIXTURE {
    UNDOFIXTURE()
        : design(getdesign())
    {
        design.reset();
        design.setproject(&project);
        SHEET* first = design.getcurrentsheet();
        getobjectlist()->add(new NOTE(0, "R1", POINT(100, 200)), 1);
        auto* a = new PINNED(1, "A", POINT(0, 0));
        auto* b = new PINNED(1, "B", POINT(1000, 0));
        getobjectlist()->add(a, 1);
        getobjectlist()->add(b, 1);
        auto* wire = new WIRE(a, 100, 0, b, 900, 0, 0);
        POINT path[] = { { 100, 0 }, { 500, 0 }, { 500, 300 }, { 900, 300 }, { 900, 0 } };
        wire->setpoints(path, 5);
        wire->connect(0);
        design.addrootsheet();
        getobjectlist()->add(new NOTE(0, "U1"), 1);
        design.setmastersheet(1);
        getobjectlist()->add(new NOTE(2, "title block"), 1);
        designdefaults().colours[COLOUR_PAPER] = 0x123456;
        graphicstyles().addcopy("MY STYLE", "WIRE");
        design.selectsheet(first);
    }
    ~UNDOFIXTURE() { design.setproject(nullptr); }

    // The object moved, its wires following.
    void move(const char* name, POINT by);
    void edit(UNDOMODES mode, const std::function<void()>& change)
    {
        undo.takeundoframe(mode, nullptr);
        change();
        undo.takeundoframe(UNDO_EDIT, nullptr);
    }

    TESTCLASSES classes;
    DESIGN& design;
    APPLNPROJECT project;
    TESTEDITOR editor;
    DESIGNUNDO undo { design, editor, nullptr };
};

// Everything an undo must give back: each circuit's objects and wires with their places and tags,
// the sheets, the current sheet, the defaults and the styles.
inline std::string state(DESIGN& design)
{
    std::string text = "sheet " + std::to_string(design.getcurrentsheetid()) + ", " + std::to_string(design.countsheets())
        + " sheets, paper " + std::to_string(designdefaults().colours[COLOUR_PAPER]) + ", "
        + std::to_string(graphicstyles().count) + " styles\n";
    for (CCT_ENTRY* circuit : design.getcircuits()) {
        text += std::string(circuit->name) + ":";
        for (BASE* item = circuit->objects.first(); item; item = item->getnext()) {
            auto* note = static_cast<NOTE*>(item);
            text += " " + note->text + "@" + std::to_string(note->getplacement().x) + (item->istagged() ? "*" : "");
        }
        for (BASE* item = circuit->wires.first(); item; item = item->getnext()) {
            text += " wire";
            for (const POINT& p : static_cast<WIRE*>(item)->getpoints())
                text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
            text += item->istagged() ? "*" : "";
        }
        text += "\n";
    }
    return text;
}

inline OBJECT* named(const char* text)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (static_cast<NOTE*>(item)->text == text)
            return static_cast<OBJECT*>(item);
    return nullptr;
}

inline void UNDOFIXTURE::move(const char* name, POINT by)
{
    OBJECT* object = named(name);
    object->map(CTS(by), 0);
    BOX moved = object->getarea(AREACODES(AREA_ALL));
    getwirelist()->followwires(&moved, &by, design.getsheetbox());
}

} // namespace undotest
