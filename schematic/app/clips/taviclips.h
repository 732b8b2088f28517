#pragma once

// The schematic module's blocks and clips: the block commands on the tagged objects, the design
// clipboard on the system's clipboard, its part of the project's clips (the clip server, interface
// 31) and the File commands of clip files, all dragging their objects into place alike. The module
// owns it and the table routes the commands to it; its entry points others reach through the
// object are virtual, so that they need no symbol of the module.

#include "platform/ombrel/box.h"
#include "shell/project/idocserver.h"

class APPLNOBJECT;
class ITAVIMODULE;
class SELECTION;

class TAVICLIPS : public ICLIPSERVER {
public:
    explicit TAVICLIPS(ITAVIMODULE& module);
    // Our block still on the clipboard no longer tells this part when it leaves.
    virtual ~TAVICLIPS();
    TAVICLIPS(const TAVICLIPS&) = delete;
    TAVICLIPS& operator=(const TAVICLIPS&) = delete;

    // Every other id as the module answers it.
    IMODULE* queryinterface(unsigned id) override;
    // The clip server: the tagged objects of the sheet go into a clip; a clip is placed with its
    // area centred on the view, snapped to the grid, and dragged into place by the user
    // (cancelled: nothing placed); placed for the firmware (flag) it goes into free room of the
    // sheet. Each runs in the module's context.
    int selectclip(CDBCORE& cdb, SNIPPET* clip) override;
    int loadclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip) override;
    int saveclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip) override;
    int placeclip(SNIPPET* clip, CDBCORE& cdb, int flag) override;
    int deleteclip(SNIPPET* clip, CDBCORE& cdb) override;
    // The File commands of clip files, chosen in the clips folder: a section file (".SEC") is
    // placed on the sheet, dragged into place; any other file is imported, or the sheet's clip
    // exported, by the project. The project's answer; 0 when cancelled.
    int file_importclip();
    int file_exportclip();

    // The design clipboard: copy (and cut), paste.
    int copytoclipboard();
    // The status bar says for a while that a copy with nothing tagged took the whole sheet.
    void tellsheetcopied();
    // Our design block left the clipboard: the circuits only it kept are let go.
    void ondestroyclipboard();
    void forgetclipboard();
    int pastefromclipboard();
    // Whether the system clipboard holds a design block.
    virtual int canpaste();

    // The block commands on the tagged objects: copy, move, delete, turn and mirror (the command
    // says how; "Block Rotate" asks), align (asks how). 1 when the sheet changed.
    int blockcopy();
    int blockmove();
    int blockdelete();
    int blockrotate();
    int edit_align();
    // Drags the block from the offset: 1 with the new offset, 0 when cancelled.
    virtual int dragblock(APPLNOBJECT* block, POINT& offset);
    // Asks before objects of project clips are deleted; 0 when declined.
    virtual int checksnippets(SELECTION& selection);

private:
    // The offset that centres the area on the view, a whole number of snap steps.
    POINT centredoffset(const BOX& area) const;
    // The clips folder the program publishes; the process's folder of clips when it has none.
    const char* clipsfolder();
    // The view redrawn, when the window is up.
    void redrawview();
    // The module's document server, which the project's clip files are imported into and exported
    // from.
    IDOCSERVER* docserver();

    ITAVIMODULE& module;
};
