/*
 * Builds the plain-text allocation report for a device. packageallocation writes the part and
 * device headings, then one section per pinout. Each section, made by packaging, is a table of pin
 * rows against element columns, aligned by columns, followed by the pinout's common pins and its
 * unconnected pads. No state is kept between calls.
 */
#include "schematic/app/packageallocation.h"

#include <algorithm>
#include <vector>

#include "platform/hulvane/pinout.h"
#include "schematic/objects/device.h"
#include "schematic/objects/pin.h"

namespace {

using ROW = std::vector<std::string>;

// The rows with every column padded to its widest cell, two blanks apart.
std::string columns(const std::vector<ROW>& rows)
{
    // Column widths grow to the longest row and the widest cell in each column.
    std::vector<size_t> widths;
    for (const ROW& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[i] = std::max(widths[i], row[i].size());
        }
    std::string text;
    for (const ROW& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i] + std::string(widths[i] - row[i].size() + 2, ' ') : row[i];
        text += line + "\n";
    }
    return text;
}

std::string elementname(int element)
{
    // Letters wrap every 26 elements: 0 gives "A", 25 gives "Z", 26 gives "A1" and 27 gives "B1".
    return std::string(1, char('A' + element % 26)) + (element >= 26 ? std::to_string(element / 26) : "");
}

std::string packaging(const DEVICE& device, const PINOUT& pinout)
{
    // At least one element column is shown, even when the pinout reports none.
    const int elements = std::max(1, pinout.getelements());
    std::string text = "Packaging " + std::string(pinout.name) + ": " + std::to_string(elements)
        + (elements == 1 ? " element\n" : " elements\n");
    std::vector<ROW> rows;
    ROW heading { "Pin" };
    for (int e = 0; e < elements; ++e)
        heading.push_back(elementname(e));
    rows.push_back(heading);
    for (int i = 0; i < device.numpins(); ++i) {
        const char* name = device.getpin(i)->getname(nullptr);
        // Unnamed pins are skipped, and common pins are listed after the table instead.
        if (!name || !*name || pinout.isvirtual(name))
            continue;
        ROW row { name };
        for (int e = 0; e < elements; ++e) {
            const char* pads = pinout.getelementpinnum(e, name);
            // "-" means the element has no pad for this pin, and "?" means its pad text is empty.
            row.push_back(!pads ? "-" : *pads ? pads : "?");
        }
        rows.push_back(row);
    }
    text += columns(rows);
    std::vector<std::string> shared;
    pinout.getvirtualpins(shared);
    for (const std::string& pin : shared) {
        std::string pads;
        // Pads are collected until getvirtualpinnum returns null, then joined with commas.
        for (int k = 0; const char* pad = pinout.getvirtualpinnum(pin.c_str(), k); ++k)
            pads += (k ? "," : "") + std::string(pad);
        text += "Common " + pin + " = " + pads + "\n";
    }
    if (!pinout.getncpins().empty())
        text += "Not connected: " + pinout.getncpins() + "\n";
    return text;
}

} // namespace

std::string packageallocation(const DEVICE& device, const char* reference)
{
    // The Part line appears only for a non-empty reference.
    std::string text = reference && *reference ? "Part " + std::string(reference) + "\n" : "";
    text += "Device " + std::string(device.name) + "\n";
    if (device.numpinouts() == 0)
        return text + "No packaging.\n";
    for (int i = 0; i < device.numpinouts(); ++i)
        text += "\n" + packaging(device, *device.getpinoutat(i));
    return text;
}
