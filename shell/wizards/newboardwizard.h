#pragma once

// The New Board wizard of a multi-board project: the naming page of the board the project has
// just added (and made current), then the layout module's pages. The page says whether the part
// references count on that board alone; a name must be given and must not be another board's.
// Finish names the board; Cancel leaves it as it was, for the project to take away again.
// Callers: the project's createboard through its newboardwizard hook, set by the process.

#include "shell/wizards/projectwizard.h"
#include "shell/wizards/wizardpage.h"

class CDBCORE;
class QCheckBox;
class QLabel;
class QLineEdit;

// The naming page.
class NEWBOARDWIZARD : public WizardPage {
public:
    explicit NEWBOARDWIZARD(CDBCORE& cdb);

    // Leaving the page forward is refused while the name is.
    bool showpage(IPROJECTWIZARD* wizard, int step) override;
    int gethelpid() const override { return 0; }
    // The name and the count go into the current board.
    void apply();

    QLineEdit* nameedit() const { return name; }
    QCheckBox* localbox() const { return local; }
    QLabel* refusallabel() const { return refusal; }

private:
    // Why the name is refused; "" when it is not.
    QString validate();

    CDBCORE& cdb;
    QLineEdit* name;
    QCheckBox* local;
    QLabel* refusal;
};

class NewBoardWizard : public ProjectWizard {
    Q_OBJECT

public:
    static constexpr int PROJECTKIND = 2;

    NewBoardWizard(VKTPROJECT& project, CDBCORE& cdb);

    int GetCurrentHelpID() override { return 11; }
    NEWBOARDWIZARD* namingpage() const { return naming; }

protected:
    // The naming page, then the layout module's group (null when it offers none).
    void buildpages() override;
    void finish() override;

private:
    NEWBOARDWIZARD* naming;
};

// Runs the wizard modal on the active frame for the project's new board; 1 when it was accepted.
int runnewboardwizard(VKTPROJECT& project);
