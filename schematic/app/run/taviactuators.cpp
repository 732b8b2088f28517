// The actuators while a simulation runs: the loop that steps them on the sheet's view, fed by a
// click's chain or by a global actuator key, and the keys' bindings and state as the parts ask for
// them.

#include "framework/commands/keytranslator.h"
#include "framework/editor/applneditor.h"
#include "platform/win/input.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/simhost.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/editing/actuatorloop.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/active/activecomponent.h"

namespace {

class TAVIACTUATORHOST final : public ACTUATORHOST {
public:
    explicit TAVIACTUATORHOST(ITAVIMODULE& tavi)
        : tavi(tavi)
    {
    }
    int issimulating() override { return tavi.issimulating(); }
    int isadvancing() override { return host() && host()->isrunning(); }
    double getsimtime() override { return host() ? host()->getsimtime() : 0; }
    void setelementstate(uint32_t element, uint32_t state) override
    {
        if (host())
            host()->setelementstate(element, state);
    }
    void refresh() override { tavi.editor().refresh(0); }

private:
    ISIMULATIONHOST* host() const { return tavi.getdebughost(); }

    ITAVIMODULE& tavi;
};

// The actuator keys are the editor's bindings of the global actuator key commands.
class TAVIACTUATORKEYS final : public ACTUATORKEYS {
public:
    unsigned long boundkey(unsigned short command) override
    {
        KEYTRANSLATOR* keys = tavi ? tavi->editor().getkeytranslator() : nullptr;
        return keys ? keys->getkey(CTX_FILE, command) : 0;
    }
    int iskeydown(unsigned long key) override { return (GetKeyState(int(key & 0xFF)) & 0x8000) != 0; }

    ITAVIMODULE* tavi = nullptr;
};

} // namespace

ACTUATORKEYS* TAVIRUN::actuatorkeys()
{
    // The module has one editor: the parts ask it.
    static TAVIACTUATORKEYS keys;
    keys.tavi = &module;
    return &keys;
}

int TAVIRUN::runactuators(unsigned short command, const std::vector<BASE*>& objects)
{
    TAVIACTUATORHOST host(module);
    ACTUATORLOOP loop(host);
    return loop.run(module.editor().getmaindevice(), command, objects);
}

int TAVIRUN::actuatorkey()
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 0;
    // The parts of the sheet bound to the key.
    APPLNEDITOR& editor = module.editor();
    EDITCMDINFO info;
    info.command = editor.geteditstatus().command;
    info.simulating = module.issimulating();
    std::vector<BASE*> bound;
    for (BASE* item = objects->first(); item; item = item->getnext())
        if (static_cast<OBJECT*>(item)->editcmd(info, editor.getmaindevice()))
            bound.push_back(item);
    if (bound.empty())
        return 0;
    runactuators(editor.geteditstatus().command, bound);
    return 1;
}
