#pragma once

// One edit's undo frame: opened as the guard is made and ended as it goes, as done when the edit
// said it succeeded, else as failed, which puts back what the frame holds and leaves no step. So
// an edit that fails leaves the document as it was, whichever way it left. An edit that starts
// while another one's frame is open runs inside that frame, which the other edit ends.

#include "framework/documents/undoframe.h"

// What opens and ends the frames of an editor's edits: the editor, or what runs edits for it.
class UNDOCONTROL {
public:
    // Opens a frame (UNDO_VIEW, UNDO_DOCUMENT) unless one is open, or ends the open one as done
    // (UNDO_EDIT: 1 when it became a step) or failed (UNDO_FAILED: 1 when the edit had changed
    // something, which was put back); nothing for UNDO_NONE.
    virtual int undoframectl(UNDOMODES mode) = 0;
    // Whether an edit of the editor has its frame open now.
    virtual int isundoopen() = 0;
    // How many times a frame has put its state back (an undo, a redo, a failed edit): the objects
    // an edit knew may be gone after each.
    virtual unsigned getrestores() = 0;

protected:
    ~UNDOCONTROL() = default;
};

class UNDOGUARD {
public:
    // mode: the frame opened now; UNDO_NONE opens none (the edit opens the one it needs).
    UNDOGUARD(UNDOCONTROL& control, UNDOMODES mode)
        : control(control)
        , outermost(!control.isundoopen())
        , restores(control.getrestores())
    {
        if (outermost && mode != UNDO_NONE)
            control.undoframectl(mode);
    }
    ~UNDOGUARD() { end(); }
    UNDOGUARD(const UNDOGUARD&) = delete;
    UNDOGUARD& operator=(const UNDOGUARD&) = delete;

    // The edit's result (non-zero: it succeeded), given back.
    int done(int result)
    {
        succeeded = result != 0;
        return result;
    }
    // Ends the frame now rather than when the guard goes (once); whether a frame put its state back
    // while the edit ran, this one or one of an edit inside it: the objects the edit knew may be
    // gone.
    bool end()
    {
        if (outermost && !ended)
            control.undoframectl(succeeded ? UNDO_EDIT : UNDO_FAILED);
        ended = true;
        return control.getrestores() != restores;
    }

private:
    UNDOCONTROL& control;
    const bool outermost;
    const unsigned restores;
    bool succeeded = false;
    bool ended = false;
};
