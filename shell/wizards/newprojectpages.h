#pragma once

// The New Project wizard's own page groups: the start pages (the project's name and folder, and
// whether it starts empty or from a development board) and the summary pages (what the modules'
// groups will create).

#include <memory>

#include "shell/wizards/devboards.h"
#include "shell/wizards/wizardpage.h"

namespace Ui {
class NewProjectStartPages;
class NewProjectEndPages;
} // namespace Ui

class NewProjectWizard;

class NewProjectStartPages : public WizardPage {
    Q_OBJECT

public:
    // The boards below boardfolder (POSIX) are read at once.
    NewProjectStartPages(QWidget* parent, const QString& boardfolder);
    ~NewProjectStartPages() override;

    // Leaving the page forward checks the name and folder first; a check the user cancels keeps
    // the page.
    bool showpage(IPROJECTWIZARD* wizard, int step) override;
    int gethelpid() const override { return 9; }
    void resetpages(IPROJECTWIZARD* wizard) override;

    // The project file (POSIX) the name and folder give: from a development board inside a new
    // folder of the name's part before its first dot; always ending in ".vktprj".
    QString projectpath() const;
    // The chosen board's project file (POSIX) when "From Development Board" is checked; else "".
    QString boardproject() const;
    // The board of the selected row; an empty record for none.
    DEVBOARD selectedboard() const;
    const DEVBOARDLIST& getboards() const { return boards; }
    Ui::NewProjectStartPages& form() const { return *ui; }

public slots:
    void browseToFolder();
    void setProjectType();
    void updateDevBoardList();
    void showDetails();

private:
    // Whether the project may be made where the page says, asking the user where a file or
    // folder would be replaced.
    bool checkleaving();
    bool isfromboard() const;
    // Without boards the board route says so where the list would be.
    void shownoboards();

    std::unique_ptr<Ui::NewProjectStartPages> ui;
    NewProjectWizard* wizard = nullptr;
    QString boardfolder; // POSIX
    DEVBOARDLIST boards;
};

class NewProjectEndPages : public WizardPage {
    Q_OBJECT

public:
    explicit NewProjectEndPages(QWidget* parent);
    ~NewProjectEndPages() override;

    // Shown, the page lists what the groups will create; Finish is refused, naming what is
    // missing, while the project would hold no document or firmware without a schematic.
    bool showpage(IPROJECTWIZARD* wizard, int step) override;
    int gethelpid() const override { return 13; }
    void resetpages(IPROJECTWIZARD* wizard) override;
    Ui::NewProjectEndPages& form() const { return *ui; }

public slots:
    // The check boxes show what will be made; the user cannot change them.
    void clicked(bool checked);

private:
    void clear();
    // Keeps the page after Finish (step), telling why.
    bool refusefinish(IPROJECTWIZARD* wizard, int step, const QString& why);

    std::unique_ptr<Ui::NewProjectEndPages> ui;
};
