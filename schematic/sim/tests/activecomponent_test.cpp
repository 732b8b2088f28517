// Active components without a model library: the state a simulator record means, the steps of
// clicks and keys on STATE (with and without actuator markers, the pause before auto-repeat), what a
// click, a key and the context menu propose, a read record dropping what a run left, the end of a
// run's animation and the identities a simulation netlist gives them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/sim/tests/activeparts.h"

namespace {

TEST_F(ActiveParts, TheStateARecordMeans)
{
    // A five-state meter with no STATE, and a three-state bit-wise device starting from STATE 5.
    ACTIVECOMPONENT* meter = activepart(activedevice("METER", 5), "M1");
    ACTIVECOMPONENT* bits = activepart(activedevice("BITS", 3, {}, true), "B1", "5");
    ASSERT_EQ(meter->getnumstates(), 5);
    ASSERT_EQ(bits->getnumstates(), 3) << "a bit-wise device has one state bit per pair";
    struct ROW {
        ACTIVECOMPONENT* part;
        int element;
        uint32_t kind;
        double value;
        int number;
        int expected;
        const char* what;
    } rows[] = {
        { meter, 0, 0, 0.5, 0, 2, "an analogue 0.5 over five states" },
        { meter, 0, 0, 0.6, 0, 2, "2.4 rounds down" },
        { meter, 0, 0, 0.625, 0, 3, "2.5 rounds away from zero" },
        { meter, 0, 0, 1.0, 0, 4, "the full value is the last state" },
        { meter, 0, 1, 0, 3, 3, "a logic level is the state" },
        { meter, 0, 2, 0, 1, 1, "a state number" },
        { meter, 0, 7, 0, 9, -1, "another kind keeps the shown state" },
        { bits, 1, 0, 0.7, 0, 7, "above 0.5 sets the element's bit" },
        { bits, 0, 0, 0.5, 0, 4, "exactly 0.5 clears it" },
        { bits, 1, 1, 0, 1, 7, "logic high sets it" },
        { bits, 2, 1, 0, 0, 1, "logic low clears it" },
        { bits, 0, 1, 0, 2, -1, "an undefined level means no state" },
        { bits, 0, 2, 0, 6, 6, "a state number is the mask" },
    };
    for (const ROW& row : rows) {
        STATEDATA data {};
        data.kind = row.kind;
        if (row.kind == 0)
            data.value = row.value;
        else
            data.number = row.number;
        // Analogue values scale by the state count less one: 0.5 × 4 = 2, 0.6 × 4 = 2.4 → 2, 0.625
        // × 4 = 2.5 → 3. On the bit-wise part from 5, setting bit 1 gives 7, clearing bit 0 gives
        // 4, and clearing bit 2 gives 1.
        EXPECT_EQ(row.part->evalstate(row.element, &data), row.expected) << row.what;
    }
}

TEST_F(ActiveParts, ChangingToTheShownStateChangesNothing)
{
    ACTIVECOMPONENT* meter = activepart(activedevice("METER", 5), "M1", "2");
    // `changestate` answers 0 when asked for the state already shown and 1 when it changes it.
    EXPECT_EQ(meter->changestate(2), 0);
    EXPECT_EQ(state(meter), "2");
    EXPECT_EQ(meter->changestate(4), 1);
    EXPECT_EQ(state(meter), "4");
    EXPECT_EQ(meter->getshownstate(), 4);
}

TEST_F(ActiveParts, StepsOnStateWithAndWithoutMarkers)
{
    DEVICE* meter = activedevice("METER", 5);
    DEVICE* stepper = activedevice("STEPPER", 4, { "$MKRINCREMENT", "$MKRDECREMENT" });
    DEVICE* dial = activedevice("DIAL", 3);
    DEVICE* onoff = activedevice("ONOFF", 2, { "$MKRTOGGLE" });
    enum ACTION { INC, DEC, TOGGLE };
    struct ROW {
        DEVICE* device;
        const char* before; // null: no STATE
        ACTION action;
        const char* after;
    } rows[] = {
        { meter, nullptr, INC, "0" },
        { meter, nullptr, DEC, "4" },
        { meter, "-1", INC, "0" },
        { meter, "-1", DEC, "4" },
        { meter, "4", INC, "4" },
        { meter, "0", DEC, "0" },
        { stepper, nullptr, INC, "1" },
        { stepper, nullptr, DEC, "none" },
        { stepper, "2", DEC, "1" },
        { dial, "1", TOGGLE, "1" },
        { onoff, nullptr, TOGGLE, "1" },
        { onoff, "1", TOGGLE, "0" },
    };
    // With no STATE, or with -1, a step up gives 0 and a step down gives the last state. Steps
    // stop at 0 and 4. A part with markers has no step down from none, and a toggle needs the
    // toggle marker.
    for (const ROW& row : rows) {
        ACTIVECOMPONENT* part = activepart(row.device, "P1", row.before);
        row.action == INC ? part->increment(0) : row.action == DEC ? part->decrement(0) : part->toggle(0);
        EXPECT_EQ(state(part), row.after)
            << row.device->name << " from " << (row.before ? row.before : "none");
    }
}

TEST_F(ActiveParts, AHeldButtonPausesOnRepeatsOneToFive)
{
    ACTIVECOMPONENT* meter = activepart(activedevice("METER", 20), "M1", "0");
    std::vector<int> changed;
    for (int repeat = 0; repeat <= 8; ++repeat)
        if (meter->increment(repeat))
            changed.push_back(repeat);
    // A held button steps on call 0, ignores repeats 1 to 5, then steps on each call: four steps
    // take the meter from 0 to 4.
    EXPECT_EQ(changed, (std::vector<int> { 0, 6, 7, 8 }));
    EXPECT_EQ(state(meter), "4");
    ACTIVECOMPONENT* onoff = activepart(activedevice("ONOFF", 2, { "$MKRTOGGLE" }), "S1", "0");
    for (int repeat = 0; repeat <= 8; ++repeat)
        onoff->toggle(repeat);
    EXPECT_EQ(state(onoff), "1") << "a toggle acts on the first call only";
}

TEST_F(ActiveParts, AClickOnAMarkerProposesItsCommand)
{
    ACTIVECOMPONENT* stepper
        = activepart(activedevice("STEPPER", 4, { "$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE" }), "S1");
    const POINT origin = stepper->getplacement().offset();
    struct ROW {
        POINT at;
        int simulating;
        unsigned short expected;
    } rows[] = {
        { origin + POINT(300000, 500000), 0, CTXCMD_INCREMENT },
        { origin + POINT(500000, 500000), 1, CTXCMD_DECREMENT },
        { origin + POINT(700000, 500000), 0, CTXCMD_TOGGLE },
        { origin + POINT(100000, 100000), 1, CTXCMD_ACTUATE429 },
        { origin + POINT(100000, 100000), 0, CTXCMD_TAG },
    };
    for (const ROW& row : rows) {
        EDITCMDINFO info;
        info.command = CTXCMD_LEFTCLICK;
        info.cursor = info.pointer = info.clickpoint = row.at;
        info.simulating = row.simulating;
        stepper->editcmd(info, nullptr);
        EXPECT_EQ(info.next, row.expected) << row.at.x << "," << row.at.y << " simulating " << row.simulating;
    }
}

TEST_F(ActiveParts, WhatTheQueriesOfKeysMenusAndClicksAnswer)
{
    // Actuator key 2 toggles the switch (its KEY); the lamp has neither markers nor keys.
    auto* onoff = dynamic_cast<ACTIVECOMPONENT*>(
        newcomponent(CTS(POINT(0, 0)), activedevice("ONOFF", 2, { "$MKRTOGGLE" }), 0));
    ASSERT_NE(onoff, nullptr);
    onoff->setprop(nullptr, "KEY", "2", 3);
    getobjectlist()->add(onoff, 1);
    BOX old, now;
    onoff->update(old, now);
    ACTIVECOMPONENT* lamp = activepart(activedevice("LAMP", 4), "L1");
    // A model claims Shift+A: its two places of the modifier bits are the same key.
    lamp->registerkey(0x1041);
    // The actuator number sits above 4096; key(2) is 2 × 4096 + 3 = 8195.
    const auto key = [](int number) { return static_cast<unsigned short>(number * 4096 + 3); };
    struct ROW {
        ACTIVECOMPONENT* part;
        unsigned short command;
        unsigned long key;
        int answer;
        unsigned short next;
        bool actuatormenu;
        const char* what;
    } rows[] = {
        { onoff, key(2), 0, 1, 0, false, "the key bound to its toggle" },
        { onoff, key(5), 0, 0, 0, false, "another key" },
        { lamp, key(2), 0, 0, 0, false, "no markers, no model: no key" },
        { onoff, CTXCMD_MENU, 0, 1, 0, true, "markers add the actuator commands" },
        { lamp, CTXCMD_MENU, 0x10041, 1, CTXCMD_ACTUATE429, false, "a claimed key answers a click" },
        { lamp, CTXCMD_MENU, 0x41, 0, 0, false, "without the modifier it is another key" },
        { onoff, CTXCMD_ACTUATE429, 0, 1, 0, false, "a click is the markers'" },
        { lamp, CTXCMD_ACTUATE429, 0, 0, 0, false, "and no one else's" },
    };
    for (const ROW& row : rows) {
        EDITCMDINFO info;
        info.command = row.command;
        info.key = row.key;
        EXPECT_EQ(row.part->editcmd(info, nullptr), row.answer) << row.what;
        EXPECT_EQ(info.next, row.next) << row.what;
        EXPECT_EQ(info.contexts.contains(CTXMENU_ACTUATOR), row.actuatormenu) << row.what;
    }
}

TEST_F(ActiveParts, AReadRecordDropsWhatARunLeftInIt)
{
    ACTIVECOMPONENT* lamp = activepart(activedevice("LAMP", 4), "L1", "2");
    // Properties a run would leave on the part, set before the record is written.
    for (const char* name : { "ACTIVE", "ACTUATOR", "INDICATOR" })
        lamp->setprop(nullptr, name, "0000002A", 3);
    RAMFILE file;
    ASSERT_EQ(lamp->write(&file), 1);
    RAMFILE back(file.buffer, file.length);
    back.version = DESIGNVERSION;
    // The record's first byte is the class byte, read here to choose the maker before `read` takes
    // the rest.
    std::unique_ptr<OBJECT> object(makeclassobject(back.getc()));
    auto* read = dynamic_cast<ACTIVECOMPONENT*>(object.get());
    ASSERT_NE(read, nullptr) << "class byte 8 is an active component";
    ASSERT_EQ(read->read(&back), 1);
    for (const char* name : { "ACTIVE", "ACTUATOR", "INDICATOR" })
        EXPECT_EQ(read->getprop(name), nullptr) << name;
    EXPECT_EQ(state(read), "2") << "the part's own properties stay";
}

TEST_F(ActiveParts, TheEndOfARunResetsState)
{
    ACTIVECOMPONENT* master = activepart(activedevice("ONOFF", 2, { "$MKRTOGGLE" }), "S1", "1");
    master->setprop(nullptr, "GANG", "MASTER", 3);
    ACTIVECOMPONENT* lamp = activepart(activedevice("LAMP", 4), "L1");
    ASSERT_EQ(lamp->getinitialstate(), -1);
    lamp->changestate(3);
    ACTIVECOMPONENT* kept = activepart(activedevice("KNOB", 4), "K1", "2");
    kept->changestate(1);
    for (ACTIVECOMPONENT* part : { master, lamp, kept })
        part->animate(nullptr, nullptr);
    EXPECT_EQ(state(master), "0") << "a gang's master goes back to 0";
    EXPECT_EQ(state(lamp), "none") << "a part that started without a state loses it";
    // A gang master returns to 0, a part that started without STATE loses it, and any other keeps
    // the run's state.
    EXPECT_EQ(state(kept), "1") << "any other keeps the state the run left";
}

TEST_F(ActiveParts, ASimulationNetlistNamesTheSheetAndTheElement)
{
    ACTIVECOMPONENT* lamp = activepart(activedevice("LAMP", 4), "L1");
    for (const int options :
        { OPT_CURRENTROOT | OPT_DESCEND, OPT_CURRENTROOT | OPT_DESCEND | OPT_REALTIME }) {
        NETLIST netlist;
        compile(KIND_SIMULATION, options, netlist);
        NET_PART* element = netlist.elementof(lamp);
        ASSERT_NE(element, nullptr);
        char active[16];
        // ACTIVE is expected to be the element id as eight hex digits.
        std::snprintf(active, sizeof active, "%08X", lamp->elementid);
        if (options & OPT_REALTIME) {
            ASSERT_NE(element->props["ACTIVE"], nullptr);
            EXPECT_STREQ(element->props["ACTIVE"], active);
            EXPECT_NE(element->props["SHEETID"], nullptr);
        } else {
            EXPECT_EQ(element->props["ACTIVE"], nullptr) << "only an interactive run animates";
        }
    }
}

} // namespace
