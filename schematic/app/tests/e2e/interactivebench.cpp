/*
 * Builds the benchmark sheet in the constructor by driving SHEETUSER as mouse input would, saves
 * the project and records in drawn whether all of it worked. poll is then called once per look and
 * moves through phases kept in phase: start the run, attach a FRAMEWATCH whose callback records
 * each frame's times and duration, close switches as simulated time passes, report, stop. waited
 * counts the looks spent in the current phase and is reset at every change of phase, so PATIENCE
 * bounds each wait separately. report derives its figures from the frames vector and the first and
 * last frame times.
 */
#include "schematic/app/tests/e2e/interactivebench.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "host/zmvdebug/zmvdebug.h"
#include "platform/hulvane/netlist.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/activesheet.h"
#include "schematic/app/tests/e2e/framewatch.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/sim/active/activecomponent.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// 5 columns of 15 rows make 75 channels of four parts each, the 300 the constructor checks placed
// against.
constexpr int COLUMNS = 5;
constexpr int ROWS = 15;
constexpr int CHANNELWIDTH = 56; // tenths of an inch
constexpr int CHANNELHEIGHT = 20;
// 320 tenths each way holds every channel: x runs from -140 to -140 + 4 × 56 + 40 = 124 and y from
// 140 down to 140 - 14 × 20 - 8 = -148.
constexpr int32_t SHEETSIDE = 320 * G;
constexpr double SPAN = 10; // simulated seconds timed
// A toggle needs reached ≥ 0.5 × (toggles + 1) while reached < 10, so at most 19 switches close
// within the span, one per look at most.
constexpr double TOGGLEEVERY = 0.5;

// Turns tenths of an inch into sheet units: at(-140, 140) is (-35560000, 35560000).
POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(share * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

} // namespace

INTERACTIVEBENCH::INTERACTIVEBENCH(TAVIAPP& editor, std::ostream& out, const std::string& project)
    : editor(editor)
    , out(out)
{
    // A sheet large enough for the channels, as the sheet size's form sets it.
    getdesign().setsheetsize(SHEETSIDE, SHEETSIDE);
    editor.geteditstatus().extent = getdesign().getsheetbox();
    editor.setscale(POINT(0, 0), editor.geteditstatus().scale, 1);
    SHEETUSER user(editor, out);
    for (const char* device : { "BATTERY", "SWITCH", "RES", "LAMP" })
        user.pickdevice(device);
    int placed = 0;
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            // Column 2, row 3 puts the battery at (-28, 80); the other parts sit at fixed offsets
            // from it.
            const int x = -140 + column * CHANNELWIDTH;
            const int y = 140 - row * CHANNELHEIGHT;
            OBJECT* cell = user.placepart("BATTERY", at(x, y));
            OBJECT* onoff = user.placepart("SWITCH", at(x + 12, y + 8));
            OBJECT* resistor = user.placepart("RES", at(x + 22, y + 8));
            OBJECT* lamp = user.placepart("LAMP", at(x + 34, y + 8));
            OBJECT* ground1 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(x, y - 8));
            OBJECT* ground2 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(x + 40, y + 2));
            // A channel with any failed placement is left unwired and uncounted, and its switch
            // and lamp are not kept, so placed falls short of 300 and drawn stays false.
            if (!cell || !onoff || !resistor || !lamp || !ground1 || !ground2)
                continue;
            placed += 4;
            // A part that is not an ACTIVECOMPONENT is stored as null here, which the count in
            // drawn then rejects.
            switches.push_back(dynamic_cast<ACTIVECOMPONENT*>(onoff));
            lamps.push_back(dynamic_cast<ACTIVECOMPONENT*>(lamp));
            static_cast<COMPONENT*>(cell)->getvalue().settext("12");
            static_cast<COMPONENT*>(resistor)->getvalue().settext("10");
            // Battery pin 0 goes through switch, resistor and lamp to ground, and battery pin 1 to
            // ground, so a channel conducts only once its switch closes.
            user.wire(cell, 0, onoff, 0);
            user.wire(onoff, 1, resistor, 0);
            user.wire(resistor, 1, lamp, 0);
            user.wire(lamp, 1, ground2, 0);
            user.wire(cell, 1, ground1, 0);
        }
    }
    out << "placed=" << placed << '\n';
    out << "wires=" << getwirelist()->count() << '\n';
    getdesign().animation.flags |= ANIM_WIRECOLOURS;
    const bool saved = saveproject(editor, project);
    out << "saved=" << saved << '\n';
    // Unless every part was placed, the save succeeded and no switch or lamp is null, poll ends at
    // once without a run.
    drawn = placed == COLUMNS * ROWS * 4 && saved
        && std::count(switches.begin(), switches.end(), nullptr)
                + std::count(lamps.begin(), lamps.end(), nullptr)
            == 0;
}

INTERACTIVEBENCH::~INTERACTIVEBENCH() = default;

bool INTERACTIVEBENCH::poll()
{
    ISIMULATIONHOST* host = editor.getdebughost();
    // Returning true here tells the caller to stop looking; nothing is reported.
    if (!drawn || !host)
        return true;
    ++waited;
    switch (phase) {
    case 0:
        startrun(editor);
        phase = 1;
        waited = 0;
        return false;
    case 1:
        // Waits for the host to run or for PATIENCE looks; "started" is written either way, as 1
        // or 0.
        if (!host->isrunning() && waited < PATIENCE)
            return false;
        out << "started=" << host->isrunning() << '\n';
        watch = std::make_unique<FRAMEWATCH>(
            *host, [this](double before, double, auto start, double milliseconds) {
                if (firsttime < 0) {
                    firsttime = before;
                    firstframe = start;
                }
                lasttime = before;
                lastframe = start;
                frames.push_back(milliseconds);
            });
        out << "timed=" << watch->attach(editor.getprocess()->getframe(0)->hwnd) << '\n';
        phase = 2;
        waited = 0;
        return false;
    case 2: {
        if (firsttime < 0 && host->isrunning() && waited < PATIENCE)
            return false;
        // Simulated time is counted from the first timed frame, not from the start of the run.
        const double reached = host->getsimtime() - firsttime;
        if (host->isrunning() && reached < SPAN) {
            // The next channel's switch closes at each half second.
            if (reached >= TOGGLEEVERY * (toggles + 1) && toggles < int(switches.size()))
                clicktoggle(editor, *switches[size_t(toggles++)]);
            return false;
        }
        // Lamps are read while the run still goes, before Stop.
        report();
        host->docommand(DEBUGCMD_STOP);
        phase = 3;
        waited = 0;
        return false;
    }
    default:
        return stopped(*host, waited, out);
    }
}

void INTERACTIVEBENCH::report()
{
    // A lamp counts as lit when its state is neither "none" (no STATE property) nor "0".
    const auto lit = std::count_if(lamps.begin(), lamps.end(), [](ACTIVECOMPONENT* lamp) {
        const std::string state = stateof(lamp);
        return state != "none" && state != "0";
    });
    // The frame slot in milliseconds; max(1, …) avoids a division by zero. At 25 frames per second
    // the slot is 40 ms, and a 41 ms frame counts as late.
    const double slot = 1000.0 / std::max(1, getdesign().animation.framespersecond);
    out << "toggles=" << toggles << '\n';
    out << "lit=" << lit << '\n';
    // Both spans run from the start of the first frame to the start of the last, so the last
    // frame's own length is not in them.
    out << "simulated=" << lasttime - firsttime << '\n';
    out << "wall=" << std::chrono::duration<double>(lastframe - firstframe).count() << '\n';
    out << "busy=" << std::accumulate(frames.begin(), frames.end(), 0.0) / 1000 << '\n';
    out << "frames=" << frames.size() << '\n';
    out << "late=" << std::count_if(frames.begin(), frames.end(), [&](double ms) { return ms > slot; })
        << '\n';
    out << "medianms=" << percentile(frames, 0.5) << '\n';
    out << "p99ms=" << percentile(frames, 0.99) << '\n';
    out << "maxms=" << percentile(frames, 1.0) << '\n';
}

} // namespace e2e
