/*
 * The New Project wizard. It builds the start page, the schematic, layout and firmware module
 * groups, and the summary page, and records where each module group sits. collectsummary asks
 * every group what it will create and keeps a flag per document kind. Finish uses those flags for
 * a new project, or copies the chosen board's folder to the new place and opens it. The layout
 * group is left out for a flowchart project, whose kind is 1.
 */
#include "shell/wizards/newprojectwizard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sstream>

#include "framework/appln/applnprocess.h"
#include "platform/win/pathboundary.h"
#include "shell/main/vktcommandids.h"
#include "shell/project/vktproject.h"
#include "shell/wizards/devboards.h"
#include "shell/wizards/newprojectpages.h"
#include "shell/wizards/wizardboxes.h"

namespace {

// How deep copyfolder goes when copying a board's folder.
constexpr int BOARDCOPYDEPTH = 5;

std::string windowspath(const QString& path)
{
    // The path is made POSIX first, then local 8-bit, before towindowspath turns it into the form
    // the project calls take.
    return towindowspath(QDir::fromNativeSeparators(path).toLocal8Bit().toStdString());
}

} // namespace

NewProjectWizard::NewProjectWizard(VKTPROJECT& project, unsigned short command)
    : ProjectWizard(project, command == CMD_NEWFLOWCHART ? 1 : 0)
{
    APPLNPROCESS* process = getapplnprocess();
    // Without a process the board folder is empty, and the start page finds no boards.
    const char* boards = process ? process->getdatapath("ZMV Studio\\devboards") : "";
    start = new NewProjectStartPages(getpagearea(), QString::fromLocal8Bit(toposixpath(boards).c_str()));
    end = new NewProjectEndPages(getpagearea());
    settitleformat(getprojectkind() == 1 ? tr("New Flowchart Project Wizard") : tr("New Project Wizard"));
}

void NewProjectWizard::setDefaultFolder(const QString& folder)
{
    defaultfolder = folder;
    // A position of -1 means no group; buildpages sets them again.
    schematicposition = layoutposition = firmwareposition = -1;
}

void NewProjectWizard::buildpages()
{
    addpage(start);
    // addpage returns the group's index even when the group is null, so usually start is 0,
    // schematic 1, layout 2 and firmware 3; in a flowchart project firmware is 2.
    schematicposition = addpage(modulepages("TAVI"));
    layoutposition = getprojectkind() == 1 ? -1 : addpage(modulepages("BRIX"));
    firmwareposition = addpage(modulepages("ZMVSTUDIO"));
    addpage(end);
}

int NewProjectWizard::GetCurrentHelpID()
{
    // Module groups are not WizardPage and report 0 from the base, so the position decides their
    // help id.
    if (const int id = ProjectWizard::GetCurrentHelpID())
        return id;
    switch (getposition()) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 12;
    default:
        qDebug() << "help id for unknown spell requested in New Project Wizard";
        return 0;
    }
}

QString NewProjectWizard::projectpath() const
{
    return start ? start->projectpath() : QString();
}

QString NewProjectWizard::collectsummary()
{
    // The flags are reset each time, so a group that stops promising a document clears its flag.
    schematic = layout = firmware = false;
    std::ostringstream summary;
    const std::vector<IWIZARDPAGES*>& groups = getpages();
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        if (!groups[i])
            continue;
        // A nonzero getsummary means the group will create its document.
        const bool creates = groups[i]->getsummary(this, summary) != 0;
        if (i == schematicposition)
            schematic = creates;
        else if (i == layoutposition)
            layout = creates;
        else if (i == firmwareposition)
            firmware = creates;
    }
    return QString::fromUtf8(summary.str());
}

QString NewProjectWizard::documentchoices() const
{
    const std::vector<IWIZARDPAGES*>& groups = getpages();
    const auto offered = [&](int position) {
        return position >= 0 && position < static_cast<int>(groups.size()) && groups[position];
    };
    QStringList names;
    if (offered(schematicposition))
        names << tr("a schematic");
    if (offered(layoutposition))
        names << tr("a layout");
    if (offered(firmwareposition))
        names << tr("firmware");
    // All three groups give "a schematic, a layout or firmware"; a flowchart project gives "a
    // schematic or firmware"; none gives "a schematic".
    if (names.isEmpty())
        return tr("a schematic");
    const QString last = names.takeLast();
    return names.isEmpty() ? last : tr("%1 or %2").arg(names.join(QStringLiteral(", ")), last);
}

void NewProjectWizard::finish()
{
    // The path and board are read before done, which sends the showing group its closing step.
    const QString path = start->projectpath();
    const QString board = start->boardproject();
    done(QDialog::Accepted);
    if (board.isEmpty())
        createproject(path);
    else
        copyboard(path, board);
}

void NewProjectWizard::createproject(const QString& path)
{
    // With no document promised, no project is made or saved.
    if (!schematic && !layout && !firmware)
        return;
    VKTPROJECT& project = getproject();
    const std::string file = windowspath(path);
    project.setdocpath(file.c_str());
    project.createdesignproject(schematic, layout, firmware);
    project.save(file.c_str());
}

void NewProjectWizard::copyboard(const QString& path, const QString& board)
{
    const QFileInfo target(QDir::fromNativeSeparators(path));
    const QFileInfo source(QDir::fromNativeSeparators(board));
    // The board's whole folder is copied into the new project's folder.
    copyfolder(source.absolutePath(), target.absolutePath(), BOARDCOPYDEPTH);
    const QString copied = target.absoluteDir().filePath(source.fileName());
    // The copy keeps the board's file name. When that differs from the chosen one, for example
    // "Blinky.vktprj" against "Led.vktprj", any file at the chosen path is removed and the copy
    // renamed to it.
    if (copied != target.absoluteFilePath()) {
        QFile::remove(target.absoluteFilePath());
        QFile::rename(copied, target.absoluteFilePath());
    }
    if (!QFileInfo::exists(target.absoluteFilePath())) {
        errorbox(tr("New Project"),
            tr("Unable to copy the development board '%1' into '%2'.").arg(board, target.absolutePath()));
        return;
    }
    VKTPROJECT& project = getproject();
    const std::string file = windowspath(path);
    project.init();
    // If loading fails, neither the design nor the firmware is opened.
    if (!project.load(file.c_str()))
        return;
    project.opendesign(1);
    project.openfirmware(0);
}
