/*
 * A naming page for a project's current board, and a wizard that shows it before the layout
 * module's pages. As the name is typed, validate finds why it would be refused and the label under
 * the form shows that reason. Going forward from the page's last page is refused while a reason
 * stands. Finish calls apply, which writes the trimmed name and the local-references flag into the
 * current board and marks the database modified. runnewboardwizard runs the wizard modally on the
 * active frame.
 */
#include "shell/wizards/newboardwizard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/hulvane/cdbcore.h"
#include "shell/project/vktproject.h"

NEWBOARDWIZARD::NEWBOARDWIZARD(CDBCORE& database)
    : cdb(database)
    , name(new QLineEdit)
    , local(new QCheckBox(tr("Part references count on this board alone")))
    , refusal(new QLabel)
{
    setWindowTitle(tr("New Board"));
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    form->addRow(tr("Board &name:"), name);
    form->addRow(QString(), local);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(refusal);
    layout->addStretch();
    addWidget(page);
    // This is connected before the text is set below, so the first setText already fills the
    // refusal label.
    connect(name, &QLineEdit::textChanged, this, [this] { refusal->setText(validate()); });
    name->setMaxLength(255);
    // With three boards in the database this proposes "Board 3"; if another board already has that
    // name, the refusal shows at once.
    name->setText(tr("Board %1").arg(cdb.numboards()));
}

QString NEWBOARDWIZARD::validate()
{
    const QString text = name->text().trimmed();
    if (text.isEmpty())
        return tr("The board needs a name.");
    // The current board is skipped, so its own earlier name never counts against it.
    const BOARD* added = cdb.currentboard();
    for (int i = 0; i < cdb.numboards(); ++i) {
        const BOARD* board = cdb.getboard(i);
        if (board != added
            && text.compare(QString::fromLocal8Bit(board->name.c_str()), Qt::CaseInsensitive) == 0)
            return tr("Another board is called \"%1\".").arg(text);
    }
    return QString();
}

bool NEWBOARDWIZARD::showpage(IPROJECTWIZARD* wizard, int step)
{
    // The name is checked only when moving forward from the page's last page; Back and the reset
    // step 0 always pass.
    if (step > 0 && getindex() == count() - 1) {
        refusal->setText(validate());
        // Returning true tells move that this group still shows a page, so the wizard does not go
        // on.
        if (!refusal->text().isEmpty())
            return true;
    }
    return WizardPage::showpage(wizard, step);
}

void NEWBOARDWIZARD::apply()
{
    BOARD* board = cdb.currentboard();
    // Without a current board nothing is written and the modified flag stays as it was.
    if (!board)
        return;
    // The name is stored in the local 8-bit encoding that validate decodes when comparing.
    board->name = name->text().trimmed().toLocal8Bit().toStdString();
    cdb.setlocalids(board, local->isChecked());
    cdb.setmodified(1);
}

NewBoardWizard::NewBoardWizard(VKTPROJECT& project, CDBCORE& cdb)
    : ProjectWizard(project, PROJECTKIND)
    , naming(new NEWBOARDWIZARD(cdb))
{
    // The page waits hidden in the page area until its group is shown.
    naming->setParent(getpagearea());
    naming->hide();
    settitleformat(tr("New Board"));
}

void NewBoardWizard::buildpages()
{
    addpage(naming);
    // modulepages gives null when the module offers no pages; move skips a null group.
    addpage(modulepages("BRIX"));
}

void NewBoardWizard::finish()
{
    naming->apply();
    done(QDialog::Accepted);
}

int runnewboardwizard(VKTPROJECT& project)
{
    APPLNPROCESS* process = getapplnprocess();
    APPLNFRAME* frame = process ? process->getactiveframe() : nullptr;
    // Without an active frame or a database the wizard is not shown and 0 is returned.
    if (!frame || !project.getcdb())
        return 0;
    NewBoardWizard wizard(project, *project.getcdb());
    return frame->showdialog(&wizard, process) == QDialog::Accepted;
}
