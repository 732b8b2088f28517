/*
 * Works a loaded interactive sample through poll, one look at a time, moving through phases kept
 * in phase: count actuators and indicators and start the run, wait until it has run four animation
 * timesteps, click each actuator, wait for the first indicator to light, take a screenshot and
 * stop. The actuator and indicator lists are rebuilt from the object list on every look. waited
 * counts looks in the current phase, and PATIENCE caps each wait.
 */
#include "schematic/app/tests/e2e/interactivesample.h"

#include <string>
#include <vector>

#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/activesheet.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/active/activecomponent.h"

namespace e2e {

namespace {

// The Debug menu's Stop.
constexpr unsigned short CMD_STOP = 585;

// The active parts on the sheet of the devices named, in the sheet's order.
std::vector<ACTIVECOMPONENT*> activeparts(std::initializer_list<const char*> devices)
{
    // In object-list order; parts without a device are skipped.
    std::vector<ACTIVECOMPONENT*> found;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        auto* part = dynamic_cast<ACTIVECOMPONENT*>(item);
        if (!part || !part->getdevice())
            continue;
        for (const char* device : devices)
            if (std::string(part->getdevice()->name) == device)
                found.push_back(part);
    }
    return found;
}

std::vector<ACTIVECOMPONENT*> actuators()
{
    return activeparts({ "SWITCH", "LOGICSTATE" });
}

std::vector<ACTIVECOMPONENT*> indicators()
{
    return activeparts({ "LAMP", "LED-RED", "LED-GREEN", "LOGICPROBE" });
}

// A lamp and an LED at their brightest of four states, a logic probe showing a high.
std::string litstate(ACTIVECOMPONENT* indicator)
{
    // "1" for a logic probe, "3" for every other indicator.
    return std::string(indicator->getdevice()->name) == "LOGICPROBE" ? "1" : "3";
}

} // namespace

INTERACTIVESAMPLE::INTERACTIVESAMPLE(TAVIAPP& editor, std::ostream& out)
    : editor(editor)
    , out(out)
{
}

bool INTERACTIVESAMPLE::poll()
{
    ISIMULATIONHOST* host = editor.getdebughost();
    if (!host)
        return true;
    ++waited;
    const std::vector<ACTIVECOMPONENT*> indicated = indicators();
    ACTIVECOMPONENT* first = indicated.empty() ? nullptr : indicated.front();
    switch (phase) {
    case 0:
        out << "actuators=" << actuators().size() << "\nindicators=" << indicated.size() << '\n';
        // With no indicator or no actuator, only the counts are reported and the run is never
        // started.
        if (!first || actuators().empty())
            return true;
        startrun(editor);
        phase = 1;
        waited = 0;
        return false;
    case 1:
        // With a timestep of 0.05 s, this waits for 0.2 s of simulated time.
        if (!(host->isrunning() && host->getsimtime() >= 4 * getdesign().animation.timestep) && waited < PATIENCE)
            return false;
        out << "started=" << host->isrunning() << "\ndark=" << stateof(first) << '\n';
        phase = 2;
        waited = 0;
        return false;
    case 2: {
        // One click a look, each taken before the next.
        const std::vector<ACTIVECOMPONENT*> toggles = actuators();
        if (clicks < toggles.size()) {
            // The first click goes at once; each later one waits until the previous actuator reads
            // "1" or PATIENCE looks pass. The wait restarts after every click.
            if (clicks == 0 || stateof(toggles[clicks - 1]) == "1" || waited >= PATIENCE) {
                clicktoggle(editor, *toggles[clicks++]);
                waited = 0;
            }
            return false;
        }
        phase = 3;
        waited = 0;
        return false;
    }
    case 3:
        // Waits for the first indicator's lit state as litstate gives it for its kind.
        if (stateof(first) != litstate(first) && waited < PATIENCE)
            return false;
        out << "litstate=" << litstate(first) << "\nlit=" << stateof(first) << "\nclicked=";
        for (ACTIVECOMPONENT* actuator : actuators())
            out << stateof(actuator);
        out << '\n';
        // The screenshot is taken while lit, before Stop.
        SHEETUSER(editor, out).screenshot();
        host->docommand(CMD_STOP);
        phase = 4;
        waited = 0;
        return false;
    default:
        return stopped(*host, waited, out);
    }
}

} // namespace e2e
