#include "host/deckrun/printer.h"

#include "host/deckrun/paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace deckrun {

namespace {

// The entry of the vector of that name in the plot's names, whatever the case ("s_2_1" is the
// S-parameter plot's "S_2_1"); -1 when absent.
int32_t namedcolumn(const std::string& name, int32_t count, IFuid* names)
{
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] && std::ranges::equal(name, std::string_view(names[i]), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a))
                    == std::tolower(static_cast<unsigned char>(b));
            }))
            return i;
    }
    return -1;
}

} // namespace

double informed(Form form, std::complex<double> x)
{
    switch (form) {
    case Form::Value:
    case Form::Real:
        return x.real();
    case Form::Magnitude:
        return std::abs(x);
    case Form::Decibel:
        return 20 * std::log10(std::abs(x));
    case Form::Phase:
        return std::arg(x);
    case Form::Imaginary:
        return x.imag();
    }
    return 0;
}

Printer::Printer(
    IFsimulator* engine, IFcircuit* ckt, const Controls& controls, std::FILE* out, std::FILE* err)
    : engine(engine)
    , ckt(ckt)
    , controls(controls)
    , out(out)
    , err(err)
    , printed(controls.prints.size(), false)
{
}

// The data entry of the node of that name in the plot's names; -1 for ground, -2 when absent.
int32_t Printer::nodecolumn(const std::string& name, int32_t count, IFuid* names) const
{
    if (name == "0")
        return -1;
    IFnode* node = nullptr;
    const std::string path = expandedname(name, false);
    if (engine->findNode(ckt, &node, name.c_str()) != 0
        && (path.empty() || engine->findNode(ckt, &node, path.c_str()) != 0))
        return -2;
    if (node->number == 0)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] == node->name)
            return i;
    }
    return -2;
}

// Where the vector's numbers are in the plot's data; an entry -2 when the plot lacks it.
Printer::Column Printer::column(const Vector& v, int32_t count, IFuid* names) const
{
    Column found;
    found.form = v.form;
    if (v.kind == 'n') {
        const int32_t entry = namedcolumn(v.first, count, names);
        found.plus = entry < 0 ? -2 : entry;
        return found;
    }
    if (v.kind == '@') {
        int32_t type = -1;
        found.plus = -2;
        const std::string path = expandedname(v.first, true);
        if ((engine->findInstance(ckt, &type, &found.device, v.first.c_str()) != 0
                && (path.empty() || engine->findInstance(ckt, &type, &found.device, path.c_str()) != 0))
            || !found.device)
            return found;
        const IFdevice& device = *engine->devices[type];
        for (int32_t k = 0; k < device.numInstanceParms; ++k) {
            const IFparm& parm = device.instanceParms[k];
            const int32_t kind = parm.dataType & 0xFF;
            if ((parm.dataType & IF_ASK) && v.second == parm.keyword
                && (kind == IF_REAL || kind == IF_INTEGER || kind == IF_FLAG))
                found.parameter = &parm;
        }
        if (found.parameter)
            found.plus = -1;
        return found;
    }
    if (v.kind == 'i') {
        int32_t branch = namedcolumn(v.first + "#branch", count, names);
        if (const std::string path = expandedname(v.first, true); branch < 0 && !path.empty())
            branch = namedcolumn(path + "#branch", count, names);
        found.plus = branch < 0 ? -2 : branch;
    } else {
        found.plus = nodecolumn(v.first, count, names);
    }
    if (!v.second.empty())
        found.minus = nodecolumn(v.second, count, names);
    return found;
}

void Printer::watch(std::vector<Vector> vectors, std::function<void(const Trace&)> done)
{
    watched = std::move(vectors);
    watcher = std::move(done);
}

int Printer::begin(const char* analysis, IFuid reference, int32_t count, IFuid* names, int32_t type)
{
    const std::string kind = analysis ? analysis : "";
    // Noise, transfer-function, sensitivity and pole-zero plots hold vectors of their own names, the
    // others node voltages and branch currents.
    const bool named = kind == "noise" || kind == "tf" || kind == "sens" || kind == "pz" || kind == "sp";
    parts = kind == "pz";
    sweep = reference != nullptr;
    equations = count;
    complex = type == IF_COMPLEX;
    roots = kind == "noise";
    columns.clear();
    recorded.clear();
    trace = Trace {};
    trace.analysis = kind;
    for (const Vector& v : watched) {
        if (v.analysis != kind || trace.values.contains(v.name))
            continue;
        const Column found = column(v, count, names);
        if (found.plus != -2 && found.minus != -2)
            recorded.emplace_back(&trace.values[v.name], found);
    }
    std::string header = sweep ? reference : "";
    auto add = [&](const std::string& name, const Column& column) {
        columns.push_back(column);
        const std::string text = parts ? "real(" + name + ") imag(" + name + ")" : name;
        header += header.empty() ? text : " " + text;
    };
    bool carded = false; // a .print card applies to the plot
    for (std::size_t k = 0; k < controls.prints.size(); ++k) {
        const Vector& v = controls.prints[k];
        if ((!v.analysis.empty() && v.analysis != kind) || named != (v.kind == 'n'))
            continue;
        carded = true;
        const Column found = column(v, count, names);
        // A plot of several holds some of its analysis's vectors.
        if (v.kind == 'n' && found.plus < 0)
            continue;
        // A vector the circuit has not is left out, as the reference leaves out what it cannot
        // parse: the run goes on.
        if (found.plus == -2 || found.minus == -2) {
            std::fprintf(err, "warning: %s: %s; left out\n", v.name.c_str(),
                v.kind == 'i'       ? "no device of that name with a branch current"
                    : v.kind == '@' ? "no device of that name with a parameter of that name to ask"
                                    : "no node of that name");
            continue;
        }
        printed[k] = true;
        add(v.name, found);
    }
    if (!carded) {
        for (int32_t i = 0; i < count; ++i) {
            IFnode* node = nullptr;
            // Small-signal sensitivities print whole, as real and imaginary parts.
            if (named && complex && kind == "sens") {
                add("real(" + std::string(names[i]) + ")", { Form::Real, i, -1 });
                add("imag(" + std::string(names[i]) + ")", { Form::Imaginary, i, -1 });
            } else if (named)
                add(names[i], { Form::Value, i, -1 });
            // Devices' internal nodes are left out, as the reference leaves them unsaved.
            else if (names[i] && !std::strchr(names[i], '#') && engine->findNode(ckt, &node, names[i]) == 0
                && node->name == names[i])
                add("v(" + std::string(names[i]) + ")", { Form::Value, i, -1 });
        }
    }
    shown = !columns.empty();
    if (!shown)
        return 0;
    if (blocks++ > 0)
        std::fputc('\n', out);
    std::fprintf(out, "%s\n", header.c_str());
    return 0;
}

std::complex<double> Printer::raw(const Column& column, const IFvalue& data) const
{
    if (column.parameter) {
        // The device's value at the point just solved: the operating point's in a small-signal plot.
        IFvalue asked {};
        if (engine->askInstanceQuest(ckt, column.device, column.parameter->id, &asked, nullptr) != 0)
            return std::numeric_limits<double>::quiet_NaN();
        return (column.parameter->dataType & 0xFF) == IF_REAL ? asked.rValue : asked.iValue;
    }
    auto at = [&](int32_t entry) -> std::complex<double> {
        if (entry < 0)
            return 0;
        const auto k = static_cast<std::size_t>(entry);
        return complex ? std::complex<double>(data.v.vec.cVec[k].real, data.v.vec.cVec[k].imag)
                       : data.v.vec.rVec[k];
    };
    const std::complex<double> x = at(column.plus) - at(column.minus);
    return roots ? std::sqrt(x.real()) : x;
}

double Printer::value(const Column& column, const IFvalue& data) const
{
    // A complex value prints by its magnitude unless its form says else.
    const Form form = complex && column.form == Form::Value ? Form::Magnitude : column.form;
    return informed(form, raw(column, data));
}

int Printer::add(double reference, const IFvalue& data)
{
    ++points;
    if (!recorded.empty()) {
        trace.scale.push_back(reference);
        for (const auto& [values, column] : recorded)
            values->push_back(raw(column, data));
    }
    if (!shown)
        return 0;
    // A line is formatted in place and written at once: on a long run the printing would otherwise
    // cost as much as a tenth of the simulation. The form is printf's %.9e.
    line.clear();
    auto put = [&](double x) {
        if (!line.empty())
            line += ' ';
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 9).ptr;
        line.append(text, end);
    };
    if (sweep)
        put(reference);
    for (const Column& column : columns) {
        if (parts) {
            const std::complex<double> x = raw(column, data);
            put(x.real());
            put(x.imag());
        } else {
            put(value(column, data));
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    if (stop > 0) {
        const int percent = static_cast<int>(100 * reference / stop);
        if (percent != progress)
            std::fprintf(err, "\r%3d %%", percent);
        progress = percent;
    }
    return 0;
}

int Printer::end()
{
    if (watcher)
        watcher(trace);
    recorded.clear();
    trace = Trace {};
    if (progress >= 0)
        std::fputs("\r      \r", err);
    progress = -1;
    return 0;
}

std::vector<std::string> Printer::unprinted(const std::string& analysis) const
{
    std::vector<std::string> list;
    for (std::size_t k = 0; k < controls.prints.size(); ++k) {
        const Vector& v = controls.prints[k];
        if (v.kind == 'n' && v.analysis == analysis && !printed[k])
            list.push_back(v.name);
    }
    return list;
}

} // namespace deckrun
