// The power-rail dialog (edit command 73) on the module's design, driven through its widgets while
// it runs: the lists it shows, the enables, a refusal in a message box, a net bound to a rail, and
// the configuration OK saves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/messagebox.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"

namespace {

// Texts the message box hook collects. It sits at namespace scope because the hook lambda captures
// nothing. It is never cleared, so it holds only this file's single test's boxes.
std::vector<std::string> shown;

// The first visible top-level window with a list named RAILS, or null while the dialog has not
// shown.
QWidget* openform()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QListWidget*>("RAILS"))
            return window;
    return nullptr;
}

// Item texts in list order. A missing list gives an empty vector, not a crash.
std::vector<std::string> rows(QWidget* form, const char* name)
{
    std::vector<std::string> out;
    auto* list = form->findChild<QListWidget*>(name);
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Two power terminals, +5V and VCC, go on the design. The timer's checks run while the rail dialog
// is modal inside editor_docommand. OK must then write the rails file into the script project.
TEST(RailsForm, BindsANetToARailAndSavesTheConfigurationOnOk)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        SCRIPTPROJECT project;
        DESIGN& design = getdesign();
        design.setproject(&project);
        design.reset();
        for (const char* name : { "+5V", "VCC" }) {
            auto* supply = new TERMINAL(CTS(), nullptr, ET_POWERTERM);
            supply->getlabel().settext(name);
            getobjectlist()->add(supply, 1);
        }
        // Each box is answered IDOK and recorded. The previous hook comes back once the command
        // returns.
        MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            shown.push_back(text);
            return IDOK;
        });
        bool seen = false;
        // A zero timer fires only when an event loop turns, which here is the dialog's own. If no
        // form is found, seen stays false and the check after the command fails.
        QTimer::singleShot(0, [&] {
            QWidget* form = openform();
            if (!form)
                return;
            seen = true;
            EXPECT_EQ(rows(form, "RAILS"), std::vector<std::string> { "+5V" });
            EXPECT_EQ(rows(form, "LSEL"), std::vector<std::string> { "VCC" });
            EXPECT_EQ(rows(form, "RSEL"), std::vector<std::string> { "+5V" });
            EXPECT_FALSE(form->findChild<QPushButton*>("RENAME")->isEnabled()) << "found on the schematic";
            EXPECT_FALSE(form->findChild<QPushButton*>("DELETE")->isEnabled());
            EXPECT_FALSE(form->findChild<QPushButton*>("ADD")->isEnabled()) << "no net chosen";
            EXPECT_EQ(form->findChild<QLabel*>("RTXT")->text().toStdString(), "Nets connected to +5V:");
            // REMOVE is enabled by hand so the refusal can be reached. The +5V binding is wired on
            // the schematic, so removing it must only show the message.
            form->findChild<QPushButton*>("REMOVE")->setEnabled(true);
            form->findChild<QListWidget*>("RSEL")->setCurrentRow(0);
            form->findChild<QPushButton*>("REMOVE")->click();
            EXPECT_EQ(shown, (std::vector<std::string> { "Cannot delete connection of net '+5V' to supply '+5V' "
                                                          "because it is wired on the schematic." }));
            form->findChild<QListWidget*>("LSEL")->setCurrentRow(0);
            // ADD moves the chosen VCC out of LSEL and binds it to +5V in RSEL.
            form->findChild<QPushButton*>("ADD")->click();
            EXPECT_TRUE(rows(form, "LSEL").empty());
            EXPECT_EQ(rows(form, "RSEL"), (std::vector<std::string> { "+5V", "VCC" }));
            form->findChild<QPushButton*>("OK")->click();
        });
        tavi.pushcontext();
        EXPECT_EQ(tavi.editor_docommand(CMD_POWERRAILS), 1);
        tavi.popcontext();
        setmessageboxhook(previous);
        EXPECT_TRUE(seen);
        // The saved text lists rail +5V and the new binding VCC=+5V.
        EXPECT_EQ(project.scripts["PWRRAILS.DAT"], "*RAILS\n+5V=5,POWER\n*BINDINGS\nVCC=+5V\n");
        // The shared design is reset and detached from the local project before the project goes
        // out of scope.
        design.reset();
        design.setproject(nullptr);
    });
}

} // namespace
