// Under a real X server (Xvfb): the System Settings dialog on its first page and the about box,
// built from the program's forms and grabbed as build/artifacts/settings-dialog.png (the path
// VKT_SCREENSHOT_PATH names) and about.png beside it; each is checked for its texts' ink.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "shell/main/aboutbox.h"
#include "shell/main/settingsdialog.h"
#include "shell/main/tests/programabouttexts.h"
#include "shell/main/vktpaths.h"

using namespace drelmtest;

namespace {

// The form shown modeless at (40, 40), grabbed into path; the picture.
QImage grab(FORM& form, const std::string& path)
{
    // The size stays as the form laid itself out. Only the position moves, so the grabbed
    // rectangle has a known top-left corner on the screen.
    SetWindowPos(form.gethwnd(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    wintest::settle();
    // The predicate never holds, so this waits out its whole limit of 800 rather than stopping
    // early, which gives the window time to be painted before the grab.
    wintest::turnuntil([] { return false; }, 800);
    RECT area;
    GetWindowRect(form.gethwnd(), &area);
    // Window id 0 grabs from the whole screen, cut to the form's screen rectangle. The picture
    // therefore holds what is really on the screen, frame included, and not what the widget would
    // render by itself.
    QImage shot = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top)
                      .toImage();
    // A failed save is only an expectation failure, so the ink checks still run on the returned
    // picture.
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG"));
    return shot;
}

// The share of dark pixels: text drawn on the light dialog.
double ink(const QImage& shot)
{
    // A pixel counts as dark when its grey level, from 0 to 255, is below 100. For example, 1,200
    // dark pixels in a 400 by 300 shot give 0.01.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    // A null picture has no area, so it gives 0 instead of dividing by zero; the loops above do
    // nothing on it.
    return shot.isNull() ? 0 : static_cast<double>(dark) / (shot.width() * shot.height());
}

} // namespace

TEST(XvfbScreenshot, TheSettingsDialogAndTheAboutBox)
{
    // Grabbing the screen needs a real X display; the offscreen platform would give no screen
    // contents.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_NE(path, nullptr);
    Started started;
    Factory factory;
    // Form names are matched without regard to case. A name with no callback here gets nullptr.
    factory.callbacks = [](const char* name) -> FORMPROC {
        if (strcasecmp(name, "core_settings") == 0)
            return core_settings;
        if (strcasecmp(name, "brix_settings") == 0)
            return brix_settings;
        return strcasecmp(name, "help_about") == 0 ? help_about : nullptr;
    };

    // Fixed folders make the shot the same on every machine instead of showing the user's own
    // paths.
    strcpy(template_paths, towindowspath("/home/designer/Corvane/Templates").c_str());
    strcpy(library_paths, towindowspath("/home/designer/Corvane/Library").c_str());
    strcpy(snippets_path, towindowspath("/home/designer/Corvane/Snippets").c_str());
    strcpy(viewdata_path, towindowspath("/home/designer/Corvane/Datasheets").c_str());
    SYSTEMSETTINGS settings;
    strcpy(settings.documentpath, towindowspath("/home/designer/Documents").c_str());
    strcpy(settings.backupfolder, "Project Backups");
    // Locals stand in for the toolbar choice and the report module's three values that
    // editsystemsettings would pass.
    int toolbar = 0;
    int upload = 1;
    int checkdays = 7;
    int ticketage = 30;
    FORM dialog(nullptr, "TABBED_SETTINGS");
    // The arguments follow the same order as editsystemsettings hands them to rm_get; a different
    // order would fill the wrong fields. Modeless, the open returns at once with 1 and leaves the
    // form on screen to be grabbed.
    ASSERT_EQ(dialog.open(DLG_MODELESS, LT_VARARGS, &settings.folderopenmode, settings.documentpath,
                  &library_locale, template_paths, library_paths, snippets_path, viewdata_path,
                  &settings.undolevels, &settings.autosaveinterval, &toolbar, &settings.backuplevels,
                  settings.backupfolder, module_paths, partition_path, &partition_kb_limit, cadcam_path,
                  mcad_user_path, mcad_cache, &upload, &checkdays, &ticketage),
        1);
    const QImage settingsshot = grab(dialog, path);
    EXPECT_GT(ink(settingsshot), 0.01) << "the page's labels";
    for (const char* name : { "openmode0", "openmode2", "DOCFOLDER", "BACKUPFOLDER" }) {
        const QWidget* widget = dialog.getroot()->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        // A field shorter than its size hint would clip its text.
        EXPECT_GE(widget->height(), widget->sizeHint().height()) << name << " is squeezed";
    }
    dialog.end(IDCANCEL);

    // The amount stays below 2147483648, where the memory text turns into "> 2G", so the box shows
    // grouped digits.
    const ABOUTTEXTS texts = programabouttexts(1234567890);
    FORM about(nullptr, "HELP_ABOUT", help_about);
    // The title comes first, then the six texts in the order ABOUTTEXTS declares them.
    ASSERT_EQ(about.open(DLG_MODELESS, LT_VARARGS, "Corvane", texts.release.c_str(), texts.website.c_str(),
                  texts.pins.c_str(), texts.memory.c_str(), texts.system.c_str(), texts.controls.c_str()),
        1);
    const QImage aboutshot = grab(about, (std::filesystem::path(path).parent_path() / "about.png").string());
    // The lower threshold allows for the about box's sparser text.
    EXPECT_GT(ink(aboutshot), 0.005) << "the version lines";
    about.end(IDCANCEL);
}
