/*
 * Parses a script object's text into the netlist. parse_scripttext reads lines through SCRIPTLINES
 * and hands each keyword line to its block parser. Each parser reads the block's lines with a
 * LINEREADER and returns 1 when it stopped at the next keyword line and 0 at the end of the text.
 * Definitions, models, required files and scripts go into the netlist at once. MAP, FIELD and
 * NETPROP lines and the pin pairs of mergepairs wait in the rules until resolve and applynetrules
 * act on the finished parts and nets. Each mistake in a line is thrown as a SCRIPTERROR, logged
 * with its line and column, and the block goes on.
 */
#include "platform/hulvane/netscript.h"

#include "core/files/pathopen.h"
#include "core/text/proptext.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/netrules.h"
#include "platform/hulvane/refname.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <sstream>
#include <unordered_map>

namespace {

// Lengths in characters, checked by name, pairs, rest and parse_models.
constexpr size_t MOSTNAME = 63;
constexpr size_t MOSTMODELNAME = 31;
constexpr size_t MOSTVALUE = 1023;

bool isblankchar(char c)
{
    return c == ' ' || c == '\t';
}

bool isnamestart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isnamechar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

size_t skipblanks(const std::string& text, size_t at)
{
    while (at < text.size() && isblankchar(text[at]))
        ++at;
    return at;
}

std::string trimmed(const std::string& text, size_t from, size_t to)
{
    from = skipblanks(text, from);
    while (to > from && isblankchar(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Compares the two keys after upperkey, so a name differing only in capitals counts as the same.
bool samekey(const std::string& a, const std::string& b)
{
    return upperkey(a) == upperkey(b);
}

// A mistake in a block's line: its place and why, into the log; the reader goes on with the next
// line.
struct SCRIPTERROR {
    size_t column; // in the line, from 0
    std::string why;
};

// Reads one line of a block, from at; each read fails with the place and reason of the mistake.
class LINEREADER {
public:
    // The reader keeps a reference to line, so the string must outlive it; the first read starts
    // at the first non-blank at or after at.
    explicit LINEREADER(const std::string& line, size_t at = 0)
        : line(line)
        , at(skipblanks(line, at))
    {
    }

    // An identifier.
    std::string name(const char* what)
    {
        // For "1TOL=5%", this throws at column 0, because a digit cannot begin a name.
        if (at >= line.size() || !isnamestart(line[at]))
            throw SCRIPTERROR { at, std::string(what) + " is expected" };
        const size_t from = at;
        while (at < line.size() && isnamechar(line[at]))
            ++at;
        // The whole identifier is read before the check, so the error points at its start and not
        // at the 64th character.
        if (at - from > MOSTNAME)
            throw SCRIPTERROR { from, "a name has at most 63 characters" };
        const std::string text = line.substr(from, at - from);
        // Each read leaves at past trailing blanks, so the next read starts at a significant
        // character.
        at = skipblanks(line, at);
        return text;
    }

    void expect(char c)
    {
        if (at >= line.size() || line[at] != c)
            throw SCRIPTERROR { at, std::string("'") + c + "' is expected" };
        at = skipblanks(line, at + 1);
    }

    // The head of a "HEAD: list" line.
    std::string head(const char* what)
    {
        // For "QN: TYPE=NPN" the head is "QN" and at is left on "TYPE"; a quoted head is taken as
        // it stands, so it may hold blanks or ':'.
        const size_t from = at;
        const std::string text = upto(':');
        if (text.empty())
            throw SCRIPTERROR { from, std::string(what) + " is expected before ':'" };
        expect(':');
        return text;
    }

    // NAME=VALUE pairs separated by commas, to the end of the line; none is a mistake.
    void pairs(PROPLIST& list)
    {
        // An empty list is an error, but an empty value such as "A=,B=1" is accepted.
        if (atend())
            throw SCRIPTERROR { at, "properties are expected" };
        for (;;) {
            const size_t from = at;
            const std::string key = name("a property name");
            expect('=');
            // The value is taken up to the next comma unless it is quoted, so BF=100, IS="1e-14"
            // gives two pairs, and a quoted value can hold commas.
            const std::string value = upto(',');
            if (value.size() > MOSTVALUE)
                throw SCRIPTERROR { from, "a value has at most 1023 characters" };
            // A key already in the list, given earlier on the same line, is refused and the line's
            // properties are dropped.
            if (list[key.c_str()])
                throw SCRIPTERROR { from, "'" + key + "' is given twice" };
            list.add(key.c_str(), value.c_str());
            if (atend())
                return;
            expect(',');
        }
    }

    // The rest of the line, blanks around it dropped; empty is a mistake.
    std::string rest(const char* what)
    {
        // The error column is where the rest begins, not where its text would start.
        const std::string text = trimmed(line, at, line.size());
        if (text.empty())
            throw SCRIPTERROR { at, std::string(what) + " is expected" };
        if (text.size() > MOSTVALUE)
            throw SCRIPTERROR { at, "a value has at most 1023 characters" };
        // Consuming the whole line lets a later end() succeed.
        at = line.size();
        return text;
    }

    bool atend() const { return at >= line.size(); }

    void end()
    {
        if (!atend())
            throw SCRIPTERROR { at, "the line ends here" };
    }

    size_t where() const { return at; }

private:
    // Quoted text, or the text up to stop (or the end), blanks around it dropped.
    std::string upto(char stop)
    {
        // Quoted text has no escapes, and blanks inside it are kept; text between the closing
        // quote and stop is left for the next read to reject.
        if (at < line.size() && line[at] == '"')
            return quoted();
        // find gives npos when stop is absent; min turns that into the line's end.
        const size_t end = std::min(line.find(stop, at), line.size());
        const std::string text = trimmed(line, at, end);
        at = end;
        return text;
    }

    std::string quoted()
    {
        const size_t close = line.find('"', at + 1);
        if (close == std::string::npos)
            throw SCRIPTERROR { at, "the quoted text is not closed" };
        std::string text = line.substr(at + 1, close - at - 1);
        at = skipblanks(line, close + 1);
        return text;
    }

    const std::string& line;
    size_t at;
};

void report(NETLOG& log, const SCRIPTLINES& lines, const SCRIPTERROR& error)
{
    // Columns are kept from 0 and shown counted from 1.
    log.logerror("line %d, column %zu: %s.", lines.number, error.column + 1, error.why.c_str());
}

// Hands a line of a block to each unless it is blank or a ';' comment; a mistake is logged.
template <class EACH> void handleline(NETLOG& log, const SCRIPTLINES& lines, EACH& each)
{
    // A ';' comment counts only as a line's first non-blank character; a ';' later on a line is
    // part of its text.
    const size_t first = skipblanks(lines.line, 0);
    if (first == lines.line.size() || lines.line[first] == ';')
        return;
    try {
        each(first);
    } catch (const SCRIPTERROR& error) {
        report(log, lines, error);
    }
}

// Hands each further line of the block to each. 1 when lines stopped at the next keyword line, 0
// at the end.
template <class EACH> int eachline(NETLOG& log, SCRIPTLINES& lines, EACH each)
{
    // The keyword line that stops the loop stays in lines.line, so the dispatcher can read its
    // keyword without reading another line.
    while (lines.next()) {
        if (lines.iskeywordline())
            return 1;
        handleline(log, lines, each);
    }
    return 0;
}

} // namespace

// No root, no drive and no ".." level: for example "lib/opamp.mdf" passes, while "/lib/x", "c:x"
// and "lib/../x" fail. A ':' anywhere counts as a drive.
bool isrelativename(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
        return false;
    std::string level;
    // The appended '\\' closes the last level, so a trailing ".." is checked too; levels such as
    // "a..b" or "." pass.
    for (const char c : name + '\\') {
        if (c != '\\' && c != '/') {
            level += c;
            continue;
        }
        if (level == "..")
            return false;
        level.clear();
    }
    return true;
}

bool SCRIPTLINES::next()
{
    // offset is where the line now read begins, and nextoffset is where the one after it will
    // begin.
    offset = nextoffset;
    if (!std::getline(in, line))
        return false;
    // The line end is counted before any '\r' is dropped, so offsets match the raw text. For
    // "AB\r\nC" the first line has offset 0 and the second offset 4.
    nextoffset += line.size() + (in.eof() ? 0 : 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    ++number;
    return true;
}

std::string SCRIPTLINES::keyword() const
{
    if (!iskeywordline())
        return {};
    std::string word;
    // Blanks after the '*' are skipped, so "* map on value" gives "MAP"; the word ends at the
    // first character that is not a name character.
    for (size_t at = skipblanks(line, 1); at < line.size() && isnamechar(line[at]); ++at)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])));
    return word;
}

size_t SCRIPTLINES::afterkeyword() const
{
    size_t at = skipblanks(line, 1);
    while (at < line.size() && isnamechar(line[at]))
        ++at;
    return at;
}

// Returns what eachline returns: 1 at the next keyword line, 0 at the end.
int NETLIST::parse_define(SCRIPTLINES& lines)
{
    return eachline(log, lines, [&](size_t first) {
        LINEREADER reader(lines.line, first);
        const std::string name = reader.name("a variable name");
        reader.expect('=');
        const std::string value = reader.rest("a value");
        const char* had = dprops[name.c_str()];
        // The warning is given only when the new value differs; dprops.add is still called for
        // every line that reads well.
        if (had && value != had)
            log.logwarning("line %d: '%s' is defined again; the first value '%s' stays.", lines.number,
                name.c_str(), had);
        dprops.add(name.c_str(), value.c_str());
    });
}

int NETLIST::parse_map(SCRIPTLINES& lines)
{
    std::string property;
    try {
        // The header is read after the keyword; a mistake there is logged, and the block is still
        // read, with property left empty.
        LINEREADER header(lines.line, lines.afterkeyword());
        const size_t on = header.where();
        // Any identifier is read and then compared without regard to case, so "on" is accepted and
        // "OF" gives the error at its column.
        if (upperkey(header.name("ON")) != "ON")
            throw SCRIPTERROR { on, "ON is expected" };
        property = header.name("a property name");
        header.end();
    } catch (const SCRIPTERROR& error) {
        report(log, lines, error);
    }
    return eachline(log, lines, [&](size_t first) {
        LINEREADER reader(lines.line, first);
        // The rule belongs to the module whose script is being read (current); its key is the
        // line's head.
        SCRIPTRULES::MAPRULE rule { current, property, reader.head("a value"), PROPLIST(0, 0) };
        reader.pairs(rule.props);
        // Without a property from the header, lines are still checked for mistakes but no rule is
        // kept.
        if (!property.empty())
            rules->maps.push_back(std::move(rule));
    });
}

int NETLIST::parse_models(SCRIPTLINES& lines)
{
    return eachline(log, lines, [&](size_t first) {
        LINEREADER reader(lines.line, first);
        NET_MODEL model { reader.head("a model name"), PROPLIST(0, 0) };
        // These checks come after head, because a quoted head may be long or hold blanks, commas
        // or quotes.
        if (model.name.size() > MOSTMODELNAME)
            throw SCRIPTERROR { first, "a model name has at most 31 characters" };
        if (model.name.find_first_of(" \t,\"") != std::string::npos)
            throw SCRIPTERROR { first, "a model name holds no blanks, commas or quotes" };
        reader.pairs(model.props);
        // On the same name with equal properties the line is dropped; with different properties it
        // is an error. Either way the first model stays.
        for (const NET_MODEL& had : modellist) {
            if (!samekey(had.name, model.name))
                continue;
            // A module placed twice gives its models twice.
            if (!had.props.equals(model.props))
                throw SCRIPTERROR { first, "model '" + model.name + "' is defined twice, differently" };
            return;
        }
        modellist.push_back(std::move(model));
    });
}

int NETLIST::parse_field(SCRIPTLINES& lines)
{
    return eachline(log, lines, [&](size_t first) {
        LINEREADER reader(lines.line, first);
        const std::string name = reader.name("a property name");
        reader.expect('=');
        // The value is the rest of the line, so it may hold '=', ',' or quotes as they stand.
        rules->fields.push_back({ current, name, reader.rest("a value") });
    });
}

int NETLIST::parse_netprop(SCRIPTLINES& lines)
{
    return eachline(log, lines, [&](size_t first) {
        LINEREADER reader(lines.line, first);
        // The line number is kept for applynetrules, which can only tell later that no net has
        // that name.
        SCRIPTRULES::NETRULE rule { current, reader.head("a net name"), PROPLIST(0, 0), lines.number };
        reader.pairs(rule.props);
        rules->nets.push_back(std::move(rule));
    });
}

int NETLIST::parse_requires(SCRIPTLINES& lines)
{
    // Required names are compared without regard to case, and a repeat is dropped.
    auto each = [&](size_t first) {
        LINEREADER reader(lines.line, first);
        const std::string name = reader.rest("a file name");
        if (!isrelativename(name))
            throw SCRIPTERROR { first, "a required file is named within the model folders (no root, drive or '..')" };
        for (const std::string& had : required) {
            if (samekey(had, name))
                return;
        }
        required.push_back(name);
    };
    // A file of names alone (which may still begin with the keyword line).
    if (lines.number == 0) {
        if (!lines.next())
            return 0;
        if (lines.iskeywordline() && lines.keyword() != "REQUIRES")
            return 1;
        if (!lines.iskeywordline())
            handleline(log, lines, each);
    }
    return eachline(log, lines, each);
}

int NETLIST::parse_script(SCRIPTLINES& lines, void* object)
{
    const int startline = lines.number;
    std::string name;
    try {
        // A missing name is logged; the body is still read up to *ENDSCRIPT, but nothing is added.
        name = LINEREADER(lines.line, lines.afterkeyword()).rest("a script name");
    } catch (const SCRIPTERROR& error) {
        report(log, lines, error);
    }
    std::string text;
    int count = 0;
    size_t start = 0;
    bool ended = false;
    while (lines.next()) {
        // keyword() is empty on lines without a '*', and keyword lines other than *ENDSCRIPT
        // belong to the body.
        if (lines.keyword() == "ENDSCRIPT") {
            ended = true;
            break;
        }
        // start is where the first body line begins in the whole text.
        if (count++ == 0)
            start = lines.offset;
        text += lines.line + '\n';
    }
    if (!ended) {
        log.logerror("line %d, column 1: *SCRIPT '%s' has no *ENDSCRIPT.", startline, name.c_str());
        return 0;
    }
    // end is where the *ENDSCRIPT line begins, so start to end spans the body with its line ends.
    // An empty body gives start equal to end.
    const size_t end = lines.offset;
    if (!name.empty()) {
        const NET_SCRIPT* had = nullptr;
        for (const auto& script : scriptlist)
            had = samekey(script->name, name) ? script.get() : had;
        // A module placed twice gives its scripts twice.
        if (!had)
            addscript(name.c_str(), text.c_str(), count, object, static_cast<int>(count ? start : end),
                static_cast<int>(end));
        else if (had->text != text)
            log.logerror("line %d, column 1: script '%s' is given twice, differently.", startline, name.c_str());
    }
    // Lines after *ENDSCRIPT, up to the next keyword line, are skipped.
    while (lines.next()) {
        if (lines.iskeywordline())
            return 1;
    }
    return 0;
}

void NETLIST::parse_scripttext(std::istream& text, void* object)
{
    SCRIPTLINES lines(text);
    // Lines before the first keyword line, and the blocks of unknown keywords, are skipped one
    // line at a time. Each parser returns with the next keyword line current, so the loop
    // dispatches it without reading another.
    int more = lines.next();
    while (more) {
        const std::string word = lines.keyword();
        if (word == "DEFINE")
            more = parse_define(lines);
        else if (word == "MAP")
            more = parse_map(lines);
        else if (word == "MODELS")
            more = parse_models(lines);
        else if (word == "FIELD")
            more = parse_field(lines);
        else if (word == "NETPROP")
            more = parse_netprop(lines);
        else if (word == "REQUIRES")
            more = parse_requires(lines);
        else if (word == "SCRIPT")
            more = parse_script(lines, object);
        else
            more = lines.next();
    }
}

void NETLIST::addtraceprop(const ELEMENT* element, PROPLIST& props, const char* name, int mode)
{
    // The order of precedence is: a property already in props, then the element's stored value,
    // then mode written as a number. A null name adds nothing.
    if (!name || props[name])
        return;
    if (element) {
        const PROPTEXT stored(element->props.c_str());
        if (const char* level = stored[name]) {
            props.add(name, level);
            return;
        }
    }
    props.format(name, "%d", mode);
}

void NETLIST::resolve(const char* paths)
{
    // For each part, MAP rules go before FIELD rules and neither replaces a property the part has,
    // so MAP wins where both give the same name. A rule acts only on parts of the module whose
    // script gave it.
    for (const auto& part : parts) {
        for (const SCRIPTRULES::MAPRULE& rule : rules->maps) {
            const char* value = part->props[rule.property.c_str()];
            // The key matches the part's property without regard to case.
            if (rule.module != part->module || !value || !samekey(value, rule.key))
                continue;
            for (int i = 0; i < rule.props.count; ++i) {
                const char* name = static_cast<const char*>(rule.props.items[i]);
                if (!part->props[name])
                    part->props.add(name, rule.props[name]);
            }
        }
        for (const SCRIPTRULES::FIELDRULE& rule : rules->fields) {
            if (rule.module == part->module && !part->props[rule.name.c_str()])
                part->props.add(rule.name.c_str(), rule.value.c_str());
        }
    }
    // Models are expanded only after MAP and FIELD have given parts their MODEL properties.
    expandmodels(paths);
    for (const std::string& name : required) {
        char found[PATHBUFFER];
        // A null paths value is searched as an empty list of folders; every missing file gives an
        // error, and the rest are still checked.
        if (!pathfind(paths ? paths : "", name.c_str(), found))
            log.logerror("Required file '%s' is not found along the model folders.", name.c_str());
    }
}

void NETLIST::mergepairs()
{
    // Each list property is paired with the net property that its pairs fill.
    const std::pair<const char*, const char*> lists[] = { { "DIFFPAIRS", "DIFFPAIR" }, { "PASSPINS", "PASSNET" } };
    for (const auto& part : parts) {
        for (const auto& [list, property] : lists) {
            const char* text = part->props[list];
            if (!text)
                continue;
            std::istringstream groups(text);
            std::string group;
            // For "1,2;3,4" this gives the pairs (1,2) and (3,4). An empty group, as after a
            // trailing ';', is skipped. "5" alone, ",2" and "1,2,3" are errors.
            while (std::getline(groups, group, ';')) {
                const size_t comma = group.find(',');
                const std::string first = trimmed(group, 0, comma == std::string::npos ? group.size() : comma);
                const std::string second
                    = comma == std::string::npos ? std::string() : trimmed(group, comma + 1, group.size());
                if (first.empty() && comma == std::string::npos)
                    continue;
                if (first.empty() || second.empty() || second.find(',') != std::string::npos) {
                    log.logerror("%s of '%s' lists pins in pairs, as 1,2;3,4: '%s' is no pair.", list,
                        part->name.c_str(), group.c_str());
                    continue;
                }
                // Only pairs are recorded here; the nets are known only once the netlist is built,
                // and applynetrules acts on them then.
                rules->pairs.push_back({ part.get(), first, second, property });
            }
        }
    }
}

void NETLIST::applynetrules()
{
    for (SCRIPTRULES::NETRULE& rule : rules->nets) {
        // The module-qualified name from pathmerge is looked up first and the plain name second.
        NET* net = netptr(pathmerge(rule.module, rule.net.c_str()).c_str());
        if (!net)
            net = netptr(rule.net.c_str());
        if (!net) {
            log.logerror("NETPROP line %d: no net is named '%s'.", rule.line, rule.net.c_str());
            continue;
        }
        for (int i = 0; i < rule.props.count; ++i) {
            const char* name = static_cast<const char*>(rule.props.items[i]);
            net->props.add(name, rule.props[name]);
        }
    }
    if (rules->pairs.empty())
        return;
    // A pin is found by its number or its name; a number wins where the two meet.
    std::unordered_map<const NET_PART*, std::unordered_map<std::string, NET*>> pinnets;
    for (const auto& net : netlist) {
        for (const NET_PIN& pin : net->pins) {
            auto& pins = pinnets[pin.part];
            // try_emplace keeps the first net found for a name, while a number is assigned over
            // any earlier entry, which is how a number wins.
            pins.try_emplace(upperkey(pin.name), net.get());
            if (!pin.number.empty())
                pins[upperkey(pin.number)] = net.get();
        }
    }
    auto pinnet = [&](const NET_PART* part, const std::string& pin) -> NET* {
        const auto pins = pinnets.find(part);
        if (pins == pinnets.end())
            return nullptr;
        const auto at = pins->second.find(upperkey(pin));
        return at == pins->second.end() ? nullptr : at->second;
    };
    for (const SCRIPTRULES::PINPAIR& pair : rules->pairs) {
        NET* nets[2] = { pinnet(pair.part, pair.first), pinnet(pair.part, pair.second) };
        for (int i = 0; i < 2; ++i) {
            if (!nets[i])
                log.logerror("Pin '%s' of '%s' paired in its properties is on no net.",
                    (i ? pair.second : pair.first).c_str(), pair.part->name.c_str());
        }
        // A pair with a missing pin, already logged, or with both pins on one net, adds nothing.
        if (!nets[0] || !nets[1] || nets[0] == nets[1])
            continue;
        if (std::string(pair.property) == "DIFFPAIR") {
            // A pair has one partner: a net paired elsewhere refuses the pair on both sides.
            const char* had[2] = { nets[0]->props["DIFFPAIR"], nets[1]->props["DIFFPAIR"] };
            // If net A already has DIFFPAIR=C and the pair is (A,B), had[0] is "C", which differs
            // from "B". This gives i = 0 and the message "Net 'A' is paired with both 'C' and
            // 'B'", and neither net changes.
            if ((had[0] && nets[1]->name != had[0]) || (had[1] && nets[0]->name != had[1])) {
                const int i = had[0] && nets[1]->name != had[0] ? 0 : 1;
                log.logerror("Net '%s' is paired with both '%s' and '%s'.", nets[i]->name.c_str(), had[i],
                    nets[1 - i]->name.c_str());
                continue;
            }
        }
        // A net may pass through several parts, to several nets.
        for (int i = 0; i < 2; ++i) {
            const std::string& other = nets[1 - i]->name;
            const char* had = nets[i]->props[pair.property];
            if (!had)
                nets[i]->props.add(pair.property, other.c_str());
            else if ((std::string(",") + had + ',').find(',' + other + ',') == std::string::npos)
                nets[i]->props.add(pair.property, (std::string(had) + ',' + other).c_str());
        }
    }
}
