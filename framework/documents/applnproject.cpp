/*
 * Keeps the project's undo and redo history as two lists of frames with the newest at the tail. An
 * edit's frame is added to the stack its mode builds on, and commit ends it. restore takes the
 * newest frame of the opposite stack, puts its state back and deletes it. Frames leave the lists
 * only through drop, which unlinks before deleting. The Qt forms of properties and scripts convert
 * through UTF-8 to the text forms that a derived project overrides.
 */
#include "framework/documents/applnproject.h"

#include <QString>

#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "platform/tirsk/reporting.h"

namespace {

constexpr unsigned long nothingToRestore = 0xE00C;

// addundoframe adds at the tail, so the tail is the newest frame; null for an empty list.
UNDOFRAME* newest(const DLIST_BASE& stack)
{
    return static_cast<UNDOFRAME*>(stack.tail);
}

int fromutf8(const char* text, QString& value)
{
    value = text ? QString::fromUtf8(text) : QString();
    return text ? 1 : 0;
}

} // namespace

APPLNPROJECT::APPLNPROJECT() = default;

APPLNPROJECT::~APPLNPROJECT()
{
    resetundostacks();
}

const char* APPLNPROJECT::filename()
{
    return ::filename(path);
}

const char* APPLNPROJECT::pathname()
{
    return path;
}

const char* APPLNPROJECT::getcwd()
{
    return cwd;
}

int APPLNPROJECT::getproperty(const char* name, QString& value)
{
    return fromutf8(getproperty(name), value);
}

void APPLNPROJECT::setproperty(const char* name, const QString& value)
{
    // The UTF-8 bytes live only until the call returns, so an override that keeps the text must
    // copy it.
    setproperty(name, value.isEmpty() ? nullptr : value.toUtf8().constData());
}

int APPLNPROJECT::getscript(const char* name, QString& value)
{
    return fromutf8(getscript(name), value);
}

void APPLNPROJECT::setscript(const char* name, const QString& value)
{
    setscript(name, value.isEmpty() ? nullptr : value.toUtf8().constData());
}

void APPLNPROJECT::setdirty(APPLNDOCUMENT* document, int flag)
{
    dirty = flag;
    if (flag)
        onmodified(document);
}

UNDOFRAME* APPLNPROJECT::getundoframe(UNDOMODES mode)
{
    return newest(buildstack(mode));
}

UNDOFRAME* APPLNPROJECT::getopenframe(APPLNMODULE* owner)
{
    UNDOFRAME* frame = newest(undostack);
    return frame && !frame->iscommitted() && frame->isowner(owner) ? frame : nullptr;
}

void APPLNPROJECT::addundoframe(UNDOMODES mode, UNDOFRAME* frame)
{
    buildstack(mode).addtotail(frame);
}

int APPLNPROJECT::commit(UNDOMODES mode)
{
    UNDOFRAME* frame = getundoframe(mode);
    // The lock refuses UNDO_FAILED too, and that frame then stays uncommitted on the undo stack.
    if (!frame || locked || frame->iscommitted())
        return 0;
    if (mode == UNDO_FAILED) {
        const int putback = frame->restore(mode);
        restores += putback != 0;
        drop(buildstack(mode), frame);
        return putback;
    }
    if (!frame->commit(mode)) {
        drop(buildstack(mode), frame);
        return 0;
    }
    // An undo's or redo's frame stays on its stack for the opposite step, and it does not end the
    // redo history.
    if (mode != UNDO_EDIT)
        return 0;
    empty(redostack);
    // Trims from the head, the oldest end: with 21 frames and 20 levels, only the first frame
    // goes.
    while (undostack.count() > maxundolevels)
        drop(undostack, static_cast<UNDOFRAME*>(undostack.head));
    return 1;
}

int APPLNPROJECT::canundo(UNDOMODES mode)
{
    return newest(restorestack(mode)) != nullptr;
}

int APPLNPROJECT::restore(UNDOMODES mode)
{
    DLIST_BASE& stack = restorestack(mode);
    UNDOFRAME* frame = newest(stack);
    if (!frame) {
        error(nothingToRestore);
        return 0;
    }
    if (!frame->restore(mode))
        return 0;
    ++restores;
    // onrestore runs while the frame still exists; the default marks the project dirty.
    onrestore(frame);
    drop(stack, frame);
    return 1;
}

void APPLNPROJECT::resetundostacks()
{
    empty(undostack);
    empty(redostack);
}

const char* APPLNPROJECT::getbackupfolder()
{
    if (backuplevels < 2)
        return nullptr;
    mkpath(backupfolder);
    return backupfolder;
}

void APPLNPROJECT::setbackupfolder(const char* folder)
{
    strnzcpy(backupfolder, folder, sizeof backupfolder - 1);
}

void APPLNPROJECT::empty(DLIST_BASE& stack)
{
    while (UNDOFRAME* frame = newest(stack))
        drop(stack, frame);
}

void APPLNPROJECT::drop(DLIST_BASE& stack, UNDOFRAME* frame)
{
    stack.remove(frame);
    delete frame;
}
