#pragma once

// Designs for the netlist tests, built in code on the module's design: devices of the device
// fixture, components placed ten inches apart, terminals, junction dots and wires drawn between
// pin nodes, and a project that keeps scripts. A compiled netlist is compared as the canonical
// dump with its log's warnings and errors under it, against a golden file in
// tests/golden/ (VKT_UPDATE_GOLDEN=1 writes the files afresh).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/documents/applnproject.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/wire.h"

// A project that keeps its scripts.
class SCRIPTPROJECT : public APPLNPROJECT {
public:
    const char* getscript(const char* name) override
    {
        const auto at = scripts.find(name);
        return at == scripts.end() ? nullptr : at->second.c_str();
    }
    void setscript(const char* name, const char* text) override
    {
        if (text)
            scripts[name] = text;
        else
            scripts.erase(name);
    }
    using APPLNPROJECT::getscript;
    using APPLNPROJECT::setscript;

    std::map<std::string, std::string> scripts;
};

class NetlistDesign : public ::testing::Test {
protected:
    static constexpr int INCH = 2540000;

    void SetUp() override
    {
        design = &getdesign();
        design->setproject(&project);
        // Identifiers from 1, so that element ids do not hang on the tests run before.
        design->getcdb()->zap();
        design->reset();
        // Fixed dates, so that the dump does not hang on the day.
        design->header.settext(90, 28, "01/02/2026 10:00:00");
        design->header.settext(118, 28, "01/02/2026 11:00:00");
        design->header.setu16(162, 0);
        design->header.settitle("FIXTURE");
        for (const char* name : { "$TERPOWER", "$TERGROUND", "$TERINPUT", "$TEROUTPUT", "$TERNC", "$TERDEFAULT" })
            library.add(name);
    }
    void TearDown() override
    {
        // A board a test added outlives a reset (boards are the layout's too): the tests run next
        // in the process start from one.
        design->getcdb()->zap();
        design->reset();
        design->setproject(nullptr);
    }

    // A device whose pins (named, numbered, hidden when the number starts with "-"; a name with
    // a "{nn}" suffix is a duplicate made unique) stand down its left side; properties is its
    // property text.
    DEVICE* device(const char* name, const std::vector<std::pair<const char*, const char*>>& pins,
        const char* properties)
    {
        std::vector<schematictest::PINSPEC> specs;
        int y = 0;
        for (const auto& [pinname, number] : pins) {
            specs.push_back({ "PIN900", pinname, number, POINT(0, 254000 + 254000 * y++) });
        }
        DEVICE* made = schematictest::makedevice(library, name, specs, properties);
        for (int i = 0; i < made->numpins(); ++i) {
            PIN* pin = made->getpin(i);
            if (std::string(pin->getname(nullptr)).find('{') != std::string::npos)
                pin->flags |= PIN_CURLYSUFFIX;
            const std::string number = pin->getnumber(nullptr);
            if (number[0] == '-') {
                pin->setnumber(number.c_str() + 1);
                pin->flags &= ~PIN_DRAWN;
            }
        }
        devices.emplace_back(made);
        return made;
    }
    COMPONENT* place(DEVICE* from, const char* reference)
    {
        auto* component = new COMPONENT(CTS(POINT(next++ * 10 * INCH, 0)), from, 0);
        component->getref().settext(reference);
        getobjectlist()->add(component, 1);
        return component;
    }
    TERMINAL* terminal(const char* symbol, const char* label, unsigned type)
    {
        auto* made = new TERMINAL(CTS(POINT(next++ * 10 * INCH, 0)), library.get(symbol), type);
        made->getlabel().settext(label);
        getobjectlist()->add(made, 1);
        return made;
    }
    DOT* dot()
    {
        auto* made = new DOT(POINT(next++ * 10 * INCH, 0));
        getobjectlist()->add(made, 1);
        return made;
    }
    // A wire from pin i of one object to pin j of another, with its labels.
    WIRE* wire(OBJECT* from, int i, OBJECT* to, int j, std::vector<const char*> labels = {}, int kind = 0)
    {
        const POINT a = freepin(from, i);
        const POINT b = freepin(to, j);
        auto* made = new WIRE(from, a.x, a.y, to, b.x, b.y, kind);
        EXPECT_EQ(made->link(), 1);
        for (const char* text : labels)
            made->addlabel(LABEL(text, textstyle(WIRELABELSTYLE)));
        return made;
    }
    // The node of pin i; for a dot, its position (wire() takes its next free pin).
    static POINT freepin(OBJECT* object, int i) { return object->pinnode(i); }

    std::string compile(int kind, int options, NETLIST& netlist)
    {
        design->compilenetlist(&netlist, kind, options, 1, 1);
        std::ostringstream out;
        net_gen(netlist, out, NETFORMAT_DUMP);
        for (const NETLOG::LINE& line : netlist.log.lines())
            if (line.kind != NETLOG::INFO)
                out << "log " << line.text << '\n';
        return out.str();
    }
    void expectgolden(const char* name, const std::string& text)
    {
        const std::string path = std::string(VKT_TEST_SOURCE_DIR) + "/golden/" + name + ".txt";
        if (std::getenv("VKT_UPDATE_GOLDEN"))
            std::ofstream(path) << text;
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(text, expected.str()) << name;
    }

    schematictest::SYMBOLFIXTURE library;
    SCRIPTPROJECT project;
    DESIGN* design = nullptr;
    std::vector<std::unique_ptr<DEVICE>> devices;
    int next = 0;
};
