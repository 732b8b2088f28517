// What the simulation host reads of the design and asks of the editor: the animation settings and
// the interactive option list, a model's pop-up window sized from its area, records forwarded to
// the host's objects, a probe's live value shown from the host's answer, and the diagnostics: the
// traced parts of every sheet, their levels as the tree's images, edits reaching the parts and
// their database elements.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/containers/dpa.h"
#include "core/containers/proplist.h"
#include "core/text/proptext.h"
#include "framework/appln/applnframe.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "schematic/app/diagnostics.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/probevalue.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/circuit.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/sim/probe.h"
#include "simulator/kernel/activeevent.h"

namespace {

using tavitest::HOSTPROCESS;
using tavitest::withtavi;

// Each message box shown through recordbox is kept here as "title: text"; the probe test clears
// the vector before it uses it.
std::vector<std::string> shown;

// The hook answers every box with IDOK, so no box waits for input; it only records what was shown.
int recordbox(HWND, const char* text, const char* title, UINT)
{
    shown.push_back(std::string(title) + ": " + text);
    return IDOK;
}

// RECORDER counts its calls and returns value plus words[1]. Forwarding 10 with { 1, 5 } therefore
// yields 15, and a count still at 0 shows a record was never passed on.
class RECORDER final : public IHOSTOBJECT {
public:
    int record(intptr_t value, const uint32_t* words) override
    {
        ++calls;
        return int(value) + int(words[1]);
    }
    int calls = 0;
};

TEST(TaviDebugTarget, TheHostReadsTheDesignsAnimationSettingsAndOptions)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        ANIMSETTINGS& animation = getdesign().animation;
        animation.framespersecond = 25;
        animation.steprate = 7;
        animation.timestep = 0.04;
        animation.singlestep = 0.01;
        animation.maxspicestep = 0.002;
        animation.flags = 0x23;
        IDEBUGTARGET& target = tavi.getrun();
        EXPECT_EQ(target.getframerate(), 25);
        EXPECT_EQ(target.getsteprate(), 7);
        EXPECT_EQ(target.getframestep(), 0.04);
        EXPECT_EQ(target.getsinglestep(), 0.01);
        EXPECT_EQ(target.getmaxspicestep(), 0.002);
        EXPECT_EQ(target.getanimflags(), 0x23);
        // The pointer returned is the design's own simoptions, and its TRACE_SPICELINK is "1", the
        // value filldiagnosticdefaults gives that key.
        EXPECT_EQ(target.getoptions(), &getdesign().simoptions);
        EXPECT_STREQ((*target.getoptions())["TRACE_SPICELINK"], "1");
    });
}

TEST(TaviDebugTarget, APopUpIsSizedAtAHundredPixelsAnInchAndRecordsOfKindEightStay)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        // The popup call itself returns nullptr while the host records the window. At a hundred
        // pixels an inch the box's 2540000 by 1270000 units become 100 by 50 pixels, and the last
        // argument, 77, comes back as the descriptor's value.
        EXPECT_EQ(tavi.getrun().createpopup(3, 0, BOX(0, 0, 2540000, 1270000), 77), nullptr);
        EXPECT_EQ(running.host.calls.back(), "window 1394 4099");
        const POPUPDESCRIPTOR& made = running.host.popup;
        EXPECT_EQ(made.id, 4099u);
        EXPECT_EQ(made.kind, 8u);
        EXPECT_EQ(made.value, 77u);
        EXPECT_EQ(made.width, 100);
        EXPECT_EQ(made.height, 50);
        EXPECT_EQ(made.flags, 19u);

        RECORDER object;
        const uint32_t eight[] = { 1, 8 };
        const uint32_t five[] = { 1, 5 };
        // A record whose second word is 8 stays: 0 is returned and the object is never called. A
        // record of kind 5 reaches the object, which returns 10 + 5.
        EXPECT_EQ(tavi.getrun().forwardrecord(&object, 10, eight), 0);
        EXPECT_EQ(object.calls, 0);
        EXPECT_EQ(tavi.getrun().forwardrecord(&object, 10, five), 15);
    });
}

// An object of the sheet that records how it is animated.
class ANIMATED final : public JUNCTION {
public:
    // The element id given here is what getelementid reports, so animation records addressed to
    // that element find this object.
    ANIMATED(POINT at, uint32_t element)
        : JUNCTION(at)
        , element(element)
    {
    }
    uint32_t getelementid() override { return element; }
    // Each call appends one entry: "sheet" when there is no state, "text ..." when the state
    // carries text, otherwise "state N". " drawn" is added only when a device was passed, so one
    // vector shows both what arrived and whether it was drawn.
    void animate(const ANIMSTATE* state, VGDVC* device) override
    {
        std::string seen = !state ? std::string("sheet")
            : state->text         ? "text " + std::string(state->text)
                                  : "state " + std::to_string(state->state);
        if (device)
            seen += " drawn";
        frames.push_back(seen);
    }
    uint32_t element;
    std::vector<std::string> frames;
};

TEST(TaviDebugTarget, FramesAnimateEverySheetAndARecordReachesItsObjectDrawnOnlyOnTheShownSheet)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        // Loading the primary window into the first frame gives the shown sheet a window to be
        // drawn in.
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        // Two objects on a sheet not shown, a third, tagged, on the shown one.
        auto* first = new ANIMATED(POINT(0, 0), 7);
        auto* second = new ANIMATED(POINT(2540000, 0), 9);
        getobjectlist()->add(first, 1);
        getobjectlist()->add(second, 1);
        // The first sheet is kept before addrootsheet makes the new sheet current; its id later
        // addresses records to the hidden objects.
        const SHEET* hidden = getdesign().getcurrentsheet();
        getdesign().addrootsheet();
        auto* third = new ANIMATED(POINT(0, 0), 11);
        getobjectlist()->add(third, 1);
        // Only the third object is tagged, so simstate(0) can be seen clearing a tag.
        third->setflags(OBJ_TAGGED);
        MSG posted;
        // WM_COMMAND messages already pending are drained, so the peeks below see only what
        // simstate posts.
        while (PeekMessageA(&posted, tavi.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) { }

        // The run began: every sheet animated in one frame, only the shown one drawn; the state
        // change told.
        tavi.getrun().simstate(1);
        EXPECT_EQ(first->frames, std::vector<std::string> { "sheet" });
        EXPECT_EQ(second->frames, std::vector<std::string> { "sheet" });
        EXPECT_EQ(third->frames, std::vector<std::string> { "sheet drawn" });
        ASSERT_TRUE(PeekMessageA(&posted, tavi.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        // The same command id is posted when a run begins and when it ends.
        EXPECT_EQ(posted.wParam, 383u);

        // A record reaches its object on any sheet, drawn only on the shown one.
        ACTIVEEVENT record {};
        record.sheet = hidden->id;
        record.first = 7;
        record.kind = ACTIVEEVENT::KIND_PINSTATE;
        record.words[0] = 3;
        // The same record is sent to the hidden sheet's element 7 and then to the shown sheet's
        // element 11; only the second gets " drawn".
        tavi.getrun().animate(&record, nullptr);
        record.sheet = getdesign().getcurrentsheetid();
        record.first = 11;
        tavi.getrun().animate(&record, nullptr);
        EXPECT_EQ(first->frames, (std::vector<std::string> { "sheet", "state 3" }));
        // Element 9 is never addressed, so the second object keeps only its frame from the run's
        // start.
        EXPECT_EQ(second->frames.size(), 1u);
        EXPECT_EQ(third->frames, (std::vector<std::string> { "sheet drawn", "state 3 drawn" }));

        // A text record names its text by its id in the frame's table.
        DPA data;
        data.add(const_cast<char*>("2.5mA"), -1);
        record.kind = ACTIVEEVENT::KIND_TEXT;
        record.words[0] = 1;
        tavi.getrun().animate(&record, &data);
        EXPECT_EQ(third->frames.back(), "text 2.5mA drawn");

        // The run ended: the tags go and the change is told again.
        tavi.getrun().simstate(0);
        EXPECT_FALSE(third->istagged());
        ASSERT_TRUE(PeekMessageA(&posted, tavi.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(posted.wParam, 383u);
        // Other states only enter and leave the module's context.
        tavi.getrun().simstate(2);
        EXPECT_FALSE(PeekMessageA(&posted, tavi.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        // The third object is on the current sheet's list. The first two sit in the hidden sheet's
        // circuit, found through findcct, so each is removed from its own list before it is
        // deleted.
        getobjectlist()->remove(third);
        delete third;
        OBJECTLIST& others = getdesign().findcct(hidden->id)->objects;
        for (ANIMATED* made : { first, second }) {
            others.remove(made);
            delete made;
        }
    });
}

TEST(TaviDebugTarget, TheHostIsToldOfAResetWhileTheObjectsARunAnimatesStillStand)
{
    HOSTPROCESS running;
    withtavi<HOSTPROCESS>(running, [](HOSTPROCESS& process, TAVIAPP& tavi) {
        // Closing the document tells the host once with the value 1 and leaves the object list
        // empty.
        getobjectlist()->add(new ANIMATED(POINT(0, 0), 7), 1);
        process.document.told.clear();
        tavi.getdocumentserver().closedocument();
        EXPECT_EQ(process.document.told, std::vector<int> { 1 });
        EXPECT_EQ(getobjectlist()->count(), 0);
    });
}

TEST(TaviDebugTarget, AProbesLiveValueIsShownOnlyWhileTheHostRunsAndHasOne)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP&) {
        MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
        shown.clear();
        // showprobevalue returns 0 until the probe has a DUMPID, a simulation runs and the host
        // holds a value for that DUMPID. The box title is PROBENAME and the text is the host's
        // value, so "OUT" and "2.5V" become "OUT: 2.5V".
        tavi::VPROBE probe(CTS(POINT(0, 0)));
        tavitest::FAKEHOST& host = running.host;
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "no DUMPID";
        probe.getprops().getproptext().add(nullptr, "DUMPID", "P1", 0);
        probe.getprops().getproptext().add(nullptr, "PROBENAME", "OUT", 0);
        host.values["P1"] = "2.5V";
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "no simulation runs";
        host.running = 1;
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 1);
        EXPECT_EQ(shown, std::vector<std::string> { "OUT: 2.5V" });
        host.values.clear();
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "the host has no value";
        host.running = 0;
        // Restoring the previous hook keeps recordbox from catching boxes in later tests.
        setmessageboxhook(previous);
    });
}

} // namespace

namespace {

// While a simulation runs the host is offered a key before the editor's own key handling.
TEST(TaviDebugTarget, WhileASimulationRunsTheHostMayTakeAKeyFirst)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        // std::to_string('Q') promotes the char to int, so the expected host call is "key 81".
        MSG message { nullptr, WM_KEYDOWN, 'Q', 0, 0, {} };
        const std::string asked = "key " + std::to_string('Q');
        running.host.takeskeys = 1;
        // With no simulation running the key is not offered to the host, even though the host
        // would take it.
        EXPECT_EQ(tavi.onwantkey('Q', &message), 0);
        EXPECT_TRUE(running.host.calls.empty() || running.host.calls.back() != asked) << "not simulating: not asked";
        running.host.running = 1;
        // While the host runs and takes keys, onwantkey returns 1 and the host records the key.
        EXPECT_EQ(tavi.onwantkey('Q', &message), 1);
        EXPECT_EQ(running.host.calls.back(), asked);
        running.host.takeskeys = 0;
        // When the host declines, 0 comes back because the editor has no binding for Q.
        EXPECT_EQ(tavi.onwantkey('Q', &message), 0) << "left by the host, unbound in the editor";
    });
}

// A part bound to a global actuator key: it takes that key's command and records its steps.
class KEYED final : public JUNCTION {
public:
    KEYED(POINT at, unsigned short command)
        : JUNCTION(at)
        , command(command)
    {
    }
    // A part claims a command only when it equals its own command, and actuate records each id it
    // is stepped with.
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC*) override { return info.command == command; }
    int actuate(unsigned short id, int repeat, APPLNVIEWDVC*) override
    {
        steps.push_back(id);
        return 0;
    }
    unsigned short command;
    std::vector<unsigned short> steps;
};

TEST(TaviActuators, AGlobalActuatorKeyStepsEveryPartOfTheSheetBoundToIt)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        running.getframe(0)->loadwindow(tavi.getprimarywindow(running.getframe(0), 0));
        running.host.running = 1;
        // Two parts are bound to 0x2003 and one to 0x3003.
        std::vector<KEYED*> parts { new KEYED(POINT(0, 0), 0x2003), new KEYED(POINT(2540000, 0), 0x2003),
            new KEYED(POINT(5080000, 0), 0x3003) };
        for (KEYED* part : parts)
            getobjectlist()->add(part, 1);
        // 0x2003 steps both parts bound to it. 0x5003, bound to no part, steps nothing, so each
        // list holds a single 0x2003.
        tavi.docommand(0x2003);
        tavi.docommand(0x5003);
        EXPECT_EQ(parts[0]->steps, std::vector<unsigned short> { 0x2003 });
        EXPECT_EQ(parts[1]->steps, std::vector<unsigned short> { 0x2003 });
        EXPECT_TRUE(parts[2]->steps.empty()) << "bound to another key";
        running.host.running = 0;
        // The parts are removed from the list before deletion, so the list holds no deleted
        // object.
        for (KEYED* part : parts) {
            getobjectlist()->remove(part);
            delete part;
        }
    });
}

// A run that ended without a word (the host gone, the module closed under it) left the design
// locked: the next design's first edit was refused as if another tool held unsaved changes.
TEST(TaviActuators, ADesignTakenUpIsLockedOnlyWhileARunGoesOn)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // With the host running, a command on the design locks it, and closing the document keeps
        // the lock while the run goes on. Once the host stops, the next close releases it.
        running.host.running = 1;
        tavi.docommand(0x2003);
        ASSERT_TRUE(design.islocked());
        tavi.getdocumentserver().closedocument();
        EXPECT_TRUE(design.islocked()) << "still running";
        running.host.running = 0;
        tavi.getdocumentserver().closedocument();
        EXPECT_FALSE(design.islocked());
    });
}

TEST(TaviDiagnostics, EachLevelAndItsSuspensionAreOneNumberAndADesignStartsWithDefaults)
{
    // filldiagnosticdefaults adds only the keys that are missing: the TRACE_OPTIONS "7" and
    // LOGTIME "5" put in here stay.
    PROPLIST options(0, 1);
    options.add("TRACE_OPTIONS", "7");
    options.add("LOGTIME", "5");
    filldiagnosticdefaults(options);
    EXPECT_STREQ(options["TRACE_OPTIONS"], "7") << "a level the design holds stays";
    EXPECT_STREQ(options["TRACE_SPICELINK"], "1");
    EXPECT_STREQ(options["TRACE_CONVERGENCE"], "1");
    EXPECT_STREQ(options["LOGSTART"], "0");
    EXPECT_STREQ(options["LOGTIME"], "5");

    // Without traced components or a database, only the eight system entries are built. In a
    // stored value a suspension adds 4 to the level, so "7" reads as level 3, suspended.
    DIAGNOSTICS working(options, {}, nullptr);
    ASSERT_EQ(working.system.size(), 8u);
    EXPECT_EQ(working.system[1].key, "TRACE_OPTIONS");
    EXPECT_EQ(working.system[1].label, "SPICE simulation options");
    EXPECT_EQ(working.system[1].level, 3);
    EXPECT_EQ(working.system[1].suspend, 1);
    working.system[0].level = 0;
    working.system[2].level = 2;
    working.system[2].suspend = 1;
    working.logtime = "30";
    // store writes each entry back as level plus 4 when suspended. Entry 0, TRACE_SPICELINK, at
    // level 0 becomes "0"; entry 2, TRACE_DCPATHS, at level 2 suspended becomes "6"; the untouched
    // entry keeps "7"; logtime goes to LOGTIME.
    working.store();
    EXPECT_STREQ(options["TRACE_SPICELINK"], "0");
    EXPECT_STREQ(options["TRACE_DCPATHS"], "6");
    EXPECT_STREQ(options["TRACE_OPTIONS"], "7");
    EXPECT_STREQ(options["LOGTIME"], "30");
}

// Two root sheets, each with a part whose model traces its pins and bus cycles (default level 1;
// the first part's model runs a program), and a part without trace properties.
class TracedDesign : public NetlistDesign {
protected:
    // Made on the module's design once the module runs (its start resets the design).
    void make()
    {
        // Every part with trace properties gets the same four TRACE-typed definitions. Only MCU
        // also defines PROGRAM, which later gives its entry the program image.
        const char* definitions = "*PROPDEFS\nTRACE_PINS=\"Pin changes\",TRACE\nTRACE_BUS=\"Bus cycles\",TRACE\n"
                                  "TRACE_IDLE=\"Idle\",TRACE\nTRACE_DEFAULT=\"Default\",TRACE\n";
        DEVICE* mcu = device("MCU", { { "A", "1" } },
            (std::string(definitions) + "PROGRAM=\"Program\",STRING\n*DEVICE\nPREFIX=U\n").c_str());
        DEVICE* logger = device("LOGGER", { { "A", "1" } }, (std::string(definitions) + "*DEVICE\nPREFIX=U\n").c_str());
        DEVICE* plain = device("PLAIN", { { "A", "1" } }, "*DEVICE\nPREFIX=R\n");
        // Both traced parts set TRACE_DEFAULT to 1 and TRACE_IDLE to <NONE>; neither entry is
        // listed. U1 also sets TRACE_BUS to 6, which reads as level 2 suspended.
        const char* levels = "TRACE_DEFAULT=1\nTRACE_IDLE=<NONE>\n";
        u1 = place(mcu, "U1");
        u1->getvalue().settext("CPU");
        u1->getprops().settext((std::string(levels) + "TRACE_BUS=6\n").c_str());
        place(plain, "R1");
        // Each sheet is synced after its parts are placed, because elementprop looks up database
        // elements per sheet.
        design->syncsheet(1, nullptr);
        first = design->getcurrentsheet();
        design->addrootsheet();
        u2 = place(logger, "U2");
        u2->getvalue().settext("LOG");
        u2->getprops().settext(levels);
        design->syncsheet(1, nullptr);
        second = design->getcurrentsheet();
    }

    // The property of the component's database element on the sheet; "(none)" when absent.
    std::string elementprop(COMPONENT* component, SHEET* sheet, const char* name)
    {
        // A missing element is recorded as a failure without ending the test, and then "(none)" is
        // returned as for an absent property.
        ELEMENT* element = design->getcdb()->getelement(component->getelementid(), sheet);
        EXPECT_NE(element, nullptr);
        const char* value = element ? PROPTEXT(element->props.c_str()).get(nullptr, name) : nullptr;
        return value ? value : "(none)";
    }

    COMPONENT* u1 = nullptr;
    COMPONENT* u2 = nullptr;
    SHEET* first = nullptr;
    SHEET* second = nullptr;
};

TEST_F(TracedDesign, EverySheetsTracedPartsAreListedAndALevelReachesThePartAndItsElement)
{
    make();
    PROPLIST options(0, 1);
    filldiagnosticdefaults(options);
    // tracedcomponents walks every sheet yet leaves the second sheet current. It skips R1, which
    // has no trace properties.
    const std::vector<TRACEDCOMPONENT> traced = tracedcomponents(*design);
    EXPECT_EQ(design->getcurrentsheet(), second) << "the sheet current before";
    ASSERT_EQ(traced.size(), 2u) << "not the part without trace properties";
    EXPECT_EQ(traced[0].component, u1);
    EXPECT_EQ(traced[0].sheets, std::vector<SHEET*> { first });
    EXPECT_EQ(traced[1].component, u2);

    // Given the database, store reaches each part's element on its own sheet as well as the part.
    DIAGNOSTICS working(options, traced, design->getcdb());
    ASSERT_EQ(working.components.size(), 2u);
    DIAGCOMPONENT& cpu = working.components[0];
    EXPECT_EQ(cpu.label, "CPU (U1)");
    EXPECT_EQ(cpu.image, DIAGIMAGE_PROGRAM);
    EXPECT_EQ(working.components[1].image, DIAGIMAGE_COMPONENT);
    EXPECT_EQ(cpu.defaultlevel, 1);
    // Neither the default's own entry nor a placeholder's.
    ASSERT_EQ(cpu.traces.size(), 2u);
    EXPECT_EQ(cpu.traces[0].label, "Pin changes");
    // U1 sets no TRACE_PINS, so that entry takes the part's default level, 1.
    EXPECT_EQ(cpu.traces[0].level, 1) << "the default";
    EXPECT_EQ(cpu.traces[1].level, 2);
    EXPECT_EQ(cpu.traces[1].suspend, 1);

    cpu.traces[0].level = 3;
    // The bus trace is set to level 1 and unsuspended, equal to the default, so store removes the
    // property from both the part and its element.
    cpu.traces[1] = { cpu.traces[1].key, cpu.traces[1].label, 1, 0 };
    // Level 0 on U2's second entry, its bus trace, is stored as "0" on a part of the other sheet.
    working.components[1].traces[1].level = 0;
    working.store();
    EXPECT_STREQ(u1->getprop("TRACE_PINS"), "3");
    EXPECT_EQ(elementprop(u1, first, "TRACE_PINS"), "3");
    EXPECT_EQ(u1->getprop("TRACE_BUS"), nullptr) << "back at the default: no property";
    EXPECT_EQ(elementprop(u1, first, "TRACE_BUS"), "(none)");
    EXPECT_STREQ(u2->getprop("TRACE_BUS"), "0");
    EXPECT_EQ(elementprop(u2, second, "TRACE_BUS"), "0") << "a part of another sheet";
}

// Icons are compared as 16x16 images, so two entries match only when their pictures are
// pixel-equal.
QImage iconimage(const QTreeWidgetItem& item)
{
    return item.icon(0).pixmap(16, 16).toImage();
}

TEST_F(TracedDesign, TheDialogShowsEachLevelAsItsImageAndItsEditsReachThePart)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        make();
        // These options give three distinct system entries: TRACE_SPICELINK 0 is disabled and
        // grey. TRACE_OPTIONS 5 is level 1 suspended, since 5 = 1 + 4. TRACE_DCPATHS 1 is level 1,
        // so it differs from the second entry only by the suspension overlay.
        design->simoptions.add("TRACE_SPICELINK", "0");
        design->simoptions.add("TRACE_OPTIONS", "5");
        design->simoptions.add("TRACE_DCPATHS", "1");
        bool seen = false;
        // The zero-delay timer fires once the dialog's event loop runs inside
        // configurediagnostics; it searches the visible top-level windows for the one holding
        // MSGTREE.
        QTimer::singleShot(0, [&] {
            QWidget* form = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->findChild<QTreeWidget*>("MSGTREE"))
                    form = window;
            ASSERT_NE(form, nullptr);
            seen = true;
            auto& tree = child<QTreeWidget>(*form, "MSGTREE");
            auto& level = child<QComboBox>(*form, "LEVEL");
            auto& suspend = child<QCheckBox>(*form, "SUSPEND");
            // There are three top-level rows: the system group and one traced part from each
            // sheet.
            ASSERT_EQ(tree.topLevelItemCount(), 3) << "the system and a part of each sheet";
            QTreeWidgetItem* system = tree.topLevelItem(0);
            ASSERT_EQ(system->childCount(), 8);
            EXPECT_EQ(system->child(0)->text(0).toStdString(), "SPICE model linkage") << "no level in the text";
            const QImage disabled = iconimage(*system->child(0));
            const QImage warnings = iconimage(*system->child(2));
            EXPECT_FALSE(disabled.isNull());
            EXPECT_NE(disabled, warnings);
            EXPECT_NE(iconimage(*system->child(1)), warnings) << "suspension's overlay";
            EXPECT_EQ(system->child(0)->foreground(0).color(), QColor(0x80, 0x80, 0x80)) << "disabled: grey";
            EXPECT_NE(system->child(2)->foreground(0).color(), QColor(0x80, 0x80, 0x80));
            EXPECT_EQ(tree.topLevelItem(1)->text(0).toStdString(), "CPU (U1)");
            EXPECT_NE(iconimage(*tree.topLevelItem(1)), iconimage(*tree.topLevelItem(2))) << "a program's part";

            tree.setCurrentItem(system);
            EXPECT_FALSE(level.isEnabled()) << "a group";
            EXPECT_FALSE(suspend.isEnabled());
            QTreeWidgetItem* pins = tree.topLevelItem(1)->child(0);
            tree.setCurrentItem(pins);
            EXPECT_TRUE(level.isEnabled());
            // Index 1 is the pin trace's level, the default 1.
            EXPECT_EQ(level.currentIndex(), 1);
            level.setCurrentIndex(0);
            // activated is emitted by hand because setCurrentIndex changes the index without
            // emitting activated.
            emit level.activated(0);
            EXPECT_FALSE(suspend.isEnabled()) << "nothing to suspend at level 0";
            EXPECT_EQ(iconimage(*pins), disabled);
            // Level 3 with suspension is stored as 3 + 4 = 7, which the part and its element show
            // after OK.
            level.setCurrentIndex(3);
            emit level.activated(3);
            suspend.click();
            EXPECT_NE(iconimage(*pins), disabled);
            // Under a real X server (VKT_SCREENSHOT_PATH set) the dialog as it stands is kept.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                tree.expandAll();
                QApplication::processEvents();
                EXPECT_TRUE(form->grab().save(path, "PNG"));
            }
            // OK accepts the dialog, so configurediagnostics returns 1 and the edits are stored.
            child<QPushButton>(*form, "OK").click();
        });
        EXPECT_EQ(tavi.getrun().configurediagnostics(), 1);
        EXPECT_TRUE(seen);
        EXPECT_STREQ(u1->getprop("TRACE_PINS"), "7");
        EXPECT_EQ(elementprop(u1, first, "TRACE_PINS"), "7");
        // The system entries were not edited, so TRACE_OPTIONS keeps "5".
        EXPECT_STREQ(design->simoptions["TRACE_OPTIONS"], "5") << "untouched";
        design->reset();
    });
}

TEST_F(TracedDesign, TheDialogOpenedForAPartOfTheCurrentSheetSelectsAndOpensItsEntry)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        make();
        struct Case {
            const char* what;
            COMPONENT* focus;
            int selected; // the top-level row, -1 none
        };
        // U2 is on the current, second sheet, so its row 2 is selected and expanded. U1 on the
        // other sheet and no part at all both leave no current item, reported as -1.
        const Case cases[] = {
            { "a part of the current sheet", u2, 2 },
            { "a part of another sheet", u1, -1 },
            { "none", nullptr, -1 },
        };
        for (const Case& c : cases) {
            // The value starts at -2, which no dialog reports, so a dialog that never appeared
            // fails the comparison.
            int shown = -2;
            bool expanded = false;
            QTimer::singleShot(0, [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* tree = window->isVisible() ? window->findChild<QTreeWidget*>("MSGTREE") : nullptr) {
                        shown = tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
                        expanded = tree->currentItem() && tree->currentItem()->isExpanded();
                        child<QPushButton>(*window, "CANCEL").click();
                    }
            });
            // CANCEL closes the dialog, and diagnosticsdialog then returns 0.
            EXPECT_EQ(tavi.getrun().diagnosticsdialog(c.focus), 0) << c.what;
            EXPECT_EQ(shown, c.selected) << c.what;
            EXPECT_EQ(expanded, c.selected >= 0) << c.what;
        }
        design->reset();
    });
}

} // namespace
