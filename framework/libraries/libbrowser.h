#pragma once

// LIBBROWSER: how an editor module lets the user pick a device, a package or a symbol from its
// libraries. It stands in its module's interface table (a proxy bound to the module), opens the
// pick dialog of its kind modally, remembers the last pick and reports it to a window with
// WM_LIBRARYPICK. It also carries the design-import module's server object, which the device and
// package pick dialogs hand to their web searches.
//
// It is the PICKBROWSER the pick dialogs report to. A test may put a dialog of its own in the place
// of a kind's (setpickformmaker).
// Callers: the library selectors (libselector.h), the pick dialogs, the schematic module.

#include <functional>

#include "framework/appln/proxymodule.h"
#include "framework/libraries/pickbrowser.h"
#include "platform/ombrel/box.h"

class DLIB;
class LIBSELECTOR;
class QDialog;
class QObject;
class RLIB_BASE;
class RLIB_ENTRY;

// The kind of pick dialog: symbols, two kinds that are no longer offered, devices, packages.
enum BROWSEFORMS { BROWSE_SYMBOLS = 0, BROWSE_OBSOLETE1 = 1, BROWSE_OBSOLETE2 = 2, BROWSE_DEVICES = 3, BROWSE_PACKAGES = 4 };

// To the owner window: a pick (wParam the picked name, or 0 when the dialog closed without one;
// lParam the LIBBROWSER*).
constexpr UINT WM_LIBRARYPICK = 0x52E;
// To the application window: the screen area a pick dialog is to cover (lParam a BOX* to fill);
// non-zero when it was filled.
constexpr UINT WM_GETPICKAREA = 0x52D;

class ILIBBROWSER : public IMODULE {
public:
    // Opens the pick dialog for the owner window; 1 when the user picked.
    virtual int openpickform(HWND owner, const char* name) = 0;
    virtual void closepickform() = 0;
    // The last picked name; "" before the first pick.
    virtual const char* getpickobjname() = 0;
    virtual const char* getapplnname() = 0;
    virtual const char* getapplntitle() = 0;
    virtual MODULECONTEXT* getapplncontext() = 0;
    virtual CMDINFOTABLE* getcmdinfotable() = 0;
    virtual KEYTRANSLATOR* getkeytranslator() = 0;
    virtual HINSTANCE getmoduleinstance() = 0;

protected:
    ~ILIBBROWSER() = default;
};

class LIBBROWSER;

// What a pick dialog is made with: the owner window (null for a dialog whose pick ends it), the
// browser to report picks to, the library set, the caption, the name prefix of the entries, the
// dialog's own kind (devices 0, packages 1; symbols 0) and the import server (devices and packages).
struct PICKFORMARGS {
    HWND owner;
    LIBBROWSER* browser;
    RLIB_BASE* libraries;
    const char* caption;
    const char* prefix;
    int kind;
    QObject* importserver;
};
using PICKFORMMAKER = std::function<QDialog*(const PICKFORMARGS& args)>;
// Puts a maker of dialogs in the place of the dialog of a kind (symbols, or devices and packages,
// which share one); an empty maker brings the kind's own dialog back. Returns the maker replaced.
PICKFORMMAKER setpickformmaker(BROWSEFORMS kind, PICKFORMMAKER maker);

class LIBBROWSER : public PROXYMODULE<ILIBBROWSER>, public PICKBROWSER {
public:
    LIBBROWSER() = default;
    ~LIBBROWSER() override;

    // The captions "Pick <Name>" and "Pick <Name> Settings" from the kind name (cut to 58
    // characters, capitalised), and the rest stored; the last pick forgotten.
    void initialize(const char* name, const char* prefix, RLIB_BASE* libraries, BROWSEFORMS kind, LIBSELECTOR* target);
    // Another set from now on (a design read anew brings its own). The last pick stays: its report
    // to the owner may still be on its way.
    void setlibraries(RLIB_BASE* set) { libraries = set; }

    int openpickform(HWND owner, const char* name) override { return openpickform(owner, name, 0); }
    // Runs the dialog of the kind modally (noowner: the dialog reports to no window and a pick
    // ends it); 1 when it ended with a pick. The name plays no part. With no library in the set:
    // "No Libraries Found!" and 0.
    int openpickform(HWND owner, const char* name, int noowner);
    void closepickform() override;
    const char* getpickobjname() override { return pickedname; }

    // A pick from the dialog: remembered, then sent to target when given, else posted to the owner,
    // else (no owner) the dialog ends with 1.
    void pickobject(const char* name, int view, DLIB* library, HWND target) override;
    // The dialog closed without a pick: WM_LIBRARYPICK with wParam 0 posted to the owner.
    void onclosepickform() override;
    // Where the pick dialog goes on the screen: what the application window answers to
    // WM_GETPICKAREA, else its window rectangle moved by 20 pixels each way.
    BOX getpickwinarea() override;
    // The picked entry in the picked library (flags as RLIB_BASE::get); null when not found.
    RLIB_ENTRY* getpickobject(int flags);
    DLIB* getpickobjlib() const { return pickedlibrary; }
    int getpickobjview() const { return pickedview; }
    LIBSELECTOR* gettarget() const { return target; }
    void setImportServer(QObject* server) { importserver = server; }
    QObject* getImportServer() const { return importserver; }

    const char* getpickcaption() const { return pickcaption; }
    const char* getsettingscaption() const { return settingscaption; }
    const char* getprefix() const { return prefix; }
    RLIB_BASE* getlibraries() const { return libraries; }
    BROWSEFORMS getkind() const { return kind; }
    HWND getowner() const { return owner; }
    // The dialog while it is shown; null otherwise.
    QDialog* getpickform() const { return pickform; }

private:
    char pickcaption[64] = "";
    char settingscaption[80] = "";
    const char* prefix = nullptr;
    RLIB_BASE* libraries = nullptr; // not owned
    BROWSEFORMS kind = BROWSE_SYMBOLS;
    LIBSELECTOR* target = nullptr;
    HWND owner = nullptr;
    HWND applnwindow = nullptr;
    char pickedname[64] = "";
    int pickedview = 0;
    DLIB* pickedlibrary = nullptr;
    QObject* importserver = nullptr; // not owned
    QDialog* pickform = nullptr; // owned while shown
};
