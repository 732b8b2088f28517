/*
 * Builds the home page's Qt form when the main window is created and drops it when the window is
 * destroyed. Each fixed entry is labelled from the global command table and, when clicked, posts
 * its command to the frame; the tutorial button opens help instead. The recent list is rebuilt
 * from the MRU slots when the window is created, on each activation and on explicit calls. Each
 * recent button posts an MRU command that carries its slot in the upper bits.
 */
#include "shell/startup/homepagewindow.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QFileInfo>

#include "core/windows/process.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnprocess.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/context/applncontext.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/pathboundary.h"
#include "platform/win/system.h"
#include "shell/main/vktcommandids.h"
#include "ui_HomePage.h"

namespace {

// Pairs a form button, held as a pointer to a member of the generated form class, with the command
// that button posts.
struct ENTRY {
    QCommandLinkButton* Ui::HomePage::*button;
    unsigned short command;
};

constexpr ENTRY entries[] = {
    { &Ui::HomePage::newProjectButton, CMD_NEWPROJECT },
    { &Ui::HomePage::openProjectButton, CMD_OPENPROJECT },
    { &Ui::HomePage::sampleProjectButton, CMD_OPENSAMPLE },
    { &Ui::HomePage::legacyImportButton, CMD_IMPORTLEGACY },
};

} // namespace

HOMEPAGEWINDOW::HOMEPAGEWINDOW() = default;

// The native window goes while the form is still this window's to let go.
HOMEPAGEWINDOW::~HOMEPAGEWINDOW()
{
    destroywindow();
}

void HOMEPAGEWINDOW::oncreatemainwindow()
{
    ui = std::make_unique<Ui::HomePage>();
    auto* page = new QWidget;
    ui->setupUi(page);
    setCentralWidget(page);
    for (const ENTRY& entry : entries) {
        // Applies the member pointer to the current form, so the same table serves every form made
        // anew after a close.
        QCommandLinkButton* button = (*ui).*entry.button;
        nameentry(button, entry.command);
        const unsigned short command = entry.command;
        // The page is the connection's context, so the connection goes when the page does; the
        // command is copied into the lambda because entry is a reference to the loop variable.
        QObject::connect(button, &QAbstractButton::clicked, page, [this, command] { post(command); });
    }
    QObject::connect(ui->tutorialButton, &QAbstractButton::clicked, page, [this] {
        if (APPLNPROCESS* process = getapplnprocess())
            process->launchhelp(TUTORIALHELP, 0, nullptr, hwnd);
    });
    showrelease();
    listrecent();
}

void HOMEPAGEWINDOW::ondestroymainwindow()
{
    ui.reset();
}

void HOMEPAGEWINDOW::onactivate()
{
    listrecent();
}

void HOMEPAGEWINDOW::nameentry(QCommandLinkButton* button, unsigned short command)
{
    CMDINFOTABLE* table = getcmdinfotable();
    const CMDINFO* info = table ? table->find(CMDCTX_GLOBAL, command) : nullptr;
    // A button shows only when the table has the command and its text; a command without a hint
    // still shows, with an empty description.
    button->setVisible(info && info->text.get());
    if (!info || !info->text.get())
        return;
    button->setText(QString::fromLocal8Bit(info->text.get()));
    button->setDescription(QString::fromLocal8Bit(info->hint.get() ? info->hint.get() : ""));
}

void HOMEPAGEWINDOW::showrelease()
{
    APPLNPROCESS* process = getapplnprocess();
    ui->titleLabel->setText(QString::fromLocal8Bit(process ? process->getapplntitle() : ""));
    VERSIONINFO version {};
    // Nonzero means the version resource was read; otherwise the version label stays hidden and
    // the release line is not built.
    const bool known = getversioninfo(programfile().c_str(), &version) != 0;
    ui->versionLabel->setVisible(known);
    if (!known)
        return;
    // The line is the program's, as its about box shows it.
    MODULESCOPE scope(process);
    ui->versionLabel->setText(
        QString::fromLocal8Bit(releaseline(getapplnstring(STR_RELEASE), version).c_str()));
}

void HOMEPAGEWINDOW::listrecent()
{
    // The form exists only between oncreatemainwindow and ondestroymainwindow, and this is also
    // called outside that span.
    if (!ui)
        return;
    // Deleting the previous buttons also takes them out of the layout, so each pass starts from an
    // empty list.
    for (QCommandLinkButton* old : ui->recentContents->findChildren<QCommandLinkButton*>())
        delete old;
    int listed = 0;
    for (int i = 0; i < APPLNMENU::MAXFILES; ++i) {
        const char* file = APPLNMENU::mrufile(i);
        // An empty slot leaves no gap on screen but keeps its index in the name and command: with
        // slot 0 empty, slot 1's button is named recentProject1 and placed first.
        if (!file)
            continue;
        const QFileInfo project(QString::fromLocal8Bit(toposixpath(file).c_str()));
        auto* button
            = new QCommandLinkButton(project.fileName(), QDir::toNativeSeparators(project.absolutePath()));
        button->setObjectName(QStringLiteral("recentProject%1").arg(i));
        button->setToolTip(QDir::toNativeSeparators(project.absoluteFilePath()));
        // The slot index goes into bit 12 and up: slot 0 posts CMD_MRUFILE unchanged, slot 1 posts
        // CMD_MRUFILE | 0x1000.
        const auto command = static_cast<unsigned short>(CMD_MRUFILE | (i << 12));
        QObject::connect(button, &QAbstractButton::clicked, button, [this, command] { post(command); });
        // Above the spacer that keeps the list at the top.
        ui->recentLayout->insertWidget(listed++ + 1, button);
    }
    ui->noRecentLabel->setVisible(listed == 0);
}

void HOMEPAGEWINDOW::post(unsigned short command)
{
    // Without a frame the click is dropped; the command travels as wParam, with lParam zero.
    if (frame)
        PostMessageA(frame->hwnd, WM_COMMAND, command, 0);
}
