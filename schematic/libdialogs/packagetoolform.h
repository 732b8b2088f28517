#pragma once

// The package tool's dialog object: the form's callback, the boxes the model asks through, and the
// host of the pin table. One lives while its form runs.

#include <QPoint>
#include <QString>
#include <QTimer>
#include <string>

#include "platform/drelm/formcallback.h"
#include "schematic/libdialogs/packagetool.h"
#include "schematic/libdialogs/pintableview.h"
#include "schematic/libtools/packagesession.h"

class FORM;
class PACKAGEPREVIEWWIDGET;
class QLabel;
struct MODELMESSAGE;

// The popup menu's commands over the pin table.
enum PINTABLEMENU {
    PM_EDITNAME = 1,
    PM_SUPPRESS = 2,
    PM_COPYNAMES = 3,
    PM_PARSENAMES = 4,
    PM_CLEARSELECTED = 5,
    PM_CLEARHIGHLIGHTS = 6,
    PM_DUPLICATEELEMENT = 7,
    PM_REMOVEELEMENT = 8,
    PM_COPYPININFO = 16,
    PM_PASTEPININFO = 17,
    PM_COPYSCRIPT = 32,
    PM_SPIKESCRIPT = 33,
    PM_PASTESCRIPT = 34,
    PM_LOADPININFO = 35,
};

class PACKAGETOOL final : public IFORMHANDLER, public IPACKAGEPROMPTS, public PINTABLEHOST {
public:
    explicit PACKAGETOOL(PACKAGETOOLARGS& args);

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;

    void errorbox(const std::string& text) override;
    int askyesno(const std::string& text) override;
    void extendedbox(const std::string& head, const std::string& details) override;

    void beginedit(int row, int column) override;
    void endedit(int row, int column, const QString& text, int direction) override;
    void copy() override;
    void paste() override;
    void hover(int row, int column) override;
    void popup(int row, int column, const QPoint& global) override;

    // The popup menu's command on the clicked cell; whether the item is enabled and checked.
    void menucommand(int id);
    bool menuenabled(int id) const;
    bool menuchecked(int id) const;
    // A pin-information file applied to the packaging shown (the popup's load after its selector).
    int loadpininfofile(const char* path);
    // The status line's text, and whether it shows an error.
    QString statustext() const;
    bool showingerror() const { return errorshown; }
    // The error's time is up (the timer's end; tests call it after moving their clock on).
    void errorexpired();

private:
    void start();
    void enablecontrols();
    void fillpackaginglist();
    void show(int index, int refill);
    void refreshtable();
    void refreshpreview();
    void showhint(const MODELMESSAGE& message);
    void showhinttext(const QString& text);
    void showerror(const MODELMESSAGE& message);
    void commandbutton(const std::string& name);
    void selectpackaging(int index);
    void addorrename(bool rename);
    void takename(const std::string& name, bool rename);
    void deletepackaging();
    void orderpackagings();
    void setgatecount();
    void defaultchanged(int checked);
    void addswapgroup(bool replace);
    void deleteswapgroup();
    void swapselected();
    void previewhover(const QPoint& at);
    void previewclick(const QPoint& at);
    void cancel();
    bool assign();
    void resizecolumns();

    PACKAGETOOLARGS& args;
    PACKAGESESSION session;
    FORM* form = nullptr; // while the form runs
    PINTABLEVIEW* view = nullptr; // in the form's window
    PACKAGEPREVIEWWIDGET* previewwidget = nullptr;
    QLabel* status = nullptr;
    PINTABLELOOK look;
    QTimer errortimer;
    long long opened = 0;
    long long errorends = 0;
    int errordelay = 4000;
    bool errorshown = false;
    QString hint;
    std::string copied; // the pin information copied, kept while the dialog lives
    int busy = 0; // suppresses the enabling pass while the table is rebuilt
    int menurow = -1;
    int menucolumn = -1;
    std::string lastpad; // the pad the tooltip names
};
