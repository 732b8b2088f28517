// The template commands of the schematic editor: the styles of a template applied to the design,
// and the design saved as a template.

#include <cstring>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/fileselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/files.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/templatefile.h"

namespace {

constexpr const char* DEFAULTTEMPLATE = "DEFAULT.DTF";
// Template folders are taken up to this length.
constexpr size_t TEMPLATEFOLDERMAX = 260;

// The template folder that entries begins with, blanks trimmed, into folder (PATHBUFFER bytes);
// returns the entries after it.
const char* nexttemplatefolder(const char* entries, char* folder)
{
    char entry[TEMPLATEFOLDERMAX + 1];
    size_t length = std::strcspn(entries, ";");
    strnzcpy(entry, entries, static_cast<int>(length < TEMPLATEFOLDERMAX ? length : TEMPLATEFOLDERMAX));
    trimspace(folder, entry);
    return entries + length + (entries[length] == ';');
}

// The first folder of the template folders into folder (PATHBUFFER bytes).
char* firsttemplatefolder(char* folder)
{
    nexttemplatefolder(template_paths, folder);
    return folder;
}

} // namespace

int TAVISETTINGSFORMS::locatedefaulttemplate()
{
    // A folder without the file is no fault while another folder holds it: the user is told once,
    // and only when none does.
    bool searched = false;
    for (const char* rest = template_paths; *rest;) {
        char folder[PATHBUFFER];
        rest = nexttemplatefolder(rest, folder);
        char path[PATHBUFFER];
        if (!*folder)
            continue;
        if (_access(addfilename(path, folder, DEFAULTTEMPLATE), 4) == 0)
            return 1;
        searched = true;
    }
    if (searched)
        errorbox(
            "Cannot locate the default template file 'DEFAULT.DTF'\nPlease check the path configuration.");
    return 0;
}

int TAVISETTINGSFORMS::template_apply()
{
    char folder[PATHBUFFER];
    char initial[PATHBUFFER];
    addfilename(initial, firsttemplatefolder(folder), DEFAULTTEMPLATE);
    FILESELECTOR selector("Apply Styles From Template", "Template Files/*.DTF/All Files/*.*", "DTF", initial);
    if (!selector.open(module.editor().gethwnd()) || !applytemplate(getdesign(), selector.getpath()))
        return 0;
    refreshstyles(getdesign(), 2);
    module.applydesigncolours();
    redrawview();
    return 1;
}

int TAVISETTINGSFORMS::template_save()
{
    char folder[PATHBUFFER];
    FILESELECTOR selector(
        "Save TAVI Template File", "Template File|*.DTF", "DTF", firsttemplatefolder(folder));
    selector.setcheck("Save only master sheet (other sheets will be lost)?");
    if (!selector.save(module.editor().gethwnd()))
        return 0;
    char path[PATHBUFFER];
    adddefext(path, selector.getpath(), "DTF");
    DESIGN& design = getdesign();
    const int masteronly = selector.getcheck();
    SHEET* current = design.getcurrentsheet();
    if (masteronly)
        design.setmastersheet(1);
    int saved = savetemplate(design, nullptr, path, !masteronly);
    design.selectsheet(current);
    redrawview();
    return saved;
}
