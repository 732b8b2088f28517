/*
 * Builds help-page paths. The name's file part, its extension stripped, is appended to the help
 * folder, and then "index.html" or "<topic>.html" is appended to that folder.
 */
#include "core/files/helpplace.h"

#include <cstdio>
#include <cstring>

#include "core/files/paths.h"

bool helpfolder(char* folder, const char* help, const char* name)
{
    *folder = '\0';
    const char* base = filename(name);
    char stem[PATHBUFFER];
    // The length is checked before stripext, so the stem copy always fits in stem.
    if (!help || !*help || strlen(base) >= sizeof stem)
        return false;
    stripext(stem, base);
    return *stem && *addfilename(folder, help, stem);
}

bool helppage(char* page, const char* help, const char* name, unsigned long topic)
{
    *page = '\0';
    char folder[PATHBUFFER];
    char file[32];
    // Topic 0 selects "index.html"; topic 1021 gives "1021.html". 32 bytes hold any unsigned long
    // with the suffix.
    snprintf(file, sizeof file, topic ? "%lu.html" : "index.html", topic);
    return helpfolder(folder, help, name) && *addfilename(page, folder, file);
}
