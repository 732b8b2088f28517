#include "schematic/design/designdocument.h"

#include <cstdio>
#include <string>

#include "core/files/ramfile.h"
#include "framework/documents/applnarchive.h"
#include "platform/tirsk/reporting.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/design/designmessages.h"
#include "schematic/objects/fileflags.h"

int savedesigndocument(DESIGN& design, APPLNARCHIVE& archive, const char* entry)
{
    design.rememberpage();
    VFILE& file = archive.openfile(entry, nullptr);
    int written = savedesign(design, file, 1, DESIGNVERSION);
    written = archive.closefile(file, !written) && written;
    if (written)
        design.setdirty(0);
    return written;
}

int loaddesigndocument(DESIGN& design, APPLNARCHIVE& archive, const char* entry)
{
    RAMFILE image;
    std::string fault;
    int answer = archive.getfile(image, entry, nullptr) ? loaddesign(design, image, &fault, entry) : LOAD_DAMAGED;
    if (answer == LOAD_DONE)
        return 1;
    char text[1024];
    std::snprintf(text, sizeof text, answer == LOAD_TOONEW ? MSG_TOONEW : answer == LOAD_NOTADESIGN ? MSG_NOTADESIGN : MSG_LOADFAILED, entry);
    std::string message = text;
    if (answer == LOAD_DAMAGED)
        message += "\n\nThe file is damaged: " + (fault.empty() ? std::string("its entry cannot be read") : fault) + ".";
    error(message.c_str());
    return 0;
}
