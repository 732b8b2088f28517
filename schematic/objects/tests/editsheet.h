/*
 * Builds a fixture sheet for the editing tests, whose lists are made current for each test
 * together with a dot factory and scripted dialogs installed in a model-services scope. Devices
 * come from the symbol fixture with the two pins of the gate spec, and the sheet keeps and owns
 * them. Components placed from those devices, pin blocks and junctions go into the object list,
 * while linked wires land in the wire list. The dialogs write down each request and answer through
 * callbacks a test sets.
 */
#pragma once

// A sheet for the editing tests: current object and wire lists, the symbol fixture's pins and
// devices, junction dots, and dialogs that answer as a test scripts them and write down what they
// were asked.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schematic/objects/component.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace schematictest {

// Each edit request is recorded in asked and answered by its callback, or by 0 when none is set.
// tell records the message id, or the text when the id is 0, and returns answer. The subcircuit,
// pin and primitive editors record nothing and answer 0.
class SCRIPTEDDIALOGS final : public IOBJECTDIALOGS {
public:
    int editlabel(const char* title, int kind, LABEL* label, std::string* text, WIRE* wire) override
    {
        // The label entry joins the title and the kind with a space, so a kind of 2 gives "<title>
        // 2".
        asked.push_back(std::string(title) + " " + std::to_string(kind));
        return onlabel ? onlabel(*label) : 0;
    }
    int editblock(const char* title, TEXTBLOCK* block) override
    {
        asked.push_back(title);
        return onblock ? onblock(*block) : 0;
    }
    int editcomponent(COMPONENT& component, COMPONENTEDIT& values) override
    {
        asked.push_back("comp_edit");
        return oncomponent ? oncomponent(values) : 0;
    }
    int editsubcircuit(std::string& name, std::string& circuit, std::string& properties) override { return 0; }
    int editpin(PINOBJ& pin) override { return 0; }
    int editgstyle(const char* title, GSTYLE& style) override
    {
        asked.push_back(title);
        return 0;
    }
    int editprimitive(PRIMITIVE& primitive) override { return 0; }
    // Opening firmware is always recorded with the element id and always succeeds.
    int openfirmware(uint32_t elementid) override
    {
        asked.push_back("firmware " + std::to_string(elementid));
        return 1;
    }
    int tell(unsigned long id, const char* text, int question) override
    {
        told.push_back(id ? std::to_string(id) : std::string(text));
        return answer;
    }

    std::function<int(LABEL&)> onlabel;
    std::function<int(TEXTBLOCK&)> onblock;
    std::function<int(COMPONENTEDIT&)> oncomponent;
    int answer = 1;
    std::vector<std::string> asked;
    std::vector<std::string> told;
};

// A gate of two elements: input A leaving left, output Y leaving right.
inline const std::vector<PINSPEC> GATEPINS
    = { { "PIN900", "A", "1", POINT(254000, 762000) }, { "PIN2700", "Y", "3", POINT(762000, 508000) } };
// Device text for two elements in a DIL8 package: input A maps to pins 1 and 4, and output Y maps
// to pins 3 and 6.
inline const char* const DUALGATE = "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=DIL8\nVALUE=GATE\nTOLERANCE=5%\n"
                                    "*PINOUT DIL8\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3,6}\n";

class EditSheet : public ::testing::Test {
protected:
    static constexpr int G = 254000;

    void SetUp() override
    {
        resetstyles();
        setcurrentlists(&objects, &wires);
        // Junctions the model creates come from newjunction, and every dialog request goes to the
        // scripted dialogs.
        installed->dotfactory = newjunction;
        installed->objectdialogs = &dialogs;
    }
    void TearDown() override
    {
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    DEVICE* device(const char* name, const char* text)
    {
        // The sheet owns the device, which stays alive for as long as the components placed from
        // it.
        devices.emplace_back(makedevice(library, name, GATEPINS, text));
        return devices.back().get();
    }
    COMPONENT* place(DEVICE* from, POINT at = POINT(0, 0), const char* reference = nullptr)
    {
        // The reference text is only changed when one is given; otherwise the component keeps the
        // one it was made with.
        auto* part = new COMPONENT(CTS(at), from, 0);
        objects.add(part, 1);
        if (reference)
            part->getref().settext(reference);
        return part;
    }
    BLOCK* pinat(POINT at)
    {
        // A bodiless block whose only pin is at the point.
        auto* item = new BLOCK(VOIDBOX, { at });
        objects.add(item, 1);
        return item;
    }
    JUNCTION* dotat(POINT at)
    {
        auto* dot = new JUNCTION(at);
        objects.add(dot, 1);
        return dot;
    }
    // A linked wire from the first object's pin to the second's along the path.
    WIRE* wire(OBJECT* from, OBJECT* to, std::vector<POINT> path)
    {
        // The ends come from the first and last points of the path, so the path must not be empty.
        auto* item = new WIRE(from, path.front().x, path.front().y, to, path.back().x, path.back().y, 0);
        EXPECT_EQ(item->link(), 1);
        item->setpoints(path.data(), int(path.size()));
        return item;
    }
    // A synchronised label on the wire.
    static void label(WIRE* item, const char* text)
    {
        LABEL made(text, nullptr);
        made.flags = LABEL_SYNCHRONISED;
        item->addlabel(made);
    }
    // Removed items deleted.
    void settle()
    {
        BOX old, now;
        objects.update(old, now);
        wires.update(old, now);
    }

    SYMBOLFIXTURE library;
    // Members are destroyed in reverse order, so the object list and its components go before the
    // devices they came from.
    std::vector<std::unique_ptr<DEVICE>> devices;
    OBJECTLIST objects;
    OBJECTLIST wires;
    SCRIPTEDDIALOGS dialogs;
    MODELSERVICESCOPE installed;
};

} // namespace schematictest
