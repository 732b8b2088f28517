/*
 * Saves a design as a template, reads the style tables and property list of older design files,
 * and applies a template's defaults section to the open design. Saving builds the whole image in
 * memory first: the design, the u16 id of the current sheet, then the caller's settings record.
 * Only then does it replace the file on disk, so a write that fails part-way leaves the old file.
 * Applying first copies the current defaults into a RAMFILE, and reads that copy back when the
 * template's section cannot be read. Faults go to the user through reportfault, and each function
 * returns 1 on success and 0 otherwise.
 */
#include "schematic/design/templatefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/containers/proplist.h"
#include "core/files/diskfile.h"
#include "core/files/littleendian.h"
#include "core/files/pathopen.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/kelmar/xstyles.h"
#include "platform/win/files.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/design/designmessages.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/styletables.h"

int savetemplate(DESIGN& design, const SETTINGSWRITER& settings, const char* path, int allcircuits)
{
    // _access mode 2 tests for write permission, so an existing file that cannot be written is
    // refused before any work. A path with no file there goes on to be created.
    if (fileexists(path) && _access(path, 2) != 0) {
        reportfault(MSG_READONLY.id, MSG_READONLY.text, path);
        return 0;
    }
    // The current sheet is taken before storesheet runs, so its id can be written after the
    // design.
    SHEET* current = design.getcurrentsheet();
    design.storesheet();
    RAMFILE image;
    // The && chain stops at its first failure. A null current sheet writes id 0, and an empty
    // SETTINGSWRITER writes no record. Because the image is in memory, any failure here is told as
    // a full disk.
    int ok = savedesign(design, image, allcircuits, DESIGNVERSION) && vfputu16(current ? static_cast<uint16_t>(current->id) : 0, image)
        && (!settings || settings(image));
    if (!ok) {
        reportfault(MSG_DISKFULL.id, "%s", MSG_DISKFULL.text);
        return 0;
    }
    if (!replacefilewith(pathforwriting(path), image.buffer, static_cast<size_t>(image.length))) {
        // errno decides the message: no space or quota left is told as a full disk, and anything
        // else as a file that cannot be created.
        if (errno == ENOSPC || errno == EDQUOT)
            reportfault(MSG_DISKFULL.id, "%s", MSG_DISKFULL.text);
        else
            reportfault(MSG_CANNOTCREATE.id, MSG_CANNOTCREATE.text, path);
        return 0;
    }
    return 1;
}

int readlegacystyles(const char* path, PROPLIST& properties)
{
    FILE* stream = fopenpath(path, "rb");
    if (!stream)
        return 0;
    DISKFILE file(stream);
    char magic[DESIGNMAGICSIZE];
    unsigned char header[HEADERSIZE];
    int read = 0;
    if (file.read(magic, DESIGNMAGICSIZE) == DESIGNMAGICSIZE && std::strcmp(magic, DESIGNMAGIC) == 0
        && file.read(header, HEADERSIZE) == HEADERSIZE) {
        // The version is a little-endian u16 at offset 148 of the header.
        int version = readle16(header + 148);
        uint32_t length;
        XSTYLE_MANAGER<GSTYLE> gstyles;
        XSTYLE_MANAGER<TSTYLE> tstyles;
        // The version must lie in 630..799. The defaults section's length must fit in what is left
        // of the file before it is skipped: a length of 40 with 30 bytes left fails without
        // seeking. The graphic and text style tables go into local managers that are dropped on
        // return, and only the property list reaches the caller.
        read = version >= 630 && version <= 799 && file.seek(DEFAULTSOFFSET, 0) == 0 && vfgetu32(file, length)
            && length <= static_cast<uint32_t>(vfremaining(file)) && file.seek(static_cast<long>(length), 1) == 0
            && gstyles.read(file) && tstyles.read(file) && properties.read(file);
    }
    // The stream is closed whether or not the magic and header matched.
    std::fclose(stream);
    return read;
}

int applytemplate(DESIGN& design, const char* path)
{
    FILE* stream = fopenpath(path, "rb");
    if (!stream) {
        reportfault(MSG_CANNOTOPEN.id, MSG_CANNOTOPEN.text, path);
        return 0;
    }
    // The tables as they are, to put back when the template's are damaged half-way.
    RAMFILE before;
    writedefaults(before, designdefaults());
    DISKFILE file(stream);
    // The seek's result is not checked: a failed seek is left for readdefaults to report.
    file.seek(DEFAULTSOFFSET, 0);
    // The defaults are read into a copy, which replaces the live defaults only after the whole
    // section has read.
    DESIGNDEFAULTS read = designdefaults();
    std::string fault;
    int applied = readdefaults(file, read, &fault);
    std::fclose(stream);
    if (!applied) {
        // On failure the styles are reset and the snapshot is read back into the live defaults,
        // undoing what the partial read changed.
        resetstyles();
        before.rewind();
        readdefaults(before, designdefaults(), &fault);
        char text[PATHBUFFER + 64];
        std::snprintf(text, sizeof text, MSG_LOADFAILED.text, path);
        reportfault(
            MSG_LOADFAILED.id, "%s\n\nThe file is damaged: the template's styles cannot be read.", text);
        return 0;
    }
    // The template's sheet size is overwritten with the current sheet's before the copy is
    // committed.
    read.sheetwidth = currentsheetsize().width;
    read.sheetheight = currentsheetsize().height;
    designdefaults() = read;
    design.setdefaultfont(read.fontface);
    return 1;
}
