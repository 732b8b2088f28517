/*
 * The New Project wizard's start page and summary page. The start page reads the installed
 * development boards once, filters them by family, and builds the project file path from the name
 * and folder. Before moving forward it checks those choices and asks before anything would be
 * replaced. The owning NewProjectWizard is recorded in showpage; until then resetpages falls back
 * to the current directory. The summary page fills in from the wizard's collectsummary on each
 * forward show. It refuses Finish while no document, or firmware without a schematic, would be
 * made, and its check boxes cannot be changed by the user.
 */
#include "shell/wizards/newprojectpages.h"

#include <QCompleter>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpressionValidator>

#include <initializer_list>

#include "platform/win/pathboundary.h"
#include "shell/wizards/newprojectwizard.h"
#include "shell/wizards/wizardboxes.h"
#include "ui_NewProjectEndPages.h"
#include "ui_NewProjectStartPages.h"

namespace {

// The default name already carries the extension, so projectpath adds nothing to it.
const QString newprojectname = QStringLiteral("New Project.vktprj");
const QString projectextension = QStringLiteral(".vktprj");

// The folder a folder selector starts in for the text: the text itself when it is a folder, else
// the folder that holds it; "" when that does not exist.
QString startfolder(const QString& text)
{
    const QString path = QDir::fromNativeSeparators(text);
    // For a path naming a folder, absoluteDir is its parent. So for "C:/a/b", where only "C:/a"
    // exists, the check passes and "C:/a" is returned.
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
        return QString();
    return QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
}

} // namespace

NewProjectStartPages::NewProjectStartPages(QWidget* parent, const QString& folder)
    : WizardPage(parent)
    , ui(std::make_unique<Ui::NewProjectStartPages>())
    , boardfolder(folder)
{
    ui->setupUi(this);
    hide();
    ui->nameLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\\\/:\\*\\?\"<>|]+")), this));
    // The folder is a path of this system: its separator is allowed, the other characters no file
    // name takes are not.
    ui->pathLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\*\\?\"<>|]+")), this));
    // The model lists folders only, without "." and "..", so the completer proposes folders and
    // never files.
    auto* folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setRootPath(QString());
    auto* completer = new QCompleter(folders, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    ui->pathLineEdit->setCompleter(completer);

    connect(ui->pathBrowseBtn, SIGNAL(clicked()), this, SLOT(browseToFolder()));
    connect(ui->devBoardRadioBtn, SIGNAL(toggled(bool)), this, SLOT(setProjectType()));
    connect(ui->microFamilyComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(updateDevBoardList()));
    connect(ui->devBoardsListWidget, SIGNAL(currentRowChanged(int)), this, SLOT(showDetails()));

    // The boards are read only here; boards installed later show after the page is made again.
    boards.scan(boardfolder);
    ui->devBoardDescriptionTextEdit->clear();
    {
        // Filling the combo is silenced so updateDevBoardList runs once, below, not once per item.
        const QSignalBlocker blocked(ui->microFamilyComboBox);
        ui->microFamilyComboBox->clear();
        ui->microFamilyComboBox->addItem(tr("[All]"));
        ui->microFamilyComboBox->addItems(boards.families());
        ui->microFamilyComboBox->setCurrentIndex(0);
    }
    updateDevBoardList();
    shownoboards();
    ui->blankRadioBtn->setToolTip(tr("A project without any document is not made here: choose New Project "
                                     "and pick its documents on the pages that follow."));
}

NewProjectStartPages::~NewProjectStartPages() = default;

void NewProjectStartPages::shownoboards()
{
    // The family filter, list and details are hidden when no board was found, and the explanatory
    // label takes their place.
    const bool none = boards.getboards().empty();
    for (QWidget* listing : std::initializer_list<QWidget*> { ui->microFamilyLabel, ui->microFamilyComboBox,
             ui->devBoardLabel, ui->devBoardsListWidget, ui->detailsLabel, ui->devBoardDescriptionTextEdit })
        listing->setVisible(!none);
    ui->noBoardsLabel->setVisible(none);
    ui->noBoardsLabel->setText(
        tr("No development boards are installed. A board is a ready-made project in a "
           "folder of its own in '%1'; boards come with the firmware tools. Choose New "
           "Project to start without one.")
            .arg(QDir::toNativeSeparators(boardfolder)));
}

bool NewProjectStartPages::isfromboard() const
{
    return ui->devBoardRadioBtn->isChecked();
}

QString NewProjectStartPages::projectpath() const
{
    const QString name = ui->nameLineEdit->text();
    // From a board, name "Blinky.v2.vktprj" and folder "/work" give
    // "/work/Blinky/Blinky.v2.vktprj". Otherwise name "Blinky" gives "/work/Blinky.vktprj", with
    // separators then made native.
    QString path = ui->pathLineEdit->text() + QLatin1Char('/');
    if (isfromboard())
        path += name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('/');
    path = QDir::toNativeSeparators(QDir::cleanPath(path + name));
    // The extension test ignores case, so a name ending ".VKTPRJ" is left as typed.
    if (!path.endsWith(projectextension, Qt::CaseInsensitive))
        path += projectextension;
    return path;
}

QString NewProjectStartPages::boardproject() const
{
    return isfromboard() ? QDir::toNativeSeparators(selectedboard().projectpath) : QString();
}

DEVBOARD NewProjectStartPages::selectedboard() const
{
    const int row = ui->devBoardsListWidget->currentRow();
    const std::vector<DEVBOARD>& records = boards.getboards();
    int position = row;
    // Index 0 is "[All]", where a list row is the record's own position. Under a family, row r
    // maps through that family's positions, so row 1 of a family at positions 2 and 5 gives record
    // 5.
    if (ui->microFamilyComboBox->currentIndex() > 0) {
        const QList<int> positions = boards.positionsof(ui->microFamilyComboBox->currentText());
        position = row >= 0 && row < positions.size() ? positions[row] : -1;
    }
    // Any row outside the records, including -1 for no selection, gives an empty record, whose
    // empty projectpath the callers test.
    return position >= 0 && position < static_cast<int>(records.size()) ? records[position] : DEVBOARD {};
}

void NewProjectStartPages::resetpages(IPROJECTWIZARD* owner)
{
    WizardPage::resetpages(owner);
    ui->newRadioBtn->setChecked(true);
    ui->nameLineEdit->setText(newprojectname);
    // Before the first showpage no wizard is known yet, so the proposed folder is the process's
    // current directory.
    const QString folder = wizard ? wizard->getdefaultfolder() : QDir::currentPath();
    ui->pathLineEdit->setText(QDir::toNativeSeparators(folder));
    // Kind 1, which NewProjectWizard gives the flowchart command, cannot start from a board, so
    // the choice is hidden.
    ui->projectTypeGroupBox->setVisible(!(wizard && wizard->getprojectkind() == 1));
}

void NewProjectStartPages::setProjectType()
{
    const bool fromboard = isfromboard();
    ui->projTypeStackedWidget->setCurrentWidget(fromboard ? ui->page : ui->page_2);
    // From a board, Next becomes Finish. With finishing set, move jumps past the module groups
    // straight to finish once this page is left forward.
    if (wizard)
        wizard->setfinish(fromboard);
    if (fromboard)
        showDetails();
    else
        ui->nameLineEdit->setText(newprojectname);
}

void NewProjectStartPages::browseToFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Save in folder"), startfolder(ui->pathLineEdit->text()), QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        ui->pathLineEdit->setText(QDir::toNativeSeparators(chosen));
}

void NewProjectStartPages::updateDevBoardList()
{
    ui->devBoardsListWidget->clear();
    const std::vector<DEVBOARD>& records = boards.getboards();
    if (ui->microFamilyComboBox->currentIndex() > 0) {
        for (int position : boards.positionsof(ui->microFamilyComboBox->currentText()))
            if (position >= 0 && position < static_cast<int>(records.size()))
                ui->devBoardsListWidget->addItem(records[position].title);
    } else {
        for (const DEVBOARD& board : records)
            ui->devBoardsListWidget->addItem(board.title);
    }
    // Selecting row 0 emits currentRowChanged, so the details and the name follow the first board
    // of the filter.
    if (ui->devBoardsListWidget->count() > 0)
        ui->devBoardsListWidget->setCurrentRow(0);
}

void NewProjectStartPages::showDetails()
{
    QTextEdit* details = ui->devBoardDescriptionTextEdit;
    details->clear();
    if (ui->devBoardsListWidget->currentRow() < 0)
        return;
    const DEVBOARD board = selectedboard();
    // An empty path means selectedboard found no record for the row.
    if (board.projectpath.isEmpty()) {
        qDebug() << "Selected devboard info not found!";
        return;
    }
    // Each board field is HTML-escaped so its text is shown as written, not read as markup.
    details->append(QStringLiteral("<b style='font-size: large;'>%1</b>\n").arg(board.title.toHtmlEscaped()));
    details->append(QStringLiteral("%1<br>\n").arg(board.description.toHtmlEscaped()));
    details->append(QStringLiteral("<br><b>Controller</b>\n"));
    details->append(QStringLiteral("&nbsp;&nbsp;<b>Family</b>: %1\n").arg(board.family.toHtmlEscaped()));
    details->append(QStringLiteral("&nbsp;&nbsp;<b>Device</b>: %1\n").arg(board.device.toHtmlEscaped()));
    details->append(QStringLiteral("&nbsp;&nbsp;<b>Compiler</b>: %1\n").arg(board.compiler.toHtmlEscaped()));
    // Selecting a board overwrites any name the user typed with the board's project file name.
    ui->nameLineEdit->setText(QFileInfo(board.projectpath).fileName());
}

bool NewProjectStartPages::checkleaving()
{
    // The checks run in order, and the first failing one keeps the page: board, name, folder, then
    // whether a project or board folder would be replaced.
    if (isfromboard() && boardproject().isEmpty()) {
        informationbox(tr("No Development Board"),
            boards.getboards().empty()
                ? tr("No development boards are installed in '%1'. Choose New Project to start without one.")
                      .arg(QDir::toNativeSeparators(boardfolder))
                : tr("Choose the development board the project starts from."));
        return false;
    }
    if (ui->nameLineEdit->text().isEmpty()) {
        warningbox(tr("No Project Name"), tr("You must give a project name"));
        return false;
    }
    // The folder must already exist; this page creates none.
    if (!QFileInfo(QDir::fromNativeSeparators(ui->pathLineEdit->text())).isDir()) {
        warningbox(tr("Path Does Not Exist"), tr("You can use the Browse button to create folders"));
        return false;
    }
    const QFileInfo project(QDir::fromNativeSeparators(projectpath()));
    // The project's save replaces a file of the name in any case of its letters.
    const std::string existing
        = findexistingpath(towindowspath(project.absoluteFilePath().toLocal8Bit().toStdString()).c_str());
    if (!existing.empty() && !replacebox(tr("Project Already Exists"), tr("Replace existing project?")))
        return false;
    // From a board the project goes into a subfolder named after the project, and the board's
    // files are copied into it, so an existing subfolder may lose files.
    if (isfromboard() && project.absoluteDir().exists()
        && !replacebox(tr("Directory Already Exists"),
            tr("Files in directory may be overwritten by source file copying, continue?")))
        return false;
    return true;
}

bool NewProjectStartPages::showpage(IPROJECTWIZARD* owner, int step)
{
    // The wizard is kept only when the owner is a NewProjectWizard; any other owner leaves it
    // null.
    if (owner)
        wizard = dynamic_cast<NewProjectWizard*>(owner);
    // A check the user cancelled keeps this page as it shows.
    if (step > 0 && getindex() == count() - 1 && !checkleaving())
        return true;
    return WizardPage::showpage(owner, step);
}

NewProjectEndPages::NewProjectEndPages(QWidget* parent)
    : WizardPage(parent)
    , ui(std::make_unique<Ui::NewProjectEndPages>())
{
    ui->setupUi(this);
    hide();
    // Each box is wired to clicked, which undoes the user's change.
    for (QCheckBox* box : { ui->schematicCheckBox, ui->layoutCheckBox, ui->firmwareCheckBox })
        connect(box, SIGNAL(clicked(bool)), this, SLOT(clicked(bool)));
}

NewProjectEndPages::~NewProjectEndPages() = default;

void NewProjectEndPages::clicked(bool checked)
{
    // clicked carries the new state, so setting its opposite puts the box back.
    if (auto* box = qobject_cast<QCheckBox*>(sender()))
        box->setChecked(!checked);
}

void NewProjectEndPages::clear()
{
    ui->nameAndLocationLabel->clear();
    ui->detailsTextEdit->clear();
    for (QCheckBox* box : { ui->schematicCheckBox, ui->layoutCheckBox, ui->firmwareCheckBox })
        box->setChecked(false);
}

void NewProjectEndPages::resetpages(IPROJECTWIZARD* owner)
{
    WizardPage::resetpages(owner);
    ui->nameAndLocationLabel->clear();
}

bool NewProjectEndPages::showpage(IPROJECTWIZARD* owner, int step)
{
    // The base page moves first; what it returns decides whether the summary is filled or Finish
    // is checked.
    const bool shown = WizardPage::showpage(owner, step);
    auto* wizard = dynamic_cast<NewProjectWizard*>(owner);
    if (!wizard)
        return shown;
    // Step 0 is the reset sent to every group when the wizard is shown or closed, so the summary
    // is emptied then.
    if (step == 0) {
        clear();
        return shown;
    }
    if (shown) {
        ui->nameAndLocationLabel->setText(tr("Saving As:  %1").arg(wizard->projectpath()));
        // collectsummary sets the wizard's will-create flags, so it must run before the check
        // boxes read them.
        ui->detailsTextEdit->setPlainText(wizard->collectsummary());
        ui->schematicCheckBox->setChecked(wizard->willcreateschematic());
        ui->layoutCheckBox->setChecked(wizard->willcreatelayout());
        ui->firmwareCheckBox->setChecked(wizard->willcreatefirmware());
        return true;
    }
    // Leaving backward needs no check.
    if (step <= 0)
        return shown;
    // Leaving forward from the summary is Finish, so the choices are checked here.
    const bool schematic = ui->schematicCheckBox->isChecked();
    const bool firmware = ui->firmwareCheckBox->isChecked();
    // Finish would close the wizard having made nothing.
    if (!schematic && !ui->layoutCheckBox->isChecked() && !firmware)
        return refusefinish(owner, step,
            tr("The project would hold no document: it needs %1. Please step back to add one.")
                .arg(wizard->documentchoices()));
    // A schematic alone, or a schematic with firmware, passes; firmware alone is refused.
    if (!schematic && firmware)
        return refusefinish(
            owner, step, tr("You need a schematic for a firmware project. Please step back to add one."));
    return shown;
}

bool NewProjectEndPages::refusefinish(IPROJECTWIZARD* wizard, int step, const QString& why)
{
    // With step 1, the index drops by 2 before the page is shown again with the same step.
    // Returning true stops move short of finish.
    setindex(getindex() - 2 * step);
    WizardPage::showpage(wizard, step);
    informationbox(tr("Project not configured correctly."), why);
    return true;
}
