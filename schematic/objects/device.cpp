/*
 * Implements the device library entry, built from a symbol, its pins and a property text. The
 * property text drives everything derived: setflags reads the ACTIVE, PRIMITIVE, PREFIX and
 * PACKAGE settings, loadactivesymbols copies the element symbols named by ACTIVE, and
 * compilepinouts compiles the embedded "*PINOUT" scripts. setflags must run before
 * loadactivesymbols, because the bitwise flag decides how many element symbols there are and how
 * they are named. Free functions read trimmed property values, classify and describe models, find
 * library entries by name, and make pin names unique.
 */
#include "schematic/objects/device.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <sstream>

#include "core/containers/proplist.h"
#include "core/files/helpplace.h"
#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/kelmar/symbol.h"
#include "platform/win/pathboundary.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/objectmessages.h"

namespace {

// An active device has at most this many element symbols: a damaged count asks for no more.
constexpr int MAXELEMENTSYMBOLS = 256;
// Packaging names are cut to this many characters wherever they are read or written.
constexpr int MAXPACKAGINGNAME = 63;

} // namespace

// A null section looks the key up with no section. A key that is present but empty still returns
// true, with an empty value.
bool getprop(const PROPTEXT& text, const char* section, const char* key, std::string& value)
{
    const char* found = section ? text.get(section, key) : text[key];
    value = found ? trimmed(found) : std::string();
    return found != nullptr;
}

std::string getprop(const PROPTEXT& text, const char* section, const char* key)
{
    std::string value;
    getprop(text, section, key, value);
    return value;
}

namespace {

bool same(const std::string& text, const char* word)
{
    return strcasecmp(text.c_str(), word) == 0;
}

// getline drops a trailing empty field, so one is added back: "a,b," gives "a", "b" and "". An
// empty text gives no fields.
std::vector<std::string> splitfields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, separator))
        fields.push_back(trimmed(field));
    if (!text.empty() && text.back() == separator)
        fields.emplace_back();
    return fields;
}

// The first token of a text (up to a blank or a comma).
std::string firsttoken(const std::string& text)
{
    // A text with no blank or comma is returned whole.
    return text.substr(0, text.find_first_of(" \t,"));
}

// The local index is searched first, without regard to case. The global library is searched only
// when library is nonzero.
SYMBOL* lookup(const SYMBOLINDEX& index, const std::string& symbolname, int library)
{
    for (SYMBOL* symbol : index)
        if (symbol && strcasecmp(symbol->name, symbolname.c_str()) == 0)
            return symbol;
    return library ? findsymbol(symbolname.c_str()) : nullptr;
}

// Each device owns its own clone of a symbol. A null symbol stays null.
std::unique_ptr<SYMBOL> copyof(SYMBOL* symbol)
{
    return std::unique_ptr<SYMBOL>(symbol ? symbol->clone() : nullptr);
}

} // namespace

DEVICE::DEVICE(const char* devicename)
    : RLIB_ENTRY(devicename)
    , symbol(std::make_unique<SYMBOL>(devicename))
    , pinouts(0, DIDX::DESTROY)
{
}

// The pins are moved by -origin into the symbol's local frame and taken over from drawn. Setting
// drawn.count to 0 leaves the caller's array no longer holding them.
DEVICE::DEVICE(const char* devicename, POINT origin, const DPA& graphics, GDPA<PIN>& drawn, const SYMBOLINDEX& index,
    const char* text)
    : RLIB_ENTRY(devicename)
    , symbol(std::make_unique<SYMBOL>(devicename, CTS(origin), graphics))
    , pinouts(0, DIDX::DESTROY)
    , properties(text)
{
    const CTS back(POINT(-origin.x, -origin.y));
    for (PIN* pin : drawn) {
        pin->placement *= back;
        pins.add(pin);
    }
    drawn.count = 0;
    setflags();
    loadactivesymbols(index, 1);
    compilepinouts();
}

// pins is emptied here, and so is pinouts, which was created with DIDX::DESTROY.
DEVICE::~DEVICE()
{
    pins.zap();
    pinouts.zap();
}

// The pinouts and properties are left untouched.
void DEVICE::clear()
{
    common.reset();
    elements.clear();
    pins.zap();
}

SYMBOL* DEVICE::getelementsymbol(int i) const
{
    return i >= 0 && i < numelementsymbols() ? elements[size_t(i)].get() : nullptr;
}

const char* DEVICE::description()
{
    const char* text = properties["DESC"];
    return text;
}

// Returns -1 when there is no component database to ask.
int DEVICE::placedcount()
{
    CDBCORE* cdb = getcdb();
    return cdb ? cdb->getdeviceinstances(this) : -1;
}

// Symbols and pins are cloned rather than shared. The flags and pinouts are rebuilt from the
// copied properties, so the copy has its own PINOUT objects.
RLIB_ENTRY* DEVICE::duplicate()
{
    auto* copy = new DEVICE(name);
    copy->symbol.reset(symbol->clone());
    copy->common = copyof(common.get());
    for (const auto& element : elements)
        copy->elements.push_back(copyof(element.get()));
    for (PIN* pin : pins)
        copy->pins.add(new PIN(*pin, ZEROCTS));
    copy->properties = properties;
    copy->setflags();
    copy->compilepinouts();
    copy->created = created;
    copy->library = library;
    return copy;
}

// Looks at the last colon: "X:B" gives 'B', while "X:b" and a name without a colon give 0.
int DEVICE::getsuffixletter()
{
    const char* colon = std::strrchr(name, ':');
    return colon && colon[1] >= 'A' && colon[1] <= 'Z' ? colon[1] : 0;
}

void DEVICE::getprops(const char* section, PROPLIST& list)
{
    properties.getprops(section, list, 1, 0);
}

void DEVICE::setproperties(const char* text)
{
    properties.settext(text);
    setflags();
    compilepinouts();
}

// ACTIVE reads as "base,count,flags...", and the flags are read from the third field on. A
// PRIMITIVE of NULL means no simulation. A board part is assumed only for a device with a
// non-empty PREFIX and no PACKAGE of NULL or NONE. So PREFIX=U with no PACKAGE gives noboardpart
// 0.
void DEVICE::setflags()
{
    std::string value;
    active = getprop(properties, "DEVICE", "ACTIVE", value);
    bitwise = 0;
    modeldll = 0;
    const std::vector<std::string> fields = splitfields(value, ',');
    // The flags follow the base name and the count, in either order.
    for (size_t i = 2; i < fields.size(); ++i) {
        bitwise |= same(fields[i], "BITWISE");
        modeldll |= same(fields[i], "DLL");
    }
    nosimulation = same(getprop(properties, "COMPONENT", "PRIMITIVE"), "NULL");
    noboardpart = 1;
    if (getprop(properties, "DEVICE", "PREFIX", value) && !value.empty()) {
        const bool packaged = getprop(properties, "COMPONENT", "PACKAGE", value);
        noboardpart = packaged && (same(value, "NULL") || same(value, "NONE"));
    }
}

// The count is clamped so a bitwise device, with two symbols per element, still stays within
// MAXELEMENTSYMBOLS. A bitwise count of 2 asks for base_0_0, base_0_1, base_1_0 and base_1_1.
// Symbols that are not found are stored as null, so the elements keep their positions.
void DEVICE::loadactivesymbols(const SYMBOLINDEX& index, int library)
{
    common.reset();
    elements.clear();
    std::string value;
    if (!getprop(properties, "DEVICE", "ACTIVE", value))
        return;
    const std::vector<std::string> fields = splitfields(value, ',');
    const std::string base = fields.empty() ? std::string() : fields[0];
    int count = fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
    count = std::clamp(count, 0, bitwise ? MAXELEMENTSYMBOLS / 2 : MAXELEMENTSYMBOLS);
    common = copyof(lookup(index, base + "_C", library));
    const int entries = bitwise ? 2 * count : count;
    for (int i = 0; i < entries; ++i) {
        const std::string element = bitwise ? base + "_" + std::to_string(i / 2) + "_" + std::to_string(i % 2)
                                            : base + "_" + std::to_string(i);
        elements.push_back(copyof(lookup(index, element, library)));
    }
}

// The pinout is kept in retiredpinouts instead of deleted, so it stays allocated.
void DEVICE::retirepinout(PINOUT* pinout)
{
    retiredpinouts.emplace_back(pinouts.remove(pinout));
}

// Scans the properties for lines headed "*PINOUT name" and compiles the rest of the text from
// there as the pinout's script. headerlength is the rebuilt header: "*PINOUT " (8) plus the name
// plus "\n" (1). Whatever the compiler consumes beyond it is skipped, so the scan resumes after
// the script. An existing pinout of the same name is reused in place. A second header with the
// same name retires the first. Pinouts left unseen at the end are retired.
void DEVICE::compilepinouts()
{
    std::vector<PINOUT*> previous(pinouts.begin(), pinouts.end());
    const std::string text = properties.text ? properties.text : "";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        // Lines of up to 16384 characters: a longer one is no header.
        const std::string line = text.substr(at, std::min<size_t>(end - at, 16384));
        size_t next = end + 1;
        std::string header = trimmed(line);
        if (!header.empty() && header[0] == '*') {
            header = trimmed(header.substr(1));
            if (strncasecmp(header.c_str(), "PINOUT", 6) == 0 && (header.size() == 6 || isspace(header[6]))) {
                const std::string packaging = trimmed(header.substr(6)).substr(0, MAXPACKAGINGNAME);
                const std::string script = "*PINOUT " + packaging + "\n" + text.substr(std::min(end + 1, text.size()));
                const size_t headerlength = packaging.size() + 9;
                const auto old = std::find_if(previous.begin(), previous.end(),
                    [&packaging](const PINOUT* pinout) { return packaging == pinout->name; });
                const bool again = old != previous.end();
                PINOUT* pinout = again ? *old : new PINOUT(packaging.c_str());
                if (again)
                    previous.erase(old);
                else if (PINOUT* twin = pinouts[packaging.c_str()])
                    retirepinout(twin);
                std::ostringstream messages;
                if (pinout->compile(script, &messages)) {
                    if (pinout->consumed() > headerlength)
                        next = end + 1 + (pinout->consumed() - headerlength);
                    if (!again)
                        pinouts.add(pinout);
                } else {
                    // A reused pinout that no longer compiles is retired rather than kept.
                    if (again)
                        retirepinout(pinout);
                    else
                        delete pinout;
                    reportfault(MSG_EMBEDDEDPINOUT.id, MSG_EMBEDDEDPINOUT.text, name, packaging.c_str(),
                        messages.str().c_str());
                }
            }
        }
        at = next;
    }
    for (PINOUT* dropped : previous)
        retirepinout(dropped);
}

int DEVICE::getmodeldll(const char* text, std::string& library) const
{
    // The DLL flag comes from the stored properties even when text is given. "MYMODEL,4,DLL" gives
    // "MYMODEL.DLL".
    const std::string value = text ? std::string(text) : getprop(properties, "DEVICE", "ACTIVE");
    library.clear();
    if (!modeldll || value.empty())
        return 0;
    library = std::filesystem::path(trimmed(value.substr(0, value.find(',')))).replace_extension("DLL").string();
    return 1;
}

int DEVICE::getdatafile(std::string& file) const
{
    const bool present = getprop(properties, "DEVICE", "DATA", file);
    // The value is cut to 1023 characters. The result reports whether DATA is present at all.
    file = file.substr(0, 1023);
    return present;
}

int DEVICE::getnotes(std::string& notes) const
{
    const bool present = getprop(properties, "DEVICE", "NOTES", notes);
    // The value is cut to 1023 characters. The result reports whether NOTES is present at all.
    notes = notes.substr(0, 1023);
    return present;
}

// "FILE>WIN,42" gives file "FILE", window ">WIN" with its '>', and context 42. "FILE,7" gives no
// window and context 7.
HELPREFERENCE parsehelpreference(const std::string& value)
{
    HELPREFERENCE reference;
    size_t at = value.find_first_of(",>");
    reference.file = trimmed(value.substr(0, at));
    if (at != std::string::npos && value[at] == '>') {
        const size_t comma = value.find(',', at);
        reference.window = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma;
    }
    if (at != std::string::npos)
        reference.context = std::atoi(value.c_str() + at + 1);
    return reference;
}

// Returns the CHM with the window appended, from the first folder on the ';'-separated path whose
// help page exists. Context is -1 when nothing is found.
int DEVICE::gethelpfile(std::string& file, int& context, const char* helppath) const
{
    file.clear();
    context = -1;
    const HELPREFERENCE reference = parsehelpreference(getprop(properties, "DEVICE", "HELP"));
    const std::string helpfile = reference.file.substr(0, 255);
    if (helpfile.empty() || !helppath)
        return 0;
    const std::string chm = std::filesystem::path(helpfile).replace_extension("CHM").string();
    for (const std::string& folder : splitfields(helppath, ';')) {
        char contents[PATHBUFFER];
        if (!helppage(contents, folder.c_str(), chm.c_str(), 0) || findexistingpath(contents).empty())
            continue;
        file = chm + reference.window.substr(0, 31);
        context = reference.context;
        return 1;
    }
    return 0;
}

// In PROPDEFS PACKAGE, the third field counts the names that follow. A count larger than the
// fields present is cut to them. Only when no name is listed does the default PACKAGE stand in.
std::vector<std::string> DEVICE::getpackagings() const
{
    std::vector<std::string> names;
    const std::vector<std::string> fields = splitfields(getprop(properties, "PROPDEFS", "PACKAGE"), ',');
    const int listed = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
    for (int i = 0; i < listed && size_t(3 + i) < fields.size(); ++i)
        names.push_back(fields[size_t(3 + i)].substr(0, MAXPACKAGINGNAME));
    std::string fallback;
    if (names.empty() && getprop(properties, "COMPONENT", "PACKAGE", fallback) && !fallback.empty())
        names.push_back(fallback);
    return names;
}

std::string DEVICE::getdefaultpackage() const
{
    return getprop(properties, "COMPONENT", "PACKAGE");
}

void DEVICE::setpackage(int index)
{
    const std::vector<std::string> fields = splitfields(getprop(properties, "PROPDEFS", "PACKAGE"), ',');
    const int listed = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
    // An index outside the listed names leaves PACKAGE unchanged.
    if (index < 0 || index >= listed || size_t(3 + index) >= fields.size())
        return;
    properties.add("COMPONENT", "PACKAGE", fields[size_t(3 + index)].substr(0, MAXPACKAGINGNAME).c_str(), 0);
}

// An unknown packaging name falls back to the pinout of the device's default package.
PINOUT* DEVICE::getpinout(const char* packaging) const
{
    // Without packagings there is no default one to read from the properties either.
    if (!packaging || !pinouts.count)
        return nullptr;
    if (PINOUT* found = pinouts[packaging])
        return found;
    return pinouts[getdefaultpackage().c_str()];
}

const char* DEVICE::getpinname(int i, const PINOVERRIDES* overrides) const
{
    PIN* pin = getpin(i);
    // The overrides array is indexed by pin, so override i belongs to pin i.
    return pin ? pin->getname(overrides ? overrides + i : nullptr) : nullptr;
}

const char* DEVICE::getpinnumberat(int i, const PINOVERRIDES* overrides) const
{
    PIN* pin = getpin(i);
    return pin ? pin->getnumber(overrides ? overrides + i : nullptr) : nullptr;
}

const char* DEVICE::getpinnumber(const char* pinname, const PINOVERRIDES* overrides) const
{
    for (int i = 0; pinname && i < pins.count; ++i)
        if (strcasecmp(pins.ptr(i)->getname(nullptr), pinname) == 0)
            return getpinnumberat(i, overrides);
    return nullptr;
}

int DEVICE::ispinshown(int i, const PINOVERRIDES* overrides) const
{
    PIN* pin = getpin(i);
    // A pin is hidden when it is not drawn or its number, after overrides, starts with '*'.
    return pin && (pin->flags & PIN_DRAWN) && pin->getnumber(overrides ? overrides + i : nullptr)[0] != '*';
}

// Returns 1 also for a name that no pin has.
int DEVICE::ishiddenpinname(const char* pinname) const
{
    for (PIN* pin : pins)
        if ((pin->flags & PIN_DRAWN) && strcasecmp(pin->getname(nullptr), pinname) == 0)
            return 0;
    return 1;
}

int DEVICE::hasshownpinsin(int element, const PINOUT& packaging) const
{
    for (PIN* pin : pins)
        if (pin->flags & PIN_DRAWN)
            if (const char* pad = packaging.getelementpinnum(element, pin->getname(nullptr)); pad && *pad != '*')
                return 1;
    return 0;
}

// Cuts the name at the first '.' or '#': "7400.DIP#2" gives "7400".
std::string DEVICE::getbasename() const
{
    const std::string whole(name);
    return whole.substr(0, whole.find_first_of(".#"));
}

void DEVICE::replacesymbol(SYMBOL* old, SYMBOL* with)
{
    // The device's own symbol is not swapped here, only searched inside, and only when it is not
    // old itself.
    if (symbol.get() != old)
        symbol->replace(old, with);
    for (PIN* pin : pins)
        pin->replace(old, with);
}

int isbracketedname(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    return length >= 2 && text[0] == '[' && text[length - 1] == ']';
}

namespace {

RLIB_ENTRY* findentry(const char* entryname)
{
    DEVICELIBRARY* library = getdevicelibrary();
    return library && entryname ? library->get(entryname, nullptr, 0) : nullptr;
}

} // namespace

// A bracketed name never yields a device, since such entries are pinouts.
DEVICE* finddevice(const char* entryname)
{
    return isbracketedname(entryname) ? nullptr : dynamic_cast<DEVICE*>(findentry(entryname));
}

PINOUT* findbracketdevice(const char* entryname)
{
    // The brackets are added here, so the caller passes the bare name.
    if (!entryname)
        return nullptr;
    const std::string bracketed = "[" + std::string(entryname) + "]";
    return dynamic_cast<PINOUT*>(findentry(bracketed.c_str()));
}

RLIB_ENTRY* DEVICELIBRARY::create(const char* entryname)
{
    if (isbracketedname(entryname))
        return new PINOUT(entryname);
    return new DEVICE(entryname);
}

// Bit 1 marks a simulator model of any kind, and bit 2 a package other than NULL. A PRIMITIVE
// whose first token is NULL counts as no model.
int classifydevice(const PROPTEXT& properties)
{
    std::string value;
    int kind = 0;
    if (getprop(properties, "COMPONENT", "MODFILE", value) || getprop(properties, "COMPONENT", "MODDLL", value)
        || getprop(properties, "COMPONENT", "SPICEMODEL", value)
        || (getprop(properties, "COMPONENT", "PRIMITIVE", value) && !same(firsttoken(value), "NULL")))
        kind |= 1;
    if (getprop(properties, "COMPONENT", "PACKAGE", value) && !same(value, "NULL"))
        kind |= 2;
    return kind;
}

std::string describemodel(const PROPTEXT& properties, const std::string& basename)
{
    // The first property found wins, in the order MODFILE, MODDLL, SPICEMODEL, PRIMITIVE.
    std::string value;
    if (getprop(properties, "COMPONENT", "MODFILE", value))
        return "Schematic Model [" + value + "]";
    if (getprop(properties, "COMPONENT", "MODDLL", value))
        return "ZMV DLL Model [" + value + "]";
    if (getprop(properties, "COMPONENT", "SPICEMODEL", value))
        return "SPICE Model [" + value + "]";
    if (getprop(properties, "COMPONENT", "PRIMITIVE", value) && !same(firsttoken(value), "NULL")) {
        const std::string kind = same(firsttoken(value), "DIGITAL") ? "Digital" : "Analogue";
        const size_t comma = value.find(',');
        // The primitive's model is the text after the comma, else PRIMTYPE, else the base name.
        // "DIGITAL,AND" gives "Digital Primitive [AND]".
        std::string model = comma != std::string::npos ? trimmed(value.substr(comma + 1)) : std::string();
        if (model.empty())
            model = getprop(properties, "COMPONENT", "PRIMTYPE");
        if (model.empty())
            model = basename;
        return kind + " Primitive [" + model + "]";
    }
    return "No Simulator Model";
}

// Bus pins are skipped. A base name met for the first time is set back on its pin without a
// suffix. On a repeat, every pin with that base is numbered in list order, the first included. So
// A, a, B become A{00}, A{01}, B. Returns 1 when any pin was renamed.
int uniquepinnames(GDPA<PIN>& pins)
{
    std::vector<std::string> seen;
    int changed = 0;
    for (PIN* pin : pins) {
        if (pin->flags & PIN_BUS)
            continue;
        std::string base = pin->getbasename(nullptr);
        auto met = std::find_if(seen.begin(), seen.end(),
            [&](const std::string& name) { return strcasecmp(name.c_str(), base.c_str()) == 0; });
        if (met == seen.end()) {
            pin->setname(base.c_str());
            pin->flags &= ~PIN_CURLYSUFFIX;
            seen.push_back(base);
            continue;
        }
        // Renamed in the spelling met first.
        base = *met;
        changed = 1;
        int counter = 0;
        for (PIN* other : pins) {
            if ((other->flags & PIN_BUS) || strcasecmp(other->getbasename(nullptr), base.c_str()) != 0)
                continue;
            char renamed[PINNAMEMAX + 1];
            // snprintf cuts a long name to PINNAMEMAX characters.
            std::snprintf(renamed, sizeof renamed, "%s{%02d}", base.c_str(), counter++);
            other->setname(renamed);
            other->flags |= PIN_CURLYSUFFIX;
        }
    }
    return changed;
}
