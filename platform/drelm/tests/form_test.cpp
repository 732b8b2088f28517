/*
 * Exercises FORM, a dialog built from a named layout: modal and modeless opening, binding of
 * LT_VARARGS arguments to its controls, and the order of callback messages. It also covers control
 * lookup, sizing and placement, child forms, error reports, factory-registered callbacks, tab
 * pages, translation and keys. Most tests pass a Recorder as the handler, which logs every message
 * and may delegate its answer to a test's lambda. A modal open blocks until the form ends, so
 * tests act from DLGM_START or from later() lambdas and press buttons by id. Afterwards they check
 * getstate, the recorded messages and the bound values.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "core/windows/stringtable.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

using namespace drelmtest;

namespace {

// One callback call's arguments, kept so tests can check both the message order and what each
// message carried.
struct Event {
    unsigned msg;
    unsigned wparam;
    long lparam;
};

// A callback that records what the form tells it, with what its controls hold at that moment,
// and may answer an event.
struct Recorder final : IFORMHANDLER {
    std::vector<Event> events;
    // Read during DLGM_CLOSING; flagatclosing stays -1 if FLAG is missing or no closing was seen.
    std::string nameatclosing;
    int flagatclosing = -1;
    // Optional; when empty, the recorder answers DLG_DEFAULT.
    std::function<DLGCODES(FORM&, unsigned, unsigned, long)> answer;

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        events.push_back({ msg, wparam, lparam });
        if (msg == DLGM_CLOSING) {
            // Controls are still readable during DLGM_CLOSING. The lower-case names show that
            // lookup ignores case, since this finds the control other code reaches as NAME.
            nameatclosing = form.getctrl("name") ? form.getctrl("name")->text() : "";
            flagatclosing = form.getctrl("FLAG") ? form.getctrl("FLAG")->ischecked() : -1;
        }
        return answer ? answer(form, msg, wparam, lparam) : DLG_DEFAULT;
    }

    // Just the message ids, so a whole sequence can be compared at once.
    std::vector<unsigned> messages() const
    {
        std::vector<unsigned> ids;
        for (const Event& e : events)
            ids.push_back(e.msg);
        return ids;
    }
};

// The four values openmodal binds after the title, in the form's control order. The name is a
// 32-byte text buffer written back on OK, and the flag a check state. The amount is a number the
// form shows with units (0.5 as 500mV), and the choice is the radio group's value.
struct Bound {
    char name[32] = "before";
    int flag = 0;
    double amount = 0.5;
    int choice = 2;
};

int openmodal(FORM& form, Bound& b)
{
    // The title fills the %s in the layout's window title, as the translation and caption tests
    // show.
    return form.open(DLG_MODAL, LT_VARARGS, "Title", b.name, &b.flag, &b.amount, &b.choice);
}

} // namespace

TEST(Form, AModalFormTakesItsValuesAndTheCallbackSeesThemWhenOKIsPressedById)
{
    Started started;
    Recorder recorder;
    // The lower-case layout name opens the same layout as TESTFORM.
    FORM form(nullptr, "testform", &recorder);
    Bound b;
    recorder.answer = [](FORM& f, unsigned msg, unsigned, long) {
        if (msg == DLGM_START) {
            // What the bound arguments showed, then the test's own values.
            EXPECT_EQ(f.getctrl("NAME")->text(), "before");
            EXPECT_EQ(f.getctrl("CHOICE")->getvalue(), 2);
            EXPECT_EQ(f.getctrl("AMOUNT")->text(), "500mV");
            f.getctrl("NAME")->settext("Zoë");
            f.getctrl("FLAG")->check(1);
            f.getctrl("AMOUNT")->settext("4k7");
            // The press is deferred with later, so it happens after DLGM_START has returned and
            // the modal loop is running.
            later([&f] { EXPECT_EQ(f.pressbutton(IDOK), 1); });
        }
        return DLG_DEFAULT;
    };
    EXPECT_EQ(openmodal(form, b), IDOK);
    EXPECT_EQ(form.getstate(), FS_CONFIRMED);
    // OK runs validation first, then closing with the button id in wparam, then destruction.
    EXPECT_EQ((recorder.messages()),
        (std::vector<unsigned> { DLGM_START, DLGM_VALIDATE, DLGM_CLOSING, DLGM_DESTROY }));
    EXPECT_EQ(recorder.events[2].wparam, static_cast<unsigned>(IDOK));
    EXPECT_EQ(recorder.nameatclosing, "Zoë");
    EXPECT_EQ(recorder.flagatclosing, 1);
    EXPECT_STREQ(b.name, "Zoë");
    EXPECT_EQ(b.flag, 1);
    // The amount edit reads engineering notation: 4k7 is 4.7 times 1000.
    EXPECT_DOUBLE_EQ(b.amount, 4700);
    EXPECT_EQ(b.choice, 2);
    // The window is gone once a modal open returns.
    EXPECT_FALSE(IsWindow(form.gethwnd()));
}

TEST(Form, CancelLeavesTheBoundValuesAndARefusedOKKeepsTheFormOpen)
{
    Started started;
    Recorder recorder;
    FORM form(nullptr, "TESTFORM", &recorder);
    Bound b;
    int validations = 0;
    recorder.answer = [&](FORM& f, unsigned msg, unsigned, long) {
        if (msg == DLGM_START) {
            f.getctrl("NAME")->settext("changed");
            later([&f] { f.pressbutton(IDOK); });
        }
        if (msg == DLGM_VALIDATE) {
            ++validations;
            later([&f] {
                EXPECT_EQ(f.getstate(), FS_RUNNING) << "still open after the refusal";
                f.pressbutton(IDCANCEL);
            });
            // Answering DLG_HANDLED to DLGM_VALIDATE refuses the OK, so the form stays running and
            // nothing is written back.
            return DLG_HANDLED;
        }
        return DLG_DEFAULT;
    };
    EXPECT_EQ(openmodal(form, b), IDCANCEL);
    // Cancel does not validate, so the one refused OK is the only validation.
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(form.getstate(), FS_CANCELLED);
    // The edit held 'changed', but cancel writes nothing back.
    EXPECT_STREQ(b.name, "before");
}

TEST(Form, ControlsAreFoundByNameOrIdAndReportWhatTheUserDoes)
{
    Started started;
    Recorder recorder;
    FORM form(nullptr, "TESTFORM", &recorder);
    Bound b;
    recorder.answer = [](FORM& f, unsigned msg, unsigned, long) {
        if (msg != DLGM_START)
            return DLG_DEFAULT;
        later([&f] {
            // Lookup works by name regardless of case and by id; 150 is the APPLY button's id.
            EXPECT_EQ(f.getctrl("apply"), f.getctrl(150));
            EXPECT_EQ(f.getctrlid("APPLY"), 150);
            EXPECT_EQ(f.getctrl("pushButton"), nullptr) << "a control with neither id nor name of its own";
            EXPECT_GE(f.getctrlid("COUNT"), 0x4000) << "an id of the library's own";
            EXPECT_EQ(f.getctrl("NOSUCH"), nullptr);
            // enable and show answer 1 for a control that exists and 0 for an unknown id. None of
            // these calls reaches the callback, as the four recorded commands show.
            EXPECT_EQ(f.enable(150, 0), 1);
            EXPECT_FALSE(f.getctrl(150)->isenabled());
            EXPECT_EQ(f.pressbutton(150), 0) << "a disabled button";
            f.enable(150, 1);
            EXPECT_EQ(f.show(150, 0), 1);
            EXPECT_FALSE(f.getctrl(150)->isvisible());
            EXPECT_EQ(f.show(999, 0), 0);
            f.show(150, 1);
            f.pressbutton(150);
            qobject_cast<QAbstractButton*>(f.getctrl("FLAG")->getwidget())->click();
            // Disabling one choice of the group sends no command either.
            f.getctrl("CHOICE")->enablechoice(0, 0);
            EXPECT_EQ(f.getctrl("CHOICE")->getwidget(), nullptr) << "a group is no widget";
            f.getroot()->findChild<QRadioButton*>("second")->click();
            auto* name = qobject_cast<QLineEdit*>(f.getctrl("NAME")->getwidget());
            name->setFocus();
            name->setText("typed");
            // The edit is marked modified, as typing leaves it, before editingFinished is emitted
            // by hand; that produces the DLGM_UPDATE.
            name->setModified(true);
            emit name->editingFinished();
            f.pressbutton(145); // a button that ends the form with its id
        });
        return DLG_DEFAULT;
    };
    EXPECT_EQ(openmodal(form, b), 145);
    std::vector<Event> commands;
    for (const Event& e : recorder.events)
        if (e.msg == DLGM_COMMAND || e.msg == DLGM_UPDATE)
            commands.push_back(e);
    // The expected order is the APPLY press, the check box click, the radio click, then the edit's
    // update.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].msg, DLGM_COMMAND);
    EXPECT_EQ(commands[0].wparam, 150u);
    EXPECT_EQ(commands[1].lparam, 1) << "the check box's new state";
    EXPECT_EQ(commands[2].lparam, 1) << "the radio group's new choice";
    EXPECT_EQ(commands[3].msg, DLGM_UPDATE);
    EXPECT_STREQ(b.name, "before") << "nothing is written back without OK";
}

TEST(Form, AModelessFormStaysOpenWhileTheLoopRunsAndEndsWithItsButton)
{
    Started started;
    Recorder recorder;
    FORM form(nullptr, "TESTFORM", &recorder);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    EXPECT_EQ(form.getstate(), FS_RUNNING);
    // Pumping the Qt loop and then the Windows queue gives anything that would close the form a
    // chance to run.
    wintest::turnuntil([] { return false; }, 300);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    EXPECT_EQ(form.getstate(), FS_RUNNING);
    EXPECT_TRUE(IsWindowVisible(form.gethwnd()));
    EXPECT_EQ(form.open(DLG_MODELESS, LT_NONE), 1) << "opening an open form shows it";

    PostMessageA(form.gethwnd(), 0x900, 7, 9); // the form's own messages reach the callback
    // Posting is asynchronous, so the test waits until the callback has seen the message.
    wintest::turnuntil([&] { return !recorder.events.empty() && recorder.events.back().msg == 0x900; });
    EXPECT_EQ(recorder.events.back().wparam, 7u);

    // Pressing OK ends a modeless form at once and destroys its window.
    EXPECT_EQ(form.pressbutton(IDOK), 1);
    EXPECT_EQ(form.getstate(), FS_CONFIRMED);
    EXPECT_FALSE(IsWindow(form.gethwnd()));
}

TEST(Form, AFormCentredOnASmallOwnerAtTheScreenEdgeStaysOnTheScreen)
{
    Started started;
    FORM owner(nullptr, "TESTFORM");
    ASSERT_EQ(owner.open(DLG_MODELESS, LT_NONE), 1);
    RECT work {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // A 40 by 40 owner in the work area's top-left corner would put a form centred on it partly
    // off the screen.
    SetWindowPos(owner.gethwnd(), nullptr, work.left, work.top, 40, 40, SWP_NOZORDER);
    FORM form(owner.gethwnd(), "TESTFORM");
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    RECT placed {};
    GetWindowRect(form.gethwnd(), &placed);
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    // Modeless forms stay open until ended, so both are ended here.
    form.end(IDCANCEL);
    owner.end(IDCANCEL);
}

TEST(Form, AStoredSizeTooSmallForTheLayoutOpensAtTheLayoutsMinimumAndNoneAtItsNaturalSize)
{
    Started started;
    FORM cramped(nullptr, "CRAMPED");
    ASSERT_EQ(cramped.open(DLG_MODELESS, LT_NONE), 1);
    // The layout's minimum is the size below which its rows would overlap.
    const QSize need = cramped.getroot()->minimumSizeHint();
    ASSERT_GT(need.height(), 40) << "the stored size must be too small for the case to mean anything";
    RECT client {};
    GetClientRect(cramped.gethwnd(), &client);
    EXPECT_GE(client.right, need.width());
    EXPECT_GE(client.bottom, need.height()) << "its rows do not overlap";
    cramped.end(IDCANCEL);

    FORM natural(nullptr, "NATURAL");
    ASSERT_EQ(natural.open(DLG_MODELESS, LT_NONE), 1);
    GetClientRect(natural.gethwnd(), &client);
    // A layout without a stored size opens at its size hint.
    EXPECT_EQ(QSize(client.right, client.bottom), natural.getroot()->sizeHint()) << "not a new widget's 640 by 480";
    natural.end(IDCANCEL);
}

TEST(Form, RowsItsStartHandlerLaysOutGrowTheFormSoNoneIsCutOff)
{
    Started started;
    Recorder recorder;
    FORM form(nullptr, "NATURAL", &recorder);
    recorder.answer = [](FORM& f, unsigned msg, unsigned, long) {
        if (msg == DLGM_START)
            f.getctrl("FIRST")->getwidget()->setMinimumHeight(400);
        return DLG_DEFAULT;
    };
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    RECT client {};
    GetClientRect(form.gethwnd(), &client);
    EXPECT_GE(client.bottom, form.getroot()->minimumSizeHint().height());
    EXPECT_GT(client.bottom, 400);
    form.end(IDCANCEL);
}

TEST(Form, AChildFormLoadsIntoItsParentWindowAndGoesWithIt)
{
    Started started;
    HWND parent = wintest::toplevel(50, 50, 500, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Recorder recorder;
    FORM form(nullptr, "TESTFORM", &recorder);
    // Loading with a parent window makes the form a WS_CHILD of that window; open then shows the
    // loaded form.
    ASSERT_EQ(form.load(parent, 1), 1);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    HWND child = form.gethwnd();
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(form.getroot()->window(), winqt::widgetof(parent)) << "its widgets are inside the parent's";
    // Resizing the child window resizes the root widget to the same size.
    SetWindowPos(child, nullptr, 0, 0, 480, 350, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(form.getroot()->size(), QSize(480, 350));

    // Destroying the parent ends the form as cancelled, sends DLGM_DESTROY last and forgets its
    // controls.
    DestroyWindow(parent);
    EXPECT_EQ(form.getstate(), FS_CANCELLED) << "ended with its parent";
    EXPECT_EQ(recorder.messages().back(), DLGM_DESTROY);
    EXPECT_EQ(form.getctrl("NAME"), nullptr);
}

TEST(Form, AMissingOrDamagedLayoutIsAnErrorNamingTheForm)
{
    Started started;
    // While recorded lives, boxes() lists the message boxes the form reports.
    RecordedBoxes recorded;
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        { "NOSUCHFORM", "The form 'NOSUCHFORM' cannot be found." },
        { "DEEP", "nest deeper than 64 levels" },
        { "UNKNOWN", "widget class 'QWebEngineView' is not allowed" },
        { "HUGE", "the width 1000000000 is out of range" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        FORM form(nullptr, c.name);
        // A failed modal open answers -1 and a failed modeless open 0. Each shows its own error
        // box, hence two boxes.
        EXPECT_EQ(form.open(DLG_MODAL, LT_NONE), -1);
        EXPECT_EQ(form.open(DLG_MODELESS, LT_NONE), 0);
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[0].caption, "Error");
        EXPECT_NE(boxes()[0].text.find(c.name), std::string::npos) << boxes()[0].text;
        EXPECT_NE(boxes()[0].text.find(c.problem), std::string::npos) << boxes()[0].text;
        // A failed open leaves the form closed.
        EXPECT_EQ(form.getstate(), FS_CLOSED);
    }
}

TEST(Form, RmGetBindsItsArgumentsAndCallsTheCallbackTheFactoryRegistered)
{
    Started started;
    // Static, so the captureless callback can record into it.
    static std::vector<unsigned> seen;
    seen.clear();
    Factory factory;
    // The factory maps a layout name, compared without case, to its callback; every other name
    // gets none.
    factory.callbacks = [](const char* name) -> FORMPROC {
        if (strcasecmp(name, "testform") != 0)
            return nullptr;
        return [](FORM& form, unsigned msg, unsigned, long) {
            seen.push_back(msg);
            if (msg == DLGM_START) {
                form.getctrl("COUNT")->setvalue(7);
                later([&form] { form.pressbutton(IDOK); });
            }
            return DLG_DEFAULT;
        };
    };
    Bound b;
    // rm_get opens the named layout modally with the registered callback and binds the arguments
    // after the title, as openmodal does.
    EXPECT_EQ(rm_get("TESTFORM", "Tool", b.name, &b.flag, &b.amount, &b.choice), IDOK);
    EXPECT_EQ(seen.front(), DLGM_START);
    EXPECT_EQ(seen.back(), DLGM_DESTROY);
    // OK writes every bound value back, so the amount returns as it went in.
    EXPECT_DOUBLE_EQ(b.amount, 0.5) << "written back unchanged";
}

TEST(Form, TabPagesArePageFormsWhoseControlsBindInControlOrder)
{
    Started started;
    static std::vector<std::string> pagesstarted;
    pagesstarted.clear();
    Factory factory;
    factory.callbacks = [](const char* name) -> FORMPROC {
        // Only PAGEA has a callback, so only that page reports a start.
        if (strcasecmp(name, "PAGEA") != 0)
            return nullptr;
        return [](FORM& page, unsigned msg, unsigned, long) {
            if (msg == DLGM_START)
                pagesstarted.push_back(page.getname());
            if (msg == DLGM_VALIDATE && page.getctrl("A_TEXT")->text() == "refuse")
                return DLG_HANDLED;
            return DLG_DEFAULT;
        };
    };
    char text[16] = "page a";
    int flag = 1;
    int level = 33;
    FORM form(nullptr, "TABBED");
    int refused = 0;
    later([&] {
        // Controls on pages are found through the tabbed form. Each page's control belongs to a
        // page form whose parent is the tabbed form.
        EXPECT_EQ(form.getctrl("A_TEXT")->text(), "page a");
        EXPECT_EQ(form.getctrl("A_FLAG")->getform()->getparentform(), &form);
        // The three arguments fill A_TEXT, A_FLAG and B_LEVEL in control order across both pages.
        EXPECT_EQ(form.getctrl("B_LEVEL")->getvalue(), 33);
        form.getctrl("A_TEXT")->settext("refuse");
        form.pressbutton(IDOK);
        // Read right after the press, because the page's refusal leaves the form running.
        refused = form.getstate() == FS_RUNNING;
        form.getctrl("A_TEXT")->settext("a much longer text than fits");
        form.getctrl("B_LEVEL")->setvalue(44);
        form.pressbutton(IDOK);
    });
    EXPECT_EQ(form.open(DLG_MODAL, LT_VARARGS, text, &flag, &level), IDOK);
    EXPECT_EQ(pagesstarted, std::vector<std::string> { "PAGEA" });
    EXPECT_TRUE(refused) << "a page's validation keeps the form open";
    // Written back into the 16-byte buffer: 15 characters and the terminator.
    EXPECT_STREQ(text, "a much longer t") << "cut to the buffer";
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(level, 44);
}

TEST(Form, TextsAreTranslatedByTheModulesTranslatorInItsContext)
{
    Started started;
    struct German final : ITRANSLATE {
        std::vector<std::string> contexts;
        char* translate(const char* text, const char* context) override
        {
            // Every lookup records its context, so the test can check the module's.
            contexts.push_back(context);
            if (strcmp(text, "Cancel") == 0)
                return strdup("Abbrechen");
            // A null answer means no translation; a translation is returned as a newly allocated
            // string.
            return strcmp(text, "Test %s") == 0 ? strdup("Prüfung %s") : nullptr;
        }
        char* translate(const char* text, const char* context, const char*) override
        {
            return translate(text, context);
        }
    } german;
    Factory factory;
    factory.translator = &german;
    FORM form(nullptr, "TESTFORM");
    // load alone already creates the window and the controls whose texts are read here.
    ASSERT_EQ(form.load(nullptr, 0), 1);
    EXPECT_EQ(form.getctrl(IDCANCEL)->text(), "Abbrechen");
    EXPECT_EQ(form.getctrl(IDOK)->text(), "OK") << "a text without a translation stays";
    char title[32] = {};
    GetWindowTextA(form.gethwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Prüfung ") << "translated, then the bound title (none here) in place of %s";
    EXPECT_EQ(german.contexts.front(), "Tests") << "the module's context";
}

TEST(Form, ReturnInAnEditGoesToTheCallbackFirstThenPressesTheDefaultButtonAndEscapeCancels)
{
    Started started;
    Recorder recorder;
    int keys = 0;
    // The recorder is shared by both forms, so keys counts across them.
    recorder.answer = [&](FORM&, unsigned msg, unsigned wparam, long) {
        if (msg != DLGM_KEY)
            return DLG_DEFAULT;
        ++keys;
        // Only the first key event is answered DLG_HANDLED, and only if it is Return; every later
        // key gets the default handling.
        return keys == 1 && HIWORD(wparam) == 13 ? DLG_HANDLED : DLG_DEFAULT;
    };
    for (int key : { Qt::Key_Return, Qt::Key_Escape }) {
        FORM form(nullptr, "TESTFORM", &recorder);
        ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
        SetActiveWindow(form.gethwnd());
        QWidget* name = form.getctrl("NAME")->getwidget();
        // Key handling needs the form to be active in Qt's view, so the test waits until Qt
        // reports its window active.
        wintest::turnuntil([&] { return QApplication::activeWindow() == name->window(); });
        name->setFocus();
        auto press = [&] {
            // A key press is sent straight to the edit, as the focused widget would get it.
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(name, &down);
        };
        press();
        if (key == Qt::Key_Return) {
            EXPECT_EQ(form.getstate(), FS_RUNNING) << "the callback took the first Return";
            press();
            EXPECT_EQ(form.getstate(), FS_CONFIRMED);
        } else {
            EXPECT_EQ(form.getstate(), FS_CANCELLED);
        }
    }
    EXPECT_EQ(keys, 3) << "two Returns and an Escape reached the callback";
}

TEST(Form, AltAndALabelsMnemonicMovesTheFocusToTheControlItNamesAndTypesNothing)
{
    Started started;
    FORM form(nullptr, "TESTFORM");
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    SetActiveWindow(form.gethwnd());
    QWidget* name = form.getctrl("NAME")->getwidget();
    wintest::turnuntil([&] { return QApplication::activeWindow() == name->window(); });
    name->setFocus();
    // The label's mnemonic moves the focus to the control it names, and the keystroke is consumed.
    QTest::keyClick(name, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.getctrl("COUNT")->getwidget()) << "&Count:";
    EXPECT_EQ(static_cast<QLineEdit*>(name)->text(), "") << "the key typed nothing";
    form.end(IDCANCEL);
}

// A dialog is as wide as its caption needs, so that no window manager cuts a long title short.
TEST(Form, ADialogIsWideEnoughForItsWholeCaption)
{
    Started started;
    Bound b;
    FORM form(nullptr, "TESTFORM");
    const char* title = "Animated Circuits Configuration of a Rather Long Named Design";
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, title, b.name, &b.flag, &b.amount, &b.choice), 1);
    // The caption is measured in the bold form of the form's font, with the title after the
    // layout's 'Test ' prefix, which the %s follows.
    QFont face = form.getroot()->font();
    face.setBold(true);
    RECT client {};
    GetClientRect(form.gethwnd(), &client);
    EXPECT_GT(client.right, QFontMetrics(face).horizontalAdvance(QString("Test ") + title));
    form.end(IDCANCEL);
}
