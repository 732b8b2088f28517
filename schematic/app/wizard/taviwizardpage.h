#pragma once

// The schematic module's group of pages in the project wizards (IWIZARDPAGES): its one page is the
// new design's template page (schematic/dialogs/templatepage.h), shown in the wizard's page area
// when entered either way (not for a flowchart project) and taken when left; step 0 closes it and
// puts the default template back as the choice. The summary names the chosen template, or says
// that no schematic is made. The document server (document/tavidocumentserver.h) owns it and makes
// the next new design from the choice.

#include <memory>
#include <string>

#include "shell/project/iprojectwizard.h"

class FORM;
class ITAVIMODULE;

class TAVIWIZARDPAGE final : public IWIZARDPAGES {
public:
    explicit TAVIWIZARDPAGE(ITAVIMODULE& module);
    ~TAVIWIZARDPAGE();
    TAVIWIZARDPAGE(const TAVIWIZARDPAGE&) = delete;
    TAVIWIZARDPAGE& operator=(const TAVIWIZARDPAGE&) = delete;

    // The page opens and closes in the module's context (its settings keep the last template).
    bool showpage(IPROJECTWIZARD* wizard, int step) override;
    int getsummary(IPROJECTWIZARD* wizard, std::ostream& summary) override;
    // The template the wizard chose for the next new design; "" for none. Forgotten once that
    // design is made.
    const std::string& gettemplate() const { return wizardtemplate; }
    void forgettemplate() { wizardtemplate.clear(); }

private:
    ITAVIMODULE& module;
    std::string wizardtemplate;
    std::unique_ptr<FORM> templatepage; // while it shows
    std::unique_ptr<char[]> templatechoice; // the page's result buffer
};
