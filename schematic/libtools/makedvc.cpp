/*
 * MAKEDVC gathers a device definition step by step: the drawing (graphics, markers, an origin and
 * placed pins), then declared ports, then legs that map ports to package pins. setpackaging moves
 * the declared legs into packaginglegs. makeelement turns the current drawing into a DEVICE
 * element, or lays one out from the legs when nothing is drawn, and then empties the drawing for
 * the next element. makedevice binds the legs to the elements' pins, writes a *PINOUT script into
 * the property text and stores each element. The steps that look up or store symbols run inside
 * ENGINESCOPE, and problems go to messages when that sink is set.
 */
#include "schematic/libtools/makedvc.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <strings.h>

#include "core/containers/dpkb.h"
#include "core/text/alnum.h"
#include "core/text/strutil.h"
#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/textblock.h"
#include "platform/lunder/dlib.h"
#include "schematic/libtools/makedvcbody.h"
#include "schematic/objects/device.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/styletables.h"

namespace {

// Length caps applied by cut to port, leg, packaging and symbol names.
constexpr size_t PORTNAMEMAX = 50;
constexpr size_t LEGNAMEMAX = 30;
constexpr size_t PACKAGINGNAMEMAX = 64;
constexpr size_t SYMBOLNAMEMAX = 50;
constexpr const char* ORIGINMARKER = "$MKRORIGIN";

// A null text yields an empty string.
std::string cut(const char* text, size_t length)
{
    std::string s = text ? text : "";
    return s.size() > length ? s.substr(0, length) : s;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string vformat(const char* format, va_list args)
{
    // Longer messages are truncated by vsnprintf to 1023 characters.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

} // namespace

// Pairs entermodule with leavemodule on every exit, exceptions included. It cannot be copied, so
// the module is never left twice for one entry.
class MAKEDVC::ENGINESCOPE {
public:
    explicit ENGINESCOPE(MAKEDVC& engine)
        : engine(engine)
    {
        engine.entermodule();
    }
    ~ENGINESCOPE() { engine.leavemodule(); }
    ENGINESCOPE(const ENGINESCOPE&) = delete;
    ENGINESCOPE& operator=(const ENGINESCOPE&) = delete;

private:
    MAKEDVC& engine;
};

MAKEDVC::MAKEDVC()
    : markers(0, DIDX::KEEPOLD)
{
}

// markers holds MARKER objects made with new in addmarker, and it is zapped here as well as
// whenever the drawing is emptied.
MAKEDVC::~MAKEDVC()
{
    markers.zap();
}

void MAKEDVC::warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report(0, format, args);
    va_end(args);
}

void MAKEDVC::error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report(1, format, args);
    va_end(args);
}

void MAKEDVC::report(int iserror, const char* format, va_list args)
{
    if (!messages)
        return;
    // The text is formatted once and then passed through "%s", so percent signs in names are not
    // read as format codes again.
    const std::string text = vformat(format, args);
    if (iserror)
        messages->error("%s", text.c_str());
    else
        messages->warning("%s", text.c_str());
}

// Empties the drawing and the elements but keeps the ports, legs and packaging, so elements can be
// made again against the same declarations.
int MAKEDVC::setpreview(VGDVC* device)
{
    preview = device;
    if (preview)
        preview->setbackground(getapplncolour(0));
    emptydrawing();
    for (auto& port : ports)
        port->pins.clear();
    emptyelements();
    return 1;
}

// Drops the preview and everything that clear drops. The packaging and its legs survive both
// calls.
int MAKEDVC::reset()
{
    preview = nullptr;
    return clear();
}

int MAKEDVC::clear()
{
    emptydrawing();
    ports.clear();
    legs.clear();
    emptyelements();
    return 1;
}

void MAKEDVC::emptydrawing()
{
    graphics.clear();
    markers.zap();
    pins.clear();
    origin = CTS();
}

// The ports' and legs' pins point into the elements: they go with them.
void MAKEDVC::emptyelements()
{
    elements.clear();
    for (auto& port : ports)
        port->pins.clear();
    unbindlegs();
}

void MAKEDVC::unbindlegs()
{
    for (LEG& leg : packaginglegs)
        leg.pin = nullptr;
}

int MAKEDVC::addgraphic(PRIMITIVE* primitive)
{
    if (!primitive)
        return 0;
    graphics.push_back(std::make_unique<GRAPHIC>(primitive));
    return 1;
}

// The marker symbol is looked up under MARKERPREFIX plus the name. A marker is recorded once per
// name, and if several origin markers are placed, the last one sets the origin.
int MAKEDVC::addmarker(const char* name, const CTS& placement)
{
    ENGINESCOPE scope(*this);
    const std::string symbolname = std::string(MARKERPREFIX) + (name ? name : "");
    SYMBOL* symbol = findsymbol(symbolname.c_str());
    if (!symbol) {
        error("Invalid marker '%s'", name ? name : "");
        return 0;
    }
    graphics.push_back(std::make_unique<GRAPHIC>(
        new PR_SYM(placement, symbol, GSTYLE_ENTRY("MARKER", graphicstyle("MARKER")))));
    if (strcasecmp(symbolname.c_str(), ORIGINMARKER) == 0)
        origin = placement;
    if (!markers[symbolname.c_str()]) {
        auto* marker = new MARKER;
        strnzcpy(marker->name, symbolname.c_str(), MARKERNAMEMAX);
        markers.add(marker);
    }
    return 1;
}

std::shared_ptr<MAKEDVC::PORT> MAKEDVC::findport(const char* name) const
{
    for (const auto& port : ports)
        if (alnumicmp(port->name.c_str(), name ? name : "") == 0)
            return port;
    return nullptr;
}

// A repeated name, compared with alnumicmp, keeps the first declaration's width and type and only
// gives warnings. New ports stay sorted by alnumicmp, and upper_bound places an equal-ranking name
// after the existing ones.
int MAKEDVC::addport(const char* name, int width, int type)
{
    if (const auto known = findport(name)) {
        if (known->type != type)
            warning("Duplicate instance of port '%s' has different electrical type.", known->name.c_str());
        if (known->width != width)
            warning("Duplicate instance of port '%s' has different width.", known->name.c_str());
        return 1;
    }
    auto port = std::make_shared<PORT>();
    port->name = cut(name, PORTNAMEMAX);
    port->width = width;
    port->type = type;
    // The packaging outlives a clear: its legs go back to the port declared again.
    for (LEG& leg : packaginglegs)
        if (alnumicmp(leg.port->name.c_str(), port->name.c_str()) == 0)
            leg.port = port;
    auto at = std::upper_bound(ports.begin(), ports.end(), port,
        [](const auto& a, const auto& b) { return alnumicmp(a->name.c_str(), b->name.c_str()) < 0; });
    ports.insert(at, std::move(port));
    return 1;
}

// A leg needs a declared port. Its pin stays null until checklegs binds it.
int MAKEDVC::addleg(const char* portname, int element, int busindex, const char* leg)
{
    const auto port = findport(portname);
    if (!port) {
        error("Port '%s' not defined for leg '%s'", portname ? portname : "", leg ? leg : "");
        return 0;
    }
    legs.push_back(LEG { port, nullptr, element, busindex, cut(leg, LEGNAMEMAX) });
    // The leg is kept even when its bus index is out of range, with only a warning.
    if (busindex >= port->width)
        warning("Bus index %d is out of range for port '%s'", busindex, port->name.c_str());
    return 1;
}

// An unknown pin type fails without a message. A pin on a known port takes the port's electrical
// type, overriding the argument, and a bus port needs a symbol with a bus node marker.
int MAKEDVC::placepin(const char* type, const char* portname, const char* number, int electrical, int display,
    const CTS& placement)
{
    ENGINESCOPE scope(*this);
    const std::string symbolname = std::string("$PIN") + (type ? type : "");
    SYMBOL* symbol = findsymbol(symbolname.c_str());
    if (!symbol)
        return 0;
    auto pin = std::make_unique<PIN>(symbol);
    int width = 1;
    if (const auto port = portname ? findport(portname) : nullptr) {
        // The port keeps a plain pointer to the pin. Once makeelement hands the pins to a device,
        // that pointer leads into the element, which is why emptyelements clears it.
        port->pins.push_back(pin.get());
        electrical = port->type;
        width = port->width;
        if (width > 1 && !symbol->getmarker("$MKRBUSNODE", nullptr, nullptr))
            error("Pin type '%s' is not a bus pin", type ? type : "");
    }
    pin->placement = pin->placement * placement;
    if (portname)
        pin->setname(portname);
    // Bus pins get no number here. Their numbers come from the legs in the pinout script.
    if (number && width == 1)
        pin->setnumber(number);
    pin->setflags(display);
    pin->settype(electrical);
    pins.push_back(std::move(pin));
    return 1;
}

// Looks up prefix plus type, cut to 50 characters, and returns its node marker, falling back to
// the bus node marker. It returns a default CTS when the symbol or both markers are missing.
CTS MAKEDVC::getpinnode(const char* type, const char* prefix)
{
    ENGINESCOPE scope(*this);
    const std::string name
        = cut((std::string(prefix ? prefix : "") + (type ? type : "")).c_str(), SYMBOLNAMEMAX);
    CTS node;
    if (SYMBOL* symbol = findsymbol(name.c_str()))
        if (!symbol->getmarker("$MKRNODE", &node, nullptr))
            symbol->getmarker("$MKRBUSNODE", &node, nullptr);
    return node;
}

// The name is uppercased and cut to 64 characters. The legs declared so far replace the previous
// packaging's legs.
int MAKEDVC::setpackaging(const char* name)
{
    packaging = upper(cut(name, PACKAGINGNAMEMAX));
    packaginglegs = std::move(legs);
    legs.clear();
    return 1;
}

int MAKEDVC::makeelement(int count)
{
    ENGINESCOPE scope(*this);
    // Layout happens only when a packaging with legs exists and nothing has been drawn or placed.
    const bool drawn = packaging.empty() || packaginglegs.empty() || !graphics.empty() || !pins.empty();
    if (!drawn)
        return layoutelement(count);
    GDPA<PRIMITIVE> primitives;
    GDPA<PIN> ignoredpins;
    GDPA<SYMBOL> symbols;
    GDPA<TEXTBLOCK> texts;
    for (auto& graphic : graphics)
        graphic->makesym(markers, primitives, ignoredpins, symbols, texts);
    GDPA<PIN> devicepins;
    for (auto& pin : pins)
        devicepins.add(pin.release());
    pins.clear();
    uniquepinnames(devicepins);
    const SYMBOLINDEX index(symbols.begin(), symbols.end());
    // Elements are named by letter from the current element count, so the first is "A" and the
    // next one made is "B".
    const char name[] = { static_cast<char>('A' + getelementcount()), 0 };
    auto device = std::make_unique<DEVICE>(name, origin.offset(), primitives, devicepins, index, "");
    primitives.zap();
    ignoredpins.zap();
    symbols.zap();
    texts.zap();
    if (preview) {
        CTS at;
        device->preview(at, preview);
    }
    // An element takes count slots: the device plus count-1 empty slots, which storedevices skips.
    // When count is 0 or less, the device is only previewed and then discarded.
    if (count > 0) {
        elements.push_back(std::move(device));
        for (int i = 1; i < count; ++i)
            elements.push_back(nullptr);
    }
    emptydrawing();
    return 1;
}

// Nothing drawn: the body editor lays the next element out from the packaging's legs, power and
// not-connected pins hidden, and makes it through the engine.
int MAKEDVC::layoutelement(int count)
{
    const int element = getelementcount();
    BODYEDITOR editor = packagingbody();
    editor.setoptions(1, 1);
    editor.numbergroups();
    MAKEDVCBODYMAKER maker(*this, count);
    std::vector<BODYPLACED> placed;
    // A result of 0 means the packaging's legs gave the body editor no pins for this element.
    const int made = editor.makebody(BODYEDITOR::RECTANGLE, element, maker, placed);
    emptydrawing();
    if (!made)
        error("Element %c has no pins to lay out", 'A' + element);
    return made;
}

BODYEDITOR MAKEDVC::packagingbody() const
{
    std::vector<BODYPIN> rows;
    // One body row per packaging leg, carrying its port's name and type, the leg name and the
    // element it belongs to.
    for (const LEG& leg : packaginglegs)
        rows.push_back({ leg.port->name, leg.name, leg.port->type, BODYPIN::PIN, leg.element });
    return BODYEDITOR(packaging, rows);
}

// Turns the current drawing into a pin type symbol, "$SCP" for a module port and "$PIN" otherwise,
// placed at the origin marker. The drawing is emptied first, so even a duplicate name discards it.
int MAKEDVC::makepintype(const char* name, int moduleport, DLIB* library)
{
    ENGINESCOPE scope(*this);
    GDPA<PRIMITIVE> primitives;
    for (auto& graphic : graphics)
        graphic->makesym(markers, primitives);
    const CTS at = origin;
    graphics.clear();
    markers.zap();
    origin = CTS();

    const std::string symbolname = std::string(moduleport ? "$SCP" : "$PIN") + (name ? name : "");
    if (findsymbol(symbolname.c_str())) {
        primitives.zap();
        warning("Pin type '%s' already exists", name ? name : "");
        // An existing name only gives a warning and still counts as success.
        return 1;
    }
    auto symbol = std::make_unique<SYMBOL>(symbolname.c_str(), at, primitives);
    primitives.zap();
    DPKB packed(4096, DPKB_WORD32);
    symbol->pack(packed);
    if (SYMBOLLIBRARY* loaded = getsymbollibrary())
        loaded->add(symbol.release());
    if (library) {
        try {
            library->add(symbolname.c_str(), packed);
        } catch (const LIBERROR& failure) {
            // A library failure is reported, but the function still returns 1, and the symbol has
            // already gone to the loaded symbol library.
            error("Library error - %s", failure.what());
        }
    }
    return 1;
}

int MAKEDVC::makedevice(const char* name, const char* properties, int ask, DLIB* library)
{
    ENGINESCOPE scope(*this);
    PROPTEXT text(properties);
    if (!packaging.empty()) {
        // With a packaging, PACKAGE is added both as a property definition and as the component's
        // value.
        text.add("PROPDEFS", "PACKAGE", ("\"PCB Package\",PACKAGE,1," + packaging).c_str(), 3);
        text.add("COMPONENT", "PACKAGE", packaging.c_str(), 3);
    }
    int result = 0;
    if (!library && ask)
        result = storeinteractively(name, text);
    else
        result = builddevicetext(text) && storedevices(name, text, library, 1);
    // The elements are emptied whatever the result, so a failed store has to be made again from
    // scratch.
    emptyelements();
    return result;
}

int MAKEDVC::builddevicetext(PROPTEXT& text)
{
    std::ostringstream out;
    for (const char* block : { "DEVICE", "INDEX", "PROPDEFS", "COMPONENT" })
        text.getblock(block, 1, out);
    mergeports();
    // On a leg mismatch the function returns before settext, so the text is left as it was.
    if (!checklegs())
        return 0;
    std::string script;
    if (!elements.empty())
        writepinout(script);
    text.settext((out.str() + script).c_str());
    return 1;
}

// Ports are kept unique without regard to case as they are declared; this catches names that
// the index told apart but a case-blind comparison does not.
void MAKEDVC::mergeports()
{
    for (size_t i = 0; i < ports.size(); ++i)
        for (size_t j = i + 1; j < ports.size();) {
            if (strcasecmp(ports[i]->name.c_str(), ports[j]->name.c_str()) != 0) {
                ++j;
                continue;
            }
            // Before the duplicate port is erased, its legs and pins move to the port that is
            // kept. j is not advanced, because the erase shifts the next port into place.
            for (LEG& leg : packaginglegs)
                if (leg.port == ports[j])
                    leg.port = ports[i];
            ports[i]->pins.insert(ports[i]->pins.end(), ports[j]->pins.begin(), ports[j]->pins.end());
            ports.erase(ports.begin() + static_cast<std::ptrdiff_t>(j));
        }
}

int MAKEDVC::checklegs()
{
    int ok = 1;
    for (const auto& port : ports) {
        std::vector<LEG*> own;
        for (LEG& leg : packaginglegs)
            if (leg.port == port)
                own.push_back(&leg);
        const size_t n = port->pins.size();
        // A port with several pins needs exactly one leg per pin, paired in order. With one pin,
        // every leg binds to it. With none, the legs get null and writepinout lists them by type
        // instead. For example, 2 pins and 3 legs is an error.
        if (n > 1 && n != own.size()) {
            error("Number of legs does not match number of pins for port '%s' in package '%s'",
                port->name.c_str(), packaging.c_str());
            ok = 0;
            continue;
        }
        for (size_t i = 0; i < own.size(); ++i)
            own[i]->pin = n == 0 ? nullptr : port->pins[n == 1 ? 0 : i];
    }
    return ok;
}

void MAKEDVC::writepinout(std::string& script) const
{
    script += "*PINOUT " + packaging + "\n";
    // The count includes the empty slots that makeelement reserved.
    script += "{ELEMENTS=" + std::to_string(elements.size()) + "}\n";
    std::vector<std::string> unconnected;
    std::vector<std::string> written;
    for (const auto& port : ports) {
        if (port->pins.empty()) {
            for (const LEG& leg : packaginglegs) {
                if (leg.port != port)
                    continue;
                // Legs of not-connected ports are gathered into a single "{NC=...}" entry at the
                // end.
                if (port->type == ET_NC)
                    unconnected.push_back(leg.name);
                else
                    script += std::string("{") + electypename(port->type) + " (" + upper(port->name)
                        + ")=" + leg.name + "}\n";
            }
            continue;
        }
        for (PIN* pin : port->pins) {
            const char* name = pin->getname(nullptr);
            if (std::any_of(written.begin(), written.end(),
                    [&](const std::string& done) { return strcasecmp(done.c_str(), name) == 0; }))
                continue;
            written.push_back(name);
            std::string quoted;
            for (char c : upper(cut(name, PINNAMEMAX))) {
                quoted += c;
                // Braces in a pin name are doubled, so "D{0}" is written as "D{{0}}".
                if (c == '{' || c == '}')
                    quoted += c;
            }
            script += "{PIN \"" + quoted + "\"=" + pinnumberlist(name, port->width) + "}\n";
        }
    }
    if (unconnected.empty())
        return;
    script += "{NC=";
    for (size_t i = 0; i < unconnected.size(); ++i)
        script += (i ? "," : "") + unconnected[i];
    script += "}\n";
}

std::string MAKEDVC::pinnumberlist(const char* pin, int width) const
{
    std::string list;
    int items = 0;
    // Gives one item for each element slot and bus index, in element order. Legs matching the pin
    // are joined with "/", and "*" marks a slot with no leg. For example, with two elements, leg 1
    // on the first and legs 5 and 6 on the second give "1,5/6".
    for (int j = 0; j < static_cast<int>(elements.size()); ++j)
        for (int k = 0; k < width; ++k) {
            std::string item;
            for (const LEG& leg : packaginglegs)
                if (leg.pin && leg.element == j && leg.busindex == k
                    && strcasecmp(leg.pin->getname(nullptr), pin) == 0)
                    item += (item.empty() ? "" : "/") + leg.name;
            list += (items++ ? "," : "") + (item.empty() ? std::string("*") : item);
        }
    // With no items at all, for example when there are no elements, an empty quoted string is
    // written.
    return items ? list : "\"\"";
}

int MAKEDVC::storedevices(const char* name, const PROPTEXT& text, DLIB* library, int replace)
{
    ENGINESCOPE scope(*this);
    const auto real
        = std::count_if(elements.begin(), elements.end(), [](const auto& e) { return e != nullptr; });
    std::string first;
    for (size_t j = 0; j < elements.size(); ++j) {
        if (!elements[j])
            continue;
        std::string elementname = name ? name : "";
        // Several real elements are named ":A", ":B" and so on by slot position, so an empty slot
        // still uses up its letter.
        if (real > 1)
            elementname += std::string(":") + static_cast<char>('A' + j);
        elementname = cut(elementname.c_str(), SYMBOLNAMEMAX);
        if (first.empty())
            first = elementname;
        // The element is passed as a raw pointer and taken back afterwards, so elements keeps
        // owning it. Storing stops at the first failure, leaving the earlier elements stored.
        DEVICE* device = elements[j].release();
        strnzcpy(device->name, elementname.c_str(), LIBNAMESIZE - 1);
        device->setproperties(text.text);
        const int stored = storedevice(device, library, replace);
        elements[j].reset(device);
        if (!stored)
            return 0;
    }
    if (real > 1)
        selectdevice(first.c_str());
    return 1;
}

int MAKEDVC::haspin(const char* name, int element)
{
    if (element == -1)
        return std::any_of(elements.begin(), elements.end(),
            [&](const auto& e) { return e && e->getpinnumber(name, nullptr) != nullptr; });
    if (element < 0 || element >= getelementcount())
        return 0;
    // A slot with no element of its own answers with the nearest real element at or before it.
    for (int j = element; j >= 0; --j)
        if (elements[size_t(j)])
            return elements[size_t(j)]->getpinnumber(name, nullptr) != nullptr;
    return 0;
}

std::vector<PIN*> MAKEDVC::elementpins() const
{
    std::vector<PIN*> all;
    // Pins of the real elements in slot order. Empty slots add nothing.
    for (const auto& element : elements)
        if (element)
            for (int i = 0; i < element->numpins(); ++i)
                all.push_back(element->getpin(i));
    return all;
}
