// Active components with a model library (the recording lamp of tests/activemodels/): the calls
// that reach the model's slots, the component's answers to the model's calls, when models are loaded
// and unloaded, and what each failure of the loader tells the user.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "platform/casq/devices.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/win/modules.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/objectflags.h"
#include "schematic/sim/active/activemessages.h"
#include "schematic/sim/active/modelhost.h"
#include "schematic/sim/tests/activeparts.h"
#include "testsupport/temp_folder.h"

namespace {

// The build's folders of the test model library and of its broken builds, beside its artifacts.
const std::string ACTIVEMODELS
    = (std::filesystem::path(VKT_ARTIFACTS_DIR).parent_path() / "bin/models").string();
const std::string BROKENMODELS
    = (std::filesystem::path(VKT_ARTIFACTS_DIR).parent_path() / "schematic/sim/brokenmodels").string();

// Host for the runs in these tests: it records every message code, the caption of each popup
// request, each value notified and a count of errors and repaints. It answers every message with
// 77, so a return of 77 from the component proves the call reached this host and not some other.
class RECORDINGHOST final : public IMODELHOST {
public:
    intptr_t modelmessage(unsigned code, uint32_t element, intptr_t value) override
    {
        messages.push_back(code);
        // The caption is copied while the call is in progress, so it keeps the text the component
        // put in the record even after the component puts the model's own caption back (see the
        // popup test, which records "Bulb - L1" while the record ends as "Bulb").
        if (code == MODELHOST_OPENPOPUP)
            captions.push_back(reinterpret_cast<POPUPRECORD*>(value)->caption);
        return 77;
    }
    void notifyvalue(double value) override { values.push_back(value); }
    void notifyerror() override { ++errors; }
    void notifyrepaint() override { ++repaints; }

    std::vector<unsigned> messages;
    std::vector<std::string> captions;
    std::vector<double> values;
    int errors = 0;
    int repaints = 0;
};

// Actuator key i is bound to the key word 0x100 + i; the keys in `down` are held.
class HELDKEYS final : public ACTUATORKEYS {
public:
    explicit HELDKEYS(std::vector<int> down)
        : down(std::move(down))
    {
    }
    // The actuator key is the command's top four bits. For example, command 7 * 4096 + 3 gives 7,
    // so the bound key word is 0x107.
    unsigned long boundkey(unsigned short command) override { return 0x100 + (command >> 12); }
    // Held when the word is 0x100 + i for some i in `down`. With { 2, 5 }, only 0x102 and 0x105
    // answer 1.
    int iskeydown(unsigned long key) override
    {
        for (const int i : down)
            if (key == 0x100u + unsigned(i))
                return 1;
        return 0;
    }
    std::vector<int> down;
};

class ActiveModels : public ActiveParts {
protected:
    void SetUp() override
    {
        ActiveParts::SetUp();
        // The global search path is overwritten below, so its old value is kept here for TearDown
        // to restore.
        kept = module_paths;
        // Parts look for their model libraries first in the built library's folder, then in the
        // folder of broken builds.
        strnzcpy(module_paths, (ACTIVEMODELS + ";" + BROKENMODELS).c_str(), sizeof module_paths - 1);
        // The log is read through this handle, so these tests rely on it reaching the same loaded
        // library whose models the parts create.
        lamplibrary = LoadLibraryA((ACTIVEMODELS + "/LAMPTEST.so").c_str());
        ASSERT_NE(lamplibrary, nullptr) << moduleloaderror();
        readcalls = reinterpret_cast<const char* (*)()>(GetProcAddress(lamplibrary, "testmodelcalls"));
        clearcalls = reinterpret_cast<void (*)()>(GetProcAddress(lamplibrary, "cleartestmodelcalls"));
        ASSERT_TRUE(readcalls && clearcalls);
        // Empties the log so calls left over from an earlier test in the same process cannot leak
        // into this one.
        clearcalls();
    }
    void TearDown() override
    {
        // The parts are torn down while the lamp's library is still loaded, so any model deleted
        // here still has its code.
        ActiveParts::TearDown();
        FreeLibrary(lamplibrary);
        strnzcpy(module_paths, kept.c_str(), sizeof module_paths - 1);
    }
    // The calls the lamp's library recorded since the last look.
    std::string calls()
    {
        // The log is read and then emptied, so each check sees only the calls made since the
        // previous look.
        const std::string made = readcalls();
        clearcalls();
        return made;
    }
    // A lamp of four states, with the three markers unless bare.
    ACTIVECOMPONENT* lamp(const char* reference, bool bare = false)
    {
        // A bare lamp has no markers, and such a part has no model while it is edited.
        if (bare)
            return activepart(activedevice("LAMPTEST", 4, {}, false, true), reference);
        // The markers land at x = 300000, 500000 and 700000, all at y = 500000, in the order
        // given.
        return activepart(
            activedevice("LAMPTEST", 4, { "$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE" }, false, true),
            reference);
    }
    // Only the kind and the voltage are set; the lamp sees kind 0 and this value in its analogue
    // slot.
    static ANIMSTATE analog(double value)
    {
        ANIMSTATE state;
        state.kind = ANIM_VALUE;
        state.voltage = value;
        return state;
    }
    // The part drawn in the mode onto a bitmap of its surroundings, written to the file.
    static QImage drawn(ACTIVECOMPONENT* part, const std::string& file, DRAWMODES mode = DRAW_VIEW)
    {
        // The bitmap covers one inch around the part's placement offset, on a white background.
        const POINT at = part->getplacement().offset();
        BMDVC device(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, 200);
        device.openoutput(file.c_str());
        EXPECT_EQ(device.begin(), 1);
        device.setmapping(1, 1, 1, 0, 0);
        device.setwindow(BOX(at.x - INCH / 2, at.y - INCH / 2, at.x + INCH / 2, at.y + INCH / 2));
        part->plot(&device, mode);
        device.endpage();
        device.end();
        EXPECT_EQ(device.closeoutput(), 0);
        // Read back from the written file. The image is null if nothing was written, which the
        // glow test checks.
        return QImage(QString::fromStdString(file));
    }

    std::string kept;
    HMODULE lamplibrary = nullptr;
    const char* (*readcalls)() = nullptr;
    void (*clearcalls)() = nullptr;
};

TEST_F(ActiveModels, EachCallReachesItsSlotOfTheModel)
{
    ACTIVECOMPONENT* part = lamp("L1");
    ASSERT_NE(part->getmodel(), nullptr) << "a part with markers has its model while it is edited";
    // Creating a marked part loads its model at once. The attach is followed by one actuate with
    // key, position and flags as shown, after which modeltakesactions reports 1.
    EXPECT_EQ(calls(), "create LAMPTEST\nattach\nactuate 0 0 0 80000000\n");
    EXPECT_EQ(part->modeltakesactions(), 1);

    drawn(part, (vkt::test::makeTempSubfolder("slots") / "lamp.png").string());
    const ANIMSTATE half = analog(0.5);
    part->animate(&half, nullptr);
    // The view is drawn in state 0. The analogue animation reaches the model as element 0 of kind
    // 0.
    EXPECT_EQ(calls(), "draw 0\nanimate 0 kind 0 0.5\n");

    // The markers at (300000, 500000), (500000, 500000) and (700000, 500000), in thousandths.
    part->increment(0);
    part->decrement(0);
    part->toggle(0);
    // The model called setscale(1000), which answers 2540. Each coordinate is divided and
    // truncated: 300000 / 2540 = 118.1 gives 118, 500000 / 2540 = 196.9 gives 196, and 700000 /
    // 2540 = 275.6 gives 275. Increment, decrement and toggle carry the flags 0x10000, 0x20000 and
    // 0x40000.
    EXPECT_EQ(
        calls(), "actuate 0 118 196 00010000\nactuate 0 196 196 00020000\nactuate 0 275 196 00040000\n");

    // An actuator key the part binds to none of its markers goes to the model with every held key.
    HELDKEYS keys({ 2, 5 });
    MODELSERVICESCOPE installed;
    installed->actuatorkeys = &keys;
    // The top bits 7 make key 0x107, shown as 107. Held keys 2 and 5 set actuatekeyheld(2) =
    // 0x400000 and actuatekeyheld(5) = 0x2000000, which together make 02400000.
    part->actuate(static_cast<unsigned short>(7 * 4096 + 3), 0, nullptr);
    EXPECT_EQ(calls(), "actuate 107 0 0 02400000\n");

    // With 1, even a part with markers gives up its model; the run test shows that 0 keeps it.
    part->unloadactivemodel(1);
    EXPECT_EQ(calls(), "delete\n");
    EXPECT_EQ(part->getmodel(), nullptr);
}

TEST_F(ActiveModels, OnlyTheViewIsDrawnByTheModelADragAndTheOverviewDrawTheSymbolPlainly)
{
    ACTIVECOMPONENT* part = lamp("L1");
    part->changestate(2);
    // Discards the log from creating the part and changing its state.
    calls();
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("modes");
    for (const DRAWMODES mode : { DRAW_DRAG, DRAW_OVERVIEW }) {
        drawn(part, (folder / ("mode" + std::to_string(int(mode)) + ".png")).string(), mode);
        EXPECT_EQ(calls(), "") << "mode " << int(mode);
    }
    drawn(part, (folder / "view.png").string());
    // The model is told the state that changestate set, not state 0.
    EXPECT_EQ(calls(), "draw 2\n") << "with the shown state";
}

TEST_F(ActiveModels, TheLampGlowsWithTheAnalogueValue)
{
    ACTIVECOMPONENT* part = lamp("L1");
    // Written to the artifacts folder, so the three images stay after the run.
    const std::filesystem::path folder = VKT_ARTIFACTS_DIR;
    std::vector<QColor> bulbs;
    for (const double value : { 0.0, 0.5, 1.0 }) {
        const ANIMSTATE state = analog(value);
        part->animate(&state, nullptr);
        const std::string name = "active-model-lamp-" + std::to_string(int(value * 100)) + ".png";
        const QImage image = drawn(part, (folder / name).string());
        ASSERT_FALSE(image.isNull());
        // Inside the bulb, between the filament's arms.
        bulbs.push_back(QColor(image.pixel(image.width() / 2, image.height() / 2 - image.height() / 20)));
    }
    // At 0 the level is 0, so the brush is (48, 48, 48).
    EXPECT_EQ(bulbs[0], QColor(48, 48, 48)) << "dark at 0";
    // At 0.5 the level is int(128.0) = 128, giving red 48 + 128 * 207 / 255 = 151.
    EXPECT_GT(bulbs[1].red(), bulbs[0].red());
    // At 1 the level is 255, so red and green are 48 + 207 = 255 and blue is 48 - 48 = 0.
    EXPECT_EQ(bulbs[2], QColor(255, 255, 0)) << "full yellow at 1";
}

TEST_F(ActiveModels, APartWithMarkersKeepsItsModelAcrossRuns)
{
    RECORDINGHOST host;
    ACTIVECOMPONENT* marked = lamp("L1");
    ACTIVECOMPONENT* bare = lamp("L2", true);
    EXPECT_EQ(bare->getmodel(), nullptr) << "without markers a part has no model while edited";
    calls();

    // A run: both get their models and the host.
    ICOMPONENTMODEL* editing = marked->getmodel();
    // The marked part's loaded model is the one it already had, so the only create in the log is
    // the bare part's.
    EXPECT_EQ(marked->loadactivemodel(0, &host), editing) << "the model of the editing goes on";
    ASSERT_NE(bare->loadactivemodel(0, &host), nullptr);
    EXPECT_EQ(calls(), "create LAMPTEST\nattach\nactuate 0 0 0 80000000\n");
    POPUPRECORD record { 1, 0, "Bulb" };
    EXPECT_EQ(static_cast<ICOMPONENT*>(marked)->openpopup(&record), 77) << "the host is the run's";

    // The run's end: the sheet's end of animation, then the host's unload requests.
    for (ACTIVECOMPONENT* part : { marked, bare }) {
        // A null state is the sheet's end of animation, sent before the unload.
        part->animate(nullptr, nullptr);
        part->unloadactivemodel(0);
    }
    // Only the bare part's model is deleted. With 0, the marked part keeps the one it had while
    // edited.
    EXPECT_EQ(calls(), "delete\n");
    EXPECT_EQ(marked->getmodel(), editing);
    EXPECT_EQ(bare->getmodel(), nullptr);
    EXPECT_EQ(static_cast<ICOMPONENT*>(marked)->openpopup(&record), 0) << "the host is let go";

    // The part's end frees the model.
    getobjectlist()->remove(marked);
    delete marked;
    EXPECT_EQ(calls(), "delete\n");
}

TEST_F(ActiveModels, EachFailureOfTheLoaderIsToldAndThePartGoesOnWithoutAModel)
{
    const std::filesystem::path broken = vkt::test::makeTempSubfolder("broken");
    // Gives the loader a file that is found but fails to load as a library.
    std::ofstream(broken / "DAMAGED.so") << "not a shared object";
    // TearDown restores the whole path from `kept`, so this added folder goes too.
    std::string folders = std::string(module_paths) + ";" + broken.string();
    strnzcpy(module_paths, folders.c_str(), sizeof module_paths - 1);
    struct ROW {
        const char* device;
        const char* library; // MODDLL
        unsigned id;
        const char* text; // the start of the message
    } rows[] = {
        { "LAMPTEST", "MISSING", 16385, "ZMV model MISSING.DLL not found for 'L1'. GLE=0x0000007E." },
        { "LAMPTEST", "..\\LAMPTEST", 16385,
            "ZMV model ..\\LAMPTEST.DLL not found for 'L1'. GLE=0x0000007E." },
        { "LAMPTEST", "DAMAGED", 16385, "ZMV model DAMAGED.DLL not found for 'L1'. GLE=0x" },
        { "LAMPTEST", "NOCREATEMODEL", 16387,
            "The 'createactivemodel' function was not found in 'NOCREATEMODEL.DLL'." },
        { "NOMODEL", "LAMPTEST", 16388, "'LAMPTEST.DLL' did not create an active model for 'L1'." },
    };
    for (const ROW& row : rows) {
        // The device named NOMODEL makes the lamp's createactivemodel return null.
        ACTIVECOMPONENT* part = activepart(activedevice(row.device, 2, {}, false, true), "L1");
        part->setprop(nullptr, "MODDLL", row.library, 3);
        // Declared inside the loop, so each row's collector holds only that row's faults.
        FAULTCOLLECTOR faults;
        EXPECT_EQ(part->loadactivemodel(0, nullptr), nullptr) << row.library;
        ASSERT_EQ(faults.faults().size(), 1u) << row.library << ": told once";
        EXPECT_EQ(faults.faults()[0].id, row.id) << row.library;
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(faults.faults()[0].text.rfind(row.text, 0), 0u) << faults.faults()[0].text;
        EXPECT_EQ(part->increment(0), 0) << "a part whose model did not load is not stepped by hand";
    }

    ACTIVECOMPONENT* part = activepart(activedevice("LAMPTEST", 2, {}, false, true), "L1");
    part->setprop(nullptr, "MODDLL", "NODELETEMODEL", 3);
    FAULTCOLLECTOR faults;
    // NODELETEMODEL loads, and its failure shows only when the model is unloaded.
    ASSERT_NE(part->loadactivemodel(0, nullptr), nullptr);
    part->unloadactivemodel(0);
    ASSERT_EQ(faults.faults().size(), 1u);
    EXPECT_EQ(faults.faults()[0].id, MSG_NODELETEMODEL.id);
    EXPECT_EQ(part->getmodel(), nullptr) << "the library is let go all the same";
}

TEST_F(ActiveModels, WhatTheComponentAnswersTheModel)
{
    ACTIVECOMPONENT* part = lamp("L1");
    ICOMPONENT* component = part;
    // The answers match 2540000 / units, truncated: 300 gives 8466. The values 0 and -5 answer as
    // 300 does, and 5000000 gives 1 rather than 0.
    for (const auto& [units, factor] : std::vector<std::pair<int, int>> {
             { 1000, 2540 }, { 300, 8466 }, { 0, 8466 }, { -5, 8466 }, { 5000000, 1 } })
        EXPECT_EQ(component->setscale(units), factor) << units << " units to the inch";
    // Back to 2540 per unit, so the marker at 500000 comes out at 196.
    component->setscale(1000);

    POINT at(-1, -1);
    int rotation = -1;
    int mirror = -1;
    EXPECT_EQ(component->getmarker("$MKRDECREMENT", &at, &rotation, &mirror), 1);
    EXPECT_EQ(at, POINT(196, 196));
    EXPECT_EQ(rotation, 0);
    // A null mirror output is accepted. An unknown marker answers 0 and writes nothing.
    EXPECT_EQ(component->getmarker("$MKRNONE", &at, &rotation, nullptr), 0);
    EXPECT_EQ(at, POINT(196, 196)) << "a missing marker leaves the outputs as they were";
    BOX box;
    // There is no symbol 99, so the answer is 0 and the box stays void.
    EXPECT_EQ(component->getsymbolbox(99, &box), 0);
    EXPECT_TRUE(box.isvoid());

    RECORDINGHOST host;
    part->loadactivemodel(0, &host);
    POPUPRECORD record { 1, 0, "Bulb" };
    EXPECT_EQ(component->openpopup(&record), 77);
    EXPECT_STREQ(record.caption, "Bulb") << "the caption is the model's again after the call";
    part->getref().settext("");
    component->openpopup(&record);
    // With a reference, the host sees the caption followed by " - L1". With an empty reference it
    // sees the bare caption.
    EXPECT_EQ(host.captions, (std::vector<std::string> { "Bulb - L1", "Bulb" }));
    component->closepopup(77);
    component->notifyhost(1.5);
    // 0x572 is the popup message, since those two calls are the ones whose captions were recorded,
    // and closepopup sends 0x573. notifyhost goes to notifyvalue and adds no message.
    EXPECT_EQ(host.messages, (std::vector<unsigned> { 0x572, 0x572, 0x573 }));
    EXPECT_EQ(host.values, std::vector<double> { 1.5 });

    part->clearflags(OBJ_CHANGED);
    component->repaint(0);
    // repaint(0) sets only OBJ_DRAW among the OBJ_CHANGED bits.
    EXPECT_EQ(part->getflags() & OBJ_CHANGED, OBJ_DRAW);
    component->repaint(1);
    EXPECT_EQ(part->getflags() & OBJ_CHANGED, OBJ_CHANGED) << "bit 0: the area moved";
    EXPECT_EQ(host.repaints, 2);

    FAULTCOLLECTOR faults;
    // The reference was emptied for the popup check and goes into the error text, so it is set
    // again.
    part->getref().settext("L1");
    // The text is formatted printf-style. The host's error count goes up and one MSG_MODELERROR
    // fault is raised.
    component->error("overload at %d V", 30);
    EXPECT_EQ(host.errors, 1);
    ASSERT_EQ(faults.faults().size(), 1u);
    EXPECT_EQ(faults.faults()[0].id, MSG_MODELERROR.id);
    EXPECT_EQ(faults.faults()[0].text, "Error in Active Model 'L1'\n\n'overload at 30 V'");

    component->registerkey(actuatekeyheld(3));
    component->registerkey(0x20041);
    // An actuatekeyheld bit goes into the key mask, while another key word is kept in the list of
    // claimed keys.
    EXPECT_EQ(part->getkeymask(), actuatekeyheld(3));
    EXPECT_EQ(part->getclaimedkeys(), std::vector<uint32_t> { 0x20041 });
    component->setprop("COLOUR", "RED", 3);
    EXPECT_STREQ(component->getprop("COLOUR"), "RED");
    // The property appears in the part's property text as NAME=VALUE.
    EXPECT_NE(std::strstr(component->getproperties(), "COLOUR=RED"), nullptr);
    component->removeprop("COLOUR");
    EXPECT_EQ(component->getprop("COLOUR"), nullptr);
}

} // namespace
