#pragma once

// The Edit, Design and Help commands of the schematic module that are neither block operations nor
// tools: importing an image, the drawing order, selecting all, tidying, finding a part to edit,
// the sheets (new, remove, parent, previous and next, root sheets, master, Goto Sheet), the
// design's and the sheet's properties, the design's notes and the help files. The module owns it
// and the table routes the commands to it; its entry points others reach through the object are
// virtual, so that they need no symbol of the module.

#include <string>
#include <vector>

class ITAVIMODULE;

// The Goto Sheet tree as it was left: which items were open, and the design it showed.
struct GOTOSHEETMEMORY {
    std::string path;
    std::vector<int> expanded;
};

class TAVIDESIGNCOMMANDS {
public:
    explicit TAVIDESIGNCOMMANDS(ITAVIMODULE& module);
    virtual ~TAVIDESIGNCOMMANDS();
    TAVIDESIGNCOMMANDS(const TAVIDESIGNCOMMANDS&) = delete;
    TAVIDESIGNCOMMANDS& operator=(const TAVIDESIGNCOMMANDS&) = delete;

    // The image file chosen is placed at the view's centre and dragged; the order and selection
    // commands serve both their ids; the step serves previous and next, by sheet or by root sheet.
    int edit_importimage();
    virtual int importimage(const char* path);
    int edit_order();
    int edit_selection();
    int edit_nothing();
    int edit_tidy();
    int dsn_newsheet();
    int dsn_removesheet();
    int dsn_parentsheet();
    int dsn_mastersheet();
    int dsn_stepsheet();
    // The Goto Sheet form; its tree's state is kept for the next time on the same design.
    int dsn_gotosheet();
    // Root sheet index (0-based) of the Design menu's list.
    int dsn_rootsheet(int index);
    int help_open();
    // The forms: a component found by its reference (on another sheet too) and edited, or tagged
    // for command 54; the design's properties, the sheet's, the design's notes. 0 when cancelled.
    virtual int edit_findedit();
    int dsn_editdesign();
    int dsn_editsheet();
    int dsn_notes();

private:
    ITAVIMODULE& module;
    GOTOSHEETMEMORY gotosheetmemory;
};
