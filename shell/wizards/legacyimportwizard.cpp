/*
 * Collects up to three legacy files, a target folder and a project name in a dialog, then imports
 * the files into the given VKTPROJECT and saves it. Browse buttons go through ask and takepick,
 * and typed paths through fileNameEdited. Both send a schematic to takeschematic and other files
 * to siblings, which fill rows from files in the same folder. next runs validate, closes the
 * dialog, imports each non-empty row through importrow, and saves only when at least one import
 * returned 1. lastfolder is shared by every file selector as its starting folder.
 */
#include "shell/wizards/legacyimportwizard.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

#include "core/containers/proplist.h"
#include "framework/appln/applnprocess.h"
#include "platform/win/pathboundary.h"
#include "shell/main/vktcommandids.h"
#include "shell/project/ilegacyinfo.h"
#include "shell/project/vktproject.h"
#include "shell/wizards/wizardboxes.h"
#include "ui_LegacyImportWizard.h"

namespace {

const QString projectextension = QStringLiteral(".vktprj");

std::string windowspath(const QString& path)
{
    return towindowspath(QDir::fromNativeSeparators(path).toLocal8Bit().toStdString());
}

QString posix(const QString& text)
{
    return QDir::fromNativeSeparators(text);
}

// Whether the text names a file that exists (not a folder).
bool isfile(const QString& text)
{
    return QFileInfo(posix(text)).isFile();
}

// A completer over the folders (and the files of the pattern) of the file system.
QCompleter* filecompleter(QObject* owner, const QString& pattern)
{
    // The model and the completer are parented to owner, which frees them with the dialog. Without
    // a pattern only folders are offered; with one, setNameFilterDisables(false) hides files that
    // do not match instead of showing them disabled. The empty root path starts the model at the
    // top of the file system.
    auto* model = new QFileSystemModel(owner);
    model->setFilter(pattern.isEmpty() ? QDir::AllDirs | QDir::NoDotAndDotDot
                                       : QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    if (!pattern.isEmpty()) {
        model->setNameFilters({ pattern });
        model->setNameFilterDisables(false);
    }
    model->setRootPath(QString());
    return new QCompleter(model, owner);
}

} // namespace

LegacyImportWizard::LegacyImportWizard(VKTPROJECT& owner)
    : APPLNDIALOG(nullptr, HELPID, QByteArray())
    , ui(std::make_unique<Ui::LegacyImportWizard>())
    , project(owner)
{
    ui->setupUi(this);
    ui->pathLineEdit->setCompleter(filecompleter(this, QString()));
    ui->schematicLineEdit->setCompleter(filecompleter(this, QStringLiteral("*.dsn")));
    ui->layoutLineEdit->setCompleter(filecompleter(this, QStringLiteral("*.lyt")));
    ui->firmwareLineEdit->setCompleter(filecompleter(this, QStringLiteral("*.zmvp")));
    connect(ui->cancelBtn, SIGNAL(clicked()), this, SLOT(cancel()));
    connect(ui->nextBtn, SIGNAL(clicked()), this, SLOT(next()));
    for (QPushButton* button :
        { ui->schematicBrowseBtn, ui->layoutBrowseBtn, ui->firmwareBrowseBtn, ui->pathBrowseBtn })
        connect(button, SIGNAL(clicked()), this, SLOT(fileBrowse()));
    for (QLineEdit* edit :
        { ui->pathLineEdit, ui->schematicLineEdit, ui->layoutLineEdit, ui->firmwareLineEdit })
        connect(edit, SIGNAL(editingFinished()), this, SLOT(fileNameEdited()));
    for (QPushButton* button : { ui->clearSchematicBtn, ui->clearLayoutBtn, ui->clearFirmwareBtn })
        connect(button, SIGNAL(clicked()), this, SLOT(clearImportName()));
}

LegacyImportWizard::~LegacyImportWizard() = default;

void LegacyImportWizard::setDefaultFolder(const QString& folder)
{
    lastfolder = folder;
    ui->pathLineEdit->setText(QDir::toNativeSeparators(folder));
}

void LegacyImportWizard::cancel()
{
    close();
}

void LegacyImportWizard::clearImportName()
{
    // The clear buttons share this slot and are told apart by object name; any other sender, or
    // none, changes nothing.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("clearSchematicBtn"))
        ui->schematicLineEdit->clear();
    else if (name == QLatin1String("clearLayoutBtn"))
        ui->layoutLineEdit->clear();
    else if (name == QLatin1String("clearFirmwareBtn"))
        ui->firmwareLineEdit->clear();
}

QString LegacyImportWizard::ask(const QString& caption, const QString& current, const QString& filter)
{
    QString start = lastfolder;
    const QFileInfo typed(posix(current));
    // A typed path whose folder exists overrides lastfolder. For C:\work\a.dsn the selector starts
    // in C:\work; for a typed folder it starts in that folder itself.
    if (!current.isEmpty() && typed.absoluteDir().exists())
        start = typed.isDir() ? typed.absoluteFilePath() : typed.absolutePath();
    const QString answer = filter.isEmpty()
        ? QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly)
        : QFileDialog::getOpenFileName(this, caption, start, filter);
    if (!answer.isEmpty())
        lastfolder = QFileInfo(answer).absolutePath();
    return answer;
}

void LegacyImportWizard::fileBrowse()
{
    QObject* button = sender();
    QString answer;
    if (button == ui->pathBrowseBtn)
        answer = ask(tr("Save in folder"), ui->pathLineEdit->text(), QString());
    else if (button == ui->schematicBrowseBtn)
        answer
            = ask(tr("Legacy TAVI Schematic"), ui->schematicLineEdit->text(), tr("Schematic (*.dsn *.DSN)"));
    else if (button == ui->layoutBrowseBtn)
        answer = ask(tr("Legacy BRIX Layout"), ui->layoutLineEdit->text(), tr("Layout (*.lyt *.LYT)"));
    else if (button == ui->firmwareBrowseBtn)
        answer = ask(
            tr("Legacy Firmware Project"), ui->firmwareLineEdit->text(), tr("Firmware (*.zmvp *.ZMVP)"));
    // A sender that matches no button leaves the answer empty, which takepick ignores.
    takepick(button, answer);
}

void LegacyImportWizard::takepick(QObject* button, const QString& answer)
{
    if (answer.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(answer);
    if (button == ui->pathBrowseBtn) {
        ui->pathLineEdit->setText(shown);
    } else if (button == ui->schematicBrowseBtn) {
        ui->schematicLineEdit->setText(shown);
        takeschematic(answer);
    } else if (button == ui->layoutBrowseBtn) {
        // A layout pick names the project only when the name is empty, while a schematic pick
        // always renames the project and resets the folder row through takeschematic.
        ui->layoutLineEdit->setText(shown);
        siblings(answer);
        if (ui->nameLineEdit->text().isEmpty())
            ui->nameLineEdit->setText(projectname(answer));
    } else if (button == ui->firmwareBrowseBtn) {
        ui->firmwareLineEdit->setText(shown);
        siblings(answer);
    }
}

void LegacyImportWizard::takeschematic(const QString& path)
{
    // The linked layout is set first. siblings then runs with a .dsn, which searches the layout
    // row even when it is filled. A .lyt beside the schematic that carries its stem, or the only
    // .lyt there, therefore replaces the linked one.
    linkedlayout(path);
    siblings(path);
    ui->pathLineEdit->setText(QDir::toNativeSeparators(QFileInfo(posix(path)).absolutePath()));
    ui->nameLineEdit->setText(projectname(path));
}

void LegacyImportWizard::fileNameEdited()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit || edit->text().isEmpty())
        return;
    // A typed layout or firmware path only fills sibling rows and, unlike a Browse pick, never
    // names the project; the path row is only reformatted.
    if (edit == ui->schematicLineEdit)
        takeschematic(edit->text());
    else if (edit != ui->pathLineEdit)
        siblings(edit->text());
    // Separators are made native only after the handlers above have read the text.
    edit->setText(QDir::toNativeSeparators(edit->text()));
}

QString LegacyImportWizard::projectname(const QString& path)
{
    const QFileInfo file(posix(path));
    // Example: board.rev2.dsn gives board.vktprj.
    return file.fileName().section(QLatin1Char('.'), 0, 0) + projectextension;
}

void LegacyImportWizard::linkedlayout(const QString& schematic)
{
    APPLNPROCESS* process = getapplnprocess();
    auto* info
        = process ? static_cast<ILEGACYINFO*>(process->getmoduleinterface("TAVI", IID_LEGACYINFO)) : nullptr;
    if (!info)
        return;
    PROPLIST properties(0, 1);
    const std::string path = windowspath(schematic);
    if (!info->readlegacystyles(path.c_str(), properties))
        return;
    // A design that names no LYTFILE leaves the layout row as it was, as do a missing module and a
    // failed read.
    const char* linked = properties["LYTFILE"];
    if (!linked)
        return;
    // The linked name is resolved against the schematic's folder and cleaned. One that becomes
    // ../lyt/a.lyt beside /p/s/a.dsn gives /p/lyt/a.lyt, and an absolute one is kept as it is.
    const QDir folder = QFileInfo(posix(schematic)).absoluteDir();
    // The design keeps the name in its own (Windows) form.
    const QString layout
        = QDir::cleanPath(folder.absoluteFilePath(QString::fromLocal8Bit(toposixpath(linked).c_str())));
    ui->layoutLineEdit->setText(QDir::toNativeSeparators(layout));
}

void LegacyImportWizard::findsibling(
    QLineEdit* row, const QString& folder, const QString& pattern, const QString& preferred)
{
    // The pattern is matched ignoring case, since no CaseSensitive flag is given, and files are
    // listed by name; preferred is also compared in any case. With a.lyt and b.lyt and preferred
    // c.lyt the row is left alone; with only b.lyt, b.lyt is taken.
    const QStringList files = QDir(folder).entryList({ pattern }, QDir::Files, QDir::Name);
    const QDir where(folder);
    for (const QString& file : files) {
        if (file.compare(preferred, Qt::CaseInsensitive) == 0) {
            row->setText(QDir::toNativeSeparators(where.absoluteFilePath(file)));
            return;
        }
    }
    if (files.size() == 1)
        row->setText(QDir::toNativeSeparators(where.absoluteFilePath(files.front())));
}

void LegacyImportWizard::siblings(const QString& picked)
{
    const QFileInfo file(posix(picked));
    // Only an existing file is examined, so a typed path that names nothing fills no rows.
    if (!file.isFile())
        return;
    const QString suffix = file.suffix().toLower();
    const QString stem = file.fileName().section(QLatin1Char('.'), 0, 0);
    const QString folder = file.absolutePath();
    // The picked file's own kind is never searched. The schematic row is filled only when empty,
    // while a .dsn pick refreshes the layout and firmware rows even when they are filled. stem is
    // the name up to its first dot, so a.b.dsn prefers a.lyt.
    if (suffix != QLatin1String("dsn") && ui->schematicLineEdit->text().isEmpty())
        findsibling(ui->schematicLineEdit, folder, QStringLiteral("*.dsn"), stem + QStringLiteral(".dsn"));
    if (suffix != QLatin1String("lyt")
        && (ui->layoutLineEdit->text().isEmpty() || suffix == QLatin1String("dsn")))
        findsibling(ui->layoutLineEdit, folder, QStringLiteral("*.lyt"), stem + QStringLiteral(".lyt"));
    if (suffix != QLatin1String("zmvp")
        && (ui->firmwareLineEdit->text().isEmpty() || suffix == QLatin1String("dsn")))
        findsibling(ui->firmwareLineEdit, folder, QStringLiteral("*.zmvp"), stem + QStringLiteral(".zmvp"));
}

bool LegacyImportWizard::validate()
{
    if (ui->nameLineEdit->text().isEmpty()) {
        warningbox(tr("No Project Name"), tr("You must give a project name"));
        return false;
    }
    // The extension is added in the field itself, so next builds the file name with it.
    if (!ui->nameLineEdit->text().endsWith(projectextension, Qt::CaseInsensitive))
        ui->nameLineEdit->setText(ui->nameLineEdit->text() + projectextension);
    if (ui->pathLineEdit->text().isEmpty()) {
        warningbox(tr("No Project Folder"), tr("You must set a project folder"));
        return false;
    }
    if (!QFileInfo(posix(ui->pathLineEdit->text())).isDir()) {
        warningbox(tr("Invalid Project Folder"), tr("You must select an existing folder"));
        return false;
    }
    const QString file = QDir::cleanPath(
        posix(ui->pathLineEdit->text()) + QLatin1Char('/') + posix(ui->nameLineEdit->text()));
    // The project's save replaces a file of the name in any case of its letters.
    if (!findexistingpath(windowspath(file).c_str()).empty()
        && !replacebox(tr("Project Already Exists"), tr("Replace existing project?")))
        return false;
    const QString schematic = ui->schematicLineEdit->text();
    const QString layout = ui->layoutLineEdit->text();
    const QString firmware = ui->firmwareLineEdit->text();
    if (schematic.isEmpty() && layout.isEmpty() && firmware.isEmpty()) {
        informationbox(tr("No Legacy Files"), tr("No legacy files selected, please select one to import"));
        return false;
    }
    // Firmware alone is refused; it can only be imported together with a schematic.
    if (!firmware.isEmpty() && schematic.isEmpty()) {
        informationbox(tr("Project not configured correctly."),
            tr("You need a schematic for a firmware project. Please select a schematic file to import."));
        return false;
    }
    // rows holds references to the three locals above, which outlive the loop.
    const struct {
        const QString& path;
        QString caption;
        QString text;
    } rows[] = {
        { schematic, tr("Invalid Schematic file name"), tr("Selected schematic does not exist") },
        { layout, tr("Invalid Layout file name"), tr("Selected layout does not exist") },
        { firmware, tr("Invalid Firmware file name"), tr("Selected firmware does not exist") },
    };
    for (const auto& row : rows) {
        if (!row.path.isEmpty() && !isfile(row.path)) {
            warningbox(row.caption, row.text);
            return false;
        }
    }
    return true;
}

bool LegacyImportWizard::importrow(
    const QString& path, const char* module, int (VKTPROJECT::*import)(const char*))
{
    if (path.isEmpty())
        return false;
    APPLNPROCESS* process = getapplnprocess();
    // The module's interface is queried only to check that it is there; without it the module is
    // reported and the row counts as not imported.
    if (!process || !process->getmoduleinterface(module, 0)) {
        reportmissingmodule(module);
        return false;
    }
    process->loadmodulewindow(module, 0, 3);
    // Only a return of exactly 1 counts as imported.
    return (project.*import)(windowspath(path).c_str()) == 1;
}

void LegacyImportWizard::next()
{
    if (!validate())
        return;
    // Built after validate, so the name carries any .vktprj that validate added, and before done()
    // closes the dialog.
    const QString file = QDir::cleanPath(
        posix(ui->pathLineEdit->text()) + QLatin1Char('/') + posix(ui->nameLineEdit->text()));
    done(QDialog::Accepted);
    project.init();
    // Each row is imported in its own statement, so a failure in one does not skip the others.
    const bool schematic = importrow(ui->schematicLineEdit->text(), "TAVI", &VKTPROJECT::importdesign);
    const bool layout = importrow(ui->layoutLineEdit->text(), "BRIX", &VKTPROJECT::importlayout);
    const bool firmware = importrow(ui->firmwareLineEdit->text(), "ZMVSTUDIO", &VKTPROJECT::importfirmware);
    // Saving a project that holds nothing would replace the file of that name with an empty one.
    if (!schematic && !layout && !firmware) {
        warningbox(tr("Import Legacy Project"), tr("Nothing could be imported, so no project was saved."));
        return;
    }
    // The document path is set, and the save command issued, only when at least one import
    // succeeded.
    project.setdocpath(windowspath(file).c_str());
    if (APPLNPROCESS* process = getapplnprocess())
        process->docommand(CMD_SAVEPROJECT);
}
