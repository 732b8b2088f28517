// The actuators while a simulation runs: the loop that steps them on the sheet's view, fed by a
// click's chain or by a global actuator key, and the keys' bindings and state as the parts ask for
// them.

#include "framework/commands/keytranslator.h"
#include "platform/win/input.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/editing/actuatorloop.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/active/activecomponent.h"

namespace {

class TAVIACTUATORHOST final : public ACTUATORHOST {
public:
    explicit TAVIACTUATORHOST(TAVIAPP& tavi)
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
    void refresh() override { tavi.refresh(0); }

private:
    ISIMULATIONHOST* host() const { return tavi.getdebughost(); }

    TAVIAPP& tavi;
};

// The actuator keys are the editor's bindings of the global actuator key commands.
class TAVIACTUATORKEYS final : public ACTUATORKEYS {
public:
    unsigned long boundkey(unsigned short command) override
    {
        KEYTRANSLATOR* keys = tavi ? tavi->getkeytranslator() : nullptr;
        return keys ? keys->getkey(CTX_FILE, command) : 0;
    }
    int iskeydown(unsigned long key) override { return (GetKeyState(int(key & 0xFF)) & 0x8000) != 0; }

    TAVIAPP* tavi = nullptr;
};

} // namespace

ACTUATORKEYS* TAVIAPP::actuatorkeys()
{
    // The module has one editor: the parts ask it.
    static TAVIACTUATORKEYS keys;
    keys.tavi = this;
    return &keys;
}

int TAVIAPP::runactuators(unsigned short command, const std::vector<BASE*>& objects)
{
    TAVIACTUATORHOST host(*this);
    ACTUATORLOOP loop(host);
    return loop.run(getmaindevice(), command, objects);
}

int TAVIAPP::actuatorkey()
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 0;
    // The parts of the sheet bound to the key.
    EDITCMDINFO info;
    info.command = editstatus.command;
    info.simulating = issimulating();
    std::vector<BASE*> bound;
    for (BASE* item = objects->first(); item; item = item->getnext())
        if (static_cast<OBJECT*>(item)->editcmd(info, getmaindevice()))
            bound.push_back(item);
    if (bound.empty())
        return 0;
    runactuators(editstatus.command, bound);
    return 1;
}
