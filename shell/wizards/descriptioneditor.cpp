/*
 * Edits a project's title, description text and keyword list in a dialog, either for the process's
 * open project or for one sample's record. readDescription fills the fields through show, and the
 * OK button's handler calls writeDescription, which stores the fields in the project's XML root
 * through setdescription and sets the project's dirty flag. The sample editor shows its record and
 * overrides writeDescription to do nothing. writesampledescription instead writes a sample's
 * record into the project file inside that sample's archive.
 */
#include "shell/wizards/descriptioneditor.h"

#include <QDir>

#include "framework/appln/applnprocess.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "shell/project/ivktproject.h"
#include "shell/project/projectentries.h"
#include "shell/project/projectmessages.h"
#include "shell/project/vktarchive.h"
#include "ui_ProjectDescriptionEditor.h"

namespace {

// Shared by the open-project and sample paths so both store the same layout: TITLE on the root,
// and TEXT and KEYWORDS on its DESCRIPTION child. It asks for that child with 1, where
// readDescription asks with 0 and then checks for a null element.
void setdescription(
    XML::ELEMENT& root, const QString& title, const QString& description, const QStringList& keywords)
{
    XML::ELEMENT element = root.getchild("DESCRIPTION", 1);
    element.setproperty("TEXT", description);
    element.setstringlist("KEYWORDS", keywords);
    root.setAttribute("TITLE", title);
}

} // namespace

ProjectDescriptionEditor::ProjectDescriptionEditor(QWidget* parent)
    : APPLNDIALOG(parent, HELPID, QByteArray())
    , ui(std::make_unique<Ui::ProjectDescriptionEditor>())
{
    ui->setupUi(this);
    connect(ui->addKeywordBtn, SIGNAL(clicked()), this, SLOT(addKeywordBtnClicked()));
    connect(ui->removeKeywordBtn, SIGNAL(clicked()), this, SLOT(removeKeywordBtnClicked()));
    connect(ui->buttonBox, SIGNAL(clicked(QAbstractButton*)), this,
        SLOT(standardButtonClicked(QAbstractButton*)));
}

ProjectDescriptionEditor::~ProjectDescriptionEditor() = default;

IVKTPROJECT* ProjectDescriptionEditor::project()
{
    APPLNPROCESS* process = getapplnprocess();
    return process ? static_cast<IVKTPROJECT*>(process->getmoduleinterface(nullptr, IID_VKTPROJECT))
                   : nullptr;
}

void ProjectDescriptionEditor::show(
    const QString& title, const QString& description, const QStringList& keywords)
{
    // Both keyword widgets are cleared first because addItems appends: a second read would
    // otherwise list every keyword twice, and half-typed text would stay in the edit.
    ui->keywordsEdit->clear();
    ui->keywordsComboBox->clear();
    ui->descriptionEdit->setText(description);
    ui->keywordsComboBox->addItems(keywords);
    ui->titleEdit->setText(title);
}

void ProjectDescriptionEditor::readDescription()
{
    IVKTPROJECT* owner = project();
    if (!owner) {
        // Without a process or project the dialog still opens, with every field empty.
        show({}, {}, {});
        return;
    }
    XML::ELEMENT& root = owner->getxmlroot();
    QString description;
    QStringList keywords;
    // A project without a DESCRIPTION child leaves description and keywords empty; the title is
    // read from the root either way.
    if (XML::ELEMENT element = root.getchild("DESCRIPTION", 0); !element.isNull()) {
        element.getproperty("TEXT", description);
        element.getstringlist("KEYWORDS", keywords);
    }
    show(root.attribute("TITLE"), description, keywords);
}

void ProjectDescriptionEditor::writeDescription()
{
    IVKTPROJECT* owner = project();
    if (!owner)
        return;
    setdescription(owner->getxmlroot(), titleText(), descriptionText(), keywordList());
    owner->setdirty(1);
}

QString ProjectDescriptionEditor::titleText() const
{
    return ui->titleEdit->text();
}

QString ProjectDescriptionEditor::descriptionText() const
{
    return ui->descriptionEdit->text();
}

QStringList ProjectDescriptionEditor::keywordList() const
{
    QStringList keywords;
    for (int i = 0; i < ui->keywordsComboBox->count(); ++i)
        keywords.append(ui->keywordsComboBox->itemText(i));
    return keywords;
}

void ProjectDescriptionEditor::standardButtonClicked(QAbstractButton* button)
{
    // Any button whose role is not AcceptRole rejects without writing; on accept the description
    // is written before accept() closes the dialog.
    if (ui->buttonBox->buttonRole(button) != QDialogButtonBox::AcceptRole) {
        reject();
        return;
    }
    writeDescription();
    accept();
}

void ProjectDescriptionEditor::addKeywordBtnClicked()
{
    // Empty text is ignored; any other text is added as typed, even if it is already listed, and
    // the edit is cleared for the next keyword.
    if (ui->keywordsEdit->text().isEmpty())
        return;
    ui->keywordsComboBox->addItem(ui->keywordsEdit->text());
    ui->keywordsEdit->clear();
}

void ProjectDescriptionEditor::removeKeywordBtnClicked()
{
    // currentIndex() is -1 when the list is empty, so the button then does nothing.
    if (ui->keywordsComboBox->currentIndex() >= 0)
        ui->keywordsComboBox->removeItem(ui->keywordsComboBox->currentIndex());
}

SampleProjectDescriptionEditor::SampleProjectDescriptionEditor(QWidget* parent, const SampleInfo& sample)
    : ProjectDescriptionEditor(parent)
    , info(sample)
{
}

void SampleProjectDescriptionEditor::readDescription()
{
    show(info.title, info.description, info.keywords);
}

bool writesampledescription(const SampleInfo& sample)
{
    // The same native, local-8-bit path is used for both load and save, so the file read is the
    // file rewritten.
    const QByteArray path = QDir::toNativeSeparators(sample.path).toLocal8Bit();
    VKTARCHIVE archive;
    // Every entry is in memory before the file is written over.
    if (!archive.beginload(path.constData(), 0) || !archive.endload())
        return false;
    XML::DOCUMENT document("ROOT");
    if (!document.load(archive, project_filename, nullptr))
        return false;
    XML::ELEMENT root = document.documentElement();
    setdescription(root, sample.title, sample.description, sample.keywords);
    std::string refusal;
    // The check runs before beginsave, so a refused description reports its reason from refusal
    // and leaves the archive on disk as it was.
    if (document.writabletext(&refusal).isEmpty()) {
        showmessage(MSG_UNWRITABLEDESCRIPTION, QDir::toNativeSeparators(sample.path).toUtf8().constData(),
            project_filename, refusal.c_str());
        return false;
    }
    // Each step runs only if the one before it succeeded, and the first false is returned.
    return archive.beginsave(path.constData()) && document.save(archive, project_filename, nullptr)
        && archive.endsave();
}
