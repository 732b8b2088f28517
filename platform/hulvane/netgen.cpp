/*
 * Turns a compiled NETLIST into text: the simulator's netlist file, whose body net_writebody also
 * writes into model files after their own header; a dump in name order for comparing netlists; and
 * the report of the electrical rules check. field and oneline keep every record on one line and
 * quote fields holding commas, in the form the model file reader splits. net_gen writes to a
 * stream, or renders the text in memory and then replaces a file with all of it.
 */
#include "platform/hulvane/netgen.h"

#include "platform/hulvane/netlist.h"
#include "platform/hulvane/refname.h"
#include "platform/win/replacefile.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Line ends would start a record of their own, so they become blanks.
std::string oneline(const std::string& text)
{
    std::string out = text;
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

// A field of a record on one line; a comma would end the field, so the field is quoted.
std::string field(const std::string& text)
{
    // A text with a comma is quoted whole, 10k, 1% becoming "10k, 1%"; one without stays bare.
    std::string out = oneline(text);
    if (out.find(',') != std::string::npos)
        out = '"' + out + '"';
    return out;
}

// Each item is read as a name, its terminating NUL, and then the value right after it in the same
// block.
std::vector<std::pair<std::string, std::string>> items(const PROPLIST& list)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < list.count; ++i) {
        const char* name = static_cast<const char*>(list.items[i]);
        out.emplace_back(name, name + std::strlen(name) + 1);
    }
    return out;
}

// skip is compared with the name in upper case, so it must be given in upper case; a null skip
// writes every pair.
void writepairs(std::ostream& out, const PROPLIST& list, const char* skip)
{
    for (const auto& [name, value] : items(list)) {
        if (!skip || upperkey(name) != skip)
            out << ',' << field(name) << '=' << field(value);
    }
}

// Only labels from ET_LABEL to ET_POWERRAIL become entries of a net; other labels are left out of
// the file and of its count.
bool written(const NET_LABEL& label)
{
    return label.type >= ET_LABEL && label.type <= ET_POWERRAIL;
}

} // namespace

void net_writebody(const NETLIST& netlist, std::ostream& out)
{
    const std::string& name = netlist.getdesignname();
    // Neither this line nor the Design line starts with '*', so the model file reader passes over
    // both.
    out << (name.empty() ? "Netlist" : field(name)) << "\nDesign: " << field(name) << '\n';
    out << "*PROPERTIES," << netlist.dprops.count << '\n';
    // A design property's value is the rest of its line as it stands: commas need no quotes.
    for (const auto& [key, value] : items(netlist.dprops))
        out << field(key) << '=' << oneline(value) << '\n';
    // The section is left out when there are no models; each model is NAME: KEY=VALUE, KEY=VALUE.
    if (!netlist.models().empty()) {
        out << "*MODELDEFS," << netlist.models().size() << '\n';
        for (const NET_MODEL& model : netlist.models()) {
            out << field(model.name) << ':';
            const char* separator = " ";
            for (const auto& [key, value] : items(model.props)) {
                out << separator << field(key) << '=' << field(value);
                separator = ", ";
            }
            out << '\n';
        }
    }
    for (const auto& script : netlist.scripts()) {
        out << "*SCRIPT " << field(script->name) << '\n' << script->text;
        // A text that does not end in a line feed gets one, so *ENDSCRIPT stands on a line of its
        // own.
        if (!script->text.empty() && script->text.back() != '\n')
            out << '\n';
        out << "*ENDSCRIPT\n";
    }
    out << "*PARTLIST," << netlist.elements().size() << '\n';
    for (const auto& part : netlist.elements()) {
        // VALUE is the third field, empty when the part has none, and is skipped among the pairs
        // after it.
        const char* value = part->props["VALUE"];
        out << field(part->name) << ',' << field(part->device) << ',' << field(value ? value : "");
        writepairs(out, part->props, "VALUE");
        out << '\n';
    }
    out << "*NETLIST," << netlist.nets().size() << '\n';
    for (const auto& net : netlist.nets()) {
        const auto labels = std::count_if(net->labels.begin(), net->labels.end(), written);
        // Pins plus written labels, exactly the entry lines below, which a reader reads by this
        // count.
        out << field(net->name) << ',' << net->pins.size() + static_cast<size_t>(labels);
        writepairs(out, net->props, nullptr);
        out << '\n';
        for (const NET_PIN& pin : net->pins) {
            // A pin type outside ET_PASSIVE to ET_POWER is written as ET_PASSIVE, and a pin's
            // number is preferred to its name.
            const int type = pin.type >= ET_PASSIVE && pin.type <= ET_POWER ? pin.type : ET_PASSIVE;
            out << field(pin.part->name) << ',' << electypename(type) << ','
                << field(pin.number.empty() ? pin.name : pin.number) << '\n';
        }
        for (const NET_LABEL& label : net->labels) {
            if (written(label))
                out << field(label.text) << ',' << electypename(label.type) << ',' << field(label.text) << '\n';
        }
        // An empty line ends every net.
        out << '\n';
    }
}

namespace {

template <class T, class Key> void sortby(std::vector<T>& list, Key key)
{
    // stable_sort keeps items of equal key in the order they were built.
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

void writedump(const NETLIST& netlist, std::ostream& out)
{
    out << "design '" << netlist.getdesignname() << "'\n";
    for (const auto& [key, value] : items(netlist.dprops))
        out << "property " << key << '=' << value << '\n';
    std::vector<const NET_MODEL*> models;
    for (const NET_MODEL& model : netlist.models())
        models.push_back(&model);
    sortby(models, [](const NET_MODEL* m) { return upperkey(m->name); });
    for (const NET_MODEL* model : models) {
        out << "model " << model->name;
        for (const auto& [key, value] : items(model->props))
            out << ' ' << key << '=' << value;
        out << '\n';
    }
    std::vector<std::string> required = netlist.requirements();
    std::sort(required.begin(), required.end());
    for (const std::string& name : required)
        out << "requires " << name << '\n';
    std::vector<const NET_MODULE*> modules;
    for (const auto& module : netlist.modules())
        modules.push_back(module.get());
    // The line feed, lower than any printable character, sorts a path before any longer path it
    // begins.
    sortby(modules, [](const NET_MODULE* m) { return m->path + '\n' + m->name; });
    for (const NET_MODULE* module : modules)
        out << "module '" << module->name << "' path '" << module->path << "'" << (module->toplevel ? " top" : "")
            << '\n';
    std::vector<const NET_PART*> parts;
    for (const auto& part : netlist.elements())
        parts.push_back(part.get());
    sortby(parts, [](const NET_PART* p) { return upperkey(p->name); });
    for (const NET_PART* part : parts) {
        out << "element " << part->name << ' ' << part->device;
        for (const auto& [key, value] : items(part->props))
            out << ' ' << key << '=' << value;
        out << '\n';
    }
    // A net without a name of its own is numbered in the order it was made: the dump calls it "#"
    // and places it by its first pin.
    std::vector<std::pair<std::string, std::string>> nets;
    for (const auto& net : netlist.nets()) {
        std::vector<std::string> lines;
        for (const NET_PIN& pin : net->pins)
            lines.push_back("  pin " + pin.part->name + '.' + pin.name + (pin.number.empty() ? "" : "/" + pin.number)
                + ' ' + electypename(pin.type) + '\n');
        for (const NET_LABEL& label : net->labels)
            lines.push_back("  label " + label.text + ' ' + electypename(label.type)
                + (label.module ? " into '" + label.module->path + "'" : "") + '\n');
        // Pin and label lines sort among themselves, so a net's text does not depend on the order
        // its pins were joined.
        std::sort(lines.begin(), lines.end());
        std::ostringstream text;
        text << "net " << (net->named ? net->name : "#");
        for (const auto& [key, value] : items(net->props))
            text << ' ' << key << '=' << value;
        text << '\n';
        for (const std::string& line : lines)
            text << line;
        // The key is the upper-case name, a line feed and then the whole text, so nets of equal
        // name order by their sorted lines.
        nets.emplace_back(upperkey(net->named ? net->name : "#") + '\n' + text.str(), text.str());
    }
    std::sort(nets.begin(), nets.end());
    for (const auto& net : nets)
        out << net.second;
    // Scripts are written in the netlist's order, unsorted.
    for (const auto& script : netlist.scripts())
        out << "script '" << script->name << "'\n" << script->text << (script->text.ends_with('\n') ? "" : "\n");
}

} // namespace

const char* netformatextension(int format)
{
    switch (format) {
    case NETFORMAT_SDF:
        return "SDF";
    case NETFORMAT_DUMP:
        return "TXT";
    default:
        return nullptr;
    }
}

int net_gen(const NETLIST& netlist, std::ostream& out, int format)
{
    if (format == NETFORMAT_SDF) {
        // The kind of file heads the body; a model file has NETLIST::writeheader's line there
        // instead.
        out << "TAVI NETLIST FILE\n";
        net_writebody(netlist, out);
    } else if (format == NETFORMAT_DUMP) {
        writedump(netlist, out);
    } else {
        return 0;
    }
    return out.good() ? 1 : 0;
}

int net_gen(const NETLIST& netlist, const char* path, int format, TARGETKIND kind)
{
    // The text is made in memory first, so a null path or a format that is not written leaves the
    // file untouched and returns 0.
    std::ostringstream text;
    if (!path || !net_gen(netlist, text, format))
        return 0;
    const std::string bytes = text.str();
    return replacefilewith(path, bytes.data(), bytes.size(), kind) ? 1 : 0;
}

int net_erc(const NETLIST& netlist, std::ostream& out)
{
    // The compile's own findings head the same report: the count covers them too.
    int errors = netlist.log.errors();
    int warnings = netlist.log.warnings();
    for (const auto& net : netlist.nets()) {
        int outputs = 0;
        int drivers = 0;
        int inputs = 0;
        std::string names;
        for (const NET_PIN& pin : net->pins) {
            // Each comparison adds 0 or 1; every pin that is not an input counts as a driver, a
            // passive one too.
            outputs += pin.type == ET_OUTPUT || pin.type == ET_POWER;
            inputs += pin.type == ET_INPUT;
            drivers += pin.type != ET_INPUT;
            names += (names.empty() ? "" : ", ") + pin.part->name + '.' + pin.name;
        }
        // Labels of these types bring a signal from outside the net, so its inputs do not count as
        // undriven.
        const bool powered = std::any_of(net->labels.begin(), net->labels.end(), [](const NET_LABEL& label) {
            return label.type == ET_POWERTERM || label.type == ET_POWERRAIL || label.type == ET_INPUTTERM
                || label.type == ET_BIDIRTERM;
        });
        // Each net gives at most one finding, the first that holds: two or more outputs; inputs
        // with no driver, label or source; a lone pin with no label and no source.
        if (outputs > 1) {
            out << "ERROR: Net '" << net->name << "' has " << outputs << " outputs driving it: " << names << ".\n";
            ++errors;
        } else if (inputs && !drivers && !powered && !net->sourced) {
            out << "ERROR: Net '" << net->name << "' has inputs but nothing drives it: " << names << ".\n";
            ++errors;
        } else if (net->pins.size() == 1 && net->labels.empty() && !net->sourced) {
            out << "WARNING: Net '" << net->name << "' has one pin only: " << names << ".\n";
            ++warnings;
        }
    }
    out << "ERC: " << errors << " error(s), " << warnings << " warning(s).\n";
    // The errors include those the compile logged; warnings only reach the report.
    return errors;
}
