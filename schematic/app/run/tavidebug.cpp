// What the simulation host reads of the design and drives on the sheet while it runs a simulation
// (IDEBUGTARGET), and what it tells the editor (IDEBUGHOST).

#include "framework/editor/applneditor.h"
#include "framework/views/applnviewdvc.h"
#include "platform/casq/sgdvc.h"
#include "platform/ombrel/box.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/wireidentity.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/graphrun.h"
#include "simulator/kernel/activeevent.h"

namespace {

// A model's pop-up: the host's window kind and the descriptor's kind and flags.
constexpr int POPUPWINDOWKIND = 1394;
constexpr uint32_t POPUPKIND = 8;
constexpr uint32_t POPUPFLAGS = 19;
constexpr unsigned POPUPIDBASE = 4096;
// Sheet units shown as a pixel in a pop-up: 100 pixels to the inch.
constexpr int POPUPUNITS = 2540000 / 100;
// A record of this kind is not forwarded.
constexpr uint32_t UNFORWARDED = 8;

// Each sheet of the design with its circuit, every board's.
template <class VISIT> void eachsheetcircuit(DESIGN& design, VISIT visit)
{
    for (SHEET* sheet = design.walkfirstsheet(0, 1, 1); sheet; sheet = design.walknextsheet())
        if (CCT_ENTRY* circuit = design.findcct(sheet->id))
            visit(sheet, *circuit);
}

// What an object is told of a simulation's record.
ANIMSTATE animstate(const ACTIVEEVENT& record)
{
    ANIMSTATE state;
    state.kind = record.kind;
    state.pin = int(record.second);
    state.state = record.words[0];
    state.voltage = record.value;
    state.current = record.extra;
    return state;
}

} // namespace

PROPLIST* TAVIRUN::getoptions()
{
    return &getdesign().simoptions;
}

int TAVIRUN::getanimflags()
{
    return getdesign().animation.flags;
}

int TAVIRUN::getframerate()
{
    return getdesign().animation.framespersecond;
}

int TAVIRUN::getsteprate()
{
    return getdesign().animation.steprate;
}

double TAVIRUN::getframestep()
{
    return getdesign().animation.timestep;
}

double TAVIRUN::getsinglestep()
{
    return getdesign().animation.singlestep;
}

double TAVIRUN::getmaxspicestep()
{
    return getdesign().animation.maxspicestep;
}

int TAVIRUN::loadmodel(OBJECT* component, IMODELHOST* host)
{
    auto* active = dynamic_cast<ACTIVECOMPONENT*>(component);
    return active && active->loadactivemodel(0, host) ? 1 : 0;
}

void TAVIRUN::unloadmodel(OBJECT* component)
{
    if (auto* active = dynamic_cast<ACTIVECOMPONENT*>(component))
        active->unloadactivemodel(0);
}

IPOPUPWINDOW* TAVIRUN::createpopup(unsigned id, uint32_t argument, const BOX& area, uint32_t value)
{
    ISIMULATIONHOST* debughost = module.getdebughost();
    if (!debughost)
        return nullptr;
    const POPUPDESCRIPTOR descriptor { id + POPUPIDBASE, POPUPKIND, value, (area.x2 - area.x1) / POPUPUNITS,
        (area.y2 - area.y1) / POPUPUNITS, POPUPFLAGS };
    IPOPUPWINDOW* window = debughost->createwindow(POPUPWINDOWKIND, id + POPUPIDBASE, descriptor);
    if (window) {
        APPLNEDITOR& editor = module.editor();
        editor.pushcontext();
        window->attach(static_cast<APPLNVIEWHOST*>(&editor), argument, area);
        editor.popcontext();
    }
    return window;
}

void TAVIRUN::simstate(int state)
{
    APPLNEDITOR& editor = module.editor();
    editor.pushcontext();
    if (state == 0) {
        interactivegraph.reset();
        editor.cleartags();
        refreshstyles(getdesign(), 0);
        if (getobjectlist())
            editor.refresh(0);
        else
            module.initsheetview(1);
    } else if (state == 1) {
        // The animation draws with the design's settings as they are now.
        refreshstyles(getdesign(), 0);
        animate(nullptr, nullptr);
        indexanimated();
    }
    if (state == 0 || state == 1)
        PostMessageA(editor.gethwnd(), WM_COMMAND, EDITCMD_STATECHANGED, 0);
    editor.popcontext();
}

int TAVIRUN::forwardrecord(IHOSTOBJECT* object, intptr_t value, const uint32_t* record)
{
    if (!object || !record || record[1] == UNFORWARDED)
        return 0;
    return object->record(value, record);
}

void TAVIRUN::beginanimate()
{
    if (APPLNVIEWDVC* device = module.editor().getmaindevice())
        device->beginanimate();
}

void TAVIRUN::endanimate()
{
    if (APPLNVIEWDVC* device = module.editor().getmaindevice())
        device->endanimate();
    // The objects the frame changed are redrawn where they changed.
    if (animatedchanges)
        module.editor().refresh(0);
    animatedchanges = 0;
}

void TAVIRUN::indexanimated()
{
    animatedparts.clear();
    animatedwires.clear();
    // Every sheet's objects: a record of a sheet not shown still reaches its object.
    eachsheetcircuit(getdesign(), [&](const SHEET* sheet, CCT_ENTRY& circuit) {
        for (BASE* item = circuit.objects.first(); item; item = item->getnext())
            if (const uint32_t id = static_cast<OBJECT*>(item)->getelementid())
                animatedparts.emplace(id, item);
        uint32_t index = 0;
        for (BASE* item = circuit.wires.first(); item; item = item->getnext())
            animatedwires.emplace(wireidentity(sheet, ++index), item);
    });
}

void TAVIRUN::animate(const ACTIVEEVENT* record, const DPA* data)
{
    APPLNVIEWDVC* maindevice = module.editor().getmaindevice();
    if (!record) {
        animatedparts.clear();
        animatedwires.clear();
        beginanimate();
        const uint32_t shown = getdesign().getcurrentsheetid();
        eachsheetcircuit(getdesign(), [&](const SHEET* sheet, CCT_ENTRY& circuit) {
            VGDVC* device = sheet->id == shown ? maindevice : nullptr;
            for (OBJECTLIST* list : { &circuit.objects, &circuit.wires })
                for (BASE* item = list->first(); item; item = item->getnext())
                    item->animate(nullptr, device);
        });
        endanimate();
        module.editor().refresh(0);
        return;
    }
    const bool wire = record->kind == ANIM_LOGICSTATE || record->kind == ANIM_ANALOG;
    const auto& table = wire ? animatedwires : animatedparts;
    const auto found = table.find(record->first);
    if (found == table.end())
        return;
    // Only the shown sheet is drawn on; the objects of the others take the record alone.
    VGDVC* device = nullptr;
    if (maindevice && record->sheet == getdesign().getcurrentsheetid()) {
        maindevice->setdrawmode(DRAWMODE_COPY);
        device = maindevice;
    }
    ANIMSTATE state = animstate(*record);
    if (record->kind == ACTIVEEVENT::KIND_TEXT)
        state.text = static_cast<const char*>(activeaddress(data, record->words[0]));
    found->second->animate(&state, device);
    ++animatedchanges;
}

void TAVIRUN::walkobjects(intptr_t)
{
    // The walk visits every object with an operation no object class implements: nothing changes.
}
