/*
 * Splits a component's property text into the lines its rows show and the rest, and joins the two
 * back together. splitprops walks the text one line at a time and stops matching properties at the
 * first section header. For each wanted name it pulls only the first matching line, keeping that
 * line's parsed value, its brace bits and, as its anchor, the number of rest lines above it.
 * joinprops reads the edited rest again and puts each row's line back at its anchor, moved up to
 * the end of the default part when the anchor falls past it. Rows that pulled nothing go at that
 * same end. Whether the text ended in a line feed travels in PROPSPLIT, so the join ends the same
 * way.
 */
#include "schematic/dialogs/proptransfer.h"

#include <algorithm>

#include <strings.h>

#include "core/containers/didx.h"
#include "core/text/proptext.h"
#include "platform/hulvane/propdef.h"

namespace {

// Splits at line feeds and keeps empty lines inside the text, but a final line feed gives no empty
// last line, so "A\nB\n" and "A\nB" both give {"A","B"}, and "" gives no lines.
std::vector<std::string> linesof(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Every line gets a line feed, the last one too; splitprops and joinprops take that final one off
// again when the input had none.
std::string textof(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A section header: "*NAME", also in braces or after blanks.
bool isheader(const std::string& line)
{
    // Leading blanks and opening braces are skipped, so "  {*PINOUT" counts as a header; a line of
    // nothing but blanks does not.
    const size_t first = line.find_first_not_of(" \t{");
    return first != std::string::npos && line[first] == '*';
}

// The one property of a line; false for a comment, free text or a line that continues.
bool parseline(const std::string& line, std::string& name, std::string& value, int& braces)
{
    // A line ending in a backslash continues onto the next one, so it is not parsed on its own;
    // lines without '=' hold no property and stay in the text.
    if (line.empty() || line.back() == '\\' || line.find('=') == std::string::npos)
        return false;
    GDIDX<PROPITEM> items(0, DIDX::KEEPALL);
    parseprops(line.c_str(), nullptr, items, 1);
    // Anything other than exactly one named item is refused, and so is a name starting with ';',
    // so comments and lines holding several properties stay in the text.
    const bool one = items.count == 1 && items.ptr(0)->name && items.ptr(0)->name[0] != ';';
    if (one) {
        name = items.ptr(0)->name;
        value = items.ptr(0)->value ? items.ptr(0)->value : "";
        // The low two bits of the item's flags are kept as its brace form, the same bits propline
        // writes back.
        braces = items.ptr(0)->flags & 3;
    }
    items.zap();
    return one;
}

// The place after the default part of lines: the first header, else the end.
size_t defaultend(const std::vector<std::string>& lines)
{
    // joinprops calls this on the edited rest, so a header the user added or removed moves the
    // place where defaults end.
    for (size_t i = 0; i < lines.size(); ++i)
        if (isheader(lines[i]))
            return i;
    return lines.size();
}

} // namespace

std::string propline(const std::string& name, const std::string& value, int visibility)
{
    // Only the low two bits count; with TOL and 5%, visibility 1 gives "{TOL=}5%", 2 gives
    // "TOL={5%}", 3 gives "{TOL=5%}", and 0 (or 4) gives "TOL=5%".
    switch (visibility & 3) {
    case 1:
        return "{" + name + "=}" + value;
    case 2:
        return name + "={" + value + "}";
    case 3:
        return "{" + name + "=" + value + "}";
    default:
        return name + "=" + value;
    }
}

PROPSPLIT splitprops(const std::string& text, const std::vector<std::string>& names)
{
    PROPSPLIT split;
    std::vector<std::string> rest;
    bool indefault = true;
    for (const std::string& line : linesof(text)) {
        // Once a header has been seen, indefault stays false, so no line in a section is pulled,
        // even one shaped like NAME=VALUE.
        indefault = indefault && !isheader(line);
        std::string name, value;
        int braces = 0;
        bool taken = false;
        if (indefault && parseline(line, name, value, braces)) {
            // Names match without regard to case; a later line for a name that was already pulled
            // stays in rest, so only its first line is taken.
            for (const std::string& wanted : names) {
                if (strcasecmp(wanted.c_str(), name.c_str()) != 0)
                    continue;
                bool already = false;
                for (const PULLEDPROP& pulled : split.pulled)
                    already = already || strcasecmp(pulled.name.c_str(), wanted.c_str()) == 0;
                if (!already) {
                    // The anchor is the number of rest lines kept so far; for "X=1\nTOL=5%\n" with
                    // TOL wanted, TOL gets anchor 1.
                    split.pulled.push_back({ wanted, line, value, braces, rest.size() });
                    taken = true;
                }
                break;
            }
        }
        if (!taken)
            rest.push_back(line);
    }
    split.rest = textof(rest);
    // An empty text counts as terminated; otherwise textof's extra final line feed is removed so
    // that rest ends as the text did.
    split.unterminated = !text.empty() && text.back() != '\n';
    if (split.unterminated && !split.rest.empty())
        split.rest.pop_back();
    return split;
}

std::string joinprops(const PROPSPLIT& split, const std::string& rest, const std::vector<ROWVALUE>& rows)
{
    // rest is the user's edited text, so it may have more or fewer lines than the split left;
    // anchors past its default part are moved up below.
    std::vector<std::string> lines = linesof(rest);
    std::vector<std::pair<size_t, std::string>> placed; // anchor, line
    std::vector<std::string> added;
    for (const ROWVALUE& row : rows) {
        const PULLEDPROP* pulled = nullptr;
        for (const PULLEDPROP& candidate : split.pulled)
            if (strcasecmp(candidate.name.c_str(), row.name.c_str()) == 0)
                pulled = &candidate;
        // An unchanged value and visibility give back the stored line byte for byte, spacing
        // included; a changed, non-empty value is written again; an emptied value drops the line.
        if (pulled) {
            if (row.value == pulled->value && row.visibility == pulled->visibility)
                placed.emplace_back(pulled->anchor, pulled->line);
            else if (!row.value.empty())
                placed.emplace_back(pulled->anchor, propline(row.name, row.value, row.visibility));
        } else if (!row.value.empty()) {
            // A row that pulled nothing and is still empty adds nothing.
            added.push_back(propline(row.name, row.value, row.visibility));
        }
    }
    // The pulled lines in their old order, each after its anchor's lines.
    std::stable_sort(
        placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> joined;
    size_t next = 0;
    const size_t defaults = defaultend(lines);
    // The loop runs one step past the last line so that lines anchored at the very end, or at the
    // end of a text that is all defaults, are still written.
    for (size_t i = 0; i <= lines.size(); ++i) {
        while (next < placed.size() && std::min(placed[next].first, defaults) == i)
            joined.push_back(placed[next++].second);
        if (i == defaults)
            joined.insert(joined.end(), added.begin(), added.end());
        if (i < lines.size())
            joined.push_back(lines[i]);
    }
    std::string text = textof(joined);
    // Removes the line feed textof adds, so the joined text ends without one, like the text that
    // was split.
    if (split.unterminated && !text.empty())
        text.pop_back();
    return text;
}

void adddefaultdefs(std::vector<PROPDEF>& defs, const std::vector<PROPDEF>& defaults, const std::string& text)
{
    // Parsed once; each default's name is looked up in it with a null first argument.
    const PROPTEXT properties(text.c_str());
    for (const PROPDEF& def : defaults) {
        bool defined = false;
        for (const PROPDEF& own : defs)
            defined = defined || strcasecmp(own.name.c_str(), def.name.c_str()) == 0;
        // A default is skipped when defs already names it (case ignored), when its edit mode is
        // INDEXMODE, or when the text lacks the property.
        if (!defined && def.editmode != PROPDEF::INDEXMODE && properties.exists(nullptr, def.name.c_str()))
            defs.push_back(def);
    }
}
