// Compiling the design into a netlist: the modules in scope taken from a queue that the netlist
// extends with every child module it meets, each of their sheets selected in turn and its objects
// and wires asked to enter themselves, then the power rails and the library's finishing passes.

#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>

#include <strings.h>

#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/netscript.h"
#include "platform/win/pathboundary.h"
#include "framework/documents/applnproject.h"
#include "schematic/design/design.h"
#include "schematic/design/powerrails.h"
#include "schematic/design/wireidentity.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// The header's date texts.
constexpr int CREATEDOFFSET = 90;
// Where the saved-date text lies in the header; both date texts are DATESIZE (28) bytes, read
// through header.text.
constexpr int SAVEDOFFSET = 118;
constexpr int DATESIZE = 28;

} // namespace

// Sheet id in the upper 16 bits, the wire's index masked to the lower 16: sheet 3, index 5 gives
// 0x00030005.
uint32_t wireidentity(const SHEET* sheet, uint32_t index)
{
    return (sheet->id << 16) | (index & 0xFFFF);
}

// The sheet selected on entry is remembered and selected again at the end, because compiling
// selects each sheet in turn.
void DESIGN::compilenetlist(NETLIST* netlist, int kind, int options, int nets, int finish)
{
    SHEET* start = cursheet;
    netlist->log.loginfo("TAVI Release %d.%02d.%02d (Build %d)", 8, 12, 0, 30713);
    netlist->log.loginfo("Compiling design '%s'.", toposixpath(pathname() ? pathname() : "").c_str());

    std::deque<MODULE*> queue;
    std::vector<MODULE*> roots;
    cdb->getrootmodules(roots);
    MODULE* root = nullptr;
    int multiboard = 0;
    // Without OPT_ALLBOARDS, one root is queued: the database root when OPT_CURRENTROOT is set or
    // no module is current, else the current module. With it, every root module is queued; two or
    // more make a multiboard compile, and root stays set only when there is exactly one.
    if (!(options & OPT_ALLBOARDS)) {
        root = (options & OPT_CURRENTROOT) || !curmodule ? cdb->getroot() : curmodule;
        if (root)
            queue.push_back(root);
    } else {
        queue.assign(roots.begin(), roots.end());
        multiboard = roots.size() >= 2;
        root = roots.size() == 1 ? roots.front() : nullptr;
    }

    netlist->setcdbroot(cdb, root);
    const std::string title = getproperty("DTITLE");
    const std::string docno = getproperty("DOCNO") ? getproperty("DOCNO") : "";
    const std::string author = getproperty("AUTHOR") ? getproperty("AUTHOR") : "";
    const std::string rev = getproperty("REV") ? getproperty("REV") : "";
    const std::string created = header.text(CREATEDOFFSET, DATESIZE);
    const std::string saved = header.text(SAVEDOFFSET, DATESIZE);
    netlist->setdsnprops(title.c_str(), docno.c_str(), author.c_str(), rev.c_str(), saved.c_str(), created.c_str());
    // The same queue is handed to the netlist here by pointer, so the modules it appends are
    // drained by the loop below. Properties are passed only when there are any.
    netlist->setdsnstats(kind, options, header.netoptions(), &queue, properties.count ? &properties : nullptr);
    netlist->log.writecontext(kind, options);
    releasesheet();

    // Under multiboard, each module without a parent is entered as a board instance before its
    // sheets.
    while (!queue.empty()) {
        MODULE* module = queue.front();
        queue.pop_front();
        if (multiboard && !module->parent)
            netlist->addboardinstance(module, nullptr);
        std::vector<SHEET*> sheets;
        cdb->getchildsheets(module, sheets);
        for (SHEET* sheet : sheets) {
            selectsheet(sheet);
            netlist->setshtstats(sheet, module->separate || multiboard, sheet == start);
            OBJECTLIST* objects = getobjectlist();
            OBJECTLIST* wires = getwirelist();
            // Per sheet, every object has its pins' visited marks cleared, is updated and enters
            // its script before any object enters its element. Then the wires enter, then the nets
            // when asked.
            for (BASE* item = objects->first(); item; item = item->getnext()) {
                auto* object = static_cast<OBJECT*>(item);
                for (int i = 0; i < object->numpins(); ++i)
                    object->getpin(i)->visited = 0;
                BOX old, now;
                object->update(old, now);
                object->netlistscript(netlist);
            }
            for (BASE* item = objects->first(); item; item = item->getnext())
                static_cast<OBJECT*>(item)->netlistelement(netlist);
            uint32_t index = 0;
            // Pre-increment numbers the sheet's wires from 1 in list order, so the identities run
            // 1, 2, 3 within each sheet.
            for (BASE* item = wires->first(); item; item = item->getnext())
                static_cast<WIRE*>(item)->netlistprobe(netlist, wireidentity(sheet, ++index));
            if (nets)
                for (BASE* item = objects->first(); item; item = item->getnext())
                    static_cast<OBJECT*>(item)->netlistnets(netlist);
            // Each sheet's wires leave with no OBJ_VISITED mark, so a later sheet or compile
            // starts from unmarked wires.
            for (BASE* item = wires->first(); item; item = item->getnext())
                item->clearflags(OBJ_VISITED);
        }
    }

    const RAILSOURCES rails = railsources(*this);
    // A finished compile adds the rails, then resolves module paths, merges pairs and validates.
    // Unfinished, only a sub-circuit kind parses the project's REQUIRES.DAT, when there is one,
    // and adds the rails.
    if (finish) {
        netlistrails(*netlist, rails);
        netlist->resolve(module_paths);
        netlist->mergepairs();
        netlist->validate();
    } else if (kind & KIND_SUBCIRCUITS) {
        const char* required = getproject() ? getproject()->getscript("REQUIRES.DAT") : nullptr;
        if (required) {
            std::istringstream text(required);
            SCRIPTLINES lines(text);
            netlist->parse_requires(lines);
        }
        netlistrails(*netlist, rails);
    }
    // Skipped when no sheet was selected on entry, leaving the last compiled sheet selected.
    if (start)
        selectsheet(start);
}

// Compiles the current root with nets and finishing, and keeps label texts whose type lies from
// ET_LABEL to ET_POWERRAIL. With withpath, each such label is taken with its module's path.
// Without it, only labels of nets in the current module are taken, plus power terminals anywhere
// when the header asks for global power nets.
void DESIGN::getnetnames(std::vector<std::string>& names, int withpath)
{
    NETLIST netlist;
    compilenetlist(&netlist, 2, OPT_CURRENTROOT | OPT_DESCEND, 1, 1);
    const int globalpower = header.netoptions() & NETOPT_GLOBALPOWERNETS;
    std::vector<std::string> found;
    for (const auto& net : netlist.nets()) {
        for (const NET_LABEL& label : net->labels) {
            if (label.text.empty() || label.type < ET_LABEL || label.type > ET_POWERRAIL)
                continue;
            if (withpath)
                found.push_back(pathmerge(net->module, label.text.c_str()));
            else if ((net->module && net->module->module == curmodule) || (globalpower && label.type == ET_POWERTERM))
                found.push_back(label.text);
        }
    }
    // Sorting and deduplicating ignore case, so "Vcc" and "VCC" leave a single entry. The result
    // is appended to names, not put in place of them.
    const auto key = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(found.begin(), found.end(), key);
    found.erase(std::unique(found.begin(), found.end(),
                    [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }),
        found.end());
    names.insert(names.end(), found.begin(), found.end());
}

// Compiles every board without nets or finishing and copies each script block. A keyword keeps
// only blocks whose text starts with it (case ignored), cut to what follows the keyword and its
// spaces or tabs, so "PLOT  x y" under "PLOT" gives "x y". A block with nothing after the keyword
// is skipped.
void DESIGN::getscripts(std::vector<NET_SCRIPT>& scripts, const char* keyword)
{
    NETLIST netlist;
    compilenetlist(&netlist, 2, OPT_ALLBOARDS | OPT_DESCEND, 0, 0);
    for (const auto& block : netlist.scripts()) {
        NET_SCRIPT record = *block;
        if (keyword) {
            const size_t length = std::strlen(keyword);
            if (strncasecmp(block->text.c_str(), keyword, length) != 0)
                continue;
            const size_t rest = block->text.find_first_not_of(" \t", length);
            if (rest == std::string::npos)
                continue;
            record.text = block->text.substr(rest);
        }
        scripts.push_back(record);
    }
}
