/*
 * Compiles the design's sheets into a device library and its sub-circuits into model files.
 * compiletolibrary walks the sheets, and compilesheet gathers each object's pieces. Drawing with
 * pins goes to makedevice and text alone to makepinout; both store through store, and a pinout
 * that fails to compile stops the walk. compilemodels first lists each sheet's module objects that
 * have a MODFILE. compilemodel then enters each one's child sheet, compiles its netlist and writes
 * the file, and the sheet is selected again afterwards.
 */
#include "schematic/libtools/librarycompile.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "core/containers/dpkb.h"
#include "core/files/pathopen.h"
#include "core/files/paths.h"
#include "core/text/proptext.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/modelfile.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/pinout.h"
#include "platform/kelmar/primitive.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/textblock.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/design/design.h"
#include "schematic/libtools/pieces.h"
#include "schematic/libtools/sheetwalk.h"
#include "schematic/objects/device.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pin.h"

namespace {

constexpr size_t DEVICENAMEMAX = 63;
constexpr size_t HEADERLINEMAX = 4096;

bool store(DLIB& library, const char* name, RLIB_ENTRY& entry, LIBRARYCOMPILE& result)
{
    DPKB packed(4096, DPKB_WORD32);
    entry.pack(packed);
    try {
        library.add(name, packed);
        return true;
    } catch (const LIBERROR& failure) {
        result.libraryerrors.push_back(failure.what());
        return false;
    }
}

void makedevice(PIECES& pieces, DLIB& library, const LIBRARYCOMPILEOPTIONS& options, LIBRARYCOMPILE& result)
{
    PROPTEXT text(pieces.text().c_str());
    const char* named = text.get("DEVICE", "NAME");
    const std::string name = std::string(named ? named : "").substr(0, DEVICENAMEMAX);
    // Without a DEVICE NAME, no device is made and nothing is counted.
    if (name.empty())
        return;
    // The name becomes the entry's name and is left out of its stored text.
    text.remove("DEVICE", "NAME");
    if (options.hideproperties)
        text.hide("COMPONENT", nullptr, 3);
    if (options.hidepins)
        for (PIN* pin : pieces.pins)
            pin->flags &= ~PIN_NUMBERSHOWN;
    const SYMBOLINDEX index(pieces.symbols.begin(), pieces.symbols.end());
    DEVICE device(
        name.c_str(), pieces.origin(), pieces.primitives, pieces.pins, index, text.text ? text.text : "");
    if (!store(library, name.c_str(), device, result))
        return;
    std::string key = name;
    // Counted by the upper-cased name, so "op1" after "OP1" adds to repeated, not to devices.
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (result.stored.insert(key).second)
        ++result.devices;
    else
        ++result.repeated;
}

// The name after "*PINOUT" on the text's first line; empty when the text is no pinout script.
std::string pinoutname(const std::string& text)
{
    // The keyword must start the line, and a blank must set the name off: "*pinout  DIP14" gives
    // "DIP14", while "*PINOUTX" and a bare "*PINOUT" give nothing.
    const std::string line = text.substr(0, std::min(text.find('\n'), HEADERLINEMAX));
    if (line.size() < 7 || line[0] != '*' || strncasecmp(line.c_str() + 1, "PINOUT", 6) != 0)
        return {};
    if (line.size() > 7 && !std::isspace(static_cast<unsigned char>(line[7])))
        return {};
    const size_t start = line.find_first_not_of(" \t", 7);
    if (start == std::string::npos)
        return {};
    const size_t end = line.find_last_not_of(" \t\r");
    return line.substr(start, end - start + 1);
}

// false when the script did not compile: the walk ends.
bool makepinout(const PIECES& pieces, DLIB& library, LIBRARYCOMPILE& result)
{
    const std::string text = pieces.text();
    const std::string name = pinoutname(text);
    // Text that is no pinout script is no failure: nothing is stored and the walk goes on.
    if (name.empty())
        return true;
    const std::string bracketed = "[" + name + "]";
    PINOUT pinout(bracketed.c_str());
    std::ostringstream log;
    log << "Compiling " << bracketed << "\n";
    if (!pinout.compile(text, &log)) {
        result.pinoutlog = log.str();
        return false;
    }
    // A refused store is recorded by store but, unlike a failed compile, does not end the walk.
    if (store(library, bracketed.c_str(), pinout, result))
        ++result.scripts;
    return true;
}

// false when the walk is to end.
bool compilesheet(DESIGN& design, DLIB& library, const LIBRARYCOMPILEOPTIONS& options, LIBRARYCOMPILE& result)
{
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    if (!circuit)
        return true;
    OBJECTLIST& list = circuit->objects;
    for (BASE* item = list.first(); item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        if (!object)
            continue;
        PIECES pieces(design);
        gather(list, object, pieces);
        // Pieces with drawing and pins make a device even when they also hold text; pins without
        // drawing make nothing.
        if (pieces.primitives.count && pieces.pins.count)
            makedevice(pieces, library, options, result);
        else if (pieces.texts.count && !makepinout(pieces, library, result))
            return false;
    }
    return true;
}

std::string modelfolder(const char* folder)
{
    if (folder && *folder)
        return folder;
    char qualified[PATHBUFFER];
    // The relative MODELS folder is used only when it exists and can be qualified. Otherwise the
    // first entry of module_paths before any ';' is used, or the whole string when it has no ';'.
    if (fileexists("MODELS") && qualifyfilename(qualified, "MODELS"))
        return qualified;
    const std::string paths = module_paths;
    return paths.substr(0, paths.find(';'));
}

bool isbarename(const std::string& name)
{
    // "amp" passes; "..\amp", "sub/amp" and "C:amp" are refused.
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos
        && name.find("..") == std::string::npos;
}

struct MODELSOURCE {
    OBJECT* object; // borrowed from its sheet's circuit
    std::string modfile;
    std::string reference;
};

void compilemodel(
    DESIGN& design, SHEET* sheet, const MODELSOURCE& source, const std::string& folder, MODELCOMPILE& result)
{
    char name[PATHBUFFER];
    char path[PATHBUFFER];
    adddefext(name, source.modfile.c_str(), "MDF");
    addfilename(path, folder.c_str(), name);
    // The fault is filled before the checks, so every failure below reports the same reference and
    // path.
    MODELCOMPILEFAULT fault { source.reference, path, {} };
    if (!isbarename(source.modfile)) {
        result.faults.push_back(fault);
        return;
    }
    // Each source starts from its parent sheet, because the previous source left the design in its
    // own child sheet.
    design.selectsheet(sheet);
    design.gotochildsheet(source.object);
    NETLIST netlist;
    design.compilenetlist(&netlist, KIND_SUBCIRCUITS | KIND_NOELEMENTIDS, OPT_DESCEND, 1, 1);
    if (netlist.errors()) {
        std::ostringstream log;
        for (const auto& line : netlist.log.lines())
            log << line.text << "\n";
        fault.netlistlog = log.str();
        result.faults.push_back(fault);
        return;
    }
    std::ostringstream out;
    netlist.writeheader(out, MDF_ID);
    netlist.write(out);
    const std::string bytes = out.str();
    // A failed replace is recorded as a fault with no netlist log.
    if (!replacefilewith(toposixpath(path), bytes.data(), bytes.size())) {
        result.faults.push_back(fault);
        return;
    }
    ++result.written;
}

} // namespace

LIBRARYCOMPILE compiletolibrary(DESIGN& design, DLIB& library, const LIBRARYCOMPILEOPTIONS& options)
{
    LIBRARYCOMPILE result;
    walksheets(design, options.allsheets, [&] { return compilesheet(design, library, options, result); });
    return result;
}

MODELCOMPILE compilemodels(DESIGN& design, const char* folder, int allsheets)
{
    MODELCOMPILE result;
    const std::string target = modelfolder(folder);
    walksheets(design, allsheets, [&] {
        SHEET* sheet = design.getcurrentsheet();
        // Sources are listed before any is compiled, because compilemodel changes the current
        // sheet this circuit came from.
        std::vector<MODELSOURCE> sources;
        if (CCT_ENTRY* circuit = design.getcurrentcircuit())
            for (BASE* item = circuit->objects.first(); item; item = item->getnext()) {
                auto* object = dynamic_cast<OBJECT*>(item);
                uint32_t id = 0;
                const char* child = nullptr;
                const char* modfile = object ? object->getprop("MODFILE") : nullptr;
                // Only objects for which getmoduleinfo succeeds are compiled; its id and child go
                // unused, and a missing REF leaves the reference empty.
                if (object && modfile && *modfile && object->getmoduleinfo(&id, &child)) {
                    const char* reference = object->getprop("REF");
                    sources.push_back({ object, modfile, reference ? reference : "" });
                }
            }
        for (const MODELSOURCE& source : sources)
            compilemodel(design, sheet, source, target, result);
        design.selectsheet(sheet);
        // The lambda always returns true, so a failed model never ends the walk.
        return true;
    });
    return result;
}
