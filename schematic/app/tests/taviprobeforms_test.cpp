// The probes' edit dialogs driven through their widgets while they run, as a double click opens
// them: what each shows of the probe, what OK writes into its properties, that Cancel writes
// nothing, and which fields each keeps enabled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/sim/probe.h"

namespace {

namespace fs = std::filesystem;

// As the user picks a row.
void choose(QComboBox& combo, int row)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // the signal is raised by hand for the form's handlers to react.
    combo.setCurrentIndex(row);
    emit combo.activated(row);
}

void settext(QWidget& form, const char* name, const char* text)
{
    // setText does not emit editingFinished, so it is raised here; handlers that read or reformat
    // the field on leaving it then run.
    child<QLineEdit>(form, name).setText(text);
    emit child<QLineEdit>(form, name).editingFinished();
}

void setchecked(QWidget& form, const char* name, bool on)
{
    // click toggles the box and fires its signals, so the box is clicked only when its state
    // differs. A disabled box ignores the click and stays as it was.
    if (child<QCheckBox>(form, name).isChecked() != on)
        child<QCheckBox>(form, name).click();
}

std::string text(QWidget& form, const char* name)
{
    // The field's current text, after any reformatting its handlers did.
    return child<QLineEdit>(form, name).text().toStdString();
}

bool enabled(QWidget& form, const char* name)
{
    // The control's own enabled state, whatever kind of widget it is.
    return child<QWidget>(form, name).isEnabled();
}

// Opens the probe's dialog in the module (the form holding the named control) and runs the script
// on it; the edit's answer. The form must have shown.
int editprobe(
    TAVIAPP& tavi, tavi::PROBE& probe, const char* control, const std::function<void(QWidget&)>& script)
{
    // Stays -1 if the edit never runs, so a form that fails to show cannot pass as either OK (1)
    // or Cancel (0).
    int answer = -1;
    EXPECT_TRUE(whileform(control, script, [&] {
        // The edit runs inside the module's context, which is popped again before returning.
        tavi.pushcontext();
        answer = probe.edit(POINT(0, 0), nullptr);
        tavi.popcontext();
    })) << control;
    return answer;
}

void press(QWidget& form, const char* button)
{
    child<QPushButton>(form, button).click();
}

// The form as it stands, kept among the artifacts.
void keep(QWidget& form, const char* file)
{
    QApplication::processEvents();
    // The folder is created first because the grab's save does not create folders.
    fs::create_directories(VKT_ARTIFACTS_DIR);
    EXPECT_TRUE(
        form.grab().save(QString::fromStdString((fs::path(VKT_ARTIFACTS_DIR) / file).string()), "PNG"));
}

TEST(ProbeForms, OkWritesTheVoltageProbesLoadRecordingAndBreakpointAsTheFormHoldsThem)
{
    const struct {
        const char* what;
        const char* props;
        std::function<void(QWidget&)> script;
        const char* written;
    } cases[] = {
        { "every group set on a new probe", "",
            [](QWidget& form) {
                EXPECT_FALSE(child<QCheckBox>(form, "LOAD").isChecked());
                // A new probe shows a default load of 1.00M while the load box stays off.
                EXPECT_EQ(text(form, "LOADVAL"), "1.00M") << "a megohm when the probe has no load";
                setchecked(form, "LOAD", true);
                settext(form, "LOADVAL", "4k7");
                choose(child<QComboBox>(form, "LOADVIS"), 1);
                setchecked(form, "RECORD", true);
                settext(form, "FNAME", "out.wav   ");
                choose(child<QComboBox>(form, "BREAKPOINT"), 2);
                settext(form, "TRIGVALUE", "2.5");
                settext(form, "TRIGTIME", "1m");
                choose(child<QComboBox>(form, "BPTVIS"), 3);
            },
            "{LOAD=}4.7k\nRECORD=out.wav\n{RTVBREAK=2.5 AFTER 0.001}\n" },
        { "every group shown, then all turned off", "X=1\nRTDBREAK=1 AFTER 2m\nRECORD={a.wav}\nLOAD=10k\n",
            [](QWidget& form) {
                EXPECT_TRUE(child<QCheckBox>(form, "LOAD").isChecked());
                EXPECT_EQ(text(form, "LOADVAL"), "10.0k");
                EXPECT_TRUE(child<QCheckBox>(form, "RECORD").isChecked());
                EXPECT_EQ(text(form, "FNAME"), "a.wav");
                EXPECT_EQ(child<QComboBox>(form, "RECVIS").currentIndex(), 2);
                EXPECT_EQ(child<QComboBox>(form, "BREAKPOINT").currentIndex(), 1) << "RTDBREAK: digital";
                EXPECT_EQ(text(form, "TRIGVALUE"), "1");
                // The trigger time "2m" is shown reformatted as "2.00ms", while the trigger value
                // "1" is shown as written.
                EXPECT_EQ(text(form, "TRIGTIME"), "2.00ms");
                setchecked(form, "LOAD", false);
                setchecked(form, "RECORD", false);
                choose(child<QComboBox>(form, "BREAKPOINT"), 0);
            },
            "X=1\n" },
        { "digital to analog armed at once: the other key goes, no AFTER", "RTDBREAK=1 AFTER 2m\n",
            [](QWidget& form) {
                choose(child<QComboBox>(form, "BREAKPOINT"), 2);
                settext(form, "TRIGTIME", "0");
            },
            "RTVBREAK=1\n" },
        { "a recording without a file name", "RECORD=a.wav\n",
            [](QWidget& form) { settext(form, "FNAME", "   "); }, "" },
        { "a load left as it was keeps its digits", "LOAD=2.21k\n", [](QWidget&) { }, "LOAD=2.21k\n" },
        { "a breakpoint without a trigger value is none", "",
            [](QWidget& form) {
                choose(child<QComboBox>(form, "BREAKPOINT"), 1);
                settext(form, "TRIGVALUE", "  ");
                settext(form, "TRIGTIME", "1m");
            },
            "" },
    };
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        for (const auto& test : cases) {
            SCOPED_TRACE(test.what);
            tavi::VPROBE probe;
            probe.getprops().settext(test.props);
            // LOADVAL identifies the voltage probe's form among the forms that may open.
            EXPECT_EQ(editprobe(tavi, probe, "LOADVAL",
                          [&](QWidget& form) {
                              test.script(form);
                              press(form, "OK");
                          }),
                1);
            EXPECT_STREQ(probe.getprops().gettext(), test.written);
        }
    });
}

TEST(ProbeForms, TheVoltageProbesGroupsAreEnabledWhileTheyAreOn)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::VPROBE probe;
        probe.getprops().settext("RECORD=a.wav\n");
        editprobe(tavi, probe, "LOADVAL", [](QWidget& form) {
            // Each group of controls is enabled only while its box is checked, or while a
            // breakpoint kind other than row 0 is chosen.
            const char* const load[] = { "LOADVAL", "LOADVIS" };
            const char* const record[] = { "FNAME", "RECVIS" };
            const char* const breakpoint[]
                = { "TRIGVALUELABEL", "TRIGVALUE", "TRIGTIMELABEL", "TRIGTIME", "BPTVIS" };
            const auto expect = [&](bool loadon, bool recordon, bool breakon) {
                for (const char* name : load)
                    EXPECT_EQ(enabled(form, name), loadon) << name;
                for (const char* name : record)
                    EXPECT_EQ(enabled(form, name), recordon) << name;
                for (const char* name : breakpoint)
                    EXPECT_EQ(enabled(form, name), breakon) << name;
            };
            // A probe with only RECORD set opens with just the recording group enabled.
            expect(false, true, false);
            setchecked(form, "LOAD", true);
            setchecked(form, "RECORD", false);
            expect(true, false, false);
            choose(child<QComboBox>(form, "BREAKPOINT"), 1);
            expect(true, false, true);
            choose(child<QComboBox>(form, "BREAKPOINT"), 2);
            expect(true, false, true);
            choose(child<QComboBox>(form, "BREAKPOINT"), 0);
            expect(true, false, false);
            keep(form, "vprobe-edit.png");
            press(form, "CANCEL");
        });
    });
}

TEST(ProbeForms, CancelWritesNothing)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::VPROBE voltage;
        voltage.getprops().settext("LOAD=10k\n");
        tavi::IPROBE current;
        tavi::TAPE tape;
        tape.getprops().settext("GAIN=2\n");
        // The same script covers all three probe kinds. It touches a control only if that kind's
        // form has it, then cancels.
        for (tavi::PROBE* probe : std::vector<tavi::PROBE*> { &voltage, &current, &tape }) {
            const std::string props = probe->getprops().gettext();
            EXPECT_EQ(editprobe(tavi, *probe, "NAME",
                          [](QWidget& form) {
                              settext(form, "NAME", "OTHER");
                              if (form.findChild<QCheckBox*>("ISOLATE"))
                                  setchecked(form, "ISOLATE", true);
                              if (form.findChild<QCheckBox*>("RECORD")) {
                                  setchecked(form, "RECORD", true);
                                  settext(form, "FNAME", "x.wav");
                              }
                              if (auto* mode = form.findChild<QComboBox*>("MODE")) {
                                  choose(*mode, 1);
                                  settext(form, "FNAME", "x.wav");
                              }
                              press(form, "CANCEL");
                          }),
                0);
            // After Cancel the properties are unchanged, the name stays "?", neither flag is set,
            // and the tape's mode stays 0.
            EXPECT_STREQ(probe->getprops().gettext(), props.c_str());
            EXPECT_STREQ(probe->getname(), "?");
            EXPECT_EQ(probe->manualname, 0);
            EXPECT_EQ(probe->isolate, 0);
        }
        EXPECT_EQ(tape.getmode(), 0);
    });
}

TEST(ProbeForms, ANameOtherThanTheOldOneLetterCaseAsideIsTheUsersAndIsolationFollowsItsBox)
{
    const struct {
        const char* typed;
        const char* name;
        int manual;
    } cases[] = { { "OUT", "OUT", 0 }, { "out", "OUT", 0 }, { "SENSE", "SENSE", 1 } };
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        for (const auto& test : cases) {
            SCOPED_TRACE(test.typed);
            tavi::VPROBE probe;
            probe.setname("OUT");
            editprobe(tavi, probe, "NAME", [&](QWidget& form) {
                EXPECT_EQ(text(form, "NAME"), "OUT");
                settext(form, "NAME", test.typed);
                // The isolate box is checked in every case, so the isolate flag follows the box
                // whatever happens to the name.
                setchecked(form, "ISOLATE", true);
                press(form, "OK");
            });
            EXPECT_STREQ(probe.getname(), test.name);
            EXPECT_EQ(probe.manualname, test.manual);
            EXPECT_EQ(probe.isolate, 1);
        }
    });
}

TEST(ProbeForms, TheCurrentProbeRecordsToItsFileWhileRecordIsOn)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::IPROBE probe;
        EXPECT_EQ(editprobe(tavi, probe, "RECVIS",
                      [](QWidget& form) {
                          // The current probe's recording controls start disabled and become
                          // enabled only when RECORD is checked.
                          EXPECT_FALSE(enabled(form, "FNAME"));
                          EXPECT_FALSE(enabled(form, "RECVIS"));
                          setchecked(form, "RECORD", true);
                          EXPECT_TRUE(enabled(form, "FNAME"));
                          EXPECT_TRUE(enabled(form, "RECVIS"));
                          settext(form, "FNAME", "i.dat");
                          choose(child<QComboBox>(form, "RECVIS"), 1);
                          settext(form, "NAME", "IDD");
                          keep(form, "iprobe-edit.png");
                          press(form, "OK");
                      }),
            1);
        // The file goes under RECORD, with braces appearing with RECVIS row 1, and the new name is
        // marked manual.
        EXPECT_STREQ(probe.getprops().gettext(), "{RECORD=}i.dat\n");
        EXPECT_STREQ(probe.getname(), "IDD");
        EXPECT_EQ(probe.manualname, 1);
    });
}

TEST(ProbeForms, TheTapesFileIsTheModesPropertyAndWithoutOneTheTapeIsAutomatic)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::TAPE tape;
        tape.getprops().settext("GAIN=2\n");
        editprobe(tavi, tape, "MODE", [](QWidget& form) {
            EXPECT_FALSE(enabled(form, "FNAME")) << "an automatic tape has no file";
            // Mode row 1 writes the file as PLAY and row 2 as RECORD, both after the existing GAIN
            // line.
            choose(child<QComboBox>(form, "MODE"), 1);
            EXPECT_TRUE(enabled(form, "FNAME"));
            settext(form, "FNAME", "in.wav");
            press(form, "OK");
        });
        EXPECT_STREQ(tape.getprops().gettext(), "GAIN=2\nPLAY=in.wav\n");
        EXPECT_EQ(tape.getmode(), 1);

        editprobe(tavi, tape, "MODE", [](QWidget& form) {
            EXPECT_EQ(text(form, "FNAME"), "in.wav");
            // The properties box holds only the other properties; the mode's file line appears
            // solely in the file field.
            EXPECT_EQ(child<QPlainTextEdit>(form, "PROPS").toPlainText().toStdString(), "GAIN=2\n")
                << "the file is taken out of the properties";
            choose(child<QComboBox>(form, "MODE"), 2);
            keep(form, "tape-edit.png");
            press(form, "OK");
        });
        EXPECT_STREQ(tape.getprops().gettext(), "GAIN=2\nRECORD=in.wav\n");
        EXPECT_EQ(tape.getmode(), 2);

        editprobe(tavi, tape, "MODE", [](QWidget& form) {
            // An empty file name writes no file property and turns the tape back to mode 0.
            settext(form, "FNAME", "");
            press(form, "OK");
        });
        EXPECT_STREQ(tape.getprops().gettext(), "GAIN=2\n");
        EXPECT_EQ(tape.getmode(), 0);
    });
}

} // namespace
