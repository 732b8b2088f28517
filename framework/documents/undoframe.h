#pragma once

// One step of the undo history. Every editing module records its changes as frames of its own
// kind on the project (APPLNPROJECT), so that undo and redo run across all documents in one
// order; the project owns the frames on its stacks and deletes them.

#include "core/containers/dlist.h"

class APPLNMODULE;

// Undo modes. An edit opens its frame with UNDO_VIEW or UNDO_DOCUMENT (what each stores is the
// editing module's: the schematic stores the current sheet, or the whole design), or opens none
// with UNDO_NONE (its handler then opens the one it needs), and ends it with UNDO_EDIT or
// UNDO_FAILED. Undo and redo store the present state in a frame of UNDO_UNDOING (kept for the
// redo) or UNDO_REDOING (kept for the next undo). Edit command rows hold the opening mode in 4 bits.
enum UNDOMODES : int {
    UNDO_NONE = 0,
    UNDO_VIEW = 1,
    UNDO_DOCUMENT = 2,
    UNDO_EDIT = 3, // the edit succeeded: its frame is a step, unless the edit changed nothing
    UNDO_FAILED = 4, // the edit failed: what its frame holds is put back, and no step stays
    UNDO_UNDOING = 5,
    UNDO_REDOING = 6,
};

class UNDOFRAME : public DLINK_BASE {
public:
    virtual ~UNDOFRAME() = default;
    // Non-zero when the frame was recorded by owner.
    virtual int isowner(APPLNMODULE* owner) = 0;
    // Non-zero once the frame was committed: it holds a step.
    virtual int iscommitted() = 0;
    // Ends the frame of an edit (UNDO_EDIT), of an undo or of a redo as a step; 0 when the state
    // it holds is the present one (the edit changed nothing), the frame then being dropped.
    virtual int commit(UNDOMODES mode) = 0;
    // Puts the state the frame holds back: an undo (UNDO_UNDOING), a redo (UNDO_REDOING), or the
    // end of a failed edit (UNDO_FAILED, which records nothing for a redo). 0 when refused; for
    // UNDO_FAILED, 0 when the present state was the frame's already (nothing to put back).
    virtual int restore(UNDOMODES mode) = 0;

    UNDOFRAME* next() const { return static_cast<UNDOFRAME*>(DLINK_BASE::next); }
    UNDOFRAME* prev() const { return static_cast<UNDOFRAME*>(DLINK_BASE::prev); }
};
