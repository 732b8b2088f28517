/*
 * LAMPRUN draws a battery, a switch and a lamp with two grounds, wires them, turns on wire colours
 * and saves the project. poll then drives the run one look at a time through phase: it posts Run,
 * waits for the run to start and records the off state and wire colours, clicks the switch, waits
 * for the switch and then the lamp to turn on, clicks again, waits for the lamp to go dark, stops
 * and reports the end states. Each helper walks the object list afresh, so it always sees the
 * sheet as it is now. waited counts looks in a phase and is reset whenever phase moves on.
 */
#include "schematic/app/tests/e2e/lampcircuit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/active/activecomponent.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// The schematic's command that simulates the design, which the Debug menu's Run posts; Stop.
constexpr unsigned short CMD_RUN = 89;
constexpr unsigned short CMD_STOP = 585;
// How many looks a phase waits for its moment (the module looks every 50 ms).
constexpr int PATIENCE = 200;

// Tenths of an inch to sheet units: at(10, 8) is (2540000, 2032000).
POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

// The first active part of that device in list order, or null.
ACTIVECOMPONENT* part(const char* device)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<ACTIVECOMPONENT*>(item);
            found && found->getdevice() && std::string(found->getdevice()->name) == device)
            return found;
    return nullptr;
}

// "none" when the part is missing or has no STATE property.
std::string state(const char* device)
{
    ACTIVECOMPONENT* found = part(device);
    const char* value = found ? found->getprop("STATE") : nullptr;
    return value ? value : "none";
}

// At least six upper-case hex digits: red 0xFF0000 gives "FF0000". A missing wire gives
// "FFFFFFFF", eight digits, which no six-digit colour can match.
std::string colour(WIRE* wire)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", wire ? unsigned(wire->getanimcolour()) : 0xFFFFFFFFu);
    return text;
}

WIRE* wireon(const char* device, int pin)
{
    ACTIVECOMPONENT* found = part(device);
    PINCONN* connection = found ? found->getpin(pin) : nullptr;
    return connection ? connection->getwire() : nullptr;
}

// Cast to COMPONENT, not ACTIVECOMPONENT, so the battery is found whichever kind it is.
COMPONENT* battery()
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<COMPONENT*>(item);
            found && found->getdevice() && std::string(found->getdevice()->name) == "BATTERY")
            return found;
    return nullptr;
}

void clicktoggle(TAVIAPP& editor)
{
    ACTIVECOMPONENT* onoff = part("SWITCH");
    if (!onoff)
        return;
    // The click lands mid-marker: a marker from x 0 to 10 is hit at x 5.
    const BOX marker = onoff->markerbox(MARKER_TOGGLE);
    const POINT middle((marker.x1 + marker.x2) / 2, (marker.y1 + marker.y2) / 2);
    // The pointer moves there before the click, as a user's mouse would.
    pointat(*editor.getmaindevice(), middle);
    click(*editor.getmaindevice(), middle);
}

// Under a real X server the frame as it is now, in the screenshot's folder under the name.
void keep(TAVIAPP& editor, std::ostream& out, const char* name, const char* key)
{
    // Without the variable there is no real X server to capture, so nothing is written.
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    if (!path)
        return;
    const std::string file = std::filesystem::path(path).replace_filename(name).string();
    // Only the file name is replaced, so successive shots share a folder. The variable keeps the
    // last name afterwards.
    setenv("VKT_SCREENSHOT_PATH", file.c_str(), 1);
    std::ostringstream said;
    SHEETUSER(editor, said).screenshot();
    // The screenshot's result is read from the text SHEETUSER writes into said.
    out << "screenshot." << key << '=' << (said.str().find("saved") != std::string::npos ? "saved" : "failed")
        << '\n';
}

} // namespace

LAMPRUN::LAMPRUN(TAVIAPP& editor, std::ostream& out, const std::string& project)
    : editor(editor)
    , out(out)
{
    SHEETUSER user(editor, out);
    for (const char* device : { "BATTERY", "SWITCH", "LAMP" })
        user.pickdevice(device);
    OBJECT* cell = user.placepart("BATTERY", at(-20, 0));
    OBJECT* onoff = user.placepart("SWITCH", at(-5, 8));
    OBJECT* lamp = user.placepart("LAMP", at(10, 8));
    OBJECT* ground1 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(-20, -8));
    OBJECT* ground2 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(16, 2));
    const OBJECT* placed[] = { cell, onoff, lamp, ground1, ground2 };
    int count = 0;
    for (const OBJECT* object : placed)
        count += object != nullptr;
    out << "placed=" << count << '\n';
    // With any part missing, drawn stays false and poll ends at once.
    if (count != 5)
        return;
    static_cast<COMPONENT*>(cell)->getvalue().settext("12");
    user.wire(cell, 0, onoff, 0);
    user.wire(onoff, 1, lamp, 0);
    user.wire(lamp, 1, ground2, 0);
    user.wire(cell, 1, ground1, 0);
    out << "wires=" << getwirelist()->count() << '\n';
    getdesign().animation.flags |= ANIM_WIRECOLOURS;
    auto* files = static_cast<IVKTPROJECT*>(editor.getprocess()->getmoduleinterface(nullptr, 2));
    // Reports 0 when the interface is missing or the save fails; drawn is set regardless.
    out << "saved=" << (files && files->save(project.c_str())) << '\n';
    drawn = true;
}

bool LAMPRUN::poll()
{
    ISIMULATIONHOST* host = editor.getdebughost();
    if (!drawn || !host)
        return true;
    ++waited;
    const double timestep = getdesign().animation.timestep;
    switch (phase) {
    case 0:
        // Posted, not sent, so Run is handled later from the message queue, and the host is then
        // watched on later looks.
        PostMessageA(editor.getprocess()->getframe(0)->hwnd, WM_COMMAND, CMD_RUN, 0);
        phase = 1;
        waited = 0;
        return false;
    case 1:
        if (!(host->isrunning() && host->getsimtime() >= 4 * timestep) && waited < PATIENCE)
            return false;
        out << "started=" << host->isrunning() << '\n';
        out << "lampoff=" << state("LAMP") << '\n';
        out << "batterywire="
            << colour(battery() && battery()->getpin(0) ? battery()->getpin(0)->getwire() : nullptr) << '\n';
        {
            char positive[16];
            // The design's positive colour, in the same format as the wire colours so the two can
            // be compared.
            std::snprintf(positive, sizeof positive, "%06X", unsigned(drawsettings().positive));
            out << "positive=" << positive << '\n';
        }
        out << "lampwireoff=" << colour(wireon("LAMP", 0)) << '\n';
        // The off screenshot comes before the first click changes anything.
        keep(editor, out, "interactive-lamp-off.png", "off");
        clicktoggle(editor);
        phase = 2;
        waited = 0;
        return false;
    case 2:
        if (state("SWITCH") != "1" && waited < PATIENCE)
            return false;
        out << "switchon=" << state("SWITCH") << '\n';
        // The simulation time when the switch first reads on; "frames" is timesteps since then:
        // 0.3 s at 0.05 s per step is 6.
        clicked = host->getsimtime();
        phase = 3;
        waited = 0;
        return false;
    case 3:
        if (state("LAMP") != "3" && waited < PATIENCE)
            return false;
        out << "lampon=" << state("LAMP") << '\n';
        out << "frames=" << (host->getsimtime() - clicked) / timestep << '\n';
        out << "lampwireon=" << colour(wireon("LAMP", 0)) << '\n';
        keep(editor, out, "interactive-lamp-on.png", "on");
        // The second click opens the switch again, and the lamp must fall back to "0".
        clicktoggle(editor);
        phase = 4;
        waited = 0;
        return false;
    case 4:
        if (state("LAMP") != "0" && waited < PATIENCE)
            return false;
        out << "lampagain=" << state("LAMP") << '\n';
        host->docommand(CMD_STOP);
        phase = 5;
        waited = 0;
        return false;
    default:
        if (host->issimulating() && waited < PATIENCE)
            return false;
        out << "ended=" << !host->issimulating() << '\n';
        out << "lampafter=" << state("LAMP") << '\n';
        out << "switchafter=" << state("SWITCH") << '\n';
        APPLNPROJECT* project = getdesign().getproject();
        // -1 when the design has no project.
        out << "dirty=" << (project ? project->isdirty() : -1) << '\n';
        return true;
    }
}

} // namespace e2e
