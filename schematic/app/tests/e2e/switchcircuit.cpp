/*
 * Builds a battery, switch, optional resistor and indicator circuit through SHEETUSER, saves it,
 * and then works the running simulation one stage at a time through poll. The constructor places
 * and wires the parts, adds probes only when there is a resistor, and sets drawn once the project
 * is saved. poll is called repeatedly and moves through numbered phases; each phase waits for a
 * condition, or until PATIENCE polls have passed, then reports and acts. The resistor variant
 * inserts pause, single-step and resume phases (6, 7, 8) before switching off, and both variants
 * end by stopping the run and reporting the final states.
 */
#include "schematic/app/tests/e2e/switchcircuit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/keys.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/activesheet.h"
#include "schematic/app/tests/e2e/framewatch.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// The indicators' brightest state of their four.
constexpr const char* BRIGHTEST = "3";

// Grid units to world units: at(-20, 0) is twenty tenths of an inch along negative x from the
// origin.
POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

// Under a real X server the frame as it is now, in the screenshot's folder under the name.
void keep(TAVIAPP& editor, std::ostream& out, const std::string& name, const char* key)
{
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    if (!path)
        return;
    // Only the file part is replaced, so the file lands in the folder of the variable's current
    // value; the variable is left pointing at that file afterwards.
    const std::string file = std::filesystem::path(path).replace_filename(name).string();
    setenv("VKT_SCREENSHOT_PATH", file.c_str(), 1);
    std::ostringstream said;
    SHEETUSER(editor, said).screenshot();
    // The outcome is read from what screenshot wrote to the private stream, so only screenshot.KEY
    // reaches the report.
    out << "screenshot." << key << '=' << (said.str().find("saved") != std::string::npos ? "saved" : "failed")
        << '\n';
}

// What the probe's property text covers of its own symbol and name, the wires, and the sheet's
// other objects with their labels: "clear" when nothing.
std::string covered(tavi::PROBE& probe)
{
    const BOX text = probe.getprops().occa(LABELAREA_SHOWN);
    // Checks run in order and the first hit names the overlap: the probe's own body, then its
    // shown name, then any other collected object or wire.
    if (probe.getarea(AREACODES(AREA_BODY)).intersects(text))
        return "its symbol";
    if (probe.getlabel(nullptr)->occa(LABELAREA_SHOWN).intersects(text))
        return "its name";
    std::vector<BASE*> near;
    getobjectlist()->collect(text, near);
    getwirelist()->collect(text, near);
    for (BASE* item : near) {
        // Skips the probe itself and any collected item whose whole area does not meet the text
        // box.
        if (item == &probe || !item->getarea(AREACODES(AREA_ALL)).intersects(text))
            continue;
        // A component is named by its reference text; any other item gets a generic phrase.
        if (auto* part = dynamic_cast<COMPONENT*>(item))
            return part->getref().gettext();
        return dynamic_cast<WIRE*>(item) ? "a wire" : "an object";
    }
    return "clear";
}

} // namespace

void SWITCHRUN::placeprobes(SHEETUSER& user, OBJECT* resistor, OBJECT* indicator)
{
    // Uses the wires on pin 0 of the resistor and of the indicator; without both, no probes are
    // placed and probes= is not reported.
    WIRE* supply = wireon(resistor, 0);
    WIRE* feed = wireon(indicator, 0);
    if (!supply || !feed)
        return;
    // Each probe is made at the middle of its wire's longest stretch and dropped at that same
    // point; a failed drop leaves the member null.
    voltage = static_cast<tavi::VPROBE*>(user.dropon(new tavi::VPROBE(CTS(middleof(*supply))), middleof(*supply)));
    current = static_cast<tavi::IPROBE*>(user.dropon(new tavi::IPROBE(CTS(middleof(*feed))), middleof(*feed)));
    out << "probes=" << (voltage != nullptr) + (current != nullptr) << '\n';
}

void SWITCHRUN::reportreadings()
{
    for (tavi::PROBE* probe : { static_cast<tavi::PROBE*>(voltage), static_cast<tavi::PROBE*>(current) }) {
        if (!probe)
            continue;
        const char* key = probe == voltage ? "V" : "I";
        PROPTEXT& text = probe->getprops().getproptext();
        out << "reading." << key << '=' << (text[key] ? text[key] : "(none)") << '\n';
        std::string shown = probe->getprops().gettext();
        // Trailing newlines are trimmed before the shown text is reported.
        shown.erase(shown.find_last_not_of('\n') + 1);
        out << "shown." << key << '=' << shown << '\n';
        out << "clear." << key << '=' << covered(*probe) << '\n';
    }
}

SWITCHRUN::SWITCHRUN(
    TAVIAPP& editor, std::ostream& out, const std::string& project, const SWITCHCIRCUIT& circuit)
    : editor(editor)
    , out(out)
    , circuit(circuit)
{
    SHEETUSER user(editor, out);
    for (const char* device : { "BATTERY", "SWITCH", circuit.indicator })
        user.pickdevice(device);
    if (circuit.resistor)
        user.pickdevice("RES");
    OBJECT* cell = user.placepart("BATTERY", at(-20, 0));
    OBJECT* onoff = user.placepart("SWITCH", at(-5, 8));
    OBJECT* resistor = circuit.resistor ? user.placepart("RES", at(5, 8)) : nullptr;
    OBJECT* indicator = user.placepart(circuit.indicator, at(circuit.resistor ? 18 : 10, 8));
    OBJECT* ground1 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(-20, -8));
    OBJECT* ground2 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(circuit.resistor ? 24 : 16, 2));
    const OBJECT* placed[] = { cell, onoff, indicator, ground1, ground2 };
    // The resistor counts only when it was placed. The expected total is 6 with a resistor and 5
    // without; any shortfall returns before wiring and leaves drawn false, so poll finishes at
    // once.
    int count = resistor != nullptr;
    for (const OBJECT* object : placed)
        count += object != nullptr;
    out << "placed=" << count << '\n';
    if (count != (circuit.resistor ? 6 : 5))
        return;
    static_cast<COMPONENT*>(cell)->getvalue().settext("12");
    // Wiring follows the loop: battery pin 0 to the switch, through the resistor when there is
    // one, to the indicator; the indicator's pin 1 goes to the second ground, and battery pin 1 to
    // the first.
    user.wire(cell, 0, onoff, 0);
    if (resistor) {
        static_cast<COMPONENT*>(resistor)->getvalue().settext(circuit.resistor);
        user.wire(onoff, 1, resistor, 0);
        user.wire(resistor, 1, indicator, 0);
    } else {
        user.wire(onoff, 1, indicator, 0);
    }
    user.wire(indicator, 1, ground2, 0);
    user.wire(cell, 1, ground1, 0);
    out << "wires=" << getwirelist()->count() << '\n';
    if (resistor)
        placeprobes(user, resistor, indicator);
    // Wire colours are turned on in the animation flags before saving; the run later reports the
    // wire colours.
    getdesign().animation.flags |= ANIM_WIRECOLOURS;
    out << "saved=" << saveproject(editor, project) << '\n';
    drawn = true;
}

SWITCHRUN::~SWITCHRUN() = default;

bool SWITCHRUN::poll()
{
    ISIMULATIONHOST* host = editor.getdebughost();
    // True means finished: without a drawn circuit or a debug host there is nothing to run, so the
    // caller can stop polling.
    if (!drawn || !host)
        return true;
    // waited counts polls in the current phase; every phase change resets it, and PATIENCE caps
    // each wait so a stuck condition still moves on to its report.
    ++waited;
    const double timestep = getdesign().animation.timestep;
    ACTIVECOMPONENT* indicator = activepart(circuit.indicator);
    ACTIVECOMPONENT* onoff = activepart("SWITCH");
    switch (phase) {
    case 0:
        // The LED's run is worked by the run control's keys and tool bar, the lamp's by the menu.
        if (circuit.resistor) {
            out << "control.idle=" << runcontrol(editor) << '\n';
            presskey(editor, VK_F12);
        } else {
            startrun(editor);
        }
        phase = 1;
        waited = 0;
        return false;
    case 1:
        // Waits for a running simulation at least four timesteps in, for example sim time 0.04
        // with a 0.01 timestep.
        if (!(host->isrunning() && host->getsimtime() >= 4 * timestep) && waited < PATIENCE)
            return false;
        out << "started=" << host->isrunning() << '\n';
        if (circuit.resistor)
            out << "control.running=" << runcontrol(editor) << '\n';
        out << "dark=" << stateof(indicator) << '\n';
        out << "batterywire=" << colourof(wireon(placedpart("BATTERY"), 0)) << '\n';
        {
            char positive[16];
            // The positive colour as six hex digits: 0x00FF00 prints as 00FF00.
            std::snprintf(positive, sizeof positive, "%06X", unsigned(drawsettings().positive));
            out << "positive=" << positive << '\n';
        }
        out << "wireoff=" << colourof(wireon(indicator, 0)) << '\n';
        // Every tick is watched: the frames from the click to the light count ticks, however late
        // the looks at the run come.
        watch = std::make_unique<FRAMEWATCH>(*host, [this](double before, double after, auto, double) {
            // closedat takes the start time of the first watched tick where the switch reads 1;
            // litat takes the end time of the first later tick where the indicator reads
            // BRIGHTEST.
            if (closedat < 0 && stateof(activepart("SWITCH")) == "1")
                closedat = before;
            if (closedat >= 0 && litat < 0 && stateof(activepart(this->circuit.indicator)) == BRIGHTEST)
                litat = after;
        });
        watch->attach(editor.getprocess()->getframe(0)->hwnd);
        keep(editor, out, std::string(circuit.screenshots) + "-off.png", "off");
        if (onoff)
            clicktoggle(editor, *onoff);
        phase = 2;
        waited = 0;
        return false;
    case 2:
        // Waits for the switch to read 1 after the toggle click.
        if (stateof(onoff) != "1" && waited < PATIENCE)
            return false;
        out << "switchon=" << stateof(onoff) << '\n';
        phase = 3;
        waited = 0;
        return false;
    case 3:
        if (litat < 0 && waited < PATIENCE)
            return false;
        out << "lit=" << stateof(indicator) << '\n';
        // Sim time from closing to lighting, in timesteps: closedat 0.10, litat 0.13 and timestep
        // 0.01 give 3.
        out << "frames=" << (litat - closedat) / timestep << '\n';
        out << "wireon=" << colourof(wireon(indicator, 0)) << '\n';
        reportreadings();
        keep(editor, out, std::string(circuit.screenshots) + "-on.png", "on");
        // Only the resistor variant goes on to pause; the lamp variant switches off directly.
        if (circuit.resistor) {
            keep(editor, out, "interactive-readings.png", "readings");
            presskey(editor, VK_PAUSE);
            phase = 6;
            waited = 0;
            return false;
        }
        if (onoff)
            clicktoggle(editor, *onoff);
        phase = 4;
        waited = 0;
        return false;
    case 6:
        // Paused: the time stands, Run resumes (the tool bar follows at the window's next idle
        // pass); F10 steps once.
        if ((host->isrunning() || runcontrol(editor) != "1X11") && waited < PATIENCE)
            return false;
        out << "paused=" << !host->isrunning() << '\n';
        out << "control.paused=" << runcontrol(editor) << '\n';
        // The sim time at the pause is the base for measuring the single step.
        pausedat = host->getsimtime();
        presskey(editor, VK_F10);
        phase = 7;
        waited = 0;
        return false;
    case 7:
        if (host->getsimtime() == pausedat && waited < PATIENCE)
            return false;
        // Steps taken, in units of singlestep: one F10 that moves time from 1.00 to 1.01 with
        // singlestep 0.01 reports 1.
        out << "stepped=" << (host->getsimtime() - pausedat) / getdesign().animation.singlestep << '\n';
        out << "pausedafterstep=" << !host->isrunning() << '\n';
        // The run is resumed by clicking the button in the first slot of RUNCONTROL.
        out << "runclicked=" << clickrunbutton(editor, RUNCONTROL[0]) << '\n';
        phase = 8;
        waited = 0;
        return false;
    case 8:
        if (!host->isrunning() && waited < PATIENCE)
            return false;
        out << "resumed=" << host->isrunning() << '\n';
        // The switch is opened again only after the run has resumed, joining the lamp's path at
        // phase 4.
        if (onoff)
            clicktoggle(editor, *onoff);
        phase = 4;
        waited = 0;
        return false;
    case 4:
        // Waits for the indicator to read 0 again.
        if (stateof(indicator) != "0" && waited < PATIENCE)
            return false;
        out << "darkagain=" << stateof(indicator) << '\n';
        if (circuit.resistor)
            out << "stopclicked=" << clickrunbutton(editor, DEBUGCMD_STOP) << '\n';
        else
            host->docommand(DEBUGCMD_STOP);
        phase = 5;
        waited = 0;
        return false;
    default:
        // stopped, given waited and the report stream, decides whether phase 5 is over; until then
        // poll keeps returning false.
        if (!stopped(*host, waited, out))
            return false;
        out << "stateafter=" << stateof(indicator) << '\n';
        out << "switchafter=" << stateof(onoff) << '\n';
        APPLNPROJECT* project = getdesign().getproject();
        // -1 when the design has no project.
        out << "dirty=" << (project ? project->isdirty() : -1) << '\n';
        return true;
    }
}

} // namespace e2e
