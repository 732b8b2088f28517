#pragma once

// Sheets with probes and generators for the tests: the design of the netlist tests with the
// probe symbols in its symbol library, one-pin parts, wires drawn straight or turning once, a
// sine-driven RC low-pass with its analytic response, and a summary of what a compilation made of
// the probes (their elements with their devices, the nets with their pins).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hulvane/netlist.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

class ProbeSheet : public NetlistDesign {
protected:
    static constexpr int SIMULATION = KIND_SIMULATION;
    static constexpr int SCOPE = OPT_CURRENTROOT | OPT_DESCEND;

    void SetUp() override
    {
        NetlistDesign::SetUp();
        for (const char* name : { "$VPROBE", "$IPROBE", "$TAPE", "$NULLGEN", "$DCGEN", "$SINEGEN", "$PULSEGEN",
                 "$PWLINGEN", "$FILEGEN", "$AUDIOGEN", "$EXPGEN", "$SFFMGEN", "$HDLGEN", "$HDLFEN", "$DIGGEN",
                 "$DSTATE0", "$DSTATE1", "$DEDGE0", "$DEDGE1", "$DPULSE0", "$DPULSE1", "$DCLOCK0", "$DCLOCK1" })
            library.add(name);
        part = device("RES", { { "1", "1" } }, "*DEVICE\nPREFIX=R\n");
        // The design, made on first use, installs its own finder: the probes look theirs up here.
        current = this;
        previousfinder = setsymbolfinder([](const char* name) { return current->library.get(name); });
    }
    void TearDown() override
    {
        setsymbolfinder(previousfinder);
        current = nullptr;
        NetlistDesign::TearDown();
    }

    // A one-pin part.
    COMPONENT* onepin(const char* reference)
    {
        COMPONENT* made = place(part, reference);
        made->getvalue().settext("1k");
        made->getprops().settext("PRIMITIVE=ANALOG\n");
        return made;
    }
    // A straight wire between the objects' pins, with its path.
    WIRE* straight(OBJECT* from, int i, OBJECT* to, int j, std::vector<const char*> labels = {}, int kind = 0)
    {
        WIRE* made = wire(from, i, to, j, labels, kind);
        const POINT ends[] = { made->getstart(), made->getend() };
        made->setpoints(ends, 2);
        return made;
    }
    // R1 on the left joined to R2 on the right by a straight wire.
    WIRE* line(std::vector<const char*> labels = {}, int kind = 0)
    {
        COMPONENT* left = onepin("R1");
        COMPONENT* right = onepin("R2");
        return straight(left, 0, right, 0, labels, kind);
    }
    static POINT middle(const WIRE* on)
    {
        return POINT((on->getstart().x + on->getend().x) / 2, (on->getstart().y + on->getend().y) / 2);
    }
    // A sine source of `frequency` hertz on an input terminal driving R1 (1k) into C1 (1u) to
    // ground, the source and the probe (on C1) dropped on the level stretches of wires that turn
    // once. The probe's trace follows sineresponse.
    tavi::VPROBE* sinelowpass(const char* frequency)
    {
        DEVICE* resistor = device("RESISTOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
        DEVICE* capacitor = device("CAPACITOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=C\n");
        TERMINAL* in = terminal("$TERINPUT", "", ET_INPUTTERM);
        COMPONENT* r1 = place(resistor, "R1");
        r1->getvalue().settext("1k");
        r1->getprops().settext("PRIMITIVE=ANALOG\n");
        COMPONENT* c1 = place(capacitor, "C1");
        c1->getvalue().settext("1u");
        c1->getprops().settext("PRIMITIVE=ANALOG\n");
        auto* source = drop(new tavi::GENERATOR(CTS(level(routed(in, 0, r1, 0))), "SINE"));
        source->getprops().getproptext().add(nullptr, "FREQ", frequency, 0);
        auto* probe = drop(new tavi::VPROBE(CTS(level(routed(r1, 1, c1, 0)))));
        probe->getprops().settext("OUTTOL=0\n");
        wire(c1, 1, terminal("$TERGROUND", "", ET_POWERTERM), 0);
        return probe;
    }
    // The voltage on C1 of sinelowpass driven by a one-volt sine of that frequency from time 0.
    static double sineresponse(double t, double frequency)
    {
        const double tau = 1e3 * 1e-6;
        const double w = 2 * std::numbers::pi * frequency;
        const double wt = w * tau;
        return (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt);
    }
    // A wire from pin i to pin j that turns once, running level into pin j.
    WIRE* routed(OBJECT* from, int i, OBJECT* to, int j)
    {
        WIRE* made = wire(from, i, to, j);
        const POINT p = made->getstart(), q = made->getend();
        const POINT path[] = { p, POINT(p.x, q.y), q };
        made->setpoints(path, 3);
        return made;
    }
    // The middle of a routed wire's level stretch.
    static POINT level(const WIRE* on)
    {
        return POINT((on->getstart().x + on->getend().x) / 2, on->getend().y);
    }
    // The probe linked onto the sheet.
    template <class T> T* drop(T* probe)
    {
        EXPECT_EQ(probe->link(), 1);
        return probe;
    }

    // The probe's elements ("@" for its id in the names), then each net that holds a pin of one of
    // them or of a part, its pins sorted ("R1.1/PS").
    static std::string summary(const NETLIST& netlist, tavi::PROBE* probe)
    {
        char id[16];
        std::snprintf(id, sizeof id, "%08X", probe->getelementid());
        const auto shown = [&](std::string name) {
            const size_t at = name.find(id);
            if (at != std::string::npos)
                name.replace(at, 8, "@");
            return name;
        };
        std::ostringstream out;
        for (const auto& element : netlist.elements())
            if (element->name.find(id) != std::string::npos)
                out << shown(element->name) << ' ' << element->device << '\n';
        std::vector<std::string> nets;
        for (const auto& net : netlist.nets()) {
            std::vector<std::string> pins;
            for (const NET_PIN& pin : net->pins)
                pins.push_back(shown(pin.part->name) + '.' + pin.name + '/' + electypename(pin.type));
            if (pins.empty())
                continue;
            std::sort(pins.begin(), pins.end());
            std::string line = "net";
            for (const std::string& pin : pins)
                line += ' ' + pin;
            nets.push_back(line);
        }
        std::sort(nets.begin(), nets.end());
        for (const std::string& line : nets)
            out << line << '\n';
        return out.str();
    }
    static std::string loglines(const NETLIST& netlist)
    {
        std::string text;
        for (const NETLOG::LINE& line : netlist.log.lines())
            if (line.kind != NETLOG::INFO)
                text += line.text + '\n';
        return text;
    }

    DEVICE* part = nullptr;

private:
    static inline ProbeSheet* current = nullptr;
    SYMBOLFINDER previousfinder = nullptr;
};
