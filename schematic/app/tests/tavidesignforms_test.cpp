// The Edit and Design commands' forms driven through their widgets while they run: find and edit,
// the design's properties, the sheet's properties, the design's notes and the junction dots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "framework/documents/applnproject.h"
#include "schematic/app/designcommands/tavidesigncommands.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/childsheet.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/editsheet.h"

namespace {

// A project keeping properties and scripts in maps.
class NOTESPROJECT : public SCRIPTPROJECT {
public:
    // Looks the name up without inserting it, so a name never set gives nullptr and not an empty
    // string. The pointer stays valid only until that entry is assigned again.
    const char* getproperty(const char* name) override
    {
        const auto at = properties.find(name);
        return at == properties.end() ? nullptr : at->second.c_str();
    }
    // A null text is stored as an empty string, so the name counts as set afterwards and
    // getproperty returns "" for it, not nullptr.
    void setproperty(const char* name, const char* text) override { properties[name] = text ? text : ""; }
    // Returns the path exactly as the test stored it; any change of separators is the form's own
    // doing.
    const char* pathname() override { return path.c_str(); }
    using APPLNPROJECT::getproperty;
    using APPLNPROJECT::setproperty;

    // Tests fill these before run and read them after the form closes. The checks use operator[],
    // which adds an empty entry for a name the form never wrote.
    std::map<std::string, std::string> properties;
    std::string path;
};

// As the user picks a row.
void choose(QComboBox& combo, int row)
{
    // setCurrentIndex alone emits currentIndexChanged but not activated, which Qt emits only for a
    // user's pick. Emitting activated as well reaches handlers that listen only to the user.
    combo.setCurrentIndex(row);
    emit combo.activated(row);
}

// Each test works on the process-wide design with this fixture's project attached.
class DesignForms : public ::testing::Test {
protected:
    // Attaches the project and resets the design before the script, then resets and detaches after
    // it. The script sees a fresh design, and no later test keeps a pointer to this fixture's
    // project. An ASSERT failing inside the script returns only from the script's lambda, so the
    // clean-up still runs.
    void run(const std::function<void(TAVIAPP&)>& script)
    {
        tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
            DESIGN& design = getdesign();
            design.setproject(&project);
            design.reset();
            script(tavi);
            design.reset();
            design.setproject(nullptr);
        });
    }
    NOTESPROJECT project;
};

TEST_F(DesignForms, DesignPropertiesGoToTheProjectAndTheFlagsToTheHeader)
{
    // WL_CDATE is the stored name whose value the form shows in its CDATE label.
    project.properties = { { "TITLE", "Filter" }, { "AUTHOR", "Ann" }, { "WL_CDATE", "1 May 2024" } };
    // Backslashes are stored so that the form's change to the system's separators can be seen.
    project.path = "C:\\DESIGNS\\FILTER.DSN";
    run([&](TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // The flag is set and one model is cached, so that unchecking the box can be seen to empty
        // the cache as well.
        design.header.setmodelcache(1);
        design.modelcache.add("MODEL.MDF", "cached");
        // The lambda drives the form while the command runs. ASSERT_TRUE stops the test if
        // withform reports failure, so the checks after it only run on a form that opened.
        ASSERT_TRUE(withform(tavi, CMD_DESIGNPROPERTIES, "DOCNO", [](QWidget& form) {
            EXPECT_EQ(child<QLineEdit>(form, "TITLE").text().toStdString(), "Filter");
            EXPECT_EQ(child<QLabel>(form, "CDATE").text().toStdString(), "1 May 2024");
            QLineEdit& path = child<QLineEdit>(form, "FILENAME");
            EXPECT_EQ(path.text().toStdString(), "C:/DESIGNS/FILTER.DSN") << "with the system's separators";
            EXPECT_TRUE(path.isReadOnly());
            EXPECT_NE(path.styleSheet().indexOf("palette(window)"), -1) << "shown on the form's grey";
            EXPECT_TRUE(child<QCheckBox>(form, "CACHEMODELS").isChecked());
            child<QLineEdit>(form, "DOCNO").setText("D-17");
            child<QCheckBox>(form, "CACHEMODELS").setChecked(false);
            child<QCheckBox>(form, "GLOBALPOWER").setChecked(true);
            // Under a real X server (VKT_SCREENSHOT_PATH set) the form as it stands is kept.
            if (const char* shot = std::getenv("VKT_SCREENSHOT_PATH")) {
                // Pending paint and layout events are handled first, so the saved image shows the
                // edits just made.
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(shot, "PNG"));
            }
            // OK comes last, after every field is set, so that all the edits are stored together.
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(project.properties["DOCNO"], "D-17");
        // TITLE was not edited, so OK must write back the value the form was loaded with.
        EXPECT_EQ(project.properties["TITLE"], "Filter");
        EXPECT_EQ(design.header.modelcache(), 0);
        EXPECT_EQ(design.modelcache.count, 0) << "the cache goes with its flag";
        // Masking with NETOPT_GLOBALPOWERNETS checks only this one flag; the other net option bits
        // may hold anything.
        EXPECT_EQ(design.header.netoptions() & NETOPT_GLOBALPOWERNETS, NETOPT_GLOBALPOWERNETS);

        // The form is opened a second time. The edit is cancelled, so the project must keep the
        // value from the first OK.
        ASSERT_TRUE(withform(tavi, CMD_DESIGNPROPERTIES, "DOCNO", [](QWidget& form) {
            child<QLineEdit>(form, "DOCNO").setText("changed");
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(project.properties["DOCNO"], "D-17") << "cancelled";
    });
}

TEST_F(DesignForms, ARootSheetKeepsItsModuleAndOkStoresTheSheetsFields)
{
    run([&](TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // The pointer is kept to show that OK edits this sheet and does not put another in its
        // place.
        SHEET* sheet = design.getcurrentsheet();
        ASSERT_TRUE(withform(tavi, CMD_SHEETPROPERTIES, "SHEETTITLE", [](QWidget& form) {
            // On a root sheet the four module fields are greyed, while the local ids field stays
            // enabled.
            for (const char* name : { "MODNAME", "LOGICAL", "SYNCCCT", "EXTMOD" })
                EXPECT_FALSE(child<QWidget>(form, name).isEnabled()) << name;
            EXPECT_TRUE(child<QWidget>(form, "LOCALIDS").isEnabled());
            child<QLineEdit>(form, "SHEETTITLE").setText("Power supply");
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(design.getcurrentsheet(), sheet) << "the same sheet stays current";
        EXPECT_EQ(sheet->title, "Power supply");
        // The sheet's name now reads the new title, so the title is what names the sheet.
        EXPECT_STREQ(design.getsheetname(sheet), "Power supply");
    });
}

TEST_F(DesignForms, ASubSheetNamesItsModuleAndBelowANonPhysicalModuleIsNonPhysicalToo)
{
    run([&](TAVIAPP& tavi) {
        // The child's module is expected to be named AMP. The ASSERT stops the test before a null
        // sheet could be used.
        SHEET* childsheet = tavitest::designwithchild(nullptr);
        ASSERT_NE(childsheet, nullptr);
        DESIGN& design = getdesign();
        // The sheet is changed inside a pushed context. The final check shows the child is still
        // current after popcontext.
        tavi.pushcontext();
        design.selectsheet(childsheet);
        tavi.popcontext();
        for (const int nonphysical : { 0, 1 }) {
            // This is the module of the sheet that holds the child's module. Both values are
            // tried, and only the LOGICAL field follows it.
            childsheet->module->parent->module->nonphysical = nonphysical;
            ASSERT_TRUE(withform(tavi, CMD_SHEETPROPERTIES, "SHEETTITLE", [&](QWidget& form) {
                for (const char* name : { "MODNAME", "SYNCCCT", "EXTMOD" })
                    EXPECT_TRUE(child<QWidget>(form, name).isEnabled()) << name;
                EXPECT_EQ(child<QLineEdit>(form, "MODNAME").text().toStdString(), "AMP");
                // LOGICAL is enabled exactly when the parent's module is physical, so the answer
                // is 1 for 0 and 0 for 1.
                EXPECT_EQ(child<QWidget>(form, "LOGICAL").isEnabled(), !nonphysical) << nonphysical;
                child<QPushButton>(form, "CANCEL").click();
            }));
        }
        EXPECT_EQ(design.getcurrentsheet(), childsheet) << "cancelled";
    });
}

TEST_F(DesignForms, TheJunctionDotsFormSetsSizeAndShapeForTheDrawing)
{
    // The draw settings are process-wide. They are copied here and put back after run, as run does
    // not restore them.
    const DRAWSETTINGS before = drawsettings();
    run([&](TAVIAPP& tavi) {
        ASSERT_TRUE(withform(tavi, CMD_DOTSTYLE, "SIZE", [](QWidget& form) {
            EXPECT_EQ(child<QSpinBox>(form, "SIZE").value(), 20) << "0.02 in";
            EXPECT_TRUE(child<QRadioButton>(form, "shape2").isChecked()) << "round";
            // 30 means 0.03 in, on the same scale as the 20 read above. shape3 is then picked by a
            // click, as a user would pick it.
            child<QSpinBox>(form, "SIZE").setValue(30);
            child<QRadioButton>(form, "shape3").click();
            child<QPushButton>(form, "OK").click();
        }));
        // 30 thousandths become 76200, which is 2540 units each. The design defaults and the
        // drawing's settings both take the new size and shape.
        EXPECT_EQ(designdefaults().dotsize, 76200);
        EXPECT_EQ(designdefaults().dotshape, DOTSHAPE_DIAMOND);
        EXPECT_EQ(drawsettings().dotsize, 76200);
        EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_DIAMOND);

        // A different shape is picked and then cancelled, so diamond must stay.
        ASSERT_TRUE(withform(tavi, CMD_DOTSTYLE, "SIZE", [](QWidget& form) {
            child<QRadioButton>(form, "shape1").click();
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(designdefaults().dotshape, DOTSHAPE_DIAMOND) << "cancelled";
    });
    drawsettings() = before;
}

// The blocks are the ones a design file's notes are read into.
TEST_F(DesignForms, TheNotesFormKeepsBothTextsWhileSwitching)
{
    // Only the design notes have a text beforehand. BOMNOTES.TXT is absent, so its row starts
    // empty.
    project.scripts["DSNNOTES.TXT"] = "first draft";
    run([&](TAVIAPP& tavi) {
        ASSERT_TRUE(withform(tavi, CMD_DESIGNNOTES, "TEXT", [](QWidget& form) {
            auto& text = child<QPlainTextEdit>(form, "TEXT");
            EXPECT_EQ(text.toPlainText().toStdString(), "first draft");
            text.setPlainText("checked");
            // Switching to row 1 shows that row's empty text. The form has to keep "checked" for
            // row 0 while row 1 is shown.
            choose(child<QComboBox>(form, "SCRIPT"), 1);
            EXPECT_EQ(text.toPlainText().toStdString(), "");
            text.setPlainText("order 10 resistors");
            choose(child<QComboBox>(form, "SCRIPT"), 0);
            // Switching back shows the kept edit, not the project's "first draft". The form holds
            // unsaved edits per row until OK.
            EXPECT_EQ(text.toPlainText().toStdString(), "checked");
            child<QPushButton>(form, "OK").click();
        }));
        // OK writes both rows: row 0 goes to DSNNOTES.TXT and row 1 to BOMNOTES.TXT.
        EXPECT_EQ(project.scripts["DSNNOTES.TXT"], "checked");
        EXPECT_EQ(project.scripts["BOMNOTES.TXT"], "order 10 resistors");
    });
}

// Reuses NetlistDesign, which supplies design, device and place.
class FindEdit : public NetlistDesign { };

// Answers the find form with the reference.
void answerfind(const char* reference)
{
    // The answer is queued with a zero timeout, so it runs only once the event loop turns inside
    // edit_findedit's form. Each call must therefore come before that edit_findedit call. Each
    // queued answer fills REF and clicks OK on every visible top-level window holding a REF field.
    // The pointer is captured, not the text, so the string must outlive the timer, which literals
    // do.
    QTimer::singleShot(0, [reference] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QLineEdit*>("REF")) {
                child<QLineEdit>(*window, "REF").setText(reference);
                child<QPushButton>(*window, "OK").click();
            }
    });
}

TEST_F(FindEdit, AReferenceOnAnotherSheetIsShownThereAndTagged)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // Each pin name maps to itself, and the device's text sets the R prefix used by the
        // reference R7.
        DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
        SHEET* first = design->getcurrentsheet();
        // The new root sheet becomes current, as the ASSERT_NE shows, so R7 is placed on the
        // second sheet.
        design->addrootsheet();
        SHEET* second = design->getcurrentsheet();
        ASSERT_NE(first, second);
        COMPONENT* wanted = place(resistor, "R7");
        // The first sheet is made current again, so that finding R7 has to move to the second
        // sheet.
        design->selectsheet(first);
        tavi.pushcontext();
        // Command 54 only tags what it finds.
        tavi.geteditstatus().command = 54;
        answerfind("X9");
        // X9 is on no sheet. The call still returns 0, the same result as a successful tag-only
        // find.
        EXPECT_EQ(tavi.getdesigncommands().edit_findedit(), 0);
        EXPECT_EQ(design->getcurrentsheet(), first) << "not found: nothing moves";
        answerfind("R7");
        EXPECT_EQ(tavi.getdesigncommands().edit_findedit(), 0);
        tavi.popcontext();
        // Once the context is popped, the sheet holding R7 stays current.
        EXPECT_EQ(design->getcurrentsheet(), second);
        EXPECT_TRUE(wanted->istagged());
    });
}

TEST_F(FindEdit, AReferenceOnlyOnAnotherBoardIsEditedOnItsSheet)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
        SHEET* first = design->getcurrentsheet();
        // A second board is added before the new sheet, so R7 sits only on a sheet of that board.
        design->getcdb()->addboard();
        design->addrootsheet();
        SHEET* other = design->getcurrentsheet();
        COMPONENT* wanted = place(resistor, "R7");
        design->selectsheet(first);
        schematictest::SCRIPTEDDIALOGS dialogs;
        SHEET* editedon = nullptr;
        // Stands in for the component dialog. It records which sheet is current when the dialog
        // opens and answers 1 only for R7's values. That answer becomes edit_findedit's result.
        dialogs.oncomponent = [&](COMPONENTEDIT& values) {
            editedon = design->getcurrentsheet();
            return int(values.reference == "R7");
        };
        // The scripted dialogs are plugged into the model services installed for as long as this
        // scope lives.
        MODELSERVICESCOPE installed;
        installed->objectdialogs = &dialogs;
        tavi.pushcontext();
        // Unlike the tag-only command, this command opens the found component's edit dialog.
        tavi.geteditstatus().command = CMD_FINDEDIT;
        answerfind("R7");
        EXPECT_EQ(tavi.getdesigncommands().edit_findedit(), 1) << "the edit's answer";
        tavi.popcontext();
        // The edit dialog is the only one asked for, and it is asked for once.
        EXPECT_EQ(dialogs.asked, std::vector<std::string> { "comp_edit" });
        EXPECT_EQ(editedon, other) << "the other board's sheet, before the edit";
        EXPECT_EQ(design->getcurrentsheet(), other);
        // Editing the found component does not tag it.
        EXPECT_FALSE(wanted->istagged());
    });
}

} // namespace
