/*
 * Reads a pin-information file into upper-cased name and number pairs. load reads byte by byte
 * into lines, dropping characters past LINELIMIT and stopping the whole file past FILELIMIT.
 * cleanline cuts the comments, and only lines with text or a comment are kept. recognise picks a
 * kind from the comment styles and keywords, and that kind's reader parses only the lines with
 * text, appending as it goes. Each failure passes through fail, which records the message and
 * resets the line counter.
 */
#include "schematic/libtools/pininfo.h"
#include "schematic/libtools/fieldtext.h"

#include "core/text/strutil.h"
#include "platform/win/files.h"
#include "schematic/libtools/packagemessages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace {

// Characters past this are dropped from a line; the other limits cut names, numbers, net names and
// package names in upper.
constexpr size_t LINELIMIT = 1023;
constexpr size_t NAMELIMIT = 54;
constexpr size_t NUMBERLIMIT = 30;
constexpr size_t NETNAMELIMIT = 50;
constexpr size_t PACKAGELIMIT = 64;
// A pin file of the largest devices is a few hundred kilobytes; anything far larger is no pin file.
constexpr long FILELIMIT = 16L << 20;

enum COMMENT { NOCOMMENT, HASHCOMMENT, DASHCOMMENT, OTHERCOMMENT };

struct LINE {
    std::string text; // trimmed, comment cut
    COMMENT comment = NOCOMMENT;
};

// The earliest of the four markers cuts the line and sets the kind: "a -- b # c" gives text "a"
// and DASHCOMMENT. Trimming happens before and after the cut.
LINE cleanline(const std::string& raw)
{
    LINE line;
    line.text = trimmed(raw);
    static const char* const markers[] = { "#", "--", "//", "/*" };
    static const COMMENT kinds[] = { HASHCOMMENT, DASHCOMMENT, OTHERCOMMENT, OTHERCOMMENT };
    size_t cut = std::string::npos;
    for (size_t i = 0; i < 4; ++i) {
        const size_t at = line.text.find(markers[i]);
        if (at < cut) {
            cut = at;
            line.comment = kinds[i];
        }
    }
    if (cut != std::string::npos)
        line.text = trimmed(line.text.substr(0, cut));
    return line;
}

// The text is cut to the limit before it is upper-cased.
std::string upper(std::string text, size_t limit)
{
    text.resize(std::min(text.size(), limit));
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// False when the text is shorter than at plus the prefix, so the compare never reads past the end.
bool startswithnocase(const std::string& text, size_t at, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= at + length && strncasecmp(text.c_str() + at, prefix, length) == 0;
}

// The fields of a comma-separated line, trimmed; a quoted field keeps its commas.
std::vector<std::string> csvfields(const std::string& text)
{
    std::vector<std::string> fields;
    // The buffer holds the whole line plus a terminator, the largest a field can be.
    std::vector<char> field(text.size() + 1);
    for (const char* p = text.c_str();; ++p) {
        p = getcsvfield(p, field.data());
        fields.push_back(trimmed(field.data()));
        if (*p != ',')
            return fields;
    }
}

// The column whose title is one of the names, without regard to case; -1 when none.
int columnof(const std::vector<std::string>& titles, const char* name, size_t columns)
{
    // Only the first `columns` titles are searched; a matching title further right is not found.
    for (size_t i = 0; i < titles.size() && i < columns; ++i) {
        if (strcasecmp(titles[i].c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Where a word of its own (blanks or the line's ends around it, or '=' after it) begins at or
// after from; npos when absent.
size_t findword(const std::string& text, const char* word, size_t from)
{
    const size_t length = std::char_traits<char>::length(word);
    for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
        // In "NET CLOCK LOC=P1", "LOC" is found at 5 inside CLOCK and rejected because 'C'
        // precedes it. The next one, at 10, has a blank before it and '=' after it, so 10 is
        // returned.
        const bool before = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t';
        const size_t end = at + length;
        const bool after = end == text.size() || text[end] == ' ' || text[end] == '\t' || text[end] == '=';
        if (before && after)
            return at;
    }
    return std::string::npos;
}

size_t skipblanks(const std::string& text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// A field up to the delimiter at `at`, which is required: false when the field is empty or the
// delimiter missing; `at` ends past the delimiter.
bool field(const std::string& text, size_t& at, char delimiter, std::string& out)
{
    // The delimiter is looked for from at, and at moves past it even when the field turns out
    // empty.
    const size_t end = text.find(delimiter, at);
    if (end == std::string::npos)
        return false;
    out = trimmed(text.substr(at, end - at));
    at = end + 1;
    return !out.empty();
}

// The flags accumulate over lines, and the first keyword that matches decides. "Quartus" counts
// only at or after a line with a "--" comment. The CSV kinds need a "#" comment somewhere; a line
// of sixteen fields then gives 6, else a line of two gives 4.
int recognise(const std::vector<LINE>& lines)
{
    bool hash = false;
    bool dash = false;
    bool onecomma = false;
    bool fifteencommas = false;
    for (const LINE& line : lines) {
        // The flags are set before this line's text is tested, so a comment on the same line
        // already counts.
        hash = hash || line.comment == HASHCOMMENT;
        dash = dash || line.comment == DASHCOMMENT;
        std::string text = line.text;
        if (text.empty())
            continue;
        if (contains(text, "*PINSCRIPT"))
            return 1;
        if (dash && contains(text, "Quartus"))
            return 2;
        if (hash && contains(text, "set_location_assignment"))
            return 3;
        if (hash && contains(text, "NET") && contains(text, "LOC"))
            return 5;
        // A trailing semicolon is dropped first, so "a,b;" counts one comma.
        if (text.back() == ';')
            text = trimmed(text.substr(0, text.size() - 1));
        // csvfields always pushes at least one field, so subtracting one cannot wrap.
        const size_t commas = csvfields(text).size() - 1;
        onecomma = onecomma || commas == 1;
        fifteencommas = fifteencommas || commas == 15;
    }
    if (!hash)
        return 0;
    return fifteencommas ? 6 : onecomma ? 4 : 0;
}

// The readers: each takes the non-empty lines in file order and appends what it reads; false
// when a line refuses.
using ASSIGNMENTS = std::vector<PININFO::PINASSIGN>;

// Net names from constraint files pass a limit of 50 instead of 54.
void assign(
    ASSIGNMENTS& out, const std::string& name, const std::string& number, size_t namelimit = NAMELIMIT)
{
    out.push_back({ upper(name, namelimit), upper(number, NUMBERLIMIT) });
}

bool readpinscript(const std::vector<std::string>& lines, ASSIGNMENTS& out, std::string& packagename)
{
    // Lines after PKGNAME are name and number until *ENDSCRIPT; a missing end line is accepted.
    // Each line needs a comma after the number too, so "CLK, P12" fails where "CLK, P12," passes.
    if (lines.empty() || !contains(lines[0], "*PINSCRIPT"))
        return false;
    if (lines.size() < 2)
        return false;
    const std::string& header = lines[1];
    const size_t keyword = header.find("PKGNAME");
    if (keyword == std::string::npos)
        return false;
    // 7 is the length of "PKGNAME"; blanks may stand before the '='.
    const size_t equals = skipblanks(header, keyword + 7);
    if (equals >= header.size() || header[equals] != '=')
        return false;
    packagename = upper(trimmed(header.substr(equals + 1)), PACKAGELIMIT);
    for (size_t i = 2; i < lines.size(); ++i) {
        if (contains(lines[i], "*ENDSCRIPT"))
            return true;
        size_t at = 0;
        std::string name;
        std::string number;
        if (!field(lines[i], at, ',', name) || !field(lines[i], at, ',', number))
            return false;
        assign(out, name, number);
    }
    return true;
}

bool readpinreport(const std::vector<std::string>& lines, ASSIGNMENTS& out)
{
    size_t i = 0;
    // Lines before the header are skipped. Without a header, i runs past the end, nothing is read,
    // and load reports no assignment. After it, every line must have two colon-ended fields.
    while (i < lines.size() && !startswithnocase(lines[i], 0, "Pin Name/Usage"))
        ++i;
    for (++i; i < lines.size(); ++i) {
        size_t at = 0;
        std::string name;
        std::string number;
        if (!field(lines[i], at, ':', name) || !field(lines[i], at, ':', number))
            return false;
        assign(out, name, number);
    }
    return true;
}

bool readassignments(const std::vector<std::string>& lines, ASSIGNMENTS& out)
{
    static const char keyword[] = "set_location_assignment";
    for (const std::string& line : lines) {
        const size_t found = line.find(keyword);
        if (found == std::string::npos)
            continue;
        // sizeof counts the terminator, hence the minus one.
        size_t at = skipblanks(line, found + sizeof keyword - 1);
        // "set_location_assignment PIN_A1 -to data[3]" gives number "A1" and name "DATA[3]".
        if (startswithnocase(line, at, "PIN_"))
            at += 4;
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        const std::string number = line.substr(at, end - at);
        at = skipblanks(line, end);
        const bool to = startswithnocase(line, at, "-to ") || startswithnocase(line, at, "-to\t");
        // Refused when the number is empty, when it runs to the line's end, or when no "-to" and
        // blank follow it.
        if (number.empty() || end == at || !to)
            return false;
        // at + 4 skips "-to" and the blank after it.
        assign(out, trimmed(line.substr(at + 4)), number);
    }
    return true;
}

bool readcsv(const std::vector<std::string>& lines, ASSIGNMENTS& out, const char* numbertitle,
    const char* nametitle, size_t columns)
{
    if (lines.empty())
        return false;
    const std::vector<std::string> titles = csvfields(lines[0]);
    const int numbercolumn = columnof(titles, numbertitle, columns);
    const int namecolumn = columnof(titles, nametitle, columns);
    if (numbercolumn < 0 || namecolumn < 0)
        return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = csvfields(lines[i]);
        // Short rows are padded with empty fields; both columns lie below `columns`, so the
        // indexes stay in range.
        fields.resize(std::max(fields.size(), columns));
        std::string number = fields[static_cast<size_t>(numbercolumn)];
        if (startswithnocase(number, 0, "PIN_"))
            number.erase(0, 4);
        // A row without its name or its number assigns nothing.
        if (!number.empty() && !fields[static_cast<size_t>(namecolumn)].empty())
            assign(out, fields[static_cast<size_t>(namecolumn)], number);
    }
    return true;
}

bool readconstraints(const std::vector<std::string>& lines, ASSIGNMENTS& out)
{
    for (const std::string& line : lines) {
        // Lines lacking NET or LOC are skipped; a line with both must parse fully, or the whole
        // read fails.
        if (!contains(line, "NET") || !contains(line, "LOC"))
            continue;
        const size_t net = findword(line, "NET", 0);
        if (net == std::string::npos)
            return false;
        size_t at = skipblanks(line, net + 3);
        // The name runs from after NET to the next blank, or to the line's end.
        const size_t nameend = std::min(line.find_first_of(" \t", at), line.size());
        const std::string name = line.substr(at, nameend - at);
        // "LOC" as a word of its own after the name, so that a net named CLOCK does not end early.
        const size_t loc = name.empty() ? std::string::npos : findword(line, "LOC", nameend);
        if (loc == std::string::npos)
            return false;
        // 3 is the length of "LOC"; an '=' must follow, possibly after blanks.
        at = skipblanks(line, loc + 3);
        if (at >= line.size() || line[at] != '=')
            return false;
        at = skipblanks(line, at + 1);
        const size_t numberend = std::min(line.find_first_of(" \t", at), line.size());
        if (numberend == at)
            return false;
        assign(out, name, line.substr(at, numberend - at), NETNAMELIMIT);
    }
    return true;
}

} // namespace

// Always 0, so callers can return it directly; linenumber -1 marks that no file is being read.
int PININFO::fail(int id, const char* text)
{
    messageid = id;
    message = text;
    linenumber = -1;
    return 0;
}

int PININFO::load(const char* path)
{
    // Every result is reset first, so a failed load leaves nothing from an earlier one.
    assignments.clear();
    packagename.clear();
    message.clear();
    messageid = 0;
    kind = 0;
    // A null path is treated like a file that cannot be opened.
    FILE* file = path ? fopenpath(path, "r") : nullptr;
    if (!file)
        return fail(MSG_SCRIPTLOADFAILED.id, MSG_SCRIPTLOADFAILED.text);
    linenumber = 0;
    std::vector<LINE> lines;
    std::string raw;
    long size = 0;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        // Only real bytes are counted, and the file is abandoned on the byte after FILELIMIT,
        // before it is stored.
        if (c != EOF && ++size > FILELIMIT) {
            std::fclose(file);
            return fail(MSG_PININFOTOOLARGE.id, MSG_PININFOTOOLARGE.text);
        }
        // A last line without a newline is still handled; the empty remainder after a final
        // newline is not counted.
        if (c == EOF || c == '\n') {
            if (c == EOF && raw.empty())
                break;
            // linenumber counts every line, blank ones included.
            ++linenumber;
            // A line without text or comment tells nothing: blank lines take no room.
            if (LINE line = cleanline(raw); !line.text.empty() || line.comment != NOCOMMENT)
                lines.push_back(std::move(line));
            raw.clear();
            if (c == EOF)
                break;
            continue;
        }
        // Bytes past LINELIMIT are read but dropped, so the line's end is still found.
        if (raw.size() < LINELIMIT)
            raw += static_cast<char>(c);
    }
    // EOF from fgetc means either end or error, so ferror tells them apart here.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        return fail(MSG_SCRIPTLOADFAILED.id, MSG_SCRIPTLOADFAILED.text);
    kind = recognise(lines);
    // recognise needs comment-only lines for their comment kind; the readers get only lines with
    // text.
    std::vector<std::string> used;
    for (const LINE& line : lines) {
        if (!line.text.empty())
            used.push_back(line.text);
    }
    bool read = false;
    switch (kind) {
    case 1:
        read = readpinscript(used, assignments, packagename);
        break;
    case 2:
        read = readpinreport(used, assignments);
        break;
    case 3:
        read = readassignments(used, assignments);
        break;
    case 4:
        // Kind 4 looks for "Location" and "To" among the first two titles; kind 6 looks for its
        // titles among the first sixteen.
        read = readcsv(used, assignments, "Location", "To", 2);
        break;
    case 5:
        read = readconstraints(used, assignments);
        break;
    case 6:
        read = readcsv(used, assignments, "Pin Number", "Pin Name", 16);
        break;
    default:
        break;
    }
    // An unrecognised file (kind 0) also ends here, as unreadable.
    if (!read)
        return fail(MSG_SCRIPTLOADFAILED.id, MSG_SCRIPTLOADFAILED.text);
    if (assignments.empty())
        return fail(MSG_NOPININFO.id, MSG_NOPININFO.text);
    // Back to -1 because the file is closed and the load is done.
    linenumber = -1;
    return 1;
}
