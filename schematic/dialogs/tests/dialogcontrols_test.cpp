// The module's own form controls made by its factory on a form: the package selector, the probe
// selector over a design of two sheets and the script editor's colouring.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/dialogs/dialogcontrols.h"
#include "schematic/dialogs/hdledit.h"
#include "schematic/dialogs/packagesel.h"
#include "schematic/dialogs/probesel.h"

using namespace drelmtest;

namespace {

class DialogControls : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        factory.controls = [](FORM& form, int type, HWND window, const char*) {
            return makedialogcontrol(form, type, window);
        };
        DEVICE* part = device("PART", { { "1", "1" } }, "*DEVICE\nPREFIX=X\n");
        auto named = [&](const char* reference, const char* properties) {
            place(part, reference)->getprops().settext(properties);
        };
        named("P10", "PROBENAME=OUT10\n");
        named("G1", "SOURCENAME=CLOCK\n");
        named("P2", "PROBENAME=*\n");
        design->syncsheet(0, nullptr);
        first = design->getcurrentsheet();
        design->addrootsheet();
        named("P3", "PROBENAME=IN\n");
        named("G2", "SOURCENAME=*\n");
        design->syncsheet(0, nullptr);
        second = design->getcurrentsheet();
    }

    template <class T> T* control(const char* name) { return dynamic_cast<T*>(form->getctrl(name)); }

    // The form on the arguments, open and left open.
    void open(int probemode, int recordmode, int indexmode)
    {
        modes[0] = probemode;
        modes[1] = recordmode;
        modes[2] = indexmode;
        form = std::make_unique<FORM>(nullptr, "CONTROLS");
        ASSERT_EQ(form->open(DLG_MODELESS, LT_VARARGS, &package, &modes[0], &probe, &modes[1], &record,
                      &modes[2], &index, &script),
            1);
    }

    // What a selector's list shows.
    static QStringList items(CONTROL& control)
    {
        QStringList shown;
        if (auto* list = winqt::widgetof(control.gethwnd())->findChild<QComboBox*>())
            for (int i = 0; i < list->count(); ++i)
                shown << list->itemText(i);
        return shown;
    }

    Started started;
    RecordedBoxes recorded;
    Factory factory;
    SHEET* first = nullptr;
    SHEET* second = nullptr;
    int modes[3] = {};
    std::string package, probe, script;
    PROBE_INSTANCE record { "stale", "stale" };
    int index = -1;
    std::unique_ptr<FORM> form;
};

TEST_F(DialogControls, TheFactoryNamesItsTypesAndLeavesTheOthers)
{
    const char* names[] = { nullptr, "PACKAGESEL", "PROBESEL", nullptr, nullptr, "HDLEDIT", nullptr };
    for (int type = 0; type < 7; ++type) {
        const char* name = dialogcontroltypename(type);
        EXPECT_STREQ(name ? name : "", names[type] ? names[type] : "") << type;
    }
}

TEST_F(DialogControls, ProbeSelectorsListEverySheetByMode)
{
    // The second sheet is current: the walk comes back to it.
    open(PROBESEL_PROBES, PROBESEL_GENERATORS | PROBESEL_WITHNONE, PROBESEL_WITHNONE);
    EXPECT_EQ(design->getcurrentsheet(), second);
    auto* names = control<PROBESEL>("PROBET");
    auto* records = control<PROBESEL>("PROBER");
    auto* indexes = control<PROBESEL>("PROBEI");
    ASSERT_TRUE(names && records && indexes);
    // The probes sorted as names are, a generator not among them; "*" names a probe by its part.
    EXPECT_EQ(items(*names), (QStringList { "IN", "OUT10", "P2" }));
    EXPECT_EQ(items(*records), (QStringList { "<NONE>", "GCLOCK", "GG2" }));
    EXPECT_EQ(items(*indexes), (QStringList { "<NONE>", "IN", "OUT10", "P2" }));
    EXPECT_EQ(records->getentries()[1].reference, "G1");

    // Nothing bound is chosen: the record selector stores the empty record for "<NONE>".
    records->select("gclock");
    EXPECT_EQ(records->getselection().instance, "GCLOCK");
    records->select("<none>");
    names->select("out10");
    indexes->select("P2");
    form->pressbutton(IDOK);
    EXPECT_EQ(probe, "OUT10");
    EXPECT_EQ(record.instance, "");
    EXPECT_EQ(record.reference, "");
    EXPECT_EQ(index, 3);
}

TEST_F(DialogControls, ProbeSelectorsShowWhatTheyAreBoundTo)
{
    probe = "p2";
    record = { "GG2", "G2" };
    index = 1;
    open(PROBESEL_PROBES, PROBESEL_GENERATORS, PROBESEL_PROBES);
    EXPECT_EQ(control<PROBESEL>("PROBET")->getselection().instance, "P2");
    EXPECT_EQ(control<PROBESEL>("PROBER")->getselection().reference, "G2");
    EXPECT_EQ(control<PROBESEL>("PROBEI")->getselection().instance, "OUT10");
    form->pressbutton(IDOK);
    EXPECT_EQ(probe, "P2");
    EXPECT_EQ(index, 1);
}

TEST_F(DialogControls, AnEmptyPackageSelectorSaysSoAndStoresNothing)
{
    package = "DIL8";
    open(0, 0, 0);
    auto* selector = control<PACKAGESEL>("PKG");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->gettext(), "DIL8");
    selector->addnames("DIL14, SO14,,TO92");
    selector->settext("");
    auto* list = winqt::widgetof(selector->gethwnd())->findChild<QComboBox*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->lineEdit()->placeholderText(), "(Not Specified)");
    EXPECT_EQ(list->lineEdit()->maxLength(), 63);
    form->pressbutton(IDOK);
    EXPECT_EQ(package, "");
}

TEST_F(DialogControls, ThePackagePickerIsTheLayoutModules)
{
    open(0, 0, 0);
    auto* selector = control<PACKAGESEL>("PKG");
    auto* find = winqt::widgetof(selector->gethwnd())->findChild<QAbstractButton*>();
    ASSERT_TRUE(find);
    find->click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "The PCB layout module 'BRIX' is not installed: the command does nothing.");
    EXPECT_EQ(selector->gettext(), "");
    // What a picker tells the selector becomes its text; a picker that gave up changes nothing.
    SendMessageA(selector->gethwnd(), PACKAGESEL_PICKED, 1, reinterpret_cast<LPARAM>("SO8"));
    SendMessageA(selector->gethwnd(), PACKAGESEL_PICKED, 0, reinterpret_cast<LPARAM>("DIL8"));
    EXPECT_EQ(selector->gettext(), "SO8");
}

// The colours the script editor shows, a letter a character and the lines as they are: c
// comment, k keyword, r register, . the text colour.
std::string colouring(QPlainTextEdit& edit)
{
    const struct {
        char letter;
        QColor colour;
    } classes[] = { { 'c', QColor(0, 0x80, 0) }, { 'k', QColor(0, 0, 0xC0) }, { 'r', QColor(0xC0, 0, 0xC0) } };
    std::string shown;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        std::string line(size_t(block.length() - 1), '.');
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            for (const auto& kind : classes)
                if (range.format.foreground().color() == kind.colour)
                    std::fill_n(line.begin() + range.start, range.length, kind.letter);
        shown += line + (block.next().isValid() ? "\n" : "");
    }
    return shown;
}

TEST_F(DialogControls, TheScriptEditorColoursWhatTheSyntaxFileClassesAsItIsTyped)
{
    script = "mov r0";
    open(0, 0, 0);
    auto* editor = control<HDLEDIT>("HDL");
    ASSERT_TRUE(editor);
    auto* edit = qobject_cast<QPlainTextEdit*>(editor->geteditor().getwidget());
    ASSERT_TRUE(edit);
    // Without the firmware IDE's syntax file the text stays uncoloured.
    EXPECT_EQ(colouring(*edit), "......");
    editor->setsyntaxfile((std::string(VKT_TEST_SOURCE_DIR) + "/fixtures/test.syn").c_str());
    EXPECT_EQ(colouring(*edit), "kkk.rr");

    edit->setTextCursor([&] {
        QTextCursor cursor(edit->document());
        cursor.setPosition(2);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        return cursor;
    }());
    const struct {
        int at;
        const char* typed;
        const char* shown;
    } steps[] = {
        { 6, " ; note", "kkk.rr.cccccc" },
        { 13, "s", "kkk.rr.ccccccc" },
        { 1, "x", ".....rr.ccccccc" }, // "mxov" is no keyword
        // A block comment opened on one line runs on through the next, until it is closed there.
        { 0, "/* \n", "ccc\nccccccccccccccc" },
        { 4, "*/", "ccc\ncc.....rr.ccccccc" },
    };
    for (const auto& step : steps) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(step.at);
        cursor.insertText(step.typed);
        EXPECT_EQ(colouring(*edit), step.shown) << step.typed;
    }
    EXPECT_EQ(edit->toPlainText(), "/* \n*/mxov r0 ; notes");
    // The selection stays where the user left it.
    EXPECT_EQ(edit->textCursor().selectedText(), "v");
    // The colouring takes no step of the undo: one undo takes back what was typed last.
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), "/* \nmxov r0 ; notes");
    EXPECT_EQ(colouring(*edit), "ccc\nccccccccccccccc");
    // Disabled, the text takes the automatic colour; enabled, its colours again.
    EnableWindow(editor->gethwnd(), FALSE);
    EXPECT_EQ(colouring(*edit), "...\n...............");
    EnableWindow(editor->gethwnd(), TRUE);
    EXPECT_EQ(colouring(*edit), "ccc\nccccccccccccccc");
    form->pressbutton(IDOK);
    EXPECT_EQ(script, "/* \nmxov r0 ; notes");
}

} // namespace
