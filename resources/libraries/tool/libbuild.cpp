/*
 * Turns parsed library source items into symbols and devices by replaying each item's commands. A
 * DRAWING reads one item's command lines word by word, builds the primitives and pins they
 * describe, keeps the box of the shapes it adds, and follows "include" into named drawings at an
 * offset. LIBBUILDER::addsystem builds the system symbols that later marker and pin lookups search
 * by name. makedevices builds the source's symbols as active symbols, then draws each device and
 * runs checkdevice on it before keeping it. While a builder lives, the file-level pointer current
 * routes the process's symbol finder to it.
 */
#include "resources/libraries/tool/libbuild.h"

#include "core/containers/dpa.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

constexpr int MIL = 2540; // source coordinates are thousandths of an inch
// GRID is 100 * MIL. A source value of 250 thousandths scales to 635000, which is not a multiple
// of GRID; 300 scales to 762000, which is 3 * GRID.
constexpr int GRID = 254000; // wires are routed on a tenth of an inch

// Set by the LIBBUILDER constructor and cleared by its destructor, so the finder yields nothing
// outside a builder's life.
const LIBBUILDER* current = nullptr;

// The function handed to setsymbolfinder. It forwards the name to the current builder's find, or
// gives null when no builder is set.
SYMBOL* findcurrent(const char* name)
{
    return current ? current->find(name) : nullptr;
}

// Takes its argument by value and returns an uppercased copy. Names go through it for case-blind
// duplicate checks and to build "$PIN" and marker symbol names.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// The primitives of one item being drawn, with what the commands need to read and place them.
class DRAWING {
public:
    // Keeps references only, so the source, builder and macro map must outlive the drawing.
    DRAWING(const LIBSOURCE& source, const LIBBUILDER& builder,
        const std::map<std::string, const SOURCEITEM*>& macros)
        : source(source)
        , builder(builder)
        , macros(macros)
    {
    }
    // Deletes every primitive still in the list, including any added before a command threw
    // partway through an item.
    ~DRAWING()
    {
        for (int i = 0; i < primitives.count; ++i)
            delete static_cast<PRIMITIVE*>(primitives.items[i]);
    }

    // Draws the item's commands; pins go to pins when given, else a pin is a fault.
    void draw(const SOURCEITEM& item, GDPA<PIN>* pins, POINT shift = {}, int depth = 0)
    {
        // Commands run in source order, so a "style" or "colour" applies to the commands after it.
        // Because included drawings run on this same object, a style set inside an included
        // drawing stays in force after the include returns.
        for (const SOURCELINE& command : item.commands)
            perform(command, pins, shift, depth);
    }

    DPA primitives; // owned
    // Starts empty and grows only through add. Markers go straight into primitives and pins into
    // the pin list, so neither widens it.
    BOX body; // of what was drawn, pins left out

private:
    void perform(const SOURCELINE& command, GDPA<PIN>* pins, POINT shift, int depth)
    {
        // Setting line and words first lets fault, word and number report on and read the command
        // being performed.
        line = command.line;
        words = &command.words;
        const std::string& verb = command.words[0];
        if (verb == "style") {
            // A style's name may hold blanks ("BUS WIRE").
            std::string name;
            for (size_t i = 1; i < words->size(); ++i)
                name += (i > 1 ? " " : "") + word(i);
            const GSTYLE_ENTRY* found = nullptr;
            // The loop does not stop at a match, so when two rows match the later one wins. Rows
            // with an empty name are passed over.
            for (const GSTYLE_ENTRY& row : builtingraphicstyles)
                if (row.name[0] && strcasecmp(row.name, name.c_str()) == 0)
                    found = &row;
            if (!found)
                throw fault("no graphic style \"" + name + "\"");
            style = *found;
        } else if (verb == "colour") {
            // A colour of the part's own (a red LED glows red whatever the design's styles are):
            // an unnamed style, which no refresh of the design's styles overwrites.
            if (words->size() != 2 && words->size() != 3)
                throw fault("\"colour\" takes a line colour and perhaps a fill (RRGGBB or none)");
            style.setname("");
            style.style.setpencolour(colour(1));
            // For example, "colour FF0000 none" sets the pen to red and the brush to NOCOLOUR.
            if (words->size() == 3)
                style.style.setbrushcolour(colour(2));
        } else if (verb == "line") {
            // "line x1 y1 x2 y2" is five words, and each further point adds two, so a valid count
            // is odd and at least five.
            if (words->size() < 5 || words->size() % 2 == 0)
                throw fault("\"line\" takes two or more points");
            for (size_t i = 1; i + 3 < words->size(); i += 2)
                add(new PR_LINE(LINE(point(i, shift), point(i + 2, shift)), style));
        } else if (verb == "box") {
            arguments(4);
            // The corners may come in any order. The min/max normalising makes "box 100 100 0 0"
            // the same as "box 0 0 100 100".
            POINT a = point(1, shift), b = point(3, shift);
            add(new PR_BOX(
                BOX(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), style));
        } else if (verb == "circle") {
            arguments(3);
            // The centre takes the shift; the third value is scaled by MIL like a coordinate but
            // is not shifted.
            add(new PR_CIRCLE(CIRCLE(point(1, shift), number(3) * MIL), style));
        } else if (verb == "arc") {
            arguments(5);
            if (word(5) != "h" && word(5) != "v")
                throw fault("an arc leaves its start \"h\" (along x) or \"v\" (along y)");
            BEZIER curve;
            // The fifth word picks the axis the curve leaves its start along; "h" passes true.
            curve.setquadrant(point(1, shift), point(3, shift), word(5) == "h");
            add(new PR_BEZIER(curve, style));
        } else if (verb == "poly") {
            if (words->size() < 7 || words->size() % 2 == 0)
                throw fault("\"poly\" takes three or more points");
            PATH path;
            // "poly 0 0 100 0 100 100" gives two edges, from the first point to the second and
            // from the second to the third. The path is validated before it is stored.
            for (size_t i = 1; i + 3 < words->size(); i += 2)
                path.add(LINE(point(i, shift), point(i + 2, shift)));
            path.validate();
            add(new PR_PATH(path, style));
        } else if (verb == "text") {
            if (words->size() != 5 && words->size() != 6)
                throw fault("\"text\" takes x, y, a justification, the text and perhaps its height");
            // The height defaults to 100 thousandths (254000 units), and the third font value is
            // four fifths of it (203200). The font's colour is the current style's pen colour.
            int height = words->size() == 6 ? number(5) * MIL : 100 * MIL;
            TSTYLE font(DEFAULT_FONT_FACE, height, height * 4 / 5, style.style.pencolour, 0);
            add(new PR_TEXT(CTS(point(1, shift)), word(4).c_str(), font, justification(word(3)), style));
        } else if (verb == "marker") {
            if (words->size() != 4 && words->size() != 5)
                throw fault("\"marker\" takes a name, x, y and perhaps an angle");
            // Marker names are uppercased and prefixed, then searched among the system symbols.
            // The optional fifth word is the angle.
            std::string name = MARKERPREFIX + upper(word(1));
            SYMBOL* marker = builder.find(name.c_str());
            if (!marker)
                throw fault("the system library has no marker " + name);
            // The marker goes straight into the list, bypassing add, so it leaves body unchanged.
            primitives.add(new PR_SYM(CTS(point(2, shift), angle(4)), marker, style));
        } else if (verb == "include") {
            if (words->size() != 2 && words->size() != 4)
                throw fault("\"include\" takes a drawing and perhaps x and y");
            // macrosof collects every drawing of the source, so the lookup does not depend on
            // where the drawing stands in the file.
            auto found = macros.find(word(1));
            if (found == macros.end())
                throw fault("no drawing \"" + word(1) + "\" above");
            // Top-level drawing runs at depth 0. An include performed at depth 9 throws, so a
            // drawing that includes itself stops after nine nested includes instead of recursing
            // without end.
            if (depth > 8)
                throw fault("drawings include one another too deep");
            // Given x and y, point adds them to the current shift, so offsets add up through
            // nested includes. Without them, the included drawing sits at the current shift.
            POINT by = words->size() == 4 ? point(2, shift) : shift;
            draw(*found->second, pins, by, depth + 1);
        } else if (verb == "pin") {
            // makesymbol passes no pin list, so any "pin" inside a symbol, or inside a drawing a
            // symbol includes, throws here.
            if (!pins)
                throw fault("only a device has pins");
            pins->add(makepin(shift));
        } else {
            throw fault("unknown command \"" + verb + "\"");
        }
    }

    void add(PRIMITIVE* primitive)
    {
        primitives.add(primitive);
        // Every shape command except marker goes through here, so body is the union of their
        // OCCA_SHAPE areas.
        body |= primitive->occa(OCCA_SHAPE);
    }

    // pin NAME NUMBER TYPE X Y DIRECTION [SYMBOL] [hidden] [noname] [nonumber]
    PIN* makepin(POINT shift)
    {
        if (words->size() < 7)
            throw fault("\"pin\" takes a name, a number (\"-\": none), a type, x, y and a direction");
        std::string symbolname
            = "$PIN" + (words->size() > 7 && !isflag(word(7)) ? upper(word(7)) : "DEFAULT");
        SYMBOL* symbol = builder.find(symbolname.c_str());
        if (!symbol)
            throw fault("the system library has no pin symbol " + symbolname);
        int type = electypeof(word(3).c_str());
        if (type < ET_PASSIVE || type > ET_POWER)
            throw fault("\"" + word(3) + "\" is no pin type (PS IP OP IO TS PU PD PP)");
        static const std::map<std::string, int> directions
            = { { "left", 0 }, { "down", 900 }, { "right", 1800 }, { "up", 2700 } };
        auto direction = directions.find(word(6));
        if (direction == directions.end())
            throw fault("a pin leaves its body left, right, up or down");
        auto pin = std::make_unique<PIN>(symbol);
        pin->setname(word(1).c_str());
        pin->setnumber(word(2) == "-" ? "" : word(2).c_str());
        pin->settype(type);
        pin->placement = CTS(point(4, shift), direction->second);
        // Flags may appear in any order after the direction. Each one clears a bit from the pin's
        // defaults, and words after the sixth that are not flags are passed over.
        for (size_t i = 7; i < words->size(); ++i) {
            if (!isflag(word(i)))
                continue;
            if (word(i) == "hidden")
                pin->flags &= ~PIN_DRAWN;
            else if (word(i) == "noname")
                pin->flags &= ~PIN_NAMESHOWN;
            else
                pin->flags &= ~PIN_NUMBERSHOWN;
        }
        return pin.release();
    }

    static bool isflag(const std::string& word)
    {
        return word == "hidden" || word == "noname" || word == "nonumber";
    }

    void arguments(size_t count) const
    {
        // The count excludes the verb itself; "box" needs exactly five words.
        if (words->size() != count + 1)
            throw fault("\"" + (*words)[0] + "\" takes " + std::to_string(count) + " values");
    }
    const std::string& word(size_t i) const { return (*words)[i]; }
    // Accepts "none" for NOCOLOUR or exactly six hex digits, which are split into bytes. "FF8000"
    // gives RGB(255, 128, 0).
    COLORREF colour(size_t i) const
    {
        if (word(i) == "none")
            return NOCOLOUR;
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(word(i).c_str(), &end, 16);
        if (word(i).size() != 6 || *end)
            throw fault("\"" + word(i) + "\" is no colour (RRGGBB or none)");
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // The whole word must be decimal. Capping the magnitude at 100000 keeps the scaled value
    // within int: 100000 * 2540 is 254000000.
    int number(size_t i) const
    {
        char* end = nullptr;
        long value = std::strtol(word(i).c_str(), &end, 10);
        if (word(i).empty() || *end || std::labs(value) > 100000)
            throw fault("\"" + word(i) + "\" is no whole number of thousandths of an inch");
        return static_cast<int>(value);
    }
    POINT point(size_t i, POINT shift) const
    {
        return POINT(number(i) * MIL + shift.x, number(i + 1) * MIL + shift.y);
    }
    // A missing word gives 0. A value is brought into 0..359 and then turned into tenths: -90
    // becomes 270, so 2700; 450 becomes 90, so 900.
    int angle(size_t i) const
    {
        if (i >= words->size())
            return 0;
        int degrees = number(i);
        if (degrees % 90)
            throw fault("angles are multiples of 90 degrees");
        return (degrees % 360 + 360) % 360 * 10;
    }
    int justification(const std::string& code) const
    {
        // The first letter is horizontal (left, centre, right) and the second vertical (bottom,
        // middle, top). Lookup is case-sensitive.
        static const std::map<std::string, int> codes = {
            { "LB", JUSTIFY_LEFT | JUSTIFY_BOTTOM },
            { "CB", JUSTIFY_CENTRE | JUSTIFY_BOTTOM },
            { "RB", JUSTIFY_RIGHT | JUSTIFY_BOTTOM },
            { "LM", JUSTIFY_LEFT | JUSTIFY_MIDDLE },
            { "CM", JUSTIFY_CENTRE | JUSTIFY_MIDDLE },
            { "RM", JUSTIFY_RIGHT | JUSTIFY_MIDDLE },
            { "LT", JUSTIFY_LEFT | JUSTIFY_TOP },
            { "CT", JUSTIFY_CENTRE | JUSTIFY_TOP },
            { "RT", JUSTIFY_RIGHT | JUSTIFY_TOP },
        };
        auto found = codes.find(code);
        if (found == codes.end())
            throw fault("a justification is one of LB CB RB LM CM RM LT CT RT");
        return found->second;
    }
    // Reports at the line of the command being performed, which perform sets before reading any
    // word.
    LIBSOURCEERROR fault(const std::string& what) const { return source.fault(line, what); }

    const LIBSOURCE& source;
    const LIBBUILDER& builder;
    const std::map<std::string, const SOURCEITEM*>& macros;
    // Each DRAWING starts from the first built-in style row, so a style does not carry from one
    // item to the next.
    GSTYLE_ENTRY style { builtingraphicstyles[0] };
    int line = 0;
    const std::vector<std::string>* words = nullptr;
};

// Keys are exact, case-sensitive names. A repeated name throws at the second drawing's line.
std::map<std::string, const SOURCEITEM*> macrosof(const LIBSOURCE& source)
{
    std::map<std::string, const SOURCEITEM*> macros;
    for (const SOURCEITEM& drawing : source.drawings)
        if (!macros.emplace(drawing.name, &drawing).second)
            throw source.fault(drawing.line, "a second drawing \"" + drawing.name + "\"");
    return macros;
}

// Draws with no pin list and builds the symbol at the default placement from the drawing's
// primitives.
std::unique_ptr<SYMBOL> makesymbol(const LIBSOURCE& source, const SOURCEITEM& item, const LIBBUILDER& builder,
    const std::map<std::string, const SOURCEITEM*>& macros)
{
    DRAWING drawing(source, builder, macros);
    drawing.draw(item, nullptr);
    return std::make_unique<SYMBOL>(item.name.c_str(), CTS(), drawing.primitives);
}

// A missing key gives an empty string, so callers treat absent and empty values alike.
std::string property(const PROPTEXT& text, const char* section, const char* key)
{
    const char* value = text.get(section, key);
    return value ? value : "";
}

// The shown pin names stand inside the body, each clear of the others ("CLK" and "Q0" on one row
// of a narrow body read as "CLKQ0"); names of neighbouring rows may touch.
template <class FAULT> void checkpinnames(DEVICE& device, const BOX& body, const FAULT& fault)
{
    // Pins whose name area is void are passed over, and every shown name is compared with all
    // earlier ones.
    std::vector<std::pair<std::string, BOX>> shown;
    for (int i = 0; i < device.numpins(); ++i) {
        PIN* pin = device.getpin(i);
        const BOX area = pin->namearea(CTS(), nullptr);
        if (area.isvoid())
            continue;
        const std::string name = pin->getname(nullptr);
        if (!body.contains(area))
            throw fault("the name of pin " + name + " runs off the body");
        for (const auto& [other, box] : shown)
            if (area.x1 < box.x2 && box.x1 < area.x2 && area.y1 < box.y2 && box.y1 < area.y2)
                throw fault("the names of pins " + other + " and " + name + " run into one another");
        shown.emplace_back(name, area);
    }
}

// A two-terminal source (a source or battery whose pins are + and -) marks its polarity with a
// "+" text by its + pin and a "-" text by its - pin, each nearer its own pin than the other: a
// mark by the wrong pin would make a source placed upside down look upright.
template <class FAULT> void checkpolarity(DEVICE& device, const DPA& primitives, const FAULT& fault)
{
    const std::string category = property(device.getproperties(), "INDEX", "CAT");
    // Applies only to devices with exactly two pins whose INDEX CAT is exactly "Sources" or
    // "Batteries", and whose pins are named "+" and "-".
    if (device.numpins() != 2 || (category != "Sources" && category != "Batteries"))
        return;
    std::map<std::string, POINT> pins;
    for (int i = 0; i < device.numpins(); ++i)
        pins[device.getpin(i)->getname(nullptr)] = device.getpin(i)->getposition(CTS());
    if (!pins.count("+") || !pins.count("-"))
        return;
    auto distance = [](POINT a, POINT b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); };
    std::set<std::string> marked;
    for (int i = 0; i < primitives.count; ++i) {
        // A primitive that is not text casts to null and gives an empty mark, which is skipped.
        const auto* text = dynamic_cast<const PR_TEXT*>(static_cast<const PRIMITIVE*>(primitives.items[i]));
        const std::string mark = text ? text->gettext() : "";
        if (mark != "+" && mark != "-")
            continue;
        const BOX area = text->occa(0);
        const POINT centre((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
        // Distances are measured from the centre of the text's area. A mark exactly halfway
        // between the two pins counts as by the "-" pin, because the comparison is strict.
        const std::string by = distance(centre, pins["+"]) < distance(centre, pins["-"]) ? "+" : "-";
        if (by != mark)
            throw fault("its " + mark + " mark stands by its " + by + " pin");
        marked.insert(mark);
    }
    for (const char* mark : { "+", "-" })
        if (!marked.count(mark))
            throw fault(std::string("a two-terminal source without a ") + mark + " mark by its " + mark + " pin");
}

// The checks of a device made from its source item.
void checkdevice(const LIBSOURCE& source, const SOURCEITEM& item, DEVICE& device, const DRAWING& drawing)
{
    const BOX& body = drawing.body;
    // Every fault is prefixed with the device name and reported at the device's own line, not at
    // the line of a command.
    auto fault = [&](const std::string& what) { return source.fault(item.line, item.name + ": " + what); };
    std::set<std::string> names;
    for (int i = 0; i < device.numpins(); ++i) {
        PIN* pin = device.getpin(i);
        const std::string name = pin->getname(nullptr);
        // Names are compared uppercased, so "clk" and "CLK" clash.
        if (!names.insert(upper(name)).second)
            throw fault("two pins are named " + name);
        POINT at = pin->getposition(CTS());
        // The bounds are inclusive, so a pin on the body's edge passes. body covers only the drawn
        // shapes.
        if (at.x < body.x1 || at.x > body.x2 || at.y < body.y1 || at.y > body.y2)
            throw fault("pin " + name + " stands off the body");
        POINT node = pin->getnode(CTS());
        // In C++ a negative multiple leaves a remainder of 0, so -254000 passes as well.
        if (node.x % GRID || node.y % GRID)
            throw fault("pin " + name + " connects off the tenth-of-an-inch grid");
    }
    checkpinnames(device, body, fault);
    const PROPTEXT& text = device.getproperties();
    if (!(classifydevice(text) & LIBCLASS_MODEL))
        throw fault("no simulation model (PRIMITIVE, SPICEMODEL, MODFILE or MODDLL)");
    for (const char* key : { "CAT", "TYPE" })
        if (property(text, "INDEX", key).empty())
            throw fault(std::string("no ") + key + " in its INDEX section");
    if (!text["DESC"])
        throw fault("no DESC");
    for (int i = 0; i < device.numelementsymbols(); ++i)
        if (!device.getelementsymbol(i))
            throw fault("active symbol " + std::to_string(i) + " is missing");
    // An active device needs either a common symbol or at least one element symbol.
    if (device.isactive() && !device.getcommonsymbol() && device.numelementsymbols() == 0)
        throw fault("active, but it has no active symbols");
    checkpolarity(device, drawing.primitives, fault);
}

} // namespace

LIBBUILDER::LIBBUILDER()
{
    // Construct the builder before anything that looks up system symbols through the finder.
    current = this;
    setsymbolfinder(&findcurrent);
}

LIBBUILDER::~LIBBUILDER()
{
    setsymbolfinder(nullptr);
    current = nullptr;
}

SYMBOL* LIBBUILDER::find(const char* name) const
{
    // A linear search with case ignored, returning the first match in source order.
    for (const auto& symbol : system)
        if (strcasecmp(symbol->name, name) == 0)
            return symbol.get();
    return nullptr;
}

void LIBBUILDER::addsystem(const LIBSOURCE& source)
{
    // The drawings are gathered once per source and shared by every symbol built from it.
    auto macros = macrosof(source);
    for (const SOURCEITEM& item : source.symbols) {
        // The search covers both earlier sources and symbols already built from this one, so the
        // duplicate check is case-blind. For the same reason, a marker or pin command can only
        // reach symbols built before the current one.
        if (find(item.name.c_str()))
            throw source.fault(item.line, "a second symbol \"" + item.name + "\"");
        system.push_back(makesymbol(source, item, *this, macros));
    }
}

std::vector<std::unique_ptr<DEVICE>> LIBBUILDER::makedevices(const LIBSOURCE& source) const
{
    // These symbols are not added to the system list. active owns them, and index lists them in
    // source order for each device built.
    auto macros = macrosof(source);
    // The source's symbols are the active symbols of its devices.
    std::vector<std::unique_ptr<SYMBOL>> active;
    SYMBOLINDEX index;
    for (const SOURCEITEM& item : source.symbols) {
        active.push_back(makesymbol(source, item, *this, macros));
        index.push_back(active.back().get());
    }
    std::vector<std::unique_ptr<DEVICE>> devices;
    std::set<std::string> names;
    for (const SOURCEITEM& item : source.devices) {
        // Device names are compared uppercased, so "R1" and "r1" clash.
        if (!names.insert(upper(item.name)).second)
            throw source.fault(item.line, "a second device \"" + item.name + "\"");
        // Each device gets a fresh DRAWING, so its style starts from the default.
        DRAWING drawing(source, *this, macros);
        GDPA<PIN> pins;
        drawing.draw(item, &pins);
        auto device = std::make_unique<DEVICE>(
            item.name.c_str(), POINT(), drawing.primitives, pins, index, item.properties.c_str());
        // A failing check throws, so no device list is returned from a source with any faulty
        // device.
        checkdevice(source, item, *device, drawing);
        devices.push_back(std::move(device));
    }
    return devices;
}
