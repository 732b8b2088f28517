// Replacing a component's device: the new device is placed where its pins best meet the old
// pins (trial points scored over the eight orientations), and the component keeps its identity:
// its reference, its own properties and the wires on pins that still match.

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include <strings.h>

#include "core/text/strutil.h"
#include "platform/hulvane/pinout.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/wire.h"

namespace {

// A candidate anchor for the new device. It holds the node of an old pin and the node of a new
// pin, and replace tries laying the new node exactly on the old one.
struct TRIALPOINT {
    POINT old;
    POINT now;
};

// A pin of a device as placed: its node, its origin (the far end) and its name.
struct PLACEDPIN {
    POINT node;
    POINT origin;
    const char* name;
    bool horizontal() const { return node.y == origin.y; }
    bool vertical() const { return node.x == origin.x; }
};

// Collects only the pins shown under the given overrides, with their node and origin mapped
// through the placement at. Hidden pins therefore neither seed trial points nor add to a score.
std::vector<PLACEDPIN> placedpins(DEVICE* device, const CTS& at, const PINOVERRIDES* overrides)
{
    std::vector<PLACEDPIN> placed;
    for (int i = 0; i < device->numpins(); ++i) {
        if (!device->ispinshown(i, overrides))
            continue;
        PIN* pin = device->getpin(i);
        placed.push_back({ pin->getnode(at), pin->getposition(at), device->getpinname(i, overrides) });
    }
    return placed;
}

// Compares without regard to case, and an empty name matches nothing. So "clk" and "CLK" match,
// but two unnamed pins never give a trial point or the tenfold bonus.
bool samename(const char* a, const char* b)
{
    return *a && *b && strcasecmp(a, b) == 0;
}

// Gives the drawn extent of the symbol, mapped through at. A symbol with no drawn extent collapses
// to the placement point, so centre() still returns a usable point.
BOX bodyof(DEVICE* device, const CTS& at)
{
    BOX box = device->getsymbol()->occa(OCCA_DRAWN);
    box.map(at);
    return box.isvoid() ? BOX(at.x, at.y, at.x, at.y) : box;
}

// The horizontal pin whose node is nearest the body's centre in y and the vertical one nearest in
// x; null where the device has none.
void referencepins(const std::vector<PLACEDPIN>& pins, POINT centre, const PLACEDPIN*& across, const PLACEDPIN*& upright)
{
    // A zero-length pin, whose node equals its origin, passes both tests and counts only as
    // horizontal. The comparison is strict, so on a tie the earlier pin stays. The 64-bit
    // differences keep the subtraction from overflowing int.
    across = upright = nullptr;
    for (const PLACEDPIN& pin : pins) {
        if (pin.horizontal() && (!across || std::abs(int64_t(pin.node.y) - centre.y) < std::abs(int64_t(across->node.y) - centre.y)))
            across = &pin;
        else if (pin.vertical() && !pin.horizontal()
            && (!upright || std::abs(int64_t(pin.node.x) - centre.x) < std::abs(int64_t(upright->node.x) - centre.x)))
            upright = &pin;
    }
}

// Every old/new pair adds to the total. Coincident nodes give 4 points. An old node on the new
// pin's line gives 1 point: the same x for an upright pin, the same y for one running across.
// Either is multiplied by 10 when the names match. For example, old "A" and new "A" both at (0,0)
// give 40, while new "B" at that node gives 4.
int score(const std::vector<PLACEDPIN>& old, const std::vector<PLACEDPIN>& now)
{
    int total = 0;
    for (const PLACEDPIN& o : old)
        for (const PLACEDPIN& n : now) {
            int points = 0;
            if (o.node == n.node)
                points = 4;
            else if ((n.vertical() && !n.horizontal() && o.node.x == n.node.x) || (n.horizontal() && o.node.y == n.node.y))
                points = 1;
            total += samename(o.name, n.name) ? 10 * points : points;
        }
    return total;
}

} // namespace

void COMPONENT::replace(DEVICE* old, DEVICE* now)
{
    // Nothing can be replaced without a current device and a new one.
    if (!device || !now)
        return;
    if (old && old != device) {
        // The design replaces library entries by entries of the same kind: a packaging comes as one.
        if (packaging && static_cast<void*>(old) == static_cast<void*>(packaging)) {
            mappins(reinterpret_cast<PINOUT*>(static_cast<void*>(now)));
            changed();
        }
        return;
    }
    // The old pins are read through the component's overrides. The new pins are read without them,
    // since the overrides belong to the old device's pin list.
    const std::vector<PLACEDPIN> oldpins = placedpins(device, placement, getoverrides());
    const std::vector<PLACEDPIN> newpins = placedpins(now, placement, nullptr);
    // Each pair of same-named shown pins gives a trial point. The reference pins below add anchors
    // even when no names are shared, and the crossed pairs allow for a quarter turn swapping a pin
    // that runs across with an upright one.
    std::vector<TRIALPOINT> trials;
    for (const PLACEDPIN& o : oldpins)
        for (const PLACEDPIN& n : newpins)
            if (samename(o.name, n.name))
                trials.push_back({ o.node, n.node });
    const PLACEDPIN *oldacross, *oldupright, *newacross, *newupright;
    referencepins(oldpins, bodyof(device, placement).centre(), oldacross, oldupright);
    referencepins(newpins, bodyof(now, placement).centre(), newacross, newupright);
    for (auto [o, n] : { std::pair { oldacross, newacross }, { oldupright, newupright }, { oldacross, newupright },
             { oldupright, newacross } })
        if (o && n)
            trials.push_back({ o->node, n->node });

    // The score starts below any real score, so the first untried candidate always wins. With no
    // trial points at all, the placement is kept unchanged.
    CTS best = placement;
    int bestscore = -1;
    std::vector<CTS> tried;
    // This maps a placed new node back to device-local coordinates, so it can be re-placed under
    // each orientation.
    const CTS back = placement.inverse();
    for (const TRIALPOINT& trial : trials)
        for (int k = 0; k < 8; ++k) {
            // The new point, unplaced, turned and mirrored by k and then placed, laid on the old point.
            const POINT local = back.map(trial.now);
            // k from 0 to 3 applies (k % 4) * 900 as the CTS angle without a mirror. k from 4 to 7
            // repeats those angles mirrored, giving eight orientations per trial.
            CTS candidate = CTS(POINT(), (k % 4) * 900, k > 3 ? 1 : 0) * placement;
            const POINT lands = candidate.map(local);
            // Shifting by the gap between where the new node lands and the old node makes the two
            // coincide exactly.
            candidate.x += trial.old.x - lands.x;
            candidate.y += trial.old.y - lands.y;
            candidate.normalize();
            // Different trial points often yield the same transform. Each one, compared after
            // normalize(), is scored only once.
            if (std::find(tried.begin(), tried.end(), candidate) != tried.end())
                continue;
            tried.push_back(candidate);
            const int scored = score(oldpins, placedpins(now, candidate, nullptr));
            // The test is strictly greater, so the earliest candidate with the top score wins.
            // Trial order, and k = 0 before the turned and mirrored ones, therefore break ties.
            if (scored > bestscore) {
                bestscore = scored;
                best = candidate;
            }
        }
    // No pin line fixes the axis across which the new device has no pins. On that axis its body
    // centre is laid on the old body centre. For example, a device whose pins all run across gets
    // its x from the old centre.
    const std::vector<PLACEDPIN> landed = placedpins(now, best, nullptr);
    const bool across = std::any_of(landed.begin(), landed.end(), [](const PLACEDPIN& p) { return p.horizontal(); });
    const bool upright = std::any_of(landed.begin(), landed.end(), [](const PLACEDPIN& p) { return p.vertical() && !p.horizontal(); });
    const POINT oldcentre = bodyof(device, placement).centre();
    const POINT newcentre = bodyof(now, best).centre();
    if (!across)
        best.y += oldcentre.y - newcentre.y;
    if (!upright)
        best.x += oldcentre.x - newcentre.x;
    // Mode 1 makes setdevice reattach wires by pin name in the first pass and by geometry in the
    // second.
    setdevice(now, best, 1);
}

// The value follows the device only where the user left it alone. If it still equals the old
// device's default VALUE, it takes the new default. If it equals the old device's name, it takes
// the new name. Otherwise the user's text stays.
void COMPONENT::setdevice(DEVICE* now, const CTS& at, int mode)
{
    DEVICE* old = device;
    const std::string oldvalue = ::getprop(old->getproperties(), "COMPONENT", "VALUE");
    std::string newvalue;
    if (oldvalue == value.gettext() && ::getprop(now->getproperties(), "COMPONENT", "VALUE", newvalue))
        value.settext(newvalue.c_str());
    else if (std::strcmp(value.gettext(), old->name) == 0)
        value.settext(now->name);

    // The module follows the device: its own module when it names one, else its base name.
    std::string child;
    const int haschild = ::getprop(now->getproperties(), "DEVICE", "MODULE", child);
    // COMP_CHILDMODULE records whether the module came from the new device's own MODULE property.
    setcompflags(COMP_CHILDMODULE, haschild);
    module.settext(haschild ? child.c_str() : now->getbasename().c_str());

    // Properties the user left at the old device's defaults give way to the new device's.
    GDIDX<PROPITEM> own;
    // The merge starts from the new device's COMPONENT block. Each item the user set is checked
    // against the old device's default. An equal one is dropped, and the new default shows
    // through. Any other one, including a key the old device lacked, replaces the new default and
    // is appended. For example, R=22k over an old default of R=10k survives.
    parseprops(props.gettext(), nullptr, own, 1);
    PROPTEXT merged;
    std::ostringstream section;
    now->getproperties().getblock("COMPONENT", 0, section);
    merged.settext(section.str().c_str());
    std::string kept;
    for (int i = 0; i < own.count; ++i) {
        const PROPITEM* item = own.ptr(i);
        std::string olddefault;
        if (::getprop(old->getproperties(), "COMPONENT", item->name, olddefault) && olddefault == (item->value ? item->value : ""))
            continue;
        merged.remove(nullptr, item->name);
        kept += std::string(item->name) + "=" + (item->value ? item->value : "") + "\n";
    }
    // The parsed items are no longer needed once the merged text is built.
    own.zap();
    props.settext((std::string(merged.text ? merged.text : "") + kept).c_str());

    // Wires move to the new pins that match the old ones.
    std::vector<PINCONN> moved(size_t(now->numpins()));
    std::vector<char> taken(moved.size(), 0);
    const std::vector<PLACEDPIN> newpins = [&] {
        std::vector<PLACEDPIN> all;
        for (int j = 0; j < now->numpins(); ++j) {
            PIN* pin = now->getpin(j);
            all.push_back({ pin->getnode(at), pin->getposition(at), pin->getname(nullptr) });
        }
        return all;
    }();
    // In the pass equal to mode, an old pin attaches to the nearest new pin whose line passes
    // through its node. In the other pass it attaches to the first free shown new pin of the same
    // name. Here device is still the old device, so getpinpos and the old pin name read the old
    // geometry and overrides.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < numpins(); ++i) {
            PINCONN& pin = pins[size_t(i)];
            if (pin.isfree())
                continue;
            POINT node;
            getpinpos(&node, i);
            int match = -1;
            for (int j = 0; j < now->numpins(); ++j) {
                if (taken[size_t(j)] || !now->ispinshown(j, nullptr))
                    continue;
                const PLACEDPIN& n = newpins[size_t(j)];
                if (pass == mode) {
                    const bool through = (n.vertical() && node.x == n.node.x) || (n.horizontal() && node.y == n.node.y);
                    if (through && (match < 0 || node.dist(n.node) < node.dist(newpins[size_t(match)].node)))
                        match = j;
                } else if (samename(device->getpinname(i, getoverrides()), n.name)) {
                    match = j;
                    break;
                }
            }
            if (match < 0)
                continue;
            // The wire's end is carried over to the new pin's node, so it stays attached where the
            // new pin lands.
            moved[size_t(match)].takeover(this, &pin);
            moved[size_t(match)].moveend(newpins[size_t(match)].node.x, newpins[size_t(match)].node.y);
            taken[size_t(match)] = 1;
        }
    // Wires on old pins that found no match are detached before the pin list is swapped for the
    // new one.
    for (PINCONN& pin : pins)
        pin.unlinkwire(0);
    pins = std::move(moved);

    // Rebuilt overrides start from each new pin's own name and number. Where an old pin has the
    // same name, its override entry is carried over whole. Nothing is built when there were no
    // overrides.
    if (!overrides.empty()) {
        std::vector<PINOVERRIDES> refilled(size_t(now->numpins()));
        for (int j = 0; j < now->numpins(); ++j) {
            PINOVERRIDES& entry = refilled[size_t(j)];
            strnzcpy(entry.name, now->getpin(j)->getname(nullptr), PINNAMEMAX);
            strnzcpy(entry.number, now->getpin(j)->getnumber(nullptr), PINNUMBERMAX);
            for (int i = 0; i < old->numpins(); ++i)
                if (samename(old->getpin(i)->getname(nullptr), entry.name)) {
                    entry = overrides[size_t(i)];
                    break;
                }
        }
        overrides = std::move(refilled);
    }
    states.clear();
    // This compares the names before device is switched, while old->name can still be read next to
    // the new one.
    const bool renamed = strcasecmp(old->name, now->name) != 0;
    device = now;
    // The transform from the current placement to at is applied only when the device name changed
    // or the placement differs.
    if (renamed || !(at == placement))
        map(placement.inverse() * at, 1);
    // The pin mapping is redone when the component has a packaging or the new device brings
    // pinouts.
    if (packaging || now->numpinouts() > 0)
        mappins(nullptr);
    changed();
}

// The component takes over the other part's device and placement. Mode 0 reattaches wires by
// geometry first, then by name. The other object is deleted on success, so the caller must not use
// it after a return of 1.
int COMPONENT::replacewith(OBJECT* other)
{
    auto* part = dynamic_cast<COMPONENT*>(other);
    if (!other || !other->ispart() || !part || !part->device || !device)
        return 0;
    setdevice(part->device, part->placement, 0);
    delete other;
    return 1;
}
