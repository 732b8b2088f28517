#pragma once

// Undo and redo of the design's edits. Before an edit the state it may change is stored in a
// frame on the project's undo stack: the objects of the current sheet (with their wires and tags)
// or, for an edit of the whole design, the design file image followed by the u16 id of the
// current sheet; always the design database. Undoing first stores the present state as a frame on
// the opposite stack, then puts the stored state back. The images are kept in chunks shared with
// the other frames (undoimage.h), so a frame costs what its edit changed.
//
// Modes: 1 begins a frame of the current sheet, 2 one of the whole design; 3 ends a successful
// edit, 4 a failed one (its frame dropped when it recorded nothing); 5 undoes, 6 redoes. While the
// design has no project every mode does nothing.

#include "framework/documents/undoframe.h"
#include "platform/ombrel/box.h"
#include "schematic/design/undoimage.h"

class APPLNMODULE;
class CCT_ENTRY;
class DESIGN;
class DESIGNUNDO;

constexpr UNDOMODES UNDO_SHEET = 1;
constexpr UNDOMODES UNDO_DESIGN = 2;
constexpr UNDOMODES UNDO_FAILED = 4;
constexpr UNDOMODES UNDO_REDO = 6;
constexpr int WHOLEDESIGN = -1;

// What the frames ask of the editor that makes them.
class UNDOEDITOR {
public:
    virtual ~UNDOEDITOR() = default;
    // The running edit's two change boxes united; void when nothing changed.
    virtual BOX undochanges() = 0;
    // Whether to go on with an undo (mode 5) or a redo: asked of the user when the editor's window
    // is not in view.
    virtual int undoconfirm(UNDOMODES mode) = 0;
    // Before a restore: the selection, the pending lists and the edit state cleared.
    virtual void undobegin() = 0;
    // After it: the area redrawn on both views; void: everything.
    virtual void undoend(const BOX& area) = 0;
    // An edit was committed.
    virtual void undomodified() = 0;
};

class TAVIUNDOFRAME : public UNDOFRAME {
public:
    TAVIUNDOFRAME(DESIGNUNDO& undo, int sheet);

    int isowner(APPLNMODULE* owner) override;
    int iscommitted() override { return committed; }
    // The first time only: the area takes in what the edit changed. 0 when committed already.
    int commit(UNDOMODES mode) override;
    // Puts the stored state back (after the user agreed when asked); 0 when refused.
    int restore(UNDOMODES mode) override;

    int getsheet() const { return sheet; }
    const BOX& getareabox() const { return area; }

private:
    friend class DESIGNUNDO;

    DESIGNUNDO& undo;
    int sheet; // the id of the sheet whose objects are stored; WHOLEDESIGN for the whole design
    UNDOIMAGE database;
    UNDOIMAGE image;
    BOX area = VOIDBOX; // to redraw after restoring
    int committed = 0;
};

class DESIGNUNDO {
public:
    // owner: the module the frames belong to.
    DESIGNUNDO(DESIGN& design, UNDOEDITOR& editor, APPLNMODULE* owner);
    // The project's frames go with the editor they would restore through.
    ~DESIGNUNDO();
    DESIGNUNDO(const DESIGNUNDO&) = delete;
    DESIGNUNDO& operator=(const DESIGNUNDO&) = delete;

    // Modes 1, 2, 5 and 6 store a snapshot into frame (null: a new one; the sheet's for mode 1, of
    // the whole design for the others), unless the newest frame of the mode's stack is this
    // editor's and not committed yet, which then stays the open frame (frame is deleted). Modes 3
    // to 6 then commit the open frame. 1 when a frame is open, or when an edit was committed.
    int takeundoframe(UNDOMODES mode, TAVIUNDOFRAME* frame);
    // Puts the frame's state back, storing the present state as a frame of the mode first.
    void restoreframe(UNDOMODES mode, TAVIUNDOFRAME& frame);

    APPLNMODULE* getowner() const { return owner; }
    UNDOEDITOR& geteditor() const { return editor; }
    UNDOCHUNKS& getchunks() { return chunks; }

private:
    // Stores the database and the sheet's objects (or the whole design) into the frame.
    void store(TAVIUNDOFRAME& frame);
    // Loads the database of the image unless it is the one stored last (the one in force); 1 when
    // it was loaded.
    int loaddatabase(const UNDOIMAGE& image);
    // The area united with the areas of the circuit's tagged objects and wires; the lists' extents
    // updated.
    BOX taggedarea(CCT_ENTRY& circuit, BOX area);

    DESIGN& design;
    UNDOEDITOR& editor;
    APPLNMODULE* owner;
    UNDOCHUNKS chunks;
    UNDOIMAGE stored; // while restoring: the database image of the present state
    int restoring = 0;
};
