/*
 * Shows the schematic template page inside a project wizard and keeps the chosen template for the
 * next new design. Calling showpage while the page is open closes it. Any step but 0 then keeps
 * the form's choice, while step 0 puts back the default template. Otherwise showpage copies the
 * current choice into a result buffer and opens the form modelessly in the wizard's window.
 * getsummary reports what was chosen.
 */
#include "schematic/app/wizard/taviwizardpage.h"

#include <ostream>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/form.h"
#include "platform/hulvane/librarypaths.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/designdocument.h"
#include "schematic/dialogs/templatepage.h"

TAVIWIZARDPAGE::TAVIWIZARDPAGE(ITAVIMODULE& module)
    : module(module)
{
}

TAVIWIZARDPAGE::~TAVIWIZARDPAGE() = default;

bool TAVIWIZARDPAGE::showpage(IPROJECTWIZARD* wizard, int step)
{
    MODULESCOPE scope(&module.editor());
    if (templatepage) {
        // Left either way the page's choice holds; a reset (the wizard closing) drops it.
        templatepage->end(step == 0 ? IDCANCEL : IDOK);
        templatepage.reset();
        // Whether the page is open decides leaving from entering: a call that closes it never
        // reopens it.
        if (step != 0) {
            wizardtemplate = templatechoice.get();
            return false;
        }
    }
    if (step == 0) {
        char found[PATHBUFFER];
        // When no default template is found the choice is empty, which getsummary reports as no
        // schematic.
        wizardtemplate = finddefaulttemplate(found) ? found : "";
        return false;
    }
    HWND area = wizard ? wizard->getwindowhandle() : nullptr;
    if (!area || wizard->getprojectkind() == 1)
        return false;
    // The form writes its choice into this buffer, so it must outlive the form; the copy is
    // bounded by TEMPLATEPATHSIZE.
    templatechoice = std::make_unique<char[]>(TEMPLATEPATHSIZE);
    strnzcpy(templatechoice.get(), wizardtemplate.c_str(), TEMPLATEPATHSIZE);
    templatepage = std::make_unique<FORM>(nullptr, "newproject_template", newtemplate_hlr);
    // A form that fails to load in the wizard's area or to open is dropped, and showpage returns
    // false.
    if (!templatepage->load(area, 1)
        || templatepage->open(DLG_MODELESS, LT_VARARGS, template_paths, "*.dtf", templatechoice.get()) != 1) {
        templatepage.reset();
        return false;
    }
    wizard->settitle(getapplnstring(STR_SCHEMATICDESIGN));
    wizard->setnavigation(true, true);
    return true;
}

int TAVIWIZARDPAGE::getsummary(IPROJECTWIZARD*, std::ostream& summary)
{
    if (wizardtemplate.empty()) {
        summary << "No schematic\n";
        return 0;
    }
    char name[PATHBUFFER];
    summary << "Schematic template: " << stripext(name, filename(wizardtemplate.c_str())) << "\n";
    return 1;
}
