/*
 * Reads model files into a MODELFILE and puts what they hold in the place of the parts that name
 * them. NETLIST::expandmodels finds each part's file along the model folders, and MODELREADER::run
 * parses it section by section. The part's replacements are then added in a fixed order: parts
 * first, so the model's nets can find them by name, then design properties, models and scripts,
 * then nets joined to the nets on the part's pins, and last retire, which takes the part out. The
 * current module and each part's depth are shared across the loop, and the loop itself visits the
 * parts it adds, so models inside models expand in turn.
 */
#include "platform/hulvane/modelfile.h"

#include "core/files/pathopen.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/netrules.h"
#include "platform/hulvane/refname.h"
#include "platform/win/pathboundary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A part on the sheet has depth 0 and each part a model adds has its part's depth plus one, so a
// part of depth 8 is refused and models expand through eight levels.
constexpr int MOSTDEPTH = 8;

// A model file as read: what resolve puts in a part's place.
struct MODELFILE {
    struct PART {
        std::string name;
        std::string device;
        PROPLIST props { 0, 1 };
    };
    struct ENTRY {
        std::string name; // the part's, or the label's text
        int type;
        std::string pin;
    };
    struct NET {
        std::string name;
        PROPLIST props { 0, 1 };
        std::vector<ENTRY> entries;
    };
    PROPLIST props { 0, 0 };
    std::vector<NET_MODEL> models;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::vector<PART> parts;
    std::vector<NET> nets;
};

// The fields of a record: separated by commas, a field in double quotes holding commas.
std::vector<std::string> fields(const std::string& line)
{
    // Starts with one empty field, so an empty line gives one empty field and [0] always exists.
    // Quotes only toggle and are dropped: a,"b,c",d gives a, then b,c, then d.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// KEY=VALUE fields from first on into list; false when one has no '=' or no key.
bool pairs(const std::vector<std::string>& list, size_t first, PROPLIST& into)
{
    // Each field needs an '=' with a non-blank before it; blanks around the key and before the
    // value are trimmed, trailing blanks of the value kept, so " R = 10k" adds R with 10k. An
    // empty field, as after a trailing comma, has no '=' and fails.
    for (size_t i = first; i < list.size(); ++i) {
        const size_t equals = list[i].find('=');
        const size_t start = list[i].find_first_not_of(' ');
        if (equals == std::string::npos || start >= equals)
            return false;
        const size_t value = list[i].find_first_not_of(' ', equals + 1);
        into.add(list[i].substr(start, list[i].find_last_not_of(' ', equals - 1) + 1 - start).c_str(),
            value == std::string::npos ? "" : list[i].c_str() + value);
    }
    return true;
}

// Reads one model file from in into model through next; each section method reads exactly the
// lines of its section, and number stays at the last line read, which fail reports.
class MODELREADER {
public:
    MODELREADER(std::istream& in, MODELFILE& model)
        : in(in)
        , model(model)
    {
    }

    // "" when read, else "line N: why".
    std::string run()
    {
        int id = 0;
        char tail = 0;
        // sscanf returns 1 only when nothing follows the number, since %c would match a following
        // character: "TAVI MODEL FILE 1" passes, "TAVI MODEL FILE 1 x" gives 2 and is refused.
        if (!next() || std::sscanf(line.c_str(), "TAVI MODEL FILE %d%c", &id, &tail) != 1 || id < 1)
            return fail("this is no model file");
        if (id > MDF_ID)
            return fail("the model file's format " + std::to_string(id) + " is newer than this program's");
        bool more = next();
        while (more) {
            // Lines that do not start with '*' stand outside the sections, such as the design name
            // and the Design line, and are passed over.
            if (line.empty() || line[0] != '*') {
                more = next();
                continue;
            }
            const std::string head = line;
            // The word runs from after '*' to the first comma or blank, or to the end when there
            // is none, and is compared in upper case: "*PartList,2" gives PARTLIST.
            const std::string word = upperkey(head.substr(1, head.find_first_of(", ") - 1));
            const size_t comma = head.find(',');
            // The number after the first comma; without a comma, or with no digits after it, the
            // count is 0 and the section reads no lines.
            const long count = comma == std::string::npos ? 0 : std::strtol(head.c_str() + comma + 1, nullptr, 10);
            if (count < 0)
                return fail("a negative count");
            std::string why;
            // A head of any other word reads nothing; its section's lines are then passed over
            // unless they start with '*'.
            if (word == "PROPERTIES")
                why = properties(count);
            else if (word == "MODELDEFS")
                why = models(count);
            else if (word == "SCRIPT")
                why = script(head.substr(std::min(head.size(), size_t(8))));
            else if (word == "PARTLIST")
                why = parts(count);
            else if (word == "NETLIST")
                why = nets(count);
            if (!why.empty())
                return why;
            more = next();
        }
        return {};
    }

private:
    bool next()
    {
        if (!std::getline(in, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ++number;
        return true;
    }

    std::string fail(const std::string& why) const { return "line " + std::to_string(number) + ": " + why; }

    // Each of count lines is NAME=VALUE: the name is everything before the first '=', the value
    // the first field after it, unquoted.
    std::string properties(long count)
    {
        for (long i = 0; i < count; ++i) {
            if (!next())
                return fail("the properties end early");
            const size_t equals = line.find('=');
            if (equals == std::string::npos || equals == 0)
                return fail("a property is NAME=VALUE");
            model.props.add(line.substr(0, equals).c_str(), fields(line.substr(equals + 1))[0].c_str());
        }
        return {};
    }

    // Each of count lines is NAME: KEY=VALUE, KEY=VALUE with at least one pair, since an empty
    // rest after the colon is one empty field, which pairs refuses.
    std::string models(long count)
    {
        for (long i = 0; i < count; ++i) {
            if (!next())
                return fail("the models end early");
            const size_t colon = line.find(':');
            NET_MODEL read { line.substr(0, colon), PROPLIST(0, 0) };
            if (colon == std::string::npos || read.name.empty() || !pairs(fields(line.substr(colon + 1)), 0, read.props))
                return fail("a model needs a name, a ':' and KEY=VALUE pairs");
            model.models.push_back(std::move(read));
        }
        return {};
    }

    // Collects each line, with a line feed after it, up to one that reads *ENDSCRIPT in any case;
    // without that line the rest of the file is taken and the read fails.
    std::string script(const std::string& name)
    {
        std::string text;
        while (next()) {
            if (upperkey(line) == "*ENDSCRIPT") {
                model.scripts.emplace_back(fields(name)[0], text);
                return {};
            }
            text += line + '\n';
        }
        return fail("the script has no *ENDSCRIPT");
    }

    // Each of count lines is NAME,DEVICE,VALUE and then KEY=VALUE pairs from the fourth field on;
    // the third field becomes VALUE only when no pair names VALUE already.
    std::string parts(long count)
    {
        for (long i = 0; i < count; ++i) {
            if (!next())
                return fail("the parts end early");
            const std::vector<std::string> list = fields(line);
            MODELFILE::PART part { list[0], list.size() > 1 ? list[1] : "", PROPLIST(0, 1) };
            if (list.size() < 3 || part.name.empty() || !pairs(list, 3, part.props))
                return fail("a part needs a name, a device and a value");
            if (!part.props["VALUE"])
                part.props.add("VALUE", list[2].c_str());
            model.parts.push_back(std::move(part));
        }
        return {};
    }

    // Each net is a head NAME,PINS with KEY=VALUE pairs, then PINS entry lines PART,TYPE,PIN, then
    // one empty line.
    std::string nets(long count)
    {
        for (long i = 0; i < count; ++i) {
            if (!next())
                return fail("the nets end early");
            const std::vector<std::string> list = fields(line);
            char* end = nullptr;
            // end stays null without a second field and points past the digits otherwise, so
            // trailing characters are refused; an empty second field reads as 0 pins.
            const long pins = list.size() > 1 ? std::strtol(list[1].c_str(), &end, 10) : -1;
            MODELFILE::NET net { list[0], PROPLIST(0, 1), {} };
            if (net.name.empty() || pins < 0 || !end || *end || !pairs(list, 2, net.props))
                return fail("a net needs a name and its number of pins");
            for (long p = 0; p < pins; ++p) {
                if (!next() || line.empty())
                    return fail("the net '" + net.name + "' ends before its " + std::to_string(pins) + " pins");
                const std::vector<std::string> entry = fields(line);
                // An entry needs exactly three fields and a type from 0 to ET_MODULEPORT; any
                // other field count leaves type at -1.
                const int type = entry.size() == 3 ? electypeof(entry[1].c_str()) : -1;
                if (type < 0 || type > ET_MODULEPORT || entry[0].empty())
                    return fail("a pin is PART,TYPE,PIN");
                net.entries.push_back({ entry[0], type, entry[2] });
            }
            // The end of the file after the last pin also ends the net, since next then returns
            // false.
            if (next() && !line.empty())
                return fail("a net ends with an empty line");
            model.nets.push_back(std::move(net));
        }
        return {};
    }

    std::istream& in;
    MODELFILE& model;
    std::string line;
    int number = 0;
};

// These terminal types are the model's ports, which expandmodels joins to the nets on the part's
// pins.
bool isport(int type)
{
    return type == ET_INPUTTERM || type == ET_OUTPUTTERM || type == ET_BIDIRTERM;
}

// Labels of these types keep their text unprefixed, so they join the same global names outside the
// model.
bool isglobalname(int type)
{
    return type == ET_GLOBAL || type == ET_POWERTERM || type == ET_POWERRAIL;
}

} // namespace

int NETLIST::writeheader(std::ostream& out, int id) const
{
    out << "TAVI MODEL FILE " << id << '\n';
    return out.good() ? 1 : 0;
}

int NETLIST::write(std::ostream& out) const
{
    net_writebody(*this, out);
    return out.good() ? 1 : 0;
}

// Its pins leave every net, nets left with neither pins nor labels are dropped, its name leaves
// byname only when that entry is this part, and its ownership moves to retired, so the object
// lives on for pointers still held, such as keys of the depth map. part must be one of parts.
void NETLIST::retire(NET_PART* part)
{
    for (auto& net : netlist)
        std::erase_if(net->pins, [&](const NET_PIN& pin) { return pin.part == part; });
    std::erase_if(netlist, [](const std::unique_ptr<NET>& net) { return net->pins.empty() && net->labels.empty(); });
    if (const auto at = byname.find(upperkey(part->name)); at != byname.end() && at->second == part)
        byname.erase(at);
    const auto at = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.get() == part; });
    retired.push_back(std::move(*at));
    parts.erase(at);
}

void NETLIST::expandmodels(const char* paths)
{
    // Only a netlist whose kind has bit 4 set expands models.
    if (!(kind & 4))
        return;
    std::unordered_map<const NET_PART*, int> depth;
    // i advances only past parts that stay: an expanded part is erased by retire, so the next part
    // moves into i, and the parts a model adds are appended, so the loop reaches them later.
    for (size_t i = 0; i < parts.size();) {
        NET_PART* part = parts[i].get();
        const char* modfile = part->props["MODFILE"];
        // A PRIMITIVE property of any value keeps the part whole, as does a missing or empty
        // MODFILE.
        if (!modfile || !*modfile || part->props["PRIMITIVE"]) {
            ++i;
            continue;
        }
        const std::string name = modfile;
        char spec[PATHBUFFER];
        char found[PATHBUFFER];
        MODELFILE model;
        std::string why;
        // The first check that fails gives the reason; the name must be relative before it is
        // searched along paths, and a null paths counts as an empty list.
        if (depth[part] >= MOSTDEPTH)
            why = "its models nest more than 8 deep";
        else if (!isrelativename(name))
            why = "it is named within the model folders (no root, drive or '..')";
        else if (!*adddefext(spec, name.c_str(), "MDF") || !pathfind(paths ? paths : "", spec, found))
            why = "it is not found along the model folders";
        if (why.empty()) {
            std::ifstream in(findexistingpath(found), std::ios::binary);
            why = in ? MODELREADER(in, model).run() : "it cannot be read";
        }
        // A part whose model cannot be used stays as it is, with the error logged.
        if (!why.empty()) {
            log.logerror("Model file '%s' of '%s': %s.", name.c_str(), part->name.c_str(), why.c_str());
            ++i;
            continue;
        }

        // The model's parts, named after the part, in the part's module instance.
        const std::string local = part->name.substr(
            part->module && !part->module->path.empty() ? part->module->path.size() + 1 : 0);
        // addelement runs with current set to the part's module; the previous current is restored
        // right after.
        NET_MODULE* const was = current;
        current = part->module;
        std::unordered_map<std::string, NET_PART*> made;
        for (const MODELFILE::PART& inner : model.parts) {
            // The simulator's records of any of the model's parts reach the part on the sheet: they
            // carry its element id, its sheet and, an active part's, its identity.
            PROPLIST props(inner.props);
            for (const char* key : { "EID", "SHEETID", "ACTIVE" })
                if (const char* value = part->props[key]; value && !props[key])
                    props.add(key, value);
            NET_PART* added
                = addelement((local + '.' + inner.name).c_str(), inner.device.c_str(), props, nullptr, 0);
            depth[added] = depth[part] + 1;
            // Keyed by the model's own part names in upper case, for the nets below to find the
            // parts added.
            made[upperkey(inner.name)] = added;
        }
        current = was;
        dprops.merge(model.props);
        // Models match by name in any case: a new name is added, and one already there keeps the
        // netlist's properties, with an error logged when they differ.
        for (NET_MODEL& inner : model.models) {
            const auto had = std::find_if(
                modellist.begin(), modellist.end(), [&](const NET_MODEL& m) { return upperkey(m.name) == upperkey(inner.name); });
            if (had == modellist.end())
                modellist.push_back(std::move(inner));
            else if (!had->props.equals(inner.props))
                log.logerror("Model '%s' of model file '%s' differs from the one of that name here.", inner.name.c_str(),
                    name.c_str());
        }
        for (const auto& [title, text] : model.scripts) {
            // A lambda of clang before 16 cannot capture a structured binding.
            const std::string key = upperkey(title);
            // Added only when no script of that name, in any case, is there; the line count is the
            // number of line feeds, one per line read.
            if (std::none_of(scriptlist.begin(), scriptlist.end(), [&](const auto& s) { return upperkey(s->name) == key; }))
                addscript(title.c_str(), text.c_str(), static_cast<int>(std::count(text.begin(), text.end(), '\n')), nullptr, 0, 0);
        }

        // Each net of the model: a net of its own, or, through its ports, the nets on the part's pins.
        std::unordered_map<std::string, NET*> pinnets;
        for (const auto& candidate : netlist) {
            for (const NET_PIN& pin : candidate->pins) {
                if (pin.part != part)
                    continue;
                pinnets.try_emplace(upperkey(pin.name), candidate.get());
                if (!pin.number.empty())
                    pinnets[upperkey(pin.number)] = candidate.get();
            }
        }
        for (const MODELFILE::NET& inner : model.nets) {
            auto net = std::make_unique<NET>();
            net->module = part->module;
            net->props = inner.props;
            std::vector<std::string> ports;
            for (const MODELFILE::ENTRY& entry : inner.entries) {
                // Entries up to ET_POWER are part pins; only pins of parts this model made are
                // kept.
                if (entry.type <= ET_POWER) {
                    const auto at = made.find(upperkey(entry.name));
                    if (at != made.end())
                        net->pins.push_back({ at->second, entry.pin, "", entry.type, 0 });
                } else if (isport(entry.type)) {
                    ports.push_back(entry.name);
                } else if (isglobalname(entry.type)) {
                    net->labels.push_back({ nullptr, nullptr, entry.name, entry.type, nullptr, {} });
                } else if (entry.type == ET_LABEL) {
                    // A local label takes the part's local name before its text, as the parts do,
                    // so two instances of a model keep their labels apart.
                    net->labels.push_back({ nullptr, nullptr, local + '.' + entry.name, ET_LABEL, nullptr, {} });
                }
            }
            NET* into = nullptr;
            // The first port that meets a pin picks the outside net; a later port on another
            // outside net has that net absorbed into the first, and pinnets is redirected so later
            // ports find the joined net.
            for (const std::string& port : ports) {
                const auto at = pinnets.find(upperkey(port));
                NET* outside = at == pinnets.end() ? nullptr : at->second;
                if (!outside) {
                    log.logerror("Model file '%s' of '%s': its port '%s' meets no pin of the part.", name.c_str(),
                        part->name.c_str(), port.c_str());
                } else if (!into) {
                    into = outside;
                } else if (outside != into) {
                    // Two ports joined inside the model join the nets outside.
                    into->absorb(*outside);
                    for (auto& [pin, on] : pinnets)
                        on = on == outside ? into : on;
                }
            }
            // A net with a connected port goes into the outside net; one without gets the next net
            // number and stands on its own.
            if (into) {
                into->absorb(*net);
                continue;
            }
            net->number = nextnumber++;
            netlist.push_back(std::move(net));
        }
        // Last, because the lookup of the part's pins above needs them; it also erases parts[i],
        // which is why i stays.
        retire(part);
    }
}
