/*
 * Steps a stacked widget's pages through the wizard's page area. A step of 0 resets the group to
 * no page. A step of +1 or -1 moves the index, and a step that lands outside the pages detaches
 * the group and returns false. A hidden group is added to the layout, shown, and sets the title
 * and buttons.
 */
#include "shell/wizards/wizardpage.h"

#include <QLayout>

WizardPage::WizardPage(QWidget* parent)
    : QStackedWidget(parent)
{
    hide();
}

int WizardPage::getsummary(IPROJECTWIZARD*, std::ostream&)
{
    return 0;
}

void WizardPage::detach(IPROJECTWIZARD* wizard)
{
    if (wizard && wizard->getpagelayout())
        wizard->getpagelayout()->removeWidget(this);
    hide();
}

void WizardPage::resetpages(IPROJECTWIZARD* wizard)
{
    if (count() > 0)
        setCurrentIndex(0);
    index = -1;
    detach(wizard);
}

bool WizardPage::showpage(IPROJECTWIZARD* wizard, int step)
{
    if (step == 0) {
        resetpages(wizard);
        return true;
    }
    index += step;
    if (index < 0 || index >= count()) {
        detach(wizard);
        return false;
    }
    if (isHidden() && wizard) {
        QLayout* layout = wizard->getpagelayout();
        QLayoutItem* first = layout ? layout->itemAt(0) : nullptr;
        // Added only when it is not already the layout's first item, so showing it again does not
        // add it twice.
        if (layout && (!first || first->widget() != this))
            layout->addWidget(this);
        show();
        wizard->settitle(windowTitle());
        wizard->setnavigation(!hasprevpage(), !hasnextpage());
    }
    setCurrentIndex(index);
    return true;
}
