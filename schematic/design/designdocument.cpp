#include "schematic/design/designdocument.h"

#include <cstdio>
#include <string>

#include "core/files/pathopen.h"
#include "core/files/ramfile.h"
#include "framework/documents/applnarchive.h"
#include "platform/hulvane/librarypaths.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelfaults.h"

namespace {

// A new design's animation flags: bit 31 and the options-changed bit set, bit 3 clear.
constexpr uint32_t NEWDESIGNFLAGS = 0x80000000u | ANIM_OPTIONSCHANGED;
constexpr uint32_t NEWDESIGNCLEARS = 0x08;
constexpr const char* DEFAULTTEMPLATE = "DEFAULT.DTF";

// A design made over the project's database holds no sheet until its entry is read: when it is not
// read, the design starts new. 0.
int unread(DESIGN& design)
{
    if (!design.getcurrentsheet())
        design.reset();
    return 0;
}

} // namespace

int savedesigndocument(DESIGN& design, APPLNARCHIVE& archive, const char* entry, const EDITORSTATE* state)
{
    design.rememberpage();
    // The database, which the project saves beside the design, takes the sheet as it is now.
    SHEET* sheet = design.getcurrentsheet();
    design.releasesheet();
    VFILE& file = archive.openfile(entry, nullptr);
    int written = savedesign(design, file, 1, DESIGNVERSION) && (!state || writeeditorstate(file, *state));
    design.selectsheet(sheet);
    written = archive.closefile(file, !written) && written;
    if (written)
        design.setdirty(0);
    return written;
}

int loaddesigndocument(
    DESIGN& design, APPLNARCHIVE& archive, const char* entry, std::optional<EDITORSTATE>* state)
{
    if (state)
        state->reset();
    if (!archive.exists(entry, nullptr))
        return unread(design);
    RAMFILE image;
    std::string fault;
    int answer = archive.getfile(image, entry, nullptr) ? loaddesign(design, image, &fault, entry) : LOAD_DAMAGED;
    if (answer == LOAD_DONE) {
        design.setdocname(entry);
        // A view state that cannot be read leaves the design as read: the view is fitted instead.
        EDITORSTATE read;
        if (state && findeditorstate(image, read) == STATE_READ)
            *state = read;
        return 1;
    }
    const MODELMESSAGE& told = loadfailuremessage(answer);
    char text[1024];
    std::snprintf(text, sizeof text, told.text, entry);
    if (answer == LOAD_DAMAGED)
        reportfault(told.id, "%s\n\nThe file is damaged: %s.", text,
            fault.empty() ? "its entry cannot be read" : fault.c_str());
    else
        reportfault(told.id, "%s", text);
    return unread(design);
}

void newdesigndocument(DESIGN& design, const char* entry, const char* templatefile)
{
    // A template's styles join the tables: the old design's must be gone first.
    design.reset();
    if (templatefile)
        loaddesignfile(design, templatefile, 1);
    design.setdocname(entry);
    uint32_t flags = static_cast<uint32_t>(design.animation.flags);
    design.animation.flags = static_cast<int32_t>((flags | NEWDESIGNFLAGS) & ~NEWDESIGNCLEARS);
    design.simoptions = defaultsimoptions();
    design.setdirty(0);
}

int finddefaulttemplate(char* found)
{
    return pathfind(template_paths, DEFAULTTEMPLATE, found);
}
