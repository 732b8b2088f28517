// The document server: the project's design made, read, saved and let go through the module, and
// the project's other members' changes followed.

#include "schematic/app/document/tavidocumentserver.h"

#include <optional>
#include <string>

#include "core/files/paths.h"
#include "framework/documents/undoframe.h"
#include "framework/editor/applneditor.h"
#include "schematic/app/netserver/tavinetserver.h"
#include "schematic/app/showfaults.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/wizard/taviwizardpage.h"
#include "schematic/design/design.h"
#include "schematic/design/designdocument.h"
#include "schematic/design/designfile.h"
#include "schematic/design/editorstate.h"
#include "schematic/design/templatefile.h"

// The wizard page is made here and lives as long as the server.
TAVIDOCUMENTSERVER::TAVIDOCUMENTSERVER(ITAVIMODULE& module)
    : module(module)
    , wizardpage(std::make_unique<TAVIWIZARDPAGE>(module))
{
}

TAVIDOCUMENTSERVER::~TAVIDOCUMENTSERVER() = default;

IMODULE* TAVIDOCUMENTSERVER::queryinterface(unsigned id)
{
    // Interfaces are answered through the editor, so the server and the editor return the same
    // ones.
    return module.editor().queryinterface(id);
}

APPLNDOCUMENT* TAVIDOCUMENTSERVER::getdocument()
{
    return &getdesign();
}

void TAVIDOCUMENTSERVER::newdocument(const char* entry)
{
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    char found[PATHBUFFER];
    const std::string& wizardtemplate = wizardpage->gettemplate();
    // The wizard's template if one is set, else the default template found into the buffer, else
    // null.
    const char* chosen = !wizardtemplate.empty() ? wizardtemplate.c_str() : finddefaulttemplate(found) ? found : nullptr;
    // What the editor holds of the old design is let go before the new one replaces it;
    // followdocument binds the editor again afterwards.
    module.enddesign();
    newdesigndocument(getdesign(), entry, chosen);
    // Once used, the template is dropped, so the next new design falls back to the default unless
    // the wizard sets one again.
    wizardpage->forgettemplate();
    module.editor().cleartags();
    module.followdocument();
}

IWIZARDPAGES* TAVIDOCUMENTSERVER::getwizardpages()
{
    return wizardpage.get();
}

int TAVIDOCUMENTSERVER::loaddocument(const char* entry, APPLNARCHIVE& archive)
{
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    module.enddesign();
    // Stays empty when the project keeps no view state; it is restored only after followdocument
    // has bound the editor to the loaded design.
    std::optional<EDITORSTATE> state;
    int loaded = loaddesigndocument(getdesign(), archive, entry, &state);
    module.followdocument();
    module.restorecontext(state);
    return loaded;
}

int TAVIDOCUMENTSERVER::importfile(const char* path)
{
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    module.enddesign();
    int loaded = loaddesignfile(getdesign(), path, 0);
    module.followdocument();
    return loaded;
}

int TAVIDOCUMENTSERVER::savedocument(const char* entry, APPLNARCHIVE& archive)
{
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    // Empty when no context is to be saved, and then null is passed.
    const std::optional<EDITORSTATE> state = module.savedcontext();
    return savedesigndocument(getdesign(), archive, entry, state ? &*state : nullptr);
}

void TAVIDOCUMENTSERVER::closedocument()
{
    MODULESCOPE scope(&module.editor());
    // The design is detached from the project before the module resets.
    getdesign().setproject(nullptr);
    module.resetdocument(0);
}

int TAVIDOCUMENTSERVER::readlegacystyles(const char* path, PROPLIST& properties)
{
    MODULESCOPE scope(&module.editor());
    return ::readlegacystyles(path, properties);
}

void TAVIDOCUMENTSERVER::onmodified(APPLNDOCUMENT* document)
{
    if (!document)
        return;
    APPLNEDITOR& editor = module.editor();
    MODULESCOPE scope(&editor);
    const int database = document->isdoctype("CDB");
    if (database) {
        DESIGN& design = getdesign();
        // The current sheet is noted before the reload: if reloading changes it, the view is set
        // up again, otherwise only redrawn, and without a window nothing is drawn.
        SHEET* before = design.getcurrentsheet();
        design.rememberpage();
        design.loadsheets();
        if (editor.gethwnd()) {
            if (design.getcurrentsheet() != before)
                module.initsheetview(1);
            else
                editor.view_redraw();
        }
    }
    if (database || document->isdoctype("DSN"))
        module.getnetserver().invalidate();
}

void TAVIDOCUMENTSERVER::onrestore(UNDOFRAME* frame)
{
    MODULESCOPE scope(&module.editor());
    module.getnetserver().invalidate();
    // The netlist is always invalidated; only frames owned by another module reload the sheets,
    // keeping the current sheet's id, with nothing done once they resume.
    if (frame->isowner(&module.editor()))
        return;
    DESIGN& design = getdesign();
    design.resumesheets(design.getcurrentsheetid(), [] { });
}
