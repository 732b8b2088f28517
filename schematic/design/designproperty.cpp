/*
 * Answers the design's own text properties by name, case-insensitively, building each answer in
 * namebuffer so the returned pointer holds until the next call; unknown names and a null name go
 * to the document's base class.
 */
#include <cstdio>
#include <strings.h>

#include "platform/hulvane/librarypaths.h"
#include "schematic/design/design.h"
#include "schematic/design/pagesize.h"

const char* DESIGN::getproperty(const char* name)
{
    if (!name)
        return APPLNDOCUMENT::getproperty(name);
    if (strcasecmp(name, "DTITLE") == 0) {
        const char* title = APPLNDOCUMENT::getproperty("TITLE");
        // The document's TITLE is copied into the header, cut to 87 characters, and read back, so
        // DTITLE is the stored title; an empty one falls back to the file name, else an empty
        // text.
        header.settitle(title);
        namebuffer = header.title();
        if (namebuffer.empty())
            namebuffer = filename() ? filename() : "";
        return namebuffer.c_str();
    }
    int onmaster = !cursheet || cursheet == mastersheet;
    if (strcasecmp(name, "STITLE") == 0)
        return onmaster ? MASTERSHEETNAME : cursheet->title.c_str();
    if (strcasecmp(name, "SNAME") == 0)
        return onmaster || !curmodule ? DEFAULTCIRCUIT : curmodule->name.c_str();
    int ispage = strcasecmp(name, "PAGE") == 0;
    int isnum = strcasecmp(name, "PAGENUM") == 0;
    int iscount = strcasecmp(name, "PAGECOUNT") == 0;
    char text[64];
    if (ispage || isnum || iscount) {
        CDBWALKQ queue;
        int count = 0;
        int position = 0;
        // Counts the sheets in walk order and notes the current one's place, 0 when it is not met:
        // the third of five gives PAGE "3/5", PAGENUM "3" and PAGECOUNT "5".
        for (SHEET* s = cdb->walkfirstsheet(queue, 0, 1, nullptr); s; s = cdb->walknextsheet(queue)) {
            ++count;
            if (s == cursheet)
                position = count;
        }
        if (ispage)
            std::snprintf(text, sizeof text, "%d/%d", position, count);
        else
            std::snprintf(text, sizeof text, "%d", isnum ? position : count);
        namebuffer = text;
        return namebuffer.c_str();
    }
    if (strcasecmp(name, "PAGESIZE") == 0) {
        CCT_ENTRY* circuit = curcircuit ? curcircuit : defaultcircuit;
        SHEETSIZE size = circuit == curcircuit && curcircuit ? currentsheetsize() : SHEETSIZE { circuit ? circuit->width : 0, circuit ? circuit->height : 0 };
        namebuffer = pagesizename(size.width, size.height, library_locale);
        return namebuffer.c_str();
    }
    return APPLNDOCUMENT::getproperty(name);
}
