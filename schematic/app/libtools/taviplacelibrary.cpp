// Place Library: every entry of a device library placed on the sheets of a new design.

#include <string>

#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/libraryforms.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libtools/placelibrary.h"
#include "schematic/objects/objectlist.h"
#include "shell/project/ivktproject.h"

namespace {

// Any library of the set and whether the components show their properties.
class PLACELIBRARYFORM final : public IFORMHANDLER {
public:
    // Places every entry of one device library on the sheets of a fresh design. lib_placelibrary
    // first lets the process query closing the current design and stops if that is refused.
    // PLACELIBRARYFORM then lists all device libraries, not only writable ones, and records the
    // chosen index and the show-properties box at close. library stays -1 when the form lacks
    // either control. After OK, any project is initialised and opendesign(1) is called before
    // placelibrary runs under a status message. The design is marked dirty only when something was
    // placed. The first root sheet is then selected, the sheet view is reset, and the view is
    // zoomed to the object list's area. Faults are shown one per line in a single error box, and
    // the placed count is returned.
    explicit PLACELIBRARYFORM(MLIB& libraries)
        : libraries(libraries)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        CONTROL* list = form.getctrl("LIBRARY");
        CONTROL* show = form.getctrl("SHOWPROPS");
        if (!list || !show)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            listlibraries(*list, libraries.rdlibnames(), libraries.count(), 0);
            return DLG_HANDLED;
        }
        if (msg == DLGM_CLOSING) {
            library = int(list->getvalue());
            showproperties = show->ischecked();
        }
        return DLG_DEFAULT;
    }

    MLIB& libraries;
    int library = -1;
    int showproperties = 0;
};

} // namespace

int TAVILIBRARYTOOLS::lib_placelibrary()
{
    APPLNEDITOR& editor = module.editor();
    if (editor.getprocess() && !editor.getprocess()->queryclose())
        return 0;
    MLIB& libraries = devicelibraries();
    PLACELIBRARYFORM handler(libraries);
    FORM form(editor.gethwnd(), "EDIT_LPF", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    DLIB* library = libraries.rdlib(handler.library);
    if (!library)
        return 0;
    if (IVKTPROJECT* project = module.getvktproject()) {
        project->init();
        project->opendesign(1);
    }
    editor.setstatusmsg(getapplnmessage(MSG_AUTOPLACING), library->name);
    const PLACELIBRARY placed = placelibrary(getdesign(), *library, handler.showproperties);
    editor.resetstatusmsg(0);
    if (placed.placed)
        getdesign().setdirty(1);
    // The user looks at the library from its first sheet.
    if (!getdesign().getrootsheets().empty())
        getdesign().selectsheet(getdesign().getrootsheets().front());
    module.initsheetview(1);
    // The entries start at the sheet's corner: the view is brought to them.
    BOX area;
    if (editor.getmaindevice() && getobjectlist() && getobjectlist()->getarea(0, &area))
        editor.zoomarea(area);
    if (!placed.faults.empty()) {
        std::string text;
        for (const std::string& fault : placed.faults)
            text += fault + "\n";
        errbox(text.c_str());
    }
    return placed.placed;
}
