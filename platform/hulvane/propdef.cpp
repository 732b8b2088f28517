/*
 * Reads and writes property definitions as text: a *PROPDEFS block whose lines are a name, a
 * quoted description, a type with an optional edit mode and visibility, and type-specific
 * arguments, and a *COMPONENT block of default values. parse_propdefs runs PROPDEFREADER over the
 * text, which drops hiding braces, skips blank lines, lines starting with ';' and other sections,
 * and stops at the first fault, naming its line and its column as written. format_propdefs writes
 * the same layout back. load_defaultdefs and save_defaultdefs exchange it with the file
 * findpropdefs locates, and the PROPDEF getters decode args according to the type.
 */
#include "platform/hulvane/propdef.h"

#include "core/files/paths.h"
#include "core/text/proptext.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <strings.h>

namespace {

// The index of a name is its type number, so this order has to follow PROPDEF's type constants,
// such as KEYWORD and INTEGER, which are compared elsewhere in this file.
const char* const typenames[PROPDEF::TYPES] = { "STRING", "CHECKBOX", "HIGHLOW", "YESNO", "TRUEFALSE", "KEYWORD",
    "KEYEDIT", "INTEGER", "FLOAT", "FILENAME", "STATE", "PACKAGE", "TRACE" };

// Accepted, in any case, as the whole argument of an INTEGER or FLOAT in place of a minimum and
// maximum; getfplimits turns each one into a one-sided limit.
const char* const signlimits[] = { "PNZ", "POZ", "NNZ", "NOZ" };

// The text of a line without the braces that hide its parts (outside double quotes), and where
// each of its characters stands in the line.
std::string unbraced(const std::string& line, std::vector<size_t>& places)
{
    // Example: "A={x}" gives "A=x" with places 0, 1, 3, and then 5. A quote flips the state before
    // the test, so both quotes stay and braces between them are kept.
    std::string out;
    places.clear();
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted || (c != '{' && c != '}')) {
            out += c;
            places.push_back(i);
        }
    }
    // The extra place stands for the end of the line, so a fault reported past the last character
    // still maps to a column.
    places.push_back(line.size());
    return out;
}

// The whole text, to its last character: a NUL would hide what follows it from the C calls.
bool isnumber(const std::string& text, bool integer)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    if (integer)
        std::strtol(text.c_str(), &end, 10);
    else
        std::strtod(text.c_str(), &end);
    // Only a parse that reaches the text's end counts, so "12x" and "1.5" fail as integers.
    // Leading blanks and a sign are accepted by strtol and strtod.
    return end == text.c_str() + text.size();
}

// A text shown in a message, its control characters as '?'.
std::string printable(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ')
            c = '?';
    }
    return text;
}

// The type a field names, the whole field; -1 for none.
int typeoffield(const std::string& field)
{
    // strcasecmp stops at a NUL, so without this check "INTEGER\0junk" would read as INTEGER.
    return field.find('\0') == std::string::npos ? propdeftypeof(field.c_str()) : -1;
}

bool isname(const std::string& name)
{
    for (const char c : name) {
        // Blanks, control bytes and the signs the script syntax uses are refused, so a name
        // written back reads back as the same name.
        if (c <= ' ' || c > '~' || std::strchr("\",;={}*", c))
            return false;
    }
    return true;
}

// Reads the definitions and defaults line by line, naming the place of the first fault.
class PROPDEFREADER {
public:
    PROPDEFREADER(const std::string& text, std::ostream* messages)
        : text(text)
        , messages(messages)
    {
    }

    int read(const char* defaulttype, std::vector<PROPDEF>& out)
    {
        // A null default type means STRING. This type is given to names that appear in COMPONENT
        // without a definition.
        const int fallback = propdeftypeof(defaulttype ? defaulttype : "STRING");
        if (fallback < 0)
            return fail(0, std::string("unknown default type '") + (defaulttype ? defaulttype : "") + "'");
        std::vector<PROPDEF> defs;
        std::istringstream lines(text);
        std::string section;
        for (std::string raw; std::getline(lines, raw);) {
            // Every raw line is counted, skipped ones too, so messages number lines as they are in
            // the text.
            ++line;
            const std::string content = unbraced(raw, places);
            const size_t start = content.find_first_not_of(" \t\r");
            if (start == std::string::npos || content[start] == ';')
                continue;
            // A header's trimmed name selects how the lines after it are handled. Lines before any
            // header, and lines under any other header, are ignored.
            if (content[start] == '*') {
                section = trimmed(content.substr(start + 1));
                continue;
            }
            const bool definitions = strcasecmp(section.c_str(), "PROPDEFS") == 0;
            if (!definitions && strcasecmp(section.c_str(), "COMPONENT") != 0)
                continue;
            const size_t equals = content.find('=');
            if (equals == std::string::npos)
                return fail(start, "'=' expected");
            const std::string name = trimmed(content.substr(start, equals - start));
            // The name is trimmed first, so surrounding blanks don't count toward its length.
            if (name.empty() || name.size() > PROPDEF::MOSTNAME)
                return fail(start, "a property name has 1 to 49 characters");
            if (!isname(name))
                return fail(start, "a property name is of letters, digits and signs other than \" , ; = { }");
            if (definitions) {
                PROPDEF def;
                def.name = name;
                if (!definition(content, equals + 1, def))
                    return 0;
                // The duplicate check runs after the definition has parsed, so a syntax fault on
                // the second line is reported first. Names clash without regard to case.
                for (const PROPDEF& other : defs) {
                    if (strcasecmp(other.name.c_str(), name.c_str()) == 0)
                        return fail(start, "property '" + name + "' is defined twice");
                }
                defs.push_back(std::move(def));
                continue;
            }
            // If a name matches more than one definition, the last match takes the value. A
            // repeated COMPONENT line also overwrites the earlier value.
            PROPDEF* def = nullptr;
            for (PROPDEF& other : defs) {
                if (strcasecmp(other.name.c_str(), name.c_str()) == 0)
                    def = &other;
            }
            if (!def) {
                // A name with no definition gets one of the fallback type. A later PROPDEFS line
                // with that name then fails as a duplicate.
                defs.push_back({ name, name, fallback, 0, 0, {}, {} });
                def = &defs.back();
            }
            def->value = trimmed(content.substr(equals + 1));
        }
        // out is replaced only on success. A fault leaves the caller's vector as it was.
        out = std::move(defs);
        return 1;
    }

private:
    // Example: R="Resistance",FLOAT:1:2,0,1e6 gives description Resistance, type FLOAT, edit mode
    // 1, visibility 2, and args "0,1e6". Only spaces, not tabs, are skipped around the
    // description.
    bool definition(const std::string& content, size_t at, PROPDEF& def)
    {
        while (at < content.size() && content[at] == ' ')
            ++at;
        if (at >= content.size() || content[at] != '"')
            return fail(at, "a quoted description expected");
        // The description ends at the next quote, so it cannot contain one; oneline drops quotes
        // when writing it.
        const size_t close = content.find('"', at + 1);
        if (close == std::string::npos)
            return fail(at, "the description lacks its closing '\"'");
        def.description = content.substr(at + 1, close - at - 1);
        if (def.description.size() > PROPDEF::MOSTDESCRIPTION)
            return fail(at, "a description has at most 99 characters");
        at = close + 1;
        while (at < content.size() && content[at] == ' ')
            ++at;
        if (at >= content.size() || content[at] != ',')
            return fail(at, "',' and a type expected");
        ++at;
        const size_t comma = content.find(',', at);
        const std::string field = content.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        std::vector<std::string> parts;
        std::istringstream words(field);
        for (std::string part; std::getline(words, part, ':');)
            parts.push_back(trimmed(part));
        // def.type is set inside the condition. One to three colon-separated parts are accepted:
        // the type, then the edit mode, then the visibility.
        if (parts.empty() || parts.size() > 3 || (def.type = typeoffield(parts[0])) < 0)
            return fail(at, "unknown type '" + printable(trimmed(field)) + "'");
        int* const numbers[] = { &def.editmode, &def.visibility };
        const int most[] = { PROPDEF::INDEXMODE, 3 };
        for (size_t i = 1; i < parts.size(); ++i) {
            if (!isnumber(parts[i], true) || std::atoi(parts[i].c_str()) < 0 || std::atoi(parts[i].c_str()) > most[i - 1])
                return fail(at, i == 1 ? "the edit mode is a number from 0 to 4" : "the visibility is a number from 0 to 3");
            *numbers[i - 1] = std::atoi(parts[i].c_str());
        }
        // args is everything after the first comma after the type, further commas included.
        def.args = comma == std::string::npos ? std::string() : trimmed(content.substr(comma + 1));
        return arguments(def, comma == std::string::npos ? content.size() : comma + 1);
    }

    bool arguments(const PROPDEF& def, size_t at)
    {
        // For keyword types, args begin with a non-negative count, as in "3,a,b". Empty args are
        // accepted.
        if (def.type == PROPDEF::KEYWORD || def.type == PROPDEF::KEYEDIT || def.type == PROPDEF::PACKAGE) {
            const std::string count = trimmed(def.args.substr(0, def.args.find(',')));
            if (!def.args.empty() && (!isnumber(count, true) || std::atoi(count.c_str()) < 0))
                return fail(at, "a keyword count expected");
        } else if ((def.type == PROPDEF::INTEGER || def.type == PROPDEF::FLOAT) && !def.args.empty()) {
            bool sign = false;
            for (const char* limit : signlimits)
                sign = sign || strcasecmp(def.args.c_str(), limit) == 0;
            const size_t comma = def.args.find(',');
            const bool integer = def.type == PROPDEF::INTEGER;
            // Otherwise exactly two numbers of the property's own kind are needed: "1.5,2" fails
            // for an INTEGER, and "0,1,2" fails because "1,2" is not one number. The arguments of
            // other types are not checked.
            if (!sign
                && (comma == std::string::npos || !isnumber(trimmed(def.args.substr(0, comma)), integer)
                    || !isnumber(trimmed(def.args.substr(comma + 1)), integer)))
                return fail(at, "limits are PNZ, POZ, NNZ, NOZ or a minimum and a maximum");
        }
        return true;
    }

    int fail(size_t column, const std::string& why)
    {
        // The column is mapped back through places to the line as written, braces included, and
        // printed counting from 1. The index is clamped to the last entry.
        if (messages)
            *messages << "line " << line << ", column " << (places[std::min(column, places.size() - 1)] + 1) << ": " << why
                      << ".\n";
        // Returning 0 lets callers of bool type return it as false.
        return 0;
    }

    const std::string& text;
    std::ostream* messages;
    int line = 0;
    std::vector<size_t> places { 0 }; // where each character of the line read stands as written
};

// A field that would not read back whole is quoted.
std::string field(const std::string& text)
{
    // getfnargs reads a leading quote up to the next quote, so a folder holding a comma survives
    // the round trip.
    return text.find_first_of(",\"") == std::string::npos ? text : '"' + text + '"';
}

// A text written into one line: a line feed would start a line of its own, and a double quote
// would end a description early. Everything else is written as it stands (a carriage return inside
// a line too), so that what was read reads back the same.
std::string oneline(const std::string& text, bool quoted)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += ' ';
        else if (c != '"' || !quoted)
            out += c;
    }
    return out;
}

} // namespace

const char* const PROPDEF::tracemodenames[4] = { "", "Normal", "Warnings", "Debug" };

const char* propdeftypename(int type)
{
    return type >= 0 && type < PROPDEF::TYPES ? typenames[type] : nullptr;
}

int propdeftypeof(const char* name)
{
    // A null name matches nothing and gives -1.
    for (int type = 0; type < PROPDEF::TYPES; ++type) {
        if (name && strcasecmp(name, typenames[type]) == 0)
            return type;
    }
    return -1;
}

int PROPDEF::getkwdargs(int& count, std::string& text) const
{
    if (type != KEYWORD && type != KEYEDIT && type != PACKAGE)
        return 0;
    // atoi stops at the comma, so "3,a,b" gives count 3 and text "a,b". Empty args give 0 and "".
    const size_t comma = args.find(',');
    count = std::atoi(args.c_str());
    text = comma == std::string::npos ? std::string() : args.substr(comma + 1);
    return 1;
}

void PROPDEF::setkwdargs(int count, const char* text)
{
    // Example: 2 and "x" give "2,x". A null or empty text writes the count alone.
    args = std::to_string(count) + (text && *text ? std::string(",") + text : std::string());
}

// Example: "0.5,9.7" gives 1 to 9, PNZ gives 1 up to INT_MAX, and no limits give INT_MIN to
// INT_MAX through the clamps.
int PROPDEF::getintlimits(int& low, int& high) const
{
    double lo = 0;
    double hi = 0;
    const int limited = getfplimits(lo, hi);
    // A limit of no integer (above 0, below 0) becomes the nearest one inside it.
    low = lo <= INT_MIN ? INT_MIN : lo >= INT_MAX ? INT_MAX : static_cast<int>(std::ceil(lo));
    high = hi >= INT_MAX ? INT_MAX : hi <= INT_MIN ? INT_MIN : static_cast<int>(std::floor(hi));
    return limited;
}

int PROPDEF::getfplimits(double& low, double& high) const
{
    low = -DBL_MAX;
    high = DBL_MAX;
    // The type is not checked here. The sign words are matched in any case, as the reader matched
    // them.
    if (strcasecmp(args.c_str(), "PNZ") == 0)
        low = DBL_MIN;
    else if (strcasecmp(args.c_str(), "POZ") == 0)
        low = 0;
    else if (strcasecmp(args.c_str(), "NNZ") == 0)
        high = -DBL_MIN;
    else if (strcasecmp(args.c_str(), "NOZ") == 0)
        high = 0;
    else if (std::sscanf(args.c_str(), "%lf , %lf", &low, &high) != 2) {
        // sscanf may already have stored low before failing on high, so both limits are reset.
        low = -DBL_MAX;
        high = DBL_MAX;
        return 0;
    }
    return 1;
}

// Example: "C:\x, y",Text files/txt gives folder C:\x, y, description Text files, and extension
// txt.
int PROPDEF::getfnargs(std::string& folder, std::string& descr, std::string& extension) const
{
    if (type != FILENAME)
        return 0;
    std::string rest = args;
    if (!rest.empty() && rest.front() == '"') {
        const size_t close = rest.find('"', 1);
        folder = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
    } else {
        folder = rest.substr(0, rest.find(','));
        rest = rest.substr(folder.size());
    }
    // Drops the comma that follows the folder.
    rest = rest.empty() ? rest : rest.substr(1);
    const size_t slash = rest.find('/');
    descr = rest.substr(0, slash);
    extension = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    return 1;
}

void PROPDEF::setfnargs(const char* folder, const char* descr, const char* extension, int)
{
    // The last argument is unused. Only the folder is quoted by field; the description and
    // extension are written as they are.
    args = field(folder ? folder : "") + ',' + (descr ? descr : "") + '/' + (extension ? extension : "");
}

int parse_propdefs(const std::string& text, const char* defaulttype, std::vector<PROPDEF>& defs, std::ostream* messages)
{
    // A new reader is made for each call, so its line count and places start fresh.
    return PROPDEFREADER(text, messages).read(defaulttype, defs);
}

std::string format_propdefs(const std::vector<PROPDEF>& defs)
{
    std::ostringstream out;
    out << "*PROPDEFS\n";
    for (const PROPDEF& def : defs) {
        out << def.name << "=\"" << oneline(def.description, true) << "\"," << propdeftypename(def.type);
        // Both numbers are written whenever either is nonzero, which matches the reader's
        // three-part form.
        if (def.editmode || def.visibility)
            out << ':' << def.editmode << ':' << def.visibility;
        if (!def.args.empty())
            out << ',' << oneline(def.args, false);
        out << '\n';
    }
    out << "*COMPONENT\n";
    for (const PROPDEF& def : defs) {
        // Definitions with an empty value write no default line.
        if (!def.value.empty())
            out << def.name << '=' << oneline(def.value, false) << '\n';
    }
    return out.str();
}

int load_defaultdefs(std::vector<PROPDEF>& defs, std::string& error)
{
    char path[PATHBUFFER];
    if (!findpropdefs(path)) {
        error = "PROPDEFS.INI is not in any library folder";
        return 0;
    }
    std::ifstream in(toposixpath(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::ostringstream messages;
    // A read error is told apart from reaching the end of the file.
    if (!in.good() && !in.eof()) {
        error = "PROPDEFS.INI cannot be read";
        return 0;
    }
    if (!parse_propdefs(text, "STRING", defs, &messages)) {
        // The reader's message already ends with ".\n".
        error = "PROPDEFS.INI, " + messages.str();
        return 0;
    }
    return 1;
}

int save_defaultdefs(const std::vector<PROPDEF>& defs)
{
    char path[PATHBUFFER];
    if (!findpropdefs(path))
        return 0;
    const std::string target = toposixpath(path);
    std::ifstream in(target, std::ios::binary);
    // If the file cannot be opened, the text is empty and only the new blocks are written.
    PROPTEXT kept(std::string((std::istreambuf_iterator<char>(in)), {}).c_str());
    // Only these two blocks are replaced; any other blocks in the file are kept.
    kept.removeblock("PROPDEFS");
    kept.removeblock("COMPONENT");
    std::string bytes = kept.text ? kept.text : "";
    // The new header has to start a line of its own, or it would not be read as a header.
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += '\n';
    bytes += format_propdefs(defs);
    return replacefilewith(target, bytes.data(), bytes.size()) ? 1 : 0;
}
