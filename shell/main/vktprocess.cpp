/*
 * Runs the main program's process. It names the program and binds the one project under
 * IID_VKTPROJECT for the process's life. On each idle pass it quits an embedded, hidden run that
 * the import module no longer keeps alive, then refreshes the frame captions and the global
 * toolbars. Once the splash screen goes it fetches the report and import interfaces and checks the
 * property definitions. queryclose decides what closing one of several frames means, while
 * closeframe keeps the last frame with a fresh untitled project.
 */
#include "shell/main/vktprocess.h"

#include <QCoreApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/files/diskfile.h"
#include "core/text/proptext.h"
#include "core/text/strutil.h"
#include "framework/appln/splashscreen.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/formfactory.h"
#include "platform/drelm/messageboxes.h"
#include "platform/frosk/server.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "shell/main/aboutbox.h"
#include "shell/main/outsidemodules.h"
#include "shell/main/settingsdialog.h"
#include "shell/project/projectmessages.h"
#include "shell/wizards/newboardwizard.h"

namespace {

// Results of the QUERYCLOSE form as queryclose compares them: closing only this window, or
// quitting the whole program.
constexpr int closewindow = 145;
constexpr int quitprogram = 128;

// Appends "." and the variable's value; an unset variable adds nothing. snprintf cuts the text at
// PATHBUFFER, so buffer must hold a terminated string inside PATHBUFFER bytes.
void appendenvironment(char* buffer, const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value)
        return;
    size_t length = std::strlen(buffer);
    snprintf(buffer + length, PATHBUFFER - length, ".%s", value);
}

} // namespace

VKTPROCESS::VKTPROCESS()
{
    setapplnname(TITLE, TITLE);
    // The project is unbound in the destructor, the reverse of this binding.
    project.bind(this, IID_VKTPROJECT);
    project.newboardwizard = runnewboardwizard;
}

VKTPROCESS::~VKTPROCESS()
{
    project.unbind();
}

int VKTPROCESS::onidle()
{
    // importer may be null while its module is absent; then the keep-alive test is skipped and the
    // run goes on.
    auto* keeper = static_cast<IGRESHOLD*>(importer);
    if (embedding && hidden && keeper && !keeper->keepalive())
        quit(0);
    // The project's name and changes show in the captions, what may run in the toolbar's buttons.
    char caption[PATHBUFFER];
    // The caption is rebuilt on every pass, but the frames are redrawn only when the text differs
    // from the one they last got.
    if (shownframecaption != getframecaption(caption)) {
        shownframecaption = caption;
        updateframecaptions();
    }
    updateglobaltoolbars();
    return APPLNPROCESS::onidle();
}

char* VKTPROCESS::getframecaption(char* buffer)
{
    APPLNPROCESS::getframecaption(buffer);
    const int dirty = project.isdirty();
    // An untitled project shows only the base caption until it changes; from then on it shows " -
    // Untitled*".
    if (project.isuntitled() && !dirty)
        return buffer;
    const char* name = project.isuntitled() ? "Untitled" : filename(project.pathname());
    const size_t length = std::strlen(buffer);
    // The name comes from filename applied to the project's path, so the folder part does not
    // show.
    snprintf(buffer + length, PATHBUFFER - length, " - %s%s", name, dirty ? "*" : "");
    return buffer;
}

void VKTPROCESS::showsplashscreen()
{
    const QString text = QCoreApplication::translate("SplashScreen", "%1 v%2.%3 SP%4.")
                             .arg(QString::fromLocal8Bit(getapplntitle()))
                             .arg(8)
                             .arg(12)
                             .arg(0);
    splash = new SPLASHSCREEN(QPixmap(":/corvane/core/splash.png"), text, 3000);
    splash->show(600);
}

void VKTPROCESS::hidesplashscreen()
{
    APPLNPROCESS::hidesplashscreen();
    // Fetched again after the splash, now that the modules have loaded; onstartup is sent only
    // when the report module answered.
    reporter = getmoduleinterface("TUMBRAL", 25);
    if (auto* report = static_cast<IREPORT*>(reporter))
        report->onstartup(0);
    importer = getmoduleinterface("GRESHOLD", IGRESHOLD::IID);
    // Runs after the splash is hidden, so its message boxes are not covered by it.
    checkpropdefs();
}

void VKTPROCESS::checkpropdefs()
{
    char path[PATHBUFFER];
    if (!findpropdefs(path)) {
        showmessage(MSG_NOPROPDEFS);
        return;
    }
    // The definitions found are the user's copy; they are only read here, never opened for
    // writing, and said to be read-only when the user could not save them.
    const std::string posix = findexistingpath(path);
    // A file the user cannot write is never opened and gets the read-only message instead.
    FILE* file = access(posix.c_str(), W_OK) == 0 ? fopen(posix.c_str(), "r") : nullptr;
    if (!file) {
        showmessage(MSG_PROPDEFSREADONLY, posix.c_str());
        return;
    }
    DISKFILE disk(file);
    PROPTEXT definitions;
    definitions.read(disk);
    fclose(file);
    const char* version = definitions["VERSION"];
    // Only the exact text "8" passes; a missing VERSION entry counts as old as well.
    if (!version || std::strcmp(version, "8") != 0)
        showmessage(MSG_PROPDEFSOLD, posix.c_str());
}

char* VKTPROCESS::getworkspacename(char* buffer)
{
    // Emptied first, so an untitled project leaves "" in buffer as well as returning null.
    buffer[0] = '\0';
    if (project.isuntitled())
        return nullptr;
    strnzcpy(buffer, project.pathname(), PATHBUFFER - 1);
    appendenvironment(buffer, "USERDOMAIN");
    appendenvironment(buffer, "USERNAME");
    size_t length = std::strlen(buffer);
    // Example: path C:\p\a.x, USERDOMAIN D, USERNAME u gives C:\p\a.x.D.u.workspace; each user
    // gets their own workspace file beside the project.
    snprintf(buffer + length, PATHBUFFER - length, ".workspace");
    return buffer;
}

int VKTPROCESS::queryclose(APPLNFRAME* frame)
{
    // With one frame, or no frame, closing means ending the project, so both the process and the
    // project must agree.
    if (!frame || numframes() <= 1)
        return APPLNPROCESS::queryclose(frame) && project.closequery(isquitpending());
    // The buttons that end the form are no OK: the box is read as the form closes.
    struct SAVEBOX : IFORMHANDLER {
        virtual ~SAVEBOX() = default;
        int checked = 0;
        DLGCODES callback(FORM& form, unsigned message, unsigned, long) override
        {
            if (message == DLGM_CLOSING)
                if (CONTROL* box = form.getctrl("SAVE"))
                    checked = box->ischecked();
            return DLG_DEFAULT;
        }
    } savebox;
    // The dirty state is handed to the form as the box's starting value. Only the value the
    // handler read while the form was closing counts afterwards.
    int save = project.isdirty();
    FORM form(frame->hwnd, "QUERYCLOSE", &savebox);
    const int choice = form.open(DLG_MODAL, LT_VARARGS, TITLE, &save);
    save = savebox.checked;
    if (choice == closewindow)
        return frame->queryclose();
    // Every outcome other than closing the window returns 0, so the frame is never closed from
    // here; quitting goes through quit.
    if (choice != quitprogram || !APPLNPROCESS::queryclose(nullptr))
        return 0;
    if (save) {
        saveproject(0);
        // A save that failed or was cancelled leaves the project dirty, and the quit is dropped.
        if (project.isdirty())
            return 0;
    }
    setclosepending(1);
    saveworkspace();
    quit(1);
    return 0;
}

int VKTPROCESS::closeframe(APPLNFRAME* frame)
{
    if (numframes() > 1)
        return frame ? frame->close(0) : 0;
    // The last frame stays open: after both agree, the project is reset to untitled and the
    // STARTUP module window is shown in it.
    if (!APPLNPROCESS::queryclose(nullptr) || !project.closequery(isquitpending()))
        return 0;
    project.init();
    loadmodulewindow("STARTUP", 1, 0);
    return 0;
}

void VKTPROCESS::editsettings()
{
    SYSTEMSETTINGS settings;
    settings.folderopenmode = folderopenmode;
    strnzcpy(settings.documentpath, documentpath, PATHBUFFER - 1);
    settings.undolevels = project.getmaxundolevels();
    settings.autosaveinterval = autosaveinterval;
    settings.backuplevels = project.getbackuplevels();
    strnzcpy(settings.backupfolder, backupfolder, sizeof settings.backupfolder - 1);
    // A cancelled dialog leaves every setting and the registry unchanged.
    if (!editsystemsettings(settings, static_cast<IREPORT*>(reporter)))
        return;
    folderopenmode = settings.folderopenmode;
    strnzcpy(documentpath, settings.documentpath, PATHBUFFER - 1);
    undolevels = settings.undolevels;
    project.setmaxundolevels(undolevels);
    backuplevels = settings.backuplevels;
    project.setbackuplevels(backuplevels);
    autosaveinterval = settings.autosaveinterval;
    // A zero or negative interval is passed as 0.
    setinterval(autosaveinterval > 0 ? static_cast<unsigned>(autosaveinterval) : 0);
    strnzcpy(backupfolder, settings.backupfolder, PATHBUFFER - 1);
    project.setbackupfolder(backupfolder);
    // Written at once rather than only at the end of the run.
    writesettings();
}

void VKTPROCESS::loadcbftable()
{
    // Static, so the row pointers handed to dialogcbfs stay valid after this returns.
    static FORM_CBITEM forms[] = {
        { "help_about", help_about },
        { "core_settings", core_settings },
        { "brix_settings", brix_settings },
    };
    for (FORM_CBITEM& row : forms)
        dialogcbfs.add(&row);
}
