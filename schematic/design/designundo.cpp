#include "schematic/design/designundo.h"

#include <memory>
#include <string>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/design/designmessages.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/sheetdelta.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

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

TAVIUNDOFRAME::~TAVIUNDOFRAME() = default;

int TAVIUNDOFRAME::isowner(APPLNMODULE* owner)
{
    return owner == undo.getowner();
}

int TAVIUNDOFRAME::commit(UNDOMODES mode)
{
    if (committed || (mode == UNDO_EDIT && !undo.finishedit(*this)))
        return 0;
    area |= undo.geteditor().undochanges();
    committed = 1;
    return 1;
}

int TAVIUNDOFRAME::restore(UNDOMODES mode)
{
    if (mode == UNDO_FAILED) {
        if (!undo.changedsince(*this))
            return 0;
        undo.restoreframe(mode, *this);
        return 1;
    }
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
    std::unique_ptr<TAVIUNDOFRAME> given(frame);
    APPLNPROJECT* project = design.getproject();
    if (!project)
        return 0;
    if (mode == UNDO_FAILED)
        return project->getopenframe(owner) ? project->commit(mode) : 0;
    if (mode == UNDO_EDIT) {
        // Only an edit of this editor's is ended here; another one's open frame is not touched.
        if (!project->getopenframe(owner) || !project->commit(mode))
            return 0;
        editor.undomodified();
        return 1;
    }
    if (mode != UNDO_VIEW && mode != UNDO_DOCUMENT && mode != UNDO_UNDOING && mode != UNDO_REDOING)
        return 0;
    // An open frame of this editor stays the one being built: a nested edit joins it.
    UNDOFRAME* top = project->getundoframe(mode);
    if (top && !top->iscommitted() && top->isowner(owner))
        return 1;
    if (!given) {
        SHEET* sheet = design.getcurrentsheet();
        given = std::make_unique<TAVIUNDOFRAME>(
            *this, mode == UNDO_VIEW && sheet ? static_cast<int>(sheet->id) : WHOLEDESIGN);
    }
    store(*given);
    if (mode == UNDO_VIEW && given->sheet != WHOLEDESIGN && getobjectlist() && getwirelist())
        given->opened = std::make_unique<SHEETSNAPSHOT>(takesnapshot(*getobjectlist(), *getwirelist()));
    push(mode, std::move(given));
    return 1;
}

void DESIGNUNDO::push(UNDOMODES mode, std::unique_ptr<TAVIUNDOFRAME> frame)
{
    APPLNPROJECT* project = design.getproject();
    project->addundoframe(mode, frame.release());
    if (mode == UNDO_UNDOING || mode == UNDO_REDOING)
        project->commit(mode);
}

bool DESIGNUNDO::changedsince(TAVIUNDOFRAME& frame)
{
    if (frame.sheet != WHOLEDESIGN && frame.sheet != static_cast<int>(design.getcurrentsheetid()))
        return true;
    TAVIUNDOFRAME present(*this, frame.sheet);
    store(present);
    return !present.database.sameas(frame.database) || !present.image.sameas(frame.image);
}

bool DESIGNUNDO::finishedit(TAVIUNDOFRAME& frame)
{
    std::unique_ptr<SHEETSNAPSHOT> opened = std::move(frame.opened);
    if (frame.sheet != WHOLEDESIGN && frame.sheet != static_cast<int>(design.getcurrentsheetid()))
        return true;
    TAVIUNDOFRAME present(*this, frame.sheet);
    store(present);
    const bool samedatabase = present.database.sameas(frame.database);
    if (samedatabase && present.image.sameas(frame.image))
        return false;
    frame.afterdatabase = present.database;
    frame.afterimage = present.image;
    // An edit that changed the database is undone from the whole images, which hold it.
    if (opened && samedatabase)
        frame.delta = diffsnapshots(*opened, takesnapshot(*getobjectlist(), *getwirelist()), chunks);
    return true;
}

void DESIGNUNDO::keeppresent(UNDOMODES mode, int sheet)
{
    auto present = std::make_unique<TAVIUNDOFRAME>(*this, sheet);
    // A failed edit leaves nothing to redo: the present state only tells which database is loaded.
    if (mode == UNDO_FAILED)
        store(*present);
    else
        takeundoframe(mode, present.release());
}

void DESIGNUNDO::store(TAVIUNDOFRAME& frame)
{
    // The database takes the sheet's objects as they are now before its image is made.
    design.syncsheet(0, nullptr);
    takedatabase(frame.database);
    if (restoring)
        stored = frame.database;
    UNDOFILE file;
    if (frame.sheet == WHOLEDESIGN) {
        SHEET* sheet = design.getcurrentsheet();
        // Not stamped as a save: a snapshot must compare alike with one taken of the same design
        // a second later, and the design keeps the time it was last saved.
        writedesign(design, file, 1, DESIGNVERSION);
        vfputu16(static_cast<uint16_t>(sheet ? sheet->id : 0), file);
    } else if (OBJECTLIST* objects = getobjectlist()) {
        writeobjects(*objects, file);
    }
    frame.image.take(chunks, file);
}

void DESIGNUNDO::takedatabase(UNDOIMAGE& image)
{
    UNDOFILE file;
    design.getcdb()->save(file);
    image.take(chunks, file);
}

void DESIGNUNDO::putdatabase(const UNDOIMAGE& image)
{
    UNDOFILE file;
    image.give(file);
    design.getcdb()->load(file);
}

int DESIGNUNDO::loaddatabase(const UNDOIMAGE& image)
{
    int same = image.sameas(stored);
    stored.clear();
    restoring = 0;
    if (same)
        return 0;
    putdatabase(image);
    return 1;
}

void DESIGNUNDO::restoreframe(UNDOMODES mode, TAVIUNDOFRAME& frame)
{
    editor.undobegin(frame.sheet == WHOLEDESIGN);
    if (mode != UNDO_FAILED && frame.delta && putchange(mode, frame))
        return;
    restoreimages(mode, frame, nullptr);
}

bool DESIGNUNDO::putchange(UNDOMODES mode, TAVIUNDOFRAME& frame)
{
    SHEET* sheet = design.getcurrentsheet();
    OBJECTLIST* objects = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    if (!sheet || static_cast<int>(sheet->id) != frame.sheet || !objects || !wires)
        return false;
    std::vector<OBJECT*> made;
    SHEETTAGS present;
    UNITONE unit;
    const SIDEPUT put = putside(frame.delta->after, frame.delta->before, *objects, *wires, made, present);
    if (put == SIDEPUT::NOTHELD)
        return false;
    // The opposite step holds the state the edit left, with the tags the sheet had just now; the
    // frame, dropped after this step, hands its records over.
    auto opposite = std::make_unique<TAVIUNDOFRAME>(*this, frame.sheet);
    opposite->database = frame.afterdatabase;
    opposite->image = frame.afterimage;
    opposite->afterdatabase = frame.database;
    opposite->afterimage = frame.image;
    opposite->area = frame.area;
    opposite->delta = std::move(frame.delta);
    std::swap(opposite->delta->before, opposite->delta->after);
    opposite->delta->before.tags = std::move(present);
    if (put == SIDEPUT::BROKEN) {
        restoreimages(mode, frame, std::move(opposite));
        return true;
    }
    rebind(made);
    rerecord(opposite->delta->after, made, chunks);
    push(mode, std::move(opposite));
    endrestore(frame);
    return true;
}

void DESIGNUNDO::rebind(const std::vector<OBJECT*>& made)
{
    SHEET* sheet = design.getcurrentsheet();
    CDBCORE* cdb = design.getcdb();
    cdb->beginsyncsheet(sheet, 1);
    for (OBJECT* object : made)
        object->bind(cdb, 1, sheet);
    // An object that found no record made one: the sheet is synchronised whole.
    if (!cdb->endrebind())
        design.syncsheet(1, sheet);
}

void DESIGNUNDO::restoreimages(UNDOMODES mode, TAVIUNDOFRAME& frame, std::unique_ptr<TAVIUNDOFRAME> opposite)
{
    design.storesheet();
    UNDOFILE file;
    frame.image.give(file);
    UNITONE unit;
    // The database in force is known when the present state is stored below; not when an open
    // frame was kept instead, nor when the opposite step is given.
    stored.clear();
    restoring = 1;
    if (frame.sheet == WHOLEDESIGN) {
        // A design image that cannot be read leaves the design as it is now, never less.
        const uint32_t shown = design.getcurrentsheetid();
        UNDOIMAGE present;
        takedatabase(present);
        keeppresent(mode, WHOLEDESIGN);
        loaddatabase(frame.database);
        design.forgetsheets();
        std::string fault;
        if (!reloaddesign(design, file, fault)) {
            putdatabase(present);
            design.resumesheets(shown, [] { });
            reportfault(MSG_RELOADFAILED.id, "%s\n\nThe backup is damaged: %s. The design is kept as it is.",
                MSG_RELOADFAILED.text, fault.c_str());
        }
        // The design's defaults came back with it, or stayed.
        refreshstyles(design, 0);
        editor.undoend(VOIDBOX, true);
        return;
    }
    SHEET* sheet = design.getcdb()->getsheet(static_cast<uint32_t>(frame.sheet));
    design.selectsheet(sheet);
    // A sheet that is gone now comes back with the database: the present state is the whole design.
    if (opposite && sheet)
        push(mode, std::move(opposite));
    else
        keeppresent(mode, sheet ? frame.sheet : WHOLEDESIGN);
    design.storesheet();
    // A sheet image that cannot be read leaves the sheet as it is now, never less.
    UNDOIMAGE presentdatabase;
    UNDOFILE present;
    if (sheet) {
        takedatabase(presentdatabase);
        writeobjects(*getobjectlist(), present);
    }
    loaddatabase(frame.database);
    std::string fault;
    const auto refill = [](VFILE& image, std::string* readfault) {
        getobjectlist()->clear();
        getwirelist()->clear();
        readobjects(*getobjectlist(), image, 0, 0, readfault);
    };
    design.resumesheets(static_cast<uint32_t>(frame.sheet), [&] { refill(file, &fault); });
    if (!fault.empty()) {
        putdatabase(presentdatabase);
        present.rewind();
        design.resumesheets(static_cast<uint32_t>(frame.sheet), [&] { refill(present, nullptr); });
        reportfault(MSG_RELOADFAILED.id, "%s\n\nThe backup is damaged: %s. The sheet is kept as it is.",
            MSG_RELOADFAILED.text, fault.c_str());
    }
    endrestore(frame);
}

void DESIGNUNDO::endrestore(const TAVIUNDOFRAME& frame)
{
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    if (!circuit || circuit != design.findcct(static_cast<uint32_t>(frame.sheet)) || frame.area.isvoid()) {
        editor.undoend(VOIDBOX, false);
        return;
    }
    editor.undoend(taggedarea(*circuit, frame.area), false);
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
