// Probes and generators as sheet objects: dropped on a wire and taken off again, named after
// their net, asked by property name, their kinds and symbols, and their records in design files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "platform/kelmar/proptool.h"
#include "platform/kelmar/symbol.h"
#include "schematic/design/designfile.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/tests/editsheet.h"
#include "schematic/sim/generatordialog.h"
#include "schematic/sim/tests/probesheet.h"

using namespace tavi;

namespace {

class ProbeObject : public ProbeSheet {
protected:
    // Walks the sheet's wire list; used to see a wire split into two and joined back into one.
    static int countwires()
    {
        int count = 0;
        for (BASE* item = getwirelist()->first(); item; item = item->getnext())
            ++count;
        return count;
    }
    // The first probe of the sheet.
    static PROBE* firstprobe()
    {
        // Generators are PROBEs too, so this returns the first probe or generator in object-list
        // order, or null if there is none.
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* probe = dynamic_cast<PROBE*>(item))
                return probe;
        return nullptr;
    }
    static std::string named(PROBE* probe)
    {
        const char* name = probe->getprop("PROBENAME");
        // Maps a missing PROBENAME to "(none)" so string comparisons can check for its absence.
        return name ? name : "(none)";
    }
};

TEST_F(ProbeObject, DroppedOnAWireItSplitsItAndTakenOffItJoinsItAgain)
{
    WIRE* wire = line();
    // line() runs its wire from R1 to R2, as the casts here and the join check below rely on.
    COMPONENT* r1 = static_cast<COMPONENT*>(wire->getstartobject());
    COMPONENT* r2 = static_cast<COMPONENT*>(wire->getendobject());
    auto* probe = drop(new VPROBE(CTS(middle(wire))));
    EXPECT_EQ(countwires(), 2);
    ASSERT_NE(probe->getpin(0)->getwire(), nullptr);
    ASSERT_NE(probe->getpin(1)->getwire(), nullptr);
    int distance = 0;
    // A hit test at the probe's own placement reports a connected pin, because both pins now end
    // wires.
    EXPECT_EQ(probe->test(probe->getplacement().offset(), &distance), HIT_CONNECTEDPIN);
    EXPECT_TRUE(r1->getpin(0)->isconnected(r2->getpin(0))) << "probes are transparent to walks";

    // Detaching before delete joins the two pieces back into one wire between R1 and R2; either
    // direction is accepted.
    probe->unlink(UNLINK_DETACH);
    delete probe;
    ASSERT_EQ(countwires(), 1);
    auto* joined = static_cast<WIRE*>(getwirelist()->first());
    EXPECT_TRUE((joined->getstartobject() == r1 && joined->getendobject() == r2)
        || (joined->getstartobject() == r2 && joined->getendobject() == r1));
}

TEST_F(ProbeObject, AProbeDroppedWhereNoWirePassesKeepsItsNameEmitsNothingAndSaysSo)
{
    line();
    // Placed 50 and 60 inches away from the line's wire, so nothing is split and the wire count
    // stays 1.
    auto* probe = drop(new VPROBE(CTS(POINT(0, 50 * INCH))));
    auto* source = drop(new GENERATOR(CTS(POINT(0, 60 * INCH)), "DC"));
    EXPECT_EQ(countwires(), 1);
    EXPECT_EQ(named(probe), "(none)") << "no wire: no name to give";
    EXPECT_STREQ(probe->getname(), "?");
    int distance = 0;
    EXPECT_EQ(probe->test(probe->getplacement().offset(), &distance), HIT_FREEPIN);
    NETLIST netlist;
    design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
    EXPECT_EQ(summary(netlist, probe).find("VPROBE"), std::string::npos);
    EXPECT_EQ(summary(netlist, source).find("VDC!"), std::string::npos);
    // Each instrument that stands off any wire logs its own warning and emits no element.
    EXPECT_EQ(loglines(netlist),
        "WARNING: Object '?': The probe stands on no wire and records nothing.\n"
        "WARNING: Object '?': The generator stands on no wire and drives nothing.\n");
}

TEST_F(ProbeObject, ItIsNamedAfterTheNearestLabelOfItsNetElseTheNearestPartPin)
{
    const struct {
        const char* name;
        std::vector<const char*> labels; // placed from the far end of the wire towards the probe
        const char* expected;
    } cases[] = {
        { "no label: the part pin", {}, "R1(1)" },
        { "a label beats a nearer pin", { "BUSY" }, "BUSY" },
        { "a property label is no name", { "A=1" }, "R1(1)" },
        { "the nearer label wins", { "FAR", "NEAR" }, "NEAR" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        design->reset();
        next = 0;
        WIRE* wire = line();
        // The probe a quarter along from R1, the labels beyond it towards R2.
        const POINT start = wire->getstart(), end = wire->getend();
        // A quarter along from R1, so R1's pin is nearer than R2's.
        const POINT at(start.x + (end.x - start.x) / 4, start.y);
        // Labels start one inch before R2's end and step an inch towards the probe, so the last
        // one listed is nearest. With { "FAR", "NEAR" }, NEAR lands an inch closer and wins.
        int x = end.x - INCH;
        for (const char* text : row.labels) {
            wire->addlabel(POINT(x, start.y))->settext(text);
            x -= INCH;
        }
        auto* probe = drop(new VPROBE(CTS(at)));
        EXPECT_EQ(named(probe), row.expected);
    }
}

TEST_F(ProbeObject, ATerminalNamesItOnlyByItsLabel)
{
    const struct {
        const char* label;
        const char* expected;
    } cases[] = { { "", "R1(1)" }, { "OUT", "OUT" } };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        design->reset();
        next = 0;
        // The probe three quarters along from R1, nearer the terminal's pin than R1's.
        WIRE* wire = straight(onepin("R1"), 0, terminal("$TEROUTPUT", row.label, ET_OUTPUTTERM), 0);
        const POINT start = wire->getstart(), end = wire->getend();
        EXPECT_EQ(
            named(drop(new VPROBE(CTS(POINT(start.x + (end.x - start.x) * 3 / 4, start.y))))), row.expected);
    }
}

TEST_F(ProbeObject, AGeneratorWiredAfterItWasDroppedNamesItselfAtTheNextUpdate)
{
    COMPONENT* r1 = onepin("R1");
    auto* source = drop(new GENERATOR(CTS(POINT(0, 60 * INCH)), "DCLOCK"));
    // Updated and drawn as the view does, so that nothing is left queued.
    const auto settle = [] {
        BOX old, now;
        getobjectlist()->update(old, now);
        getobjectlist()->draw(now, 1, nullptr, 0, 0);
    };
    settle();
    ASSERT_STREQ(source->getname(), "?");
    // Nothing is pending after settling, so the rename seen later comes from the wiring alone.
    ASSERT_FALSE(source->ischanged());
    // Drawn as the wire command draws it: each end object is asked for its own connection.
    const POINT a = source->pinnode(0), b = r1->pinnode(0);
    // A two-point wire from the generator's pin 0 node to R1's pin 0 node; connect(1) must report
    // success.
    auto* drawn = new WIRE(source, a.x, a.y, r1, b.x, b.y, 0);
    const POINT path[] = { a, b };
    drawn->setpoints(path, 2);
    ASSERT_EQ(drawn->connect(1), 1);
    settle();
    EXPECT_STREQ(source->getname(), "R1(1)") << "the name drawn, not only the one asked for";
    drawn->unlink(1);
    settle();
    EXPECT_STREQ(source->getname(), "?") << "taken off its net, it forgets the net's name";
}

TEST_F(ProbeObject, AUserNameStaysWhileTheConnectionsChange)
{
    WIRE* wire = line({ "NET" });
    auto* probe = drop(new VPROBE(CTS(middle(wire))));
    EXPECT_EQ(named(probe), "NET");
    PROPTOOL tool;
    ASSERT_TRUE(tool.define("NAME=SENSE", PA_SET));
    EXPECT_EQ(probe->assign(tool, nullptr), 1);
    // needsnaming forces a fresh naming pass, yet the assigned SENSE stays. Only unannotate lets
    // the net name NET return.
    probe->needsnaming = 1;
    EXPECT_EQ(named(probe), "SENSE");
    probe->unannotate();
    EXPECT_EQ(named(probe), "NET") << "unannotated, it names itself again";
}

TEST_F(ProbeObject, ItAnswersItsNameInstanceAndDescription)
{
    auto* probe = drop(new VPROBE(CTS(middle(line({ "OUT" })))));
    NETLIST netlist;
    design->compilenetlist(&netlist, SIMULATION, SCOPE, 1, 1);
    char instance[16];
    // After compiling, INSTANCE is P plus eight hex digits of the nonzero element id.
    std::snprintf(instance, sizeof instance, "P%08X", probe->getelementid());
    EXPECT_NE(probe->getelementid(), 0u) << "bound to the design database";
    EXPECT_STREQ(probe->getprop("INSTANCE"), instance);
    std::string text;
    ASSERT_TRUE(probe->describe(-1, text));
    EXPECT_EQ(text, std::string("VOLTAGE PROBE OUT, Instance=") + instance);

    auto* source = drop(new GENERATOR(CTS(POINT(0, 30 * INCH)), "PULSE"));
    EXPECT_STREQ(source->getprop("TYPE"), "PULSE");
    // A generator's instance name begins with M instead of P.
    EXPECT_EQ(source->getprop("INSTANCE")[0], 'M');
    ASSERT_TRUE(source->describe(-1, text));
    // rfind at position 0 checks for a prefix; the instance digits that follow are not compared.
    EXPECT_EQ(text.rfind("GENERATOR ?, Type=PULSE, Instance=M", 0), 0u) << text;
}

TEST_F(ProbeObject, AGeneratorsTypeReplacesItsPropertiesByTheKindsDefaults)
{
    GENERATOR source(CTS(), "DC");
    EXPECT_STREQ(source.getprops().getproptext()["VALUE"], "0");
    PROPTOOL tool;
    ASSERT_TRUE(tool.define("TYPE=SINE", PA_SET));
    EXPECT_EQ(source.assign(tool, nullptr), 1);
    // 57 is the kind getkind reports after TYPE=SINE, the same value the round trip below expects
    // for a SINE generator.
    EXPECT_EQ(source.getkind(), 57);
    PROPLIST list(0, 1);
    source.getprops().getproptext().getprops(nullptr, list, 0, 1);
    // The DC property VALUE is gone, replaced by exactly five SINE defaults, among them AMP and
    // THETA.
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list["VALUE"], nullptr);
    EXPECT_STREQ(list["AMP"], "1");
    EXPECT_STREQ(list["THETA"], "0");
    EXPECT_STREQ(source.getsymbol()->name, "$SINEGEN");

    ASSERT_TRUE(tool.define("TYPE=NOISE", PA_SET));
    schematictest::SCRIPTEDDIALOGS dialogs;
    MODELSERVICESCOPE installed;
    // The scripted dialogs are set as objectdialogs, so the refusal message for NOISE is captured
    // in told.
    installed->objectdialogs = &dialogs;
    // An unknown type returns 0 and leaves the kind, the properties and the symbol as they were.
    EXPECT_EQ(source.assign(tool, nullptr), 0);
    EXPECT_EQ(source.getkind(), 57) << "an unknown kind changes nothing";
    EXPECT_STREQ(source.getprops().getproptext()["AMP"], "1");
    EXPECT_EQ(dialogs.told, std::vector<std::string> { "Type NOISE not recognized by generator." });
}

TEST_F(ProbeObject, ADigitalGeneratorShowsItsInitialState)
{
    GENERATOR source(CTS(), "DSTATE");
    // The DSTATE symbol follows INIT: $DSTATE0 by default, $DSTATE1 for HIGH, and back to $DSTATE0
    // for LOW.
    EXPECT_STREQ(source.getsymbol()->name, "$DSTATE0");
    PROPTOOL tool;
    ASSERT_TRUE(tool.define("INIT=HIGH", PA_SET));
    source.assign(tool, nullptr);
    EXPECT_STREQ(source.getsymbol()->name, "$DSTATE1");
    ASSERT_TRUE(tool.define("INIT=LOW", PA_SET));
    source.assign(tool, nullptr);
    EXPECT_STREQ(source.getsymbol()->name, "$DSTATE0");
    GENERATOR scripted(CTS(), "SCRIPTABLE");
    EXPECT_EQ(scripted.getkind(), 189);
}

// A dialog that answers with the values it was set to give.
struct ANSWERINGDIALOG final : IGENERATORDIALOG {
    GENERATOREDIT shown;
    GENERATOREDIT answer;
    int confirm = 1;
    // Records the values it was shown; only when confirm is set does it overwrite them with
    // answer. Its return value is passed on as the result of edit.
    int editgenerator(GENERATOREDIT& values) override
    {
        shown = values;
        if (confirm)
            values = answer;
        return confirm;
    }
};

TEST_F(ProbeObject, TheEditDialogSetsKindPropertiesAndFlagsAndAChangedNameIsTheUsers)
{
    GENERATOR source(CTS(), "DC");
    source.getscript().settext("REM mine");
    // Without an installed generatordialog, edit returns 0 and changes nothing.
    EXPECT_EQ(source.edit(POINT(0, 0), nullptr), 0) << "no dialog installed";
    ANSWERINGDIALOG dialog;
    MODELSERVICESCOPE installed;
    installed->generatordialog = &dialog;
    // The answer asks for kind 184 with INIT=HIGH and script "REM new", and leaves the name at
    // "?".
    dialog.answer = { "?", 184, "INIT=HIGH\n", 0, 1, "REM new" };
    // Declined: the dialog still sees the current kind 56 and script, but the generator keeps kind
    // 56.
    dialog.confirm = 0;
    EXPECT_EQ(source.edit(POINT(0, 0), nullptr), 0);
    EXPECT_EQ(dialog.shown.kind, 56);
    EXPECT_EQ(dialog.shown.script, "REM mine");
    EXPECT_EQ(source.getkind(), 56);

    dialog.confirm = 1;
    EXPECT_EQ(source.edit(POINT(0, 0), nullptr), 1);
    EXPECT_EQ(source.getkind(), 184);
    EXPECT_STREQ(source.getsymbol()->name, "$DSTATE1") << "the symbol follows kind and INIT";
    EXPECT_STREQ(source.getprops().gettext(), "INIT=HIGH\n");
    // After confirming, the isolate flag from the answer is applied.
    EXPECT_EQ(source.isolate, 1);
    EXPECT_STREQ(source.getscript().text, "REM new");
    EXPECT_EQ(source.manualname, 0) << "the name was left as it was";

    // A name differing from the current one is taken as the user's, so manualname becomes 1.
    dialog.answer.name = "CLK";
    EXPECT_EQ(source.edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(source.getname(), "CLK");
    EXPECT_EQ(source.manualname, 1);
}

TEST_F(ProbeObject, AGeneratorWhoseSymbolIsMissingGetsThePlaceholder)
{
    // With $SFFMGEN removed from the library, an SFFM generator falls back to $NULLGEN and reports
    // the failed load through objectdialogs.
    library.remove("$SFFMGEN");
    schematictest::SCRIPTEDDIALOGS dialogs;
    MODELSERVICESCOPE installed;
    installed->objectdialogs = &dialogs;
    GENERATOR source(CTS(), "SFFM");
    ASSERT_NE(source.getsymbol(), nullptr);
    EXPECT_STREQ(source.getsymbol()->name, "$NULLGEN");
    EXPECT_EQ(dialogs.told,
        std::vector<std::string> { "Failed to load generator symbol '$SFFMGEN' - check SYSTEM.LIB is up to date." });
}

TEST_F(ProbeObject, ProbesAndGeneratorsReadBackFromTheDesignFile)
{
    TERMINAL* a = terminal("$TERINPUT", "A", ET_INPUTTERM);
    TERMINAL* b = terminal("$TEROUTPUT", "B", ET_OUTPUTTERM);
    WIRE* wire = straight(a, 0, b, 0);
    auto* source = drop(new GENERATOR(CTS(middle(wire)), "SINE"));
    source->setname("DRIVE");
    source->manualname = 1;
    source->isolate = 1;
    source->currentsource = 1;
    source->getscript().settext("REM a script kept\n");
    RAMFILE file;
    // The design is saved to memory, reset, rewound and loaded. The generator read back keeps its
    // kind, name, flags, script, SINE properties, symbol and both wire pieces.
    ASSERT_TRUE(savedesign(*design, file, 1, DESIGNVERSION));
    design->reset();
    file.rewind();
    std::string fault;
    ASSERT_EQ(loaddesign(*design, file, &fault), LOAD_DONE) << fault;
    auto* read = dynamic_cast<GENERATOR*>(firstprobe());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getkind(), 57);
    EXPECT_STREQ(read->getname(), "DRIVE");
    EXPECT_EQ(read->manualname, 1);
    EXPECT_EQ(read->isolate, 1);
    EXPECT_EQ(read->currentsource, 1);
    EXPECT_STREQ(read->getscript().text, "REM a script kept\n");
    EXPECT_STREQ(read->getprops().getproptext()["FREQ"], "1");
    EXPECT_STREQ(read->getsymbol()->name, "$SINEGEN");
    EXPECT_NE(read->getpin(0)->getwire(), nullptr);
    EXPECT_NE(read->getpin(1)->getwire(), nullptr);
    EXPECT_EQ(countwires(), 2);
}

} // namespace
