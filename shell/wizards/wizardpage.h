#pragma once

// A page group of the main program's own: the pages of a stacked widget, shown one after another
// in the wizard's page area. The group's widget enters the page area when its first page shows
// and leaves it when a step goes past either end; only then do the title (the group's window
// title) and the buttons change.

#include <QStackedWidget>

#include "shell/project/iprojectwizard.h"

class WizardPage : public QStackedWidget, public IWIZARDPAGES {
public:
    explicit WizardPage(QWidget* parent = nullptr);

    bool showpage(IPROJECTWIZARD* wizard, int step) override;
    // Nothing: the program's pages create no document.
    int getsummary(IPROJECTWIZARD* wizard, std::ostream& summary) override;

    virtual bool islastpage() const { return !hasnextpage(); }
    virtual bool hasnextpage() const { return index < count() - 1; }
    virtual bool hasprevpage() const { return index > 0; }
    // The help context of the group.
    virtual int gethelpid() const = 0;
    // Back to the first page, not showing and out of the wizard's page area.
    virtual void resetpages(IPROJECTWIZARD* wizard);

    // The page showing; -1 while the group shows none.
    int getindex() const { return index; }

protected:
    void setindex(int page) { index = page; }

private:
    void detach(IPROJECTWIZARD* wizard);

    int index = -1;
};
