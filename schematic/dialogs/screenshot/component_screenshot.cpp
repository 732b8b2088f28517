// Under a real X server (Xvfb): the component dialog of a part of two elements (the artifact named
// by VKT_SCREENSHOT_PATH), the dialog of a part whose device defines a property of every type with
// the advanced list open, its hidden power pins, and the new design's template page, each window
// grabbed and saved into build/artifacts.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/templatepage.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/modelservices.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

// The screen under the form's window (and what opened over it), saved as the file.
bool keep(QWidget* form, const std::string& file, QRect extra = QRect())
{
    // The condition never holds, so the loop always runs its full 800 limit instead of ending
    // early.
    wintest::turnuntil([] { return false; }, 800); // the window manager-less server shows and paints it
    QWidget* window = form->window();
    // The window's rectangle in screen coordinates, joined with extra to take in a popup lying
    // outside it; an empty extra leaves the area unchanged.
    QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    area |= extra;
    // grabWindow on window 0 takes the whole screen, cut to the area.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
    return shot.save(QString::fromStdString(file), "PNG");
}

std::string artifact(const char* name)
{
    // VKT_ARTIFACTS_DIR is fixed when the test is built.
    return (std::filesystem::path(VKT_ARTIFACTS_DIR) / name).string();
}

void click(QWidget* form, const char* name)
{
    // Queued, so the click is carried out later by the event loop, after the code that asked for
    // it has returned.
    QMetaObject::invokeMethod(form->findChild<QPushButton*>(name), "click", Qt::QueuedConnection);
}

class Screenshots : public NetlistDesign {
protected:
    void SetUp() override
    {
        // The screen grab needs the xcb platform; under any other platform the test stops here.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
        NetlistDesign::SetUp();
        // The real dialog forms are installed for the duration of the test, so edit() opens them.
        installed->objectdialogs = objectdialogforms();
    }
    Started started;
    MODELSERVICESCOPE installed;
};

TEST_F(Screenshots, TheComponentDialogIsKept)
{
    // The device has two elements, so "U1:A" names one gate; a second part, "U2:A", is placed
    // beside it.
    DEVICE* gate = device("74HC00", { { "A", "1" }, { "Y", "3" } },
        "*DEVICE\nPREFIX=U\n*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3,6}\n");
    COMPONENT* part = place(gate, "U1:A");
    place(gate, "U2:A");
    part->getprops().settext("TOLERANCE=5%\nSPEED=FAST\n");
    part->getvalue().settext("74HC00");
    bool saved = false;
    // The callback is set up before edit(), which does not return until the dialog closes; the
    // callback's CANCEL closes it.
    later([&] {
        QWidget* form = shown("comp_edit");
        const char* path = std::getenv("VKT_SCREENSHOT_PATH");
        // Without VKT_SCREENSHOT_PATH nothing is saved, and the check on saved fails.
        saved = path && keep(form, path);
        click(form, "CANCEL");
    });
    // After Cancel, edit returns 0.
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), 0);
    EXPECT_TRUE(saved);
}

TEST_F(Screenshots, APropertyOfEveryTypeAndTheHiddenPinsAreKept)
{
    DEVICE* made
        = device("DEMO", { { "IN", "1" }, { "OUT", "2" }, { "VCC", "-3" }, { "VEE", "-4" }, { "GND", "-5" } },
            "*DEVICE\nPREFIX=U\nDATA=DEMO.PDF\nNOTES=A part with one property of each type.\n"
            "*PROPDEFS\n"
            "VALUE=\"Part Value\",KEYEDIT,3,1k,10k,100k\n"
            "LABEL=\"Label\",STRING\n"
            "FITTED=\"Fitted\",CHECKBOX\n"
            "LEVEL=\"Enable Level\",HIGHLOW\n"
            "LOCKED=\"Locked\",YESNO\n"
            "SHARED=\"Shared\",TRUEFALSE\n"
            "TOL=\"Tolerance\",KEYWORD,3,1%,5%,10%\n"
            "SPEED=\"Speed Grade\",KEYEDIT,2,FAST,SLOW\n"
            "STAGES=\"Stages\",INTEGER,1,16\n"
            "GAIN=\"Gain\",FLOAT,PNZ\n"
            "MODFILE=\"Model File\",FILENAME,\"~\\MODELS\",Models/*.MDF\n"
            "INIT=\"Initial State\",STATE\n"
            "PACKAGE=\"PCB Package\",PACKAGE,2,DIL8,SO8\n"
            "TRACE=\"Trace Mode\",TRACE:2\n"
            "SEED=\"Random Seed\",INTEGER:2\n"
            "NOTE=\"Note\",STRING:2\n");
    // Every pin after IN and OUT gets type 7; the HIDDENPINS button below opens the dialog that
    // shows them.
    for (int i = 2; i < made->numpins(); ++i)
        made->getpin(i)->settype(7);
    COMPONENT* part = place(made, "U1");
    part->getvalue().settext("10k");
    // The text mixes defined properties, a braced one and properties with no definition (VCC,
    // PRIMITIVE), so the shot shows rows and leftover text together.
    part->getprops().settext(
        "TOL=5%\nLEVEL=HIGH\nSTAGES=4\nPACKAGE=DIL8\n{MODFILE=}~\\MODELS\\DEMO.MDF\nVCC=+5V\n"
        "{PRIMITIVE=ANALOG,SUBCKT}\n");
    bool saved[2] = {};
    later([&] {
        QWidget* form = shown("comp_edit");
        QComboBox* advanced = nullptr;
        // The combo is looked up by object name among all application widgets; if there are
        // several, the last one found is used.
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "ADVANCED")
                advanced = qobject_cast<QComboBox*>(widget);
        ASSERT_TRUE(advanced);
        advanced->showPopup();
        // Gives the popup time to open and paint before its window is measured.
        wintest::turnuntil([] { return false; }, 300);
        QWidget* popup = advanced->view()->window();
        saved[0] = keep(form, artifact("component-edit-properties.png"),
            QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
        advanced->hidePopup();
        // Set up before the direct click on HIDDENPINS, which does not return until that dialog is
        // cancelled; only then is the component form cancelled.
        later([&] {
            saved[1] = keep(shown("hpp_edit"), artifact("hidden-pins.png"));
            click(shown("hpp_edit"), "CANCEL");
        });
        form->findChild<QPushButton*>("HIDDENPINS")->click();
        click(form, "CANCEL");
    });
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), 0);
    EXPECT_TRUE(saved[0] && saved[1]);
}

TEST_F(Screenshots, TheTemplatePageIsKept)
{
    // Four template files, one of them named DEFAULT, so the page has entries to list and one to
    // select first.
    const auto folder = vkt::test::makeTempSubfolder("templates");
    for (const char* name : { "DEFAULT.DTF", "A4 Landscape.DTF", "Letter Portrait.DTF", "Mixed Signal.DTF" })
        std::ofstream(folder / name) << "template";
    // The page takes its folders in Windows form.
    const std::string folders = towindowspath(folder.string());
    // A non-empty result makes start check the CREATE box, if the form has one.
    char result[TEMPLATEPATHSIZE] = "x";
    bool saved = false;
    later([&] {
        QWidget* form = shown("newproject_template");
        saved = keep(form, artifact("template-page.png"));
        click(form, "CANCEL");
    });
    // The page is cancelled, so take is skipped and result is not filled.
    choosetemplate(folders.c_str(), "*.dtf", result);
    EXPECT_TRUE(saved);
}

} // namespace
