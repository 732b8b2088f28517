/*
 * Exercises APPLNWIDGET, the Qt host placed in a native application frame, and APPLNDIALOG.
 * Actions added to a host get command ids from 0x300 in the process's command table and key
 * translator, and docommand and getuistate answer for those ids. Menus are flattened into table
 * rows, tool bars dock in the frame's rebar, and dialogs the frame runs get a host window of their
 * own. runwithhost builds a shown frame with HOST loaded as its active window, runs the script,
 * then destroys the host; the icon and shortcut checks need no process.
 */
#include "framework/appln/applnwidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/appln/applndialog.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/tests/testprocess.h"
#include "framework/bars/ctrlwidget.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "platform/win/input.h"
#include "platform/win/rc/keycodes.h"
#include "platform/win/window.h"
#include "testsupport/temp_folder.h"

namespace {

using appltest::TESTPROCESS;

// A Qt-based module window: a line edit fills its main window, under a tool bar.
class HOST : public APPLNWIDGET {
public:
    // The tests read these fields once createwindow has run. addtoolbar wraps the tool bar in the
    // CTRLWIDGET that the docking test checks.
    void oncreatemainwindow() override
    {
        edit = new QLineEdit;
        setCentralWidget(edit);
        toolbar = new QToolBar;
        toolbar->addAction(QStringLiteral("Run"));
        bar = addtoolbar(toolbar);
    }
    QLineEdit* edit = nullptr;
    QToolBar* toolbar = nullptr;
    CTRLWIDGET* bar = nullptr;
};

void settle()
{
    // Handling events can post further ones, such as focus changes, so a few passes let them land
    // before the focus is read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs the test process with a shown frame holding the host window as its active window.
void runwithhost(const std::function<void(TESTPROCESS&, APPLNFRAME*, HOST&)>& script)
{
    TESTPROCESS process;
    process.start = [&] {
        APPLNFRAME* frame = process.getframe(0);
        // The frame is shown so the host's widgets can become visible and take focus.
        ShowWindow(frame->hwnd, SW_SHOW);
        HOST host;
        // The owner is set before createwindow. The host is destroyed before the local goes out of
        // scope, while the frame and the process still exist.
        host.setowner(&process);
        host.createwindow(frame);
        frame->loadwindow(&host);
        script(process, frame, host);
        host.destroywindow();
        return 1;
    };
    process.runall();
}

// The texts of the actions of a menu and its submenus as they are triggered.
struct TRIGGERS {
    explicit TRIGGERS(QMenu& menu) { watch(menu); }
    void watch(QMenu& menu)
    {
        for (QAction* action : menu.actions()) {
            // Submenus are walked too, so an action inside one is recorded when it fires.
            QObject::connect(action, &QAction::triggered, [this, action] { fired.append(action->text()); });
            if (action->menu())
                watch(*action->menu());
        }
    }
    QStringList fired;
};

TEST(QtHost, ActionsGetIdsFrom0x300AndTheirCommandsTriggerThem)
{
    runwithhost([](TESTPROCESS& process, APPLNFRAME*, HOST& host) {
        auto* menu = new QMenu(QStringLiteral("&Graph")); // the host's from now
        menu->addAction(QStringLiteral("&Add Trace"))->setStatusTip(QStringLiteral("Adds a trace."));
        menu->addSeparator();
        menu->addAction(QStringLiteral("&Zoom"));
        QAction* locked = menu->addAction(QStringLiteral("&Locked"));
        locked->setCheckable(true);
        locked->setChecked(true);
        TRIGGERS triggers(*menu);

        // The separator takes no id: Add Trace, Zoom and Locked get 0x300, 0x301 and 0x302, and
        // addmenu returns the next free id, 0x303. Each action keeps its id in its data.
        EXPECT_EQ(host.addmenu(CMDCTX_SHARED, menu, 0), 0x303);
        CMDINFOTABLE* table = process.getcmdinfotable();
        ASSERT_NE(table->find(CMDCTX_SHARED, 0x300), nullptr);
        EXPECT_STREQ(table->find(CMDCTX_SHARED, 0x300)->text, "&Add Trace");
        EXPECT_STREQ(table->find(CMDCTX_SHARED, 0x300)->hint, "Adds a trace.");
        EXPECT_STREQ(table->find(CMDCTX_SHARED, 0x302)->text, "&Locked");
        EXPECT_EQ(menu->actions()[2]->data().toInt(), 0x301);

        // docommand answers 1 for an id it holds, even when the action is disabled and so not
        // triggered. It answers 0 for 0x2FF, below the range, and for 0x303, not yet handed out.
        // Only Zoom ends up fired.
        EXPECT_EQ(host.docommand(0x301), 1);
        EXPECT_EQ(host.docommand(0x2FF), 0);
        EXPECT_EQ(host.docommand(0x303), 0);
        locked->setEnabled(false);
        EXPECT_EQ(host.docommand(0x302), 1) << "a disabled action is ignored";
        EXPECT_EQ(triggers.fired, QStringList { QStringLiteral("&Zoom") });

        UISTATE state {};
        // getuistate copies the action's enabled and checked states, and answers 0 for an id it
        // does not hold.
        EXPECT_EQ(host.getuistate(0x302, &state), 1);
        EXPECT_EQ(state.enabled, 0);
        EXPECT_EQ(state.checked, 1);
        EXPECT_EQ(host.getuistate(0x303, &state), 0);

        // A cleared context leaves its ids unanswered; ids are never handed out again.
        host.removecommands(CMDCTX_SHARED);
        EXPECT_EQ(table->find(CMDCTX_SHARED, 0x300), nullptr);
        EXPECT_EQ(host.docommand(0x301), 0);
        // The new action gets 0x303, the id that was next before the clear.
        EXPECT_EQ(host.addaction(CMDCTX_SHARED, new QAction(QStringLiteral("Next"), &host)), 0x303);
    });
}

TEST(QtHost, MenusBecomeRowsWithSeparatorsHiddenActionsAndSubmenus)
{
    runwithhost([](TESTPROCESS& process, APPLNFRAME*, HOST& host) {
        CMDINFOTABLE* table = process.getcmdinfotable();
        const int before = table->count();
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Open"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Secret"))->setVisible(false);
        QMenu* recent = menu->addMenu(QStringLiteral("Recent"));
        recent->addAction(QStringLiteral("one.csv"));
        // Four actions make six rows: Open at 0x300, the separator row, a hidden Secret flagged
        // only CMDF_NOMENU, Recent as a CMDF_SUBMENU row with id 0x302, one.csv at 0x303, and a
        // closing row that repeats 0x302 with CMDF_REFERENCE added.
        host.addmenu(0x111, menu, 0);

        struct Row {
            uint16_t id;
            uint16_t flags;
        };
        std::vector<Row> rows;
        for (int i = before; i < table->count(); ++i)
            rows.push_back({ table->item(i)->id, table->item(i)->flags });
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].id, 0x300);
        EXPECT_TRUE(rows[1].flags & CMDF_SEPARATOR);
        EXPECT_EQ(rows[2].flags, CMDF_NOMENU) << "hidden";
        EXPECT_EQ(rows[3].id, 0x302);
        EXPECT_EQ(rows[3].flags, CMDF_SUBMENU);
        EXPECT_EQ(rows[4].id, 0x303) << "the submenu's action";
        EXPECT_EQ(rows[5].id, 0x302);
        EXPECT_EQ(rows[5].flags, CMDF_SUBMENU | CMDF_REFERENCE) << "the submenu's end";

        // The same menu again, bound to the rows there are: the ids stay, the actions change.
        auto* again = new QMenu;
        again->addAction(QStringLiteral("Open 2"));
        again->addSeparator();
        again->addAction(QStringLiteral("Secret 2"));
        again->addMenu(QStringLiteral("Recent 2"))->addAction(QStringLiteral("two.csv"));
        TRIGGERS triggers(*again);
        // The same shape in the same context 0x111 adds no rows, since the count stays before + 6.
        // It returns 0x304, one past the rows already there, and 0x300 and 0x303 now trigger the
        // new actions.
        EXPECT_EQ(host.addmenu(0x111, again, 0), 0x304);
        EXPECT_EQ(table->count(), before + 6);
        host.docommand(0x300);
        host.docommand(0x303);
        EXPECT_EQ(triggers.fired, (QStringList { QStringLiteral("Open 2"), QStringLiteral("two.csv") }));
    });
}

TEST(QtHost, AShortcutsFirstKeyIsBoundToTheActionsId)
{
    struct Case {
        QKeySequence shortcut;
        unsigned long key;
    } cases[] = {
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), 0x74 | KEY_CTRL | KEY_SHIFT },
        { QKeySequence(Qt::CTRL | Qt::Key_Tab), 0x22009 },
        { QKeySequence(Qt::ALT | Qt::Key_A), 'A' | KEY_ALT },
        { QKeySequence(Qt::Key_Delete), 0x12E },
        { QKeySequence(Qt::Key_Escape), 27 },
        { QKeySequence(Qt::Key_Home), 0 },
        { QKeySequence(), 0 },
    };
    // Only the first key of a sequence counts; Home and an empty sequence give 0.
    for (const Case& c : cases)
        EXPECT_EQ(APPLNWIDGET::shortcutkey(c.shortcut), c.key) << c.shortcut.toString().toStdString();

    runwithhost([](TESTPROCESS& process, APPLNFRAME*, HOST& host) {
        auto* action = new QAction(QStringLiteral("Run"), &host);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        const unsigned short id = host.addaction(CMDCTX_SHARED, action);
        // addaction registers the shortcut with the key translator under the same context and id.
        EXPECT_EQ(process.getkeytranslator()->getkey(CMDCTX_SHARED, id), 'R' | KEY_CTRL);
    });
}

TEST(QtHost, AToolBarDocksInTheFramesTopRebar)
{
    runwithhost([](TESTPROCESS&, APPLNFRAME* frame, HOST& host) {
        // The host's tool bar is fixed in place. Its CTRLWIDGET is the host's last ctrl bar, it
        // sits in the frame's rebar 0, and the tool bar shows.
        EXPECT_FALSE(host.toolbar->isMovable());
        EXPECT_FALSE(host.toolbar->isFloatable());
        EXPECT_EQ(host.bar->getchild(), host.toolbar);
        EXPECT_EQ(host.getctrlbar(host.numctrlbars() - 1), host.bar);
        EXPECT_EQ(host.bar->getrebar(), frame->getrebar(0));
        EXPECT_TRUE(host.toolbar->isVisible());
    });
}

TEST(QtHost, TheFrameRunsAModalDialogInAHostOfItsOwnOverTheActiveWindow)
{
    runwithhost([](TESTPROCESS& process, APPLNFRAME* frame, HOST& host) {
        QDialog dialog;
        QPointer<QObject> dialoghost;
        HWND native = nullptr;
        // A zero-delay timer fires only once showdialog has entered the dialog's event loop, so
        // these checks see the dialog while it runs. done(7) ends that loop and becomes
        // showdialog's result.
        QTimer::singleShot(0, [&] {
            auto* parent = dynamic_cast<APPLNWIDGET*>(dialog.parentWidget());
            ASSERT_NE(parent, nullptr) << "the dialog's parent is a Qt host";
            // The parent is a new host, not the active HOST. Its native window is a child of
            // host.hwnd with the same client extent.
            EXPECT_NE(parent, &host);
            dialoghost = parent;
            native = parent->hwnd;
            EXPECT_EQ(GetParent(native), host.hwnd) << "a child of the active window's native window";
            RECT area {};
            RECT client {};
            GetClientRect(native, &area);
            GetClientRect(host.hwnd, &client);
            EXPECT_EQ(area.right, client.right);
            EXPECT_EQ(area.bottom, client.bottom);
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(process.ismodal(), 1) << "the owner is inside a modal dialog";
            dialog.done(7);
        });
        EXPECT_EQ(frame->showdialog(&dialog, &process), 7);
        EXPECT_EQ(process.ismodal(), 0);
        // Afterwards the dialog has no parent and modality is over. The dialog host was only
        // scheduled for deletion, so the posted DeferredDelete events are delivered before
        // checking that it and its native window are gone.
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialoghost.isNull()) << "the host goes once the dialog's loop is left";
        EXPECT_FALSE(IsWindow(native));
    });
}

// The host goes later than its dialog; a frame closed before then is gone when it does.
TEST(QtHost, ADialogsHostThatGoesAfterItsFrameLeavesTheFrameAlone)
{
    runwithhost([](TESTPROCESS& process, APPLNFRAME*, HOST&) {
        // A second frame runs the dialog and is deleted first. The DeferredDelete events are
        // delivered afterwards, so the dialog host goes only after its frame.
        auto* frame = new APPLNFRAME(&process);
        ASSERT_NE(frame->createwindow(nullptr), nullptr);
        QDialog dialog;
        QPointer<QObject> dialoghost;
        QTimer::singleShot(0, [&] {
            dialoghost = dialog.parentWidget();
            dialog.done(3);
        });
        EXPECT_EQ(frame->showdialog(&dialog, &process), 3);
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialoghost.isNull());
    });
}

TEST(QtHost, HighlightedIconsAreBrightenedChannelByChannel)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgba(100, 0, 250, 255));
    QAction action(QIcon(QPixmap::fromImage(image)), QStringLiteral("Run"));
    APPLNWIDGET::highlighticons(&action);
    const QImage active = action.icon().pixmap(QSize(4, 4), QIcon::Active).toImage();
    // A solid 4x4 icon of (100, 0, 250) reads (124, 11, 255) in Active mode: each channel is
    // raised on its own, and blue stops at 255.
    EXPECT_EQ(active.pixelColor(1, 1), QColor(124, 11, 255));

    QAction plain(QStringLiteral("Plain"));
    APPLNWIDGET::highlighticons(&plain);
    EXPECT_TRUE(plain.icon().isNull());
}

TEST(QtHost, AnIconTakesTheSizedPngsOfItsStemWhenThereIsNoSvg)
{
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("icons");
    auto png = [&](const char* name, int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        image.save(QString::fromStdString((folder / name).string()), "PNG");
    };
    png("open.png", 16);
    png("open_24.png", 24);
    png("open_48.png", 48);
    png("open_32.jpg", 32); // not a size the lookup knows
    const QString path = QString::fromStdString((folder / "open.png").string());
    // From open.png the lookup finds the plain 16-pixel file and the _24 and _48 variants; the
    // .jpg is not picked up.
    EXPECT_EQ(APPLNWIDGET::makeIcon(path).availableSizes(), (QList<QSize> { { 16, 16 }, { 24, 24 }, { 48, 48 } }));

    std::ofstream(folder / "open.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>";
    const QList<QSize> sizes = APPLNWIDGET::makeIcon(path).availableSizes();
    EXPECT_FALSE(sizes.contains(QSize(24, 24))) << "the SVG takes the place of the sized PNGs";

    EXPECT_TRUE(APPLNWIDGET::makeIcon(QString::fromStdString((folder / "none.png").string())).isNull());
}

// A dialog of the test: a combo box with a line edit whose context menu is switched off.
class DIALOG : public APPLNDIALOG {
public:
    DIALOG(QWidget* parent, const QByteArray& helpname)
        : APPLNDIALOG(parent, 17, helpname)
    {
        combo = new QComboBox(this);
        combo->setEditable(true);
        // The line edit's own context menu is switched off, so the last test can check that the
        // combo leaves that policy in place.
        combo->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        (new QVBoxLayout(this))->addWidget(combo);
    }
    QComboBox* combo;
};

TEST(QtDialog, TheHelpNameIsTheApplicationsWhenTheDialogNamesNone)
{
    runwithhost([](TESTPROCESS&, APPLNFRAME*, HOST& host) {
        DIALOG unnamed(&host, QByteArray());
        // An empty help name falls back to the application's, TESTAPP in the test process.
        EXPECT_EQ(unnamed.getHelpName(), QByteArray("TESTAPP"));
        EXPECT_EQ(unnamed.GetCurrentHelpID(), 17);
        DIALOG named(&host, "MERVALE");
        EXPECT_EQ(named.getHelpName(), QByteArray("MERVALE"));
    });
}

TEST(QtDialog, HidingTheDialogGivesTheFocusBackToTheHostsWidget)
{
    runwithhost([](TESTPROCESS&, APPLNFRAME*, HOST& host) {
        host.activateWindow();
        host.edit->setFocus(Qt::OtherFocusReason);
        settle();
        // The focus must be on the host's edit before the dialog opens, or the check after hide
        // would prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), host.edit);

        DIALOG dialog(&host, QByteArray());
        dialog.show();
        dialog.combo->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_NE(QApplication::focusWidget(), host.edit);
        dialog.hide();
        settle();
        EXPECT_EQ(QApplication::focusWidget(), host.edit);
    });
}

TEST(QtDialog, AnEditableComboShowsItsLineEditsMenuAndKeepsItsPolicy)
{
    runwithhost([](TESTPROCESS&, APPLNFRAME*, HOST& host) {
        DIALOG dialog(&host, QByteArray());
        dialog.show();
        QLineEdit* edit = dialog.combo->lineEdit();
        // The line edit's menu runs modal; it is closed as soon as it shows.
        bool shown = false;
        // The timer runs inside the menu's own event loop, so it can see the popup and close it,
        // which lets sendEvent return.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = true;
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog.combo->mapToGlobal(QPoint(5, 5)));
        // The event goes to the combo, not the line edit. It is accepted and a popup shows even
        // though the line edit's policy is NoContextMenu, and that policy is still set afterwards.
        EXPECT_TRUE(QCoreApplication::sendEvent(dialog.combo, &event));
        EXPECT_TRUE(shown);
        EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
        dialog.hide();
    });
}

} // namespace
