/*
 * Keeps a pin's texts in fixed buffers and its flags in one word whose low byte is the electrical
 * type, and derives its geometry from the bound pin symbol's markers. localnode maps the node
 * marker (bus or plain) through the placement, or falls back to the origin. direction takes the
 * dominant axis from origin to node, turned applies the component's angle and mirror bits, and
 * pinturn looks up how the pin symbol must then be turned and mirrored. gettransform joins these
 * into one drawing transform. setsymbol must run whenever the symbol changes, since the bus flag
 * and the shown flags depend on its markers.
 */
#include "schematic/objects/pin.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text/strutil.h"
#include "platform/hulvane/pinnums.h"
#include "platform/kelmar/symbol.h"

namespace {

// Names of markers looked up in the pin symbol.
constexpr const char* NODEMARKER = "$MKRNODE";
constexpr const char* BUSNODEMARKER = "$MKRBUSNODE";
constexpr const char* NAMEMARKER = "$MKRPINNAME";
constexpr const char* NUMBERMARKER = "$MKRPINNUM";

// Rows: the pin's own direction / 900; columns: the turned direction / 900.
constexpr PINTURN PINTURNS[4][4] = {
    { { 0, 0 }, { 1, 900 }, { 2, 0 }, { 0, -900 } },
    { { 2, -900 }, { 0, 0 }, { 0, 900 }, { 1, 0 } },
    { { 2, 0 }, { 0, -900 }, { 0, 0 }, { 1, 900 } },
    { { 0, 900 }, { 1, 0 }, { 2, -900 }, { 0, 0 } },
};

// The direction from the origin to the node: horizontal when the x distance is the larger (900
// towards smaller x, else 2700), else vertical (1800 towards smaller or equal y, else 0).
int direction(POINT origin, POINT node)
{
    // For example, origin (0,0) and node (-100,40) gives 900. Node (30,30) is a tie, so it goes
    // vertical and gives 0.
    const long dx = long(node.x) - origin.x;
    const long dy = long(node.y) - origin.y;
    if (std::labs(dx) > std::labs(dy))
        return dx < 0 ? 900 : 2700;
    return dy <= 0 ? 1800 : 0;
}

// Direction d turned and mirrored by the component's transform, into 0..3599.
int turned(int d, const CTS& component)
{
    // C++ % keeps the sign, so negative angles are lifted by 3600. For example, d 900 and angle
    // -900 gives 0 + 3600, which ends as 0. Mirror bit 1 flips horizontal directions and bit 2
    // vertical ones; for example, d 900 with bit 1 and angle 0 gives 2700.
    int e = d + component.angle % 3600;
    if (component.angle < 0)
        e += 3600;
    const bool horizontal = d == 900 || d == 2700;
    if ((component.mirror_word & 1) && horizontal)
        e += 1800;
    if ((component.mirror_word & 2) && !horizontal)
        e += 1800;
    return e % 3600;
}

} // namespace

PINTURN pinturn(int d, int e)
{
    // For example, d 900 (row 1) and e 1800 (column 2) give mirror 0, angle 900.
    return PINTURNS[(d / 900) & 3][(e % 3600) / 900];
}

PIN::PIN(SYMBOL* with)
{
    setsymbol(with);
}

PIN::PIN(const PIN& pin, const CTS& cts, const char* pinnums, const PINOVERRIDES* overrides)
    : flags(pin.flags)
    , placement(pin.placement * cts)
    , symbol(pin.symbol)
{
    // The copy keeps the pin's own name. The number comes from the list when the name is found in
    // it, else from getnumber, which prefers the override.
    setname(pin.name);
    std::string listed;
    setnumber(pinnums && getpinnum(pinnums, pin.name, listed) ? listed.c_str() : pin.getnumber(overrides));
}

const char* PIN::getname(const PINOVERRIDES* overrides) const
{
    return overrides ? overrides->name : name;
}

const char* PIN::getnumber(const PINOVERRIDES* overrides) const
{
    return overrides ? overrides->number : number;
}

const char* PIN::getbasename(const PINOVERRIDES* overrides)
{
    // The name is copied and cut at the first suffix character. For example, bus pin "D[7]" with
    // PIN_SQUARESUFFIX gives "D". The result lives in basename until the next call.
    strnzcpy(basename, getname(overrides), sizeof basename - 1);
    char suffix = 0;
    if ((flags & PIN_BUS) && (flags & PIN_SQUARESUFFIX))
        suffix = '[';
    else if (flags & PIN_CURLYSUFFIX)
        suffix = '{';
    if (char* at = suffix ? std::strchr(basename, suffix) : nullptr)
        *at = 0;
    return basename;
}

int PIN::gettype() const
{
    // A stored type above PIN_MAXTYPE reads as 0. settype likewise stores 0 for any out-of-range
    // type, keeping the other flags, and normalizetype uses it to clean a read type.
    const int type = int(flags & PIN_TYPE);
    return type > PIN_MAXTYPE ? 0 : type;
}

void PIN::settype(int type)
{
    flags = (flags & ~PIN_TYPE) | uint32_t(type >= 0 && type <= PIN_MAXTYPE ? type : 0);
}

void PIN::normalizetype()
{
    settype(int(flags & PIN_TYPE));
}

void PIN::setname(const char* text)
{
    // Null text gives an empty name, and the base name is reset to the new name.
    strnzcpy(name, text ? text : "", sizeof name - 1);
    strnzcpy(basename, name, sizeof basename - 1);
}

void PIN::setnumber(const char* text)
{
    strnzcpy(number, text ? text : "", sizeof number - 1);
}

void PIN::setflags(int bits)
{
    // For example, bits 5 gives PIN_DRAWN and PIN_NAMETURNED and clears the other three. The bus,
    // suffix and type bits are kept.
    constexpr uint32_t replaced = PIN_DRAWN | PIN_NAMESHOWN | PIN_NAMETURNED | PIN_NUMBERSHOWN | PIN_NUMBERTURNED;
    uint32_t now = 0;
    if (bits & 1)
        now |= PIN_DRAWN;
    if (bits & 2)
        now |= PIN_NAMESHOWN;
    if (bits & 4)
        now |= PIN_NAMETURNED;
    if (bits & 8)
        now |= PIN_NUMBERSHOWN;
    if (bits & 16)
        now |= PIN_NUMBERTURNED;
    flags = (flags & ~replaced) | now;
}

void PIN::setsymbol(SYMBOL* with)
{
    symbol = with;
    // A null symbol leaves the flags untouched. The bus flag follows the marker both ways, but the
    // shown flags are only ever cleared here, never set.
    if (!symbol)
        return;
    if (symbol->getmarker(BUSNODEMARKER, nullptr, nullptr))
        flags |= PIN_BUS;
    else
        flags &= ~PIN_BUS;
    if (!symbol->getmarker(NAMEMARKER, nullptr, nullptr))
        flags &= ~PIN_NAMESHOWN;
    if (!symbol->getmarker(NUMBERMARKER, nullptr, nullptr))
        flags &= ~PIN_NUMBERSHOWN;
}

POINT PIN::localnode() const
{
    CTS marker;
    // With no symbol, or no matching node marker, the node is the pin's own origin.
    if (!symbol || !symbol->getmarker((flags & PIN_BUS) ? BUSNODEMARKER : NODEMARKER, &marker, nullptr))
        return placement.offset();
    return placement.map(marker.offset());
}

int PIN::getangle(const CTS& component) const
{
    return turned(direction(placement.offset(), localnode()), component);
}

POINT PIN::getnode(const CTS& component) const
{
    return component.map(localnode());
}

CTS PIN::gettransform(const CTS& component) const
{
    const int d = direction(placement.offset(), localnode());
    const PINTURN turn = pinturn(d, turned(d, component));
    CTS turned;
    if (turn.mirror)
        turned.mirror(turn.mirror);
    turned.angle = static_cast<int16_t>(turn.angle);
    // The pin's own orientation inside the device comes first: a pin placed turned (leaving up or
    // down) draws its symbol turned, as its node already is.
    CTS result = CTS(POINT(), placement.angle, placement.mirror_word) * turned;
    // The position is set after composing, so the sheet offset is not turned with the pin.
    const POINT at = getposition(component);
    result.x = at.x;
    result.y = at.y;
    return result;
}

void PIN::replace(SYMBOL* old, SYMBOL* with)
{
    if (symbol == old)
        setsymbol(with);
    else if (symbol)
        symbol->replace(old, with);
}

void PIN::scale(int numerator, int denominator)
{
    // A zero denominator leaves the placement unchanged. The 64-bit product keeps large
    // coordinates from overflowing before the division. For example, x 1000 scaled by 254/100
    // gives 2540. Angle and mirror stay as they are.
    if (!denominator)
        return;
    placement.x = static_cast<int32_t>(int64_t(placement.x) * numerator / denominator);
    placement.y = static_cast<int32_t>(int64_t(placement.y) * numerator / denominator);
}
