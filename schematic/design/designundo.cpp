#include "schematic/design/designundo.h"

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"

namespace {

// The memory file of an image: tag bytes, per-pin overrides and compressed images go in.
struct UNDOFILE : RAMFILE {
    UNDOFILE()
    {
        flags = FILE_UNDO;
        version = DESIGNVERSION;
    }
};

// Coordinates of the objects read back are taken as stored.
struct UNITONE {
    UNITONE()
        : saved(fileunit)
    {
        fileunit = 1;
    }
    ~UNITONE() { fileunit = saved; }
    int32_t saved;
};

} // namespace

TAVIUNDOFRAME::TAVIUNDOFRAME(DESIGNUNDO& undo, int sheet)
    : undo(undo)
    , sheet(sheet)
{
}

int TAVIUNDOFRAME::isowner(APPLNMODULE* owner)
{
    return owner == undo.getowner();
}

int TAVIUNDOFRAME::commit(UNDOMODES mode)
{
    if (committed)
        return 0;
    area |= undo.geteditor().undochanges();
    committed = 1;
    return 1;
}

int TAVIUNDOFRAME::restore(UNDOMODES mode)
{
    if (!undo.geteditor().undoconfirm(mode))
        return 0;
    undo.restoreframe(mode, *this);
    return 1;
}

DESIGNUNDO::DESIGNUNDO(DESIGN& design, UNDOEDITOR& editor, APPLNMODULE* owner)
    : design(design)
    , editor(editor)
    , owner(owner)
{
}

DESIGNUNDO::~DESIGNUNDO()
{
    if (APPLNPROJECT* project = design.getproject())
        project->resetundostacks();
}

int DESIGNUNDO::takeundoframe(UNDOMODES mode, TAVIUNDOFRAME* frame)
{
    APPLNPROJECT* project = design.getproject();
    int opens = mode == UNDO_SHEET || mode == UNDO_DESIGN || mode == UNDO_UNDOING || mode == UNDO_REDO;
    UNDOFRAME* top = project && opens ? project->getundoframe(mode) : nullptr;
    // An open frame of this editor stays the one being built: a nested edit joins it.
    if (top && !top->iscommitted() && top->isowner(owner))
        opens = 0;
    if (project && opens) {
        SHEET* sheet = design.getcurrentsheet();
        if (!frame)
            frame = new TAVIUNDOFRAME(*this, mode == UNDO_SHEET && sheet ? static_cast<int>(sheet->id) : WHOLEDESIGN);
        store(*frame);
        project->addundoframe(mode, frame);
    } else if (frame != top) {
        delete frame;
    }
    if (!project)
        return 0;
    if (mode < UNDO_EDIT || mode > UNDO_REDO)
        return mode == UNDO_SHEET || mode == UNDO_DESIGN;
    if (!project->commit(mode))
        return 0;
    editor.undomodified();
    return 1;
}

void DESIGNUNDO::store(TAVIUNDOFRAME& frame)
{
    // The database takes the sheet's objects as they are now before its image is made.
    design.syncsheet(0, nullptr);
    UNDOFILE file;
    design.getcdb()->save(file);
    frame.database.take(chunks, file);
    if (restoring)
        stored = frame.database;
    file.length = 0;
    file.rewind();
    if (frame.sheet == WHOLEDESIGN) {
        SHEET* sheet = design.getcurrentsheet();
        savedesign(design, file, 1, DESIGNVERSION);
        vfputu16(static_cast<uint16_t>(sheet ? sheet->id : 0), file);
    } else if (OBJECTLIST* objects = getobjectlist()) {
        writeobjects(*objects, file);
    }
    frame.image.take(chunks, file);
}

int DESIGNUNDO::loaddatabase(const UNDOIMAGE& image)
{
    int same = image.sameas(stored);
    stored.clear();
    restoring = 0;
    if (same)
        return 0;
    UNDOFILE file;
    image.give(file);
    design.getcdb()->load(file);
    return 1;
}

void DESIGNUNDO::restoreframe(UNDOMODES mode, TAVIUNDOFRAME& frame)
{
    editor.undobegin();
    BOX area = frame.area;
    design.storesheet();
    UNDOFILE file;
    frame.image.give(file);
    UNITONE unit;
    // The database in force is known when the present state is stored below; not when an open
    // frame was kept instead.
    stored.clear();
    restoring = 1;
    if (frame.sheet == WHOLEDESIGN) {
        takeundoframe(mode, new TAVIUNDOFRAME(*this, WHOLEDESIGN));
        loaddatabase(frame.database);
        design.forgetsheets();
        resetstyles();
        reloaddesign(design, file);
        // The design's defaults came back with it.
        refreshstyles(design, 0);
        editor.undoend(VOIDBOX);
        return;
    }
    SHEET* sheet = design.getcdb()->getsheet(static_cast<uint32_t>(frame.sheet));
    design.selectsheet(sheet);
    // A sheet that is gone now comes back with the database: the present state is the whole design.
    takeundoframe(mode, new TAVIUNDOFRAME(*this, sheet ? frame.sheet : WHOLEDESIGN));
    design.storesheet();
    loaddatabase(frame.database);
    design.resumesheets(static_cast<uint32_t>(frame.sheet), [&] {
        getobjectlist()->clear();
        getwirelist()->clear();
        readobjects(*getobjectlist(), file, 0, 0);
    });
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    if (!circuit || circuit != design.findcct(static_cast<uint32_t>(frame.sheet)) || area.isvoid()) {
        editor.undoend(VOIDBOX);
        return;
    }
    editor.undoend(taggedarea(*circuit, area));
}

BOX DESIGNUNDO::taggedarea(CCT_ENTRY& circuit, BOX area)
{
    BOX tagged;
    if (circuit.objects.getarea(1, &tagged))
        area |= tagged;
    if (circuit.wires.getarea(1, &tagged))
        area |= tagged;
    BOX old = VOIDBOX;
    BOX now = VOIDBOX;
    circuit.getextents(old, now);
    return area;
}
