// The component dialog with the rows of a device's property definitions: the property text kept
// byte for byte through the rows and the text mode, edits in place, the advanced list, the value's
// definition, the hidden power pins and the buttons that reach outside modules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <sstream>

#include <filesystem>
#include <fstream>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/tests/dialogdesign.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/objectdialogs.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

// The visible widget of that name, made by the form or by the dialog's rows.
template <class W> W* find(const char* name)
{
    // Scans every widget in the application, not just one form's children, because the rows and
    // selectors can live in windows of their own. The visibility check matters when a name exists
    // twice: in the value test the form's own VALUE line edit is hidden while the row stands in
    // for it.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && widget->isVisible())
            if (auto* found = qobject_cast<W*>(widget))
                return found;
    // A missing widget records a non-fatal failure naming it and returns nullptr.
    ADD_FAILURE() << name;
    return nullptr;
}

// Choosing by index alone is not enough to drive the dialog.
void choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    // In Qt, setCurrentIndex does not emit activated, since that signal is meant for a user's
    // choice. Emitting it by hand makes the dialog react as if the user had picked the item.
    emit combo->activated(index);
}

// The tests below show how these definitions behave. VALUE's definition takes over the value
// field. TOL's choices are offered with an entry before 1%, so index 3 is 10%. SPEED and NOTE
// appear in the advanced list, with SPEED limited to 1 to 10. SECRET gets no row and stays in the
// free text.
const char* const DEFINITIONS = "*DEVICE\nPREFIX=U\nDATA=PART.PDF\n"
                                "*PROPDEFS\n"
                                "VALUE=\"Part Value\",KEYEDIT,2,1k,10k\n"
                                "TOL=\"Tolerance\",KEYWORD,3,1%,5%,10%\n"
                                "PACKAGE=\"PCB Package\",PACKAGE,2,DIL8,SO8\n"
                                "MODFILE=\"Model File\",FILENAME,\"~\\MODELS\",Models/*.MDF\n"
                                "SPEED=\"Speed\",INTEGER:2,1,10\n"
                                "NOTE=\"Note\",STRING:2\n"
                                "SECRET=\"Secret\",STRING:3\n";

// Braced, unknown and sectioned properties around the defined ones.
const char* const FIXTURE = "TOL=5%\n"
                            "{PRIMITIVE=ANALOG,RESISTOR}\n"
                            "UNKNOWN = keep   me\n"
                            "{MODFILE=}~\\MODELS\\X.MDF\n"
                            "; a comment\n"
                            "SECRET=hidden\n"
                            "*MODELDEFS\n"
                            "TOL=not a row\n"
                            "SPEED=3\n";

// Each test builds one device, places it as U1 and opens its component dialog through edit.
class ComponentDialog : public DialogDesign {
protected:
    // A part of a device with the property text, hidden power pins of the names given.
    COMPONENT* part(const char* properties, const char* text, std::vector<std::string> hidden = {})
    {
        // The visible pin A is always number 1. Each hidden pin is numbered "-2", "-3" and so on,
        // in the order the names are given.
        std::vector<std::pair<const char*, const char*>> pins { { "A", "1" } };
        // The numbers are built in full before any pointer is taken from them. Pushing into this
        // vector during the pin loop could reallocate it and leave earlier c_str pointers
        // dangling.
        std::vector<std::string> numbers;
        for (size_t i = 0; i < hidden.size(); ++i)
            numbers.push_back("-" + std::to_string(i + 2));
        for (size_t i = 0; i < hidden.size(); ++i)
            pins.emplace_back(hidden[i].c_str(), numbers[i].c_str());
        DEVICE* made = device("PART", pins, properties);
        // Starts at 1 so that pin A keeps its type and only the hidden pins are changed.
        for (int i = 1; i < made->numpins(); ++i)
            made->getpin(i)->settype(7);
        COMPONENT* placed = place(made, "U1");
        placed->getprops().settext(text);
        return placed;
    }
};

TEST_F(ComponentDialog, TheTextComesBackByteForByteThroughTheRowsAndTheTextMode)
{
    COMPONENT* component = part(DEFINITIONS, FIXTURE);
    // All three runs edit the same component. Each run must hand FIXTURE back exactly, so that the
    // next run starts from the same text.
    const struct {
        const char* why;
        std::function<void(QWidget*)> steps;
    } runs[] = {
        { "the rows alone", [](QWidget*) {} },
        { "text mode and back",
            [](QWidget* form) {
                form->findChild<QCheckBox*>("MODE")->click();
                EXPECT_EQ(form->findChild<QPlainTextEdit*>("PROPS")->toPlainText().toStdString(), FIXTURE);
                form->findChild<QCheckBox*>("MODE")->click();
            } },
        { "text mode", [](QWidget* form) { form->findChild<QCheckBox*>("MODE")->click(); } },
    };
    for (const auto& run : runs) {
        // The queued steps act on the form that edit opens below. Edit only returns once a button
        // closes that form.
        later([&] {
            QWidget* form = shown("comp_edit");
            // The rows took out what they show; the rest is text.
            EXPECT_EQ(form->findChild<QPlainTextEdit*>("PROPS")->toPlainText().toStdString(),
                "{PRIMITIVE=ANALOG,RESISTOR}\nUNKNOWN = keep   me\n; a "
                "comment\nSECRET=hidden\n*MODELDEFS\nTOL=not a "
                "row\nSPEED=3\n");
            // The rows take TOL=5% and the braced MODFILE line out of the text. A brace closed
            // right after the name shows up as "Hide Name".
            EXPECT_EQ(find<QComboBox>("TOL")->currentText(), "5%");
            EXPECT_EQ(find<QComboBox>("SHOWMODFILE")->currentText(), "Hide Name");
            EXPECT_EQ(find<QLineEdit>("MODFILE")->text(), "~\\MODELS\\X.MDF");
            // The label's change shows that the box now holds only the lines that no row shows.
            EXPECT_EQ(form->findChild<QLabel*>("PROPSTEXT")->text(), "Other &Properties:");
            run.steps(form);
            form->findChild<QPushButton*>("OK")->click();
        });
        ASSERT_EQ(component->edit(POINT(0, 0), nullptr), IDOK) << run.why;
        // This compares exact bytes. Line order, braces, runs of spaces, the comment line, the
        // SECRET line and the *MODELDEFS section must all come back. In that section, TOL and
        // SPEED are plain text and not rows.
        EXPECT_STREQ(component->getprops().gettext(), FIXTURE) << run.why;
    }
}

// The COMPONENT sections of the starter libraries' devices as placed parts carry them (the value
// in its label), from the libraries' sources.
std::vector<std::string> starterparts()
{
    // Each file's sections run from a "*COMPONENT" line to the next "end" or '*' line. A section
    // still open at the end of a file is dropped.
    std::vector<std::string> parts;
    const auto folder = std::filesystem::path(VKT_SOURCE_TOP) / "resources/libraries/devices";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::string line, text;
        bool incomponent = false;
        while (std::getline(in, line)) {
            // The end check runs before the "*COMPONENT" check. That way a "*COMPONENT" line that
            // directly follows a section closes it and opens the next.
            if (incomponent && (line == "end" || (!line.empty() && line[0] == '*'))) {
                // Sections left empty, for example ones holding only a VALUE line, give no part.
                if (!text.empty())
                    parts.push_back(text);
                text.clear();
                incomponent = false;
            }
            if (line == "*COMPONENT")
                incomponent = true;
            else if (incomponent && line.rfind("VALUE=", 0) != 0)
                text += line + "\n";
        }
    }
    return parts;
}

TEST_F(ComponentDialog, EveryStarterPartsTextComesBackWithARowForEachProperty)
{
    const std::vector<std::string> parts = starterparts();
    // Requiring more than 20 parts keeps a wrong or empty folder from passing with nothing
    // checked.
    ASSERT_GT(parts.size(), 20u);
    for (const std::string& text : parts) {
        // A definition for every property the part holds, braced or not, and one it lacks.
        std::string definitions = "*PROPDEFS\nABSENT=\"Absent\",KEYWORD,2,A,B\n";
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // Skips any leading braces so that the name is what lies before '='. For example,
            // "{PRIMITIVE=ANALOG,RESISTOR}" gives start 1 and the name "PRIMITIVE".
            const size_t start = line.find_first_not_of("{");
            definitions += line.substr(start, line.find('=') - start) + "=\"\",STRING\n";
        }
        COMPONENT* component = part(definitions.c_str(), text.c_str());
        later([] {
            QWidget* form = shown("comp_edit");
            // Switching to text mode and back must not change the text.
            form->findChild<QCheckBox*>("MODE")->click();
            form->findChild<QCheckBox*>("MODE")->click();
            form->findChild<QPushButton*>("OK")->click();
        });
        ASSERT_EQ(component->edit(POINT(0, 0), nullptr), IDOK) << text;
        EXPECT_EQ(component->getprops().gettext(), text);
        // Each part is removed and deleted before the next is placed as U1 on the same sheet.
        getobjectlist()->remove(component);
        delete component;
    }
}

TEST_F(ComponentDialog, RowsEditTheirLinesInPlaceAndTheValuesDefinitionTakesTheValue)
{
    COMPONENT* component = part(DEFINITIONS, FIXTURE);
    // The value starts at 1k so the row's edit can be seen to replace it.
    component->getvalue().settext("1k");
    later([] {
        QWidget* form = shown("comp_edit");
        // VALUE has a definition, so its row (VALUEROW) replaces the plain line edit, and the
        // row's label is the definition's label.
        EXPECT_FALSE(form->findChild<QLineEdit*>("VALUE")->isVisible());
        EXPECT_EQ(form->findChild<QLabel*>("VALUETEXT")->text(), "Part Value:");
        find<QComboBox>("VALUEROW")->setEditText("10k");
        choose(find<QComboBox>("TOL"), 3);
        // As the expected text shows, this choice wraps the whole TOL line in braces.
        choose(find<QComboBox>("SHOWTOL"), 3);
        // Emptying the file name removes the MODFILE line altogether.
        find<QLineEdit>("MODFILE")->clear();
        // The package selector's list lies in its window beside the row's name.
        find<QWidget>("PACKAGE")->parentWidget()->findChild<QComboBox*>()->setEditText("SO8");
        form->findChild<QPushButton*>("OK")->click();
    });
    ASSERT_EQ(component->edit(POINT(0, 0), nullptr), IDOK);
    EXPECT_STREQ(component->getvalue().gettext(), "10k");
    // TOL is edited in place and stays first. MODFILE's line is gone. PACKAGE is a new line, added
    // after the free text but before *MODELDEFS. The value went to the value label, not into this
    // text.
    EXPECT_STREQ(component->getprops().gettext(),
        "{TOL=10%}\n{PRIMITIVE=ANALOG,RESISTOR}\nUNKNOWN = keep   me\n; a "
        "comment\nSECRET=hidden\nPACKAGE=SO8\n"
        "*MODELDEFS\nTOL=not a row\nSPEED=3\n");
}

TEST_F(ComponentDialog, AnInvalidAdvancedValueKeepsItsChoice)
{
    // With no text, the advanced list opens on its first entry, Speed.
    COMPONENT* component = part(DEFINITIONS, "");
    later([] {
        shown("comp_edit");
        QComboBox* advanced = find<QComboBox>("ADVANCED");
        EXPECT_EQ(advanced->currentText(), "Speed");
        find<QLineEdit>("SPEED")->setText("99");
        // 99 is outside 1 to 10, so the switch to Note is refused. The list keeps Speed and one
        // message box is shown.
        choose(advanced, 1);
        EXPECT_EQ(advanced->currentText(), "Speed") << "outside 1 to 10";
        EXPECT_EQ(boxes().size(), 1u);
        find<QLineEdit>("SPEED")->setText("7");
        choose(advanced, 1);
        find<QLineEdit>("NOTE")->setText("checked");
        // Going back to Speed shows the 7 it was left with.
        choose(advanced, 0);
        EXPECT_EQ(find<QLineEdit>("SPEED")->text(), "7");
        // The lambda captures nothing, so the form is looked up again.
        shown("comp_edit")->findChild<QPushButton*>("OK")->click();
    });
    ASSERT_EQ(component->edit(POINT(0, 0), nullptr), IDOK);
    // The properties come out in definition order, SPEED before NOTE.
    EXPECT_STREQ(component->getprops().gettext(), "SPEED=7\nNOTE=checked\n");
}

TEST_F(ComponentDialog, NineHiddenPinsScrollAndTheNinthTakesItsNet)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i)
        names.push_back("VCC" + std::to_string(i));
    // Only VCC1 has a net, +5V. The other eight hidden pins have none.
    COMPONENT* component = part(DEFINITIONS, "VCC1=+5V\n", names);
    later([] {
        QWidget* form = shown("comp_edit");
        // This is queued before HIDDENPINS is clicked, because the click opens the hidden pins
        // form and blocks until it closes.
        later([] {
            auto* table = shown("hpp_edit")->findChild<QTableWidget*>("PINS");
            ASSERT_EQ(table->rowCount(), 9);
            EXPECT_EQ(table->item(0, 0)->text(), "Pin VCC1:");
            EXPECT_EQ(table->item(0, 1)->text(), "+5V");
            EXPECT_EQ(table->item(1, 1)->text(), "VCC2") << "no net: the pin's own";
            EXPECT_GT(table->verticalScrollBar()->maximum(), 0) << "eight rows show";
            // The inner space makes the name invalid, so OK is refused with one box and the form
            // stays open.
            table->item(8, 1)->setText(" bad name ");
            shown("hpp_edit")->findChild<QPushButton*>("OK")->click();
            EXPECT_EQ(boxes().size(), 1u) << "a net is named as a wire label is";
            // The spaces around the name are trimmed, so VCC9 gets AVDD.
            table->item(8, 1)->setText("  AVDD ");
            // Setting VCC1's net back to the pin's own name removes its line. That leaves only
            // VCC9's line at 283.
            table->item(0, 1)->setText("VCC1");
            shown("hpp_edit")->findChild<QPushButton*>("OK")->click();
        });
        form->findChild<QPushButton*>("HIDDENPINS")->click();
        form->findChild<QPushButton*>("OK")->click();
    });
    ASSERT_EQ(component->edit(POINT(0, 0), nullptr), IDOK);
    EXPECT_STREQ(component->getprops().gettext(), "VCC9=AVDD\n");
}

TEST_F(ComponentDialog, DataAndHelpSayWhatIsNotInstalled)
{
    COMPONENT* component = part(DEFINITIONS, "");
    later([] {
        QWidget* form = shown("comp_edit");
        EXPECT_FALSE(form->findChild<QPushButton*>("HELP")->isEnabled()) << "no help file";
        EXPECT_FALSE(form->findChild<QPushButton*>("NOTES")->isEnabled()) << "no notes";
        EXPECT_FALSE(form->findChild<QPushButton*>("HIDDENPINS")->isEnabled()) << "no hidden pins";
        // DATA only shows a message, because the viewer module is missing.
        form->findChild<QPushButton*>("DATA")->click();
        form->findChild<QPushButton*>("CANCEL")->click();
    });
    // Cancel makes edit return 0, not IDCANCEL.
    EXPECT_EQ(component->edit(POINT(0, 0), nullptr), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(
        boxes()[0].text, "The data viewer module 'VIEWDATA' is not installed: the command does nothing.");
}

} // namespace
