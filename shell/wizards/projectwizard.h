#pragma once

// The frame of the project wizards: one modal dialog that walks a list of page groups, handing
// each the wizard (IPROJECTWIZARD) so that it can put its page into the page area, name it and
// drive the buttons. A group that a missing module did not offer stays in the list as null, so
// that positions are fixed; the walk passes over it either way. The list is asked anew at every
// show, and closing resets the group that was showing. When the walk runs off the end the
// wizard's own finishing step runs.

#include <QString>

#include <vector>

#include "framework/appln/applndialog.h"
#include "shell/project/iprojectwizard.h"

class QPushButton;
class QVBoxLayout;
class VKTPROJECT;

class ProjectWizard : public APPLNDIALOG, public IPROJECTWIZARD {
    Q_OBJECT

public:
    // kind as getprojectkind answers it.
    ProjectWizard(VKTPROJECT& project, int kind);
    ~ProjectWizard() override;

    IMODULE* queryinterface(unsigned id) override;
    int getprojectkind() override { return kind; }
    HWND getwindowhandle() override { return pagewindow; }
    QLayout* getpagelayout() override;
    void settitle(const QString& title) override;
    void settitle(const char* title) override;
    void setnavigation(bool atfirst, bool atlast) override;

    // Next reads "Finish" (and the walk jumps to the finishing step from the group it leaves) or
    // "Next".
    void setfinish(bool finish);
    // The current group's help id when it is a WizardPage; else 0.
    int GetCurrentHelpID() override;

    const std::vector<IWIZARDPAGES*>& getpages() const { return pages; }
    int getposition() const { return position; }
    bool isfinishing() const { return finishing; }
    QPushButton* backbutton() const { return backBtn; }
    QPushButton* nextbutton() const { return nextBtn; }

public slots:
    void cancel();
    void back();
    void next();

protected:
    // Fills the page list.
    virtual void buildpages() = 0;
    // Runs once the walk has passed the last group.
    virtual void finish() = 0;
    // The walk a step (+1 Next, -1 Back) from the current group.
    void move(int step);
    // Appends a group (null for a module that offered none); its position.
    int addpage(IWIZARDPAGES* group);
    // The group a module's document server offers; null when the module or its group is missing.
    static IWIZARDPAGES* modulepages(const char* module);
    void settitleformat(const QString& format) { titleformat = format; }
    VKTPROJECT& getproject() { return project; }
    QWidget* getpagearea() const { return wizardWidget; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VKTPROJECT& project;
    std::vector<IWIZARDPAGES*> pages; // borrowed from the modules and the wizard; null entries kept
    int position = 0;
    bool finishing = false;
    QString titleformat { QStringLiteral("%1") };
    int kind;
    QWidget* wizardWidget;
    HWND pagewindow = nullptr; // the page area's window in the window layer; null without it
    QVBoxLayout* wizardLayout;
    QPushButton* backBtn;
    QPushButton* nextBtn;
    QPushButton* cancelBtn;
    QPushButton* helpBtn;
};
