/*
 * Drives a program's whole life: run sets up Qt and the program's folders, builds the context,
 * loads the message and string tables, starts the system and the first frame, and executes the
 * command line. Unless that ends the run, it then shows the first frame, runs the main loop, and
 * tears everything down. The constructor registers the process in a file-wide pointer, which the
 * free functions use to reach it; once it is destroyed they do nothing or return null.
 * createinstance must run before loadresources and system_init, because the tables and the
 * settings key depend on the context it installs. setpaths fills the folder buffers during
 * system_init, after reg_init has opened the machine key it reads.
 */
#include "framework/appln/applnprocess.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "core/windows/process.h"
#include "core/windows/registry.h"
#include "framework/appln/registrytext.h"
#include "framework/appln/splashscreen.h"
#include "framework/context/stringtranslator.h"
#include "framework/errors/internalerrors.h"
#include "platform/drelm/alerts.h"
#include "platform/drelm/dialoglook.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/basewin.h"
#include "platform/tirsk/exceptionhandler.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/images.h"
#include "platform/win/installation.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/images.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/regstore.h"
#include "platform/win/styles.h"
#include "platform/win/system.h"
#include "platform/win/userfolders.h"
#include "platform/win/version.h"
#include "platform/win/window.h"

namespace {

// Cleared by the destructor only while it still points at that object, so an older process being
// destroyed does not unset a newer one.
APPLNPROCESS* theprocess = nullptr;

constexpr const char* organisationname = "Venthorne Electronics";
constexpr const char* organisationdomain = "venthorne.com";
constexpr const char* lastfileused = "LastFileUsed";
// How many recent files each application menu keeps; passed to APPLNMENU together with the first
// command id for them.
constexpr int recentfiles = 8;
constexpr unsigned int firstrecentfile = 0x175;
constexpr int messagebuffer = 1024;
// Id of the message format that reportrefusedsettings fills with the settings file and the reason.
constexpr unsigned long MSG_SETTINGSREFUSED = 0xF300;
// The user's folders where the program keeps its data and caches when no setting names others.
constexpr const char* USERDATA = "$XDG_DATA_HOME/vkt";
constexpr const char* USERCACHE = "$XDG_CACHE_HOME/vkt";

QString fromlocal(const char* text)
{
    // Null becomes an empty string, so callers may pass texts that are not set.
    return QString::fromLocal8Bit(text ? text : "");
}

// A settings file the store refused is named with its reason: the program then runs on defaults.
void reportrefusedsettings()
{
    // Each hive is checked on its own, so a refused user file and a refused machine file give two
    // boxes; an empty reason counts as no refusal.
    for (regstore::Hive hive : { regstore::Hive::user, regstore::Hive::machine }) {
        const std::string reason = regstore::refusal(hive);
        if (reason.empty())
            continue;
        // snprintf cuts a message longer than the buffer instead of writing past it.
        char text[messagebuffer];
        snprintf(text, sizeof text, getapplnmessage(MSG_SETTINGSREFUSED), regstore::hivefile(hive).c_str(),
            reason.c_str());
        errbox(text);
    }
}

} // namespace

APPLNPROCESS* getapplnprocess()
{
    return theprocess;
}

void applnbroadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (theprocess)
        theprocess->broadcastmessage(message, wParam, lParam);
}

IMODULE* getmoduleinterface(const char* name, unsigned id)
{
    return theprocess ? theprocess->getmoduleinterface(name, id) : nullptr;
}

APPLNPROCESS::APPLNPROCESS()
    : APPLNMODULE(nullptr)
{
    theprocess = this;
}

APPLNPROCESS::~APPLNPROCESS()
{
    destroysplashscreen();
    // createinstance saved the default context it replaced; putting it back keeps the default from
    // pointing into this destroyed object.
    if (previousdefault)
        defaultapplncontext = previousdefault;
    if (theprocess == this)
        theprocess = nullptr;
}

void APPLNPROCESS::setpaths()
{
    std::string program = programfile();
    // With no slash rfind gives npos and substr keeps the whole text; /opt/vkt/bin/vkt gives
    // /opt/vkt/bin.
    std::string folder = program.substr(0, program.rfind('/'));
    strnzcpy(binpath, towindowspath(folder).c_str(), PATHBUFFER - 1);
    strnzcpy(rootpath, towindowspath(installationfolder()).c_str(), PATHBUFFER - 1);
    // An installation names the user's folders in its machine settings; a build folder keeps its
    // data and caches itself where it may, and the user's folders serve where it may not.
    const bool keepsown = access(installationfolder().c_str(), W_OK) == 0;
    // Data folder: the machine value comes first. Without it, a writable installation uses the
    // root; otherwise $XDG_DATA_HOME/vkt is used, with the root as the fallback when that cannot
    // be set.
    const bool named = readfolder("ProgramData", datapath);
    if (!named && (keepsown || !setfolder(USERDATA, datapath)))
        strnzcpy(datapath, rootpath, PATHBUFFER - 1);
    // $XDG_CACHE_HOME/vkt is tried only when the data folder was not named and the installation is
    // not writable. With ProgramData set but no ProgramCache, cache equals data; with neither
    // value on an unwritable installation, data and cache are the two expanded user folders.
    if (!readfolder("ProgramCache", cachepath) && (named || keepsown || !setfolder(USERCACHE, cachepath)))
        strnzcpy(cachepath, datapath, PATHBUFFER - 1);
}

bool APPLNPROCESS::readfolder(const char* value, char* folder)
{
    std::string read;
    // An empty value counts as missing, so setpaths falls back to its defaults.
    return reg_getstring(nullptr, value, read) && !read.empty() && setfolder(read, folder);
}

bool APPLNPROCESS::setfolder(const std::string& path, char* folder)
{
    const std::string expanded = expandeduserfolder(path);
    const std::string windows = expanded.empty() ? expanded : towindowspath(expanded);
    // An empty expansion is refused, and so is a path of PATHBUFFER characters or more, which
    // strnzcpy would otherwise cut.
    if (windows.empty() || windows.size() >= PATHBUFFER)
        return false;
    strnzcpy(folder, windows.c_str(), PATHBUFFER - 1);
    return true;
}

const char* APPLNPROCESS::getdatapath(const char* name)
{
    // The three joiners share temppath, so a second call overwrites the first one's result; copy
    // it before calling again.
    return addfilename(temppath, datapath, name);
}

const char* APPLNPROCESS::getsubpath(const char* name)
{
    return addfilename(temppath, rootpath, name);
}

const char* APPLNPROCESS::getcachepath(const char* name)
{
    return addfilename(temppath, cachepath, name);
}

int APPLNPROCESS::run(HINSTANCE instance, HINSTANCE previous, char* commandline, int showcommand)
{
    QCoreApplication::setOrganizationDomain(organisationdomain);
    QCoreApplication::setOrganizationName(organisationname);
    QCoreApplication::setApplicationName(fromlocal(getapplnname()));
    // Closing the last window does not end Qt; the run ends when mainloop returns.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    std::string program = programfile();
    QString bin = QString::fromLocal8Bit(program.substr(0, program.rfind('/')).c_str());
    // The program's folders come first; Qt's own plugin folder stays after them, or a Qt
    // installed with the system finds no TLS backend and no image format plugin.
    QCoreApplication::setLibraryPaths(
        QStringList { bin, bin + "/plugins" } + QCoreApplication::libraryPaths());

    // If getcwd fails, launchpath stays as it was set at construction, empty.
    char working[PATHBUFFER] = {};
    if (getcwd(working, sizeof working))
        strnzcpy(launchpath, towindowspath(working).c_str(), PATHBUFFER - 1);

    // Made before loadresources, which hands it to both tables; context.translator is cleared
    // before the translator is freed at the end of run.
    translator = std::make_unique<STRINGTRANSLATOR>();
    context.translator = translator.get();

    // A zero from parsecommandline only turns the splash screen off here; the run goes on.
    if (!parsecommandline(commandline))
        splashwanted = 0;
    createinstance(instance, previous);
    loadresources();
    if (HANDLE icon = LoadImageA(instance, "APPICON", IMAGE_ICON, 0, 0, 0))
        QApplication::setWindowIcon(winqt::qiconof(static_cast<HICON>(icon)));
    system_init();
    if (splashwanted && !hidden)
        showsplashscreen();
    appln_init();
    createnewframe(nullptr);
    processevents();
    // A hidden run silences the exception handler and alerts; a visible one starts the autosave
    // with init in the data path's TEMP folder.
    if (hidden) {
        excp.setsilent(1);
        disablealerts(1);
    } else {
        init(getdatapath("TEMP"), "VKT");
    }
    // Told once a hidden run writes its boxes out instead of waiting on them.
    reportrefusedsettings();
    bool loop = true;
    // A recovered project is the work to go on with: the command line would replace it.
    if (hidden || !isrecovered())
        if (const int code = executecommandline())
            exitcode = code;
    // A non-zero exit code (from the command line or set while it ran) or abort's quit flag skips
    // the main loop, so no frame is ever shown.
    if (exitcode || quitpending)
        loop = false;
    if (loop) {
        processevents();
        checkversion();
        processevents();
        hidesplashscreen();
        APPLNFRAME* first = getframe(0);
        if (!hidden && first && first->hwnd) {
            // showcommand is used only when the frame is not yet visible and
            // restorewindowplacement returns false.
            if (!IsWindowVisible(first->hwnd) && !first->restorewindowplacement(nullptr))
                ShowWindow(first->hwnd, showcommand);
            UpdateWindow(first->hwnd);
        }
        processevents();
        destroysplashscreen();
        setinputhandler(&inputhandler);
        inputhandler.reset();
        mainloop();
        // Emitted directly, so its receivers run before quit and before system_term tears the
        // modules down.
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        QCoreApplication::quit();
    } else {
        destroysplashscreen();
        QCoreApplication::quit();
    }
    // Collected untranslated texts are written out only when there are some; see
    // updatetranslationfile.
    if (translator->hascollected())
        translator->write();
    // Activating a window makes its module's context current, so the process's own is set again
    // before teardown.
    setapplncontext(&context);
    system_term();
    context.translator = nullptr;
    translator.reset();
    return exitcode;
}

void APPLNPROCESS::processevents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void APPLNPROCESS::createinstance(HINSTANCE instance, HINSTANCE previous)
{
    context.instance = instance;
    context.messagetable = &messagetable;
    context.stringtable = &stringtable;
    context.criticalsection = &criticalsection;
    setapplncontext(&context);
    // Only the first call records the default it replaces, so a second call does not lose the
    // original for the destructor.
    if (!previousdefault)
        previousdefault = defaultapplncontext;
    defaultapplncontext = &context;
}

void APPLNPROCESS::loadresources()
{
    messagetable.settranslator(translator.get(), nullptr);
    stringtable.settranslator(translator.get(), nullptr);
    HINSTANCE library = getapplnlanguageinstance();
    // The program's own tables are optional and load first; the library's tables always load after
    // them.
    if (FindResourceA(context.instance, "APPLNMESSAGES", RT_RCDATA))
        messagetable.load("APPLNMESSAGES", context.instance);
    messagetable.load("QJLIBMESSAGES", library);
    if (FindResourceA(context.instance, "APPLNSTRINGS", RT_RCDATA))
        stringtable.load("APPLNSTRINGS", context.instance);
    stringtable.load("QJLIBSTRINGS", library);
}

void APPLNPROCESS::system_init()
{
    char key[PATHBUFFER];
    snprintf(key, sizeof key, "%s\\%s", MAKERKEY, getapplnname());
    reg_init(HKEY_LOCAL_MACHINE, key);
    // setpaths runs while the root is still the machine key, so ProgramData and ProgramCache are
    // machine settings; only afterwards does the root switch to the user's.
    setpaths();
    reg_setrootkey(HKEY_CURRENT_USER);
    BASEWIN::initialise("APPLN");
    dlg_init(nullptr, getapplnlanguageinstance());
    dlg_setlocale(translator.get());
    setformfactoryhook([]() -> IFORMFACTORY* { return getapplnmodule(); });
    HtmlHelpA(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&helpcookie));
    APPLNMODULE::system_init();
    applnmenu.reset(createapplnmenu(this));
    // createapplnmenu already rebuilt its list before this load, so the menu is rebuilt again to
    // show the loaded files.
    APPLNMENU::loadmrulist();
    applnmenu->rebuildmrulist();
}

APPLNMENU* APPLNPROCESS::createapplnmenu(IMENUOWNER* owner)
{
    auto* menu = new APPLNMENU(owner, recentfiles, firstrecentfile);
    menu->loadmenus("GLOBALMENU", getmoduleinstance(), cmdtable, this);
    menu->setaccelerators(CMDCTX_GLOBAL, keytranslator, 0);
    menu->rebuildmrulist();
    return menu;
}

void APPLNPROCESS::oninitmenupopup(int index, HMENU popup)
{
    if (applnmenu)
        applnmenu->init(popup);
}

void APPLNPROCESS::system_term()
{
    for (APPLNFRAME* frame : GDPA<APPLNFRAME>(frames))
        frame->destroywindow();
    // appln_term runs between pushcontext and popcontext, so the program's hook sees the process's
    // context and leaves it as it was.
    pushcontext();
    appln_term();
    popcontext();
    HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
    HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, helpcookie);
    APPLNMODULE::system_term();
    // Recent files are saved before the menu is freed and before reg_term closes the settings.
    APPLNMENU::savemrulist();
    applnmenu.reset();
    // Delivers pending deleteLater deletions, such as aboutQt's host, before destroymodules frees
    // the modules.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    destroymodules();
    frames.zap();
    closeinternalerrors();
    setformfactoryhook(nullptr);
    dlg_term();
    BASEWIN::terminate();
    setapplncontext(&context);
    // Comes last, after every step that may still write settings.
    reg_term();
}

void APPLNPROCESS::destroysplashscreen()
{
    delete splash;
    // Nulling the pointer lets the destructor's later call find nothing to delete.
    splash = nullptr;
}

void APPLNPROCESS::hidesplashscreen()
{
    if (splash)
        splash->hide(400, false);
}

void APPLNPROCESS::showsplashmessage(const char* format, ...)
{
    if (!splash)
        return;
    char text[messagebuffer];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the text at messagebuffer - 1 characters.
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    splash->showMessage(fromlocal(text));
}

INPUTHANDLER* APPLNPROCESS::setinputhandler(INPUTHANDLER* handler)
{
    INPUTHANDLER* previous = currentinputhandler;
    currentinputhandler = handler;
    return previous;
}

char* APPLNPROCESS::getframecaption(char* buffer)
{
    return strnzcpy(buffer, getapplntitle(), PATHBUFFER - 1);
}

void APPLNPROCESS::abort()
{
    // run reads both flags after the command line: quitpending skips the main loop, and hidden
    // keeps the first frame from being shown.
    quitpending = 1;
    hidden = 1;
}

void APPLNPROCESS::addmrufile(const char* name)
{
    // The process's context is current while the menus and the setting are written, whichever
    // module called.
    pushcontext();
    if (applnmenu)
        applnmenu->addmrufile(name);
    // The process's own menu was already updated above; every other frame's menu is rebuilt from
    // the shared list.
    for (APPLNFRAME* frame : frames)
        if (APPLNMENU* menu = frame->getactivemenu(); menu && menu != applnmenu.get())
            menu->rebuildmrulist();
    reg_putpath(nullptr, lastfileused, name);
    popcontext();
}

void APPLNPROCESS::aboutQt()
{
    APPLNFRAME* frame = getactiveframe();
    QWidget* over = frame ? winqt::widgetof(frame->hwnd) : nullptr;
    // A child widget over the frame serves as the box's parent, so the box centres on the frame;
    // the QPointer turns null if the widget dies with its parent while the box is open.
    QPointer<QWidget> host = new QWidget(over);
    if (over)
        host->setGeometry(over->rect());
    QMessageBox::aboutQt(host, fromlocal(getapplntitle()));
    if (host)
        host->deleteLater();
}

int APPLNPROCESS::updatetranslationfile(const char* path)
{
    VERSIONINFO version {};
    // Kept when the program file carries no version information; otherwise, for example, 2.1.0.37.
    char text[64] = "<unknown>";
    if (getversioninfo(programfile().c_str(), &version))
        snprintf(
            text, sizeof text, "%u.%u.%u.%u", version.major, version.minor, version.build, version.revision);
    // 0 when there is no translator.
    return translator ? translator->update(path, text) : 0;
}
