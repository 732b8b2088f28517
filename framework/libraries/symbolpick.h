#pragma once

// NonIndexedPickForms: the dialog in which the user picks a symbol (or another object of a library
// without an index of categories): the library files of a set, the object names of the chosen
// file and a preview of the chosen object. A double-click hands the object to the library browser
// and leaves the dialog open. The library chosen last is kept as "First Library" under
// "<form name> Settings"; the set's order of libraries can be changed through "Set Library
// Order" in the library list's context menu (the window system offers no system menu to hold it).
// The library browser makes one dialog per pick, shows it modally and deletes it.

#include "framework/appln/applndialog.h"
#include "platform/win/handletypes.h"

#include <QByteArray>

#include <memory>

class DLIB;
class PICKBROWSER;
class QAction;
class QListWidgetItem;
class RLIB_BASE;
namespace Ui {
class NonIndexedPickFormGen;
} // namespace Ui

class NonIndexedPickForms : public APPLNDIALOG {
    Q_OBJECT

public:
    // owner: the window whose icon the dialog takes (may be null); browser and libraries are not
    // owned; formname: the browser's pick caption, also the name of the saved placement; prefix
    // is not used (every entry name is listed).
    NonIndexedPickForms(HWND owner, PICKBROWSER* browser, RLIB_BASE* libraries, const char* formname,
        const char* prefix);
    ~NonIndexedPickForms() override;

    DLIB* currentlibrary() const { return current; }
    QAction* libraryorderaction() const { return orderaction; }

public slots:
    void libChanged();
    void objChanged();
    void objDoubleClicked(QListWidgetItem* item);
    void dialogClosing(int statusCode);
    // Lets the user rearrange the set's libraries, then lists them again.
    void setLibraryOrder();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void filllibraries();
    void fillobjects();
    void keepfirstlibrary();

    std::unique_ptr<Ui::NonIndexedPickFormGen> form;
    DLIB* current = nullptr; // not owned
    RLIB_BASE* libraries; // not owned
    PICKBROWSER* browser; // not owned
    QByteArray settingskey;
    QByteArray formname;
    QAction* orderaction;
    int view = -1; // passed to the browser with each pick
};
