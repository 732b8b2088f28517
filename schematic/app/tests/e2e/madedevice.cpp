#include "schematic/app/tests/e2e/madedevice.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <string>
#include <vector>

#include "framework/bars/toolbar.h"
#include "framework/context/interfaces.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/styletables.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
constexpr const char* DEVICENAME = "MYAMP";

// Typed, and the field left.
void type(QLineEdit& edit, const char* text)
{
    edit.setText(text);
    edit.setModified(true);
    emit edit.editingFinished();
}

// The Make Device dialog as a user fills it: the device's name and prefix on its first page, a
// category chosen on its last, then OK. Gives up with Cancel should OK leave it open.
class DIALOGUSER {
public:
    DIALOGUSER()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { look(); });
        poll.start(200);
    }
    bool filled = false;

private:
    void look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->findChild<QWidget*>("TABBED_EDIT_MDF"))
                continue;
            if (++tries > 3) {
                poll.stop();
                window->findChild<QPushButton*>("CANCEL")->click();
                return;
            }
            // The device page's fields: the property definitions' page has a NAME of its own.
            auto* tabs = window->findChild<QTabWidget*>("TABS");
            QWidget* devicepage = window->findChild<QWidget*>("edit_mdftab");
            auto* name = devicepage ? devicepage->findChild<QLineEdit*>("NAME") : nullptr;
            auto* prefix = devicepage ? devicepage->findChild<QLineEdit*>("PREFIX") : nullptr;
            if (!tabs || !name || !prefix)
                return;
            type(*name, DEVICENAME);
            type(*prefix, "U");
            tabs->setCurrentIndex(tabs->count() - 1);
            if (auto* categories = window->findChild<QComboBox*>("CATLIST"))
                for (int i = 0; i < categories->count(); ++i)
                    if (!categories->itemText(i).isEmpty()) {
                        categories->setCurrentIndex(i);
                        break;
                    }
            filled = true;
            window->findChild<QPushButton*>("OK")->click();
            return;
        }
    }

    QTimer poll;
    int tries = 0;
};

// Whether the command is offered as the Library menu asks (its state) and on the tool bar.
void reportoffered(TAVIAPP& editor, unsigned short id, const char* name, std::ostream& out)
{
    UISTATE state {};
    editor.editor_getuistate(id, &state);
    editor.oninitmenu();
    int shown = 0;
    for (int i = 0; i < editor.numtoolbars(); ++i)
        shown |= editor.gettoolbar(i)->isbuttonenabled(id);
    out << "menu." << name << '=' << (state.enabled ? 1 : 0) << '\n';
    out << "toolbar." << name << '=' << (shown ? 1 : 0) << '\n';
}

} // namespace

void makeowndevice(TAVIAPP& editor, SHEETUSER& user, std::ostream& out)
{
    // The body, two inputs on its left, the output on its right and the supply on top, named as
    // their dialogs name them.
    std::vector<OBJECT*> drawing;
    drawing.push_back(
        user.dropon(new GRAPHIC(new PR_BOX(BOX(0, 0, 8 * G, 10 * G), *graphicstyles().get(0))), POINT(0, 0)));
    auto* pinsymbol = static_cast<SYMBOL*>(getdesign().symbols->get("$PINDEFAULT", nullptr, 0));
    const struct {
        const char* name;
        POINT at;
        int turn;
    } pins[] = { { "IN+", POINT(0, 3 * G), 0 }, { "IN-", POINT(0, 7 * G), 0 }, { "OUT", POINT(8 * G, 5 * G), 1800 },
        { "VCC", POINT(4 * G, 10 * G), 2700 } };
    for (const auto& pin : pins) {
        auto* made = pinsymbol ? new PINOBJ(CTS(pin.at, pin.turn), pinsymbol) : nullptr;
        if (made)
            made->getpinrecord().setname(pin.name);
        drawing.push_back(user.dropon(made, pin.at));
    }
    int tagged = 0;
    user.tagbox(POINT(-8 * G, -4 * G), POINT(16 * G, 17 * G));
    for (OBJECT* object : drawing)
        tagged += object && object->istagged();
    out << "tagged=" << tagged << '\n';
    reportoffered(editor, CMD_MAKEDEVICE, "makedevice", out);
    reportoffered(editor, CMD_DECOMPOSE, "decompose", out);
    reportoffered(editor, CMD_PACKAGINGTOOL, "packagingtool", out);

    // Library > Make Device.
    {
        DIALOGUSER dialog;
        editor.docommand(CMD_MAKEDEVICE);
        out << "dialog=" << dialog.filled << '\n';
    }
    std::string storedin;
    MLIB& libraries = devicelibraries();
    for (int i = 0; i < libraries.wrcount(); ++i)
        if (DLIB* library = libraries.wrlib(i); library && library->entry(DEVICENAME))
            storedin += std::string(libraries.wrlibnames()[i]) + ' ';
    out << "storedin=" << storedin << '\n';
    out << "writable=";
    for (int i = 0; i < libraries.wrcount(); ++i)
        out << libraries.wrlibnames()[i] << ' ';
    out << '\n';

    // The drawing tagged again and deleted, the device picked and placed.
    user.tagbox(POINT(-8 * G, -4 * G), POINT(16 * G, 17 * G));
    editor.docommand(CMD_BLOCKDELETE);
    out << "cleared=" << (getobjectlist()->count() == 0) << '\n';
    user.pickdevice(DEVICENAME);
    OBJECT* part = user.placepart(DEVICENAME, POINT(4 * G, 5 * G));
    out << "placed=" << (part != nullptr) << '\n';
    out << "pins=" << (part ? part->numpins() : 0) << '\n';

    // The placed part tagged: Library > Package Tool opens on it (and is left with Cancel).
    user.tagbox(POINT(-8 * G, -4 * G), POINT(16 * G, 17 * G));
    reportoffered(editor, CMD_PACKAGINGTOOL, "packagingtool.placed", out);
    bool opened = false;
    bool tip = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            // Its tip first, read and let go.
            if (auto* box = window->findChild<QMessageBox*>(); box && box->isVisible() && !box->buttons().empty()) {
                tip = true;
                box->buttons().front()->click();
                return;
            }
            if (window->findChild<QWidget*>("EDIT_MAKEPACKAGE")) {
                opened = true;
                poll.stop();
                if (auto* cancel = window->findChild<QPushButton*>("CANCELBTN"))
                    cancel->click();
                else
                    window->close();
                return;
            }
        }
    });
    poll.start(200);
    editor.docommand(CMD_PACKAGINGTOOL);
    poll.stop();
    out << "packagetooltip=" << tip << '\n';
    out << "packagetool=" << opened << '\n';
    // A click on empty sheet lets the part go.
    const POINT empty(-20 * G, -15 * G);
    click(*editor.getmaindevice(), empty);
    pointat(*editor.getmaindevice(), empty);
}

} // namespace e2e
