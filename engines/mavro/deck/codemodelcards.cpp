/*
 * Reads the A cards that make code model instances. The instance name comes first and the model
 * name last. The words between them are parsed connection by connection against the model's
 * specification into a port layout, a node list, source names and event-driven ports, which are
 * then set on the new instance as vector parameters. readcodemodelparameters separately parses a
 * code model's parameter text: each keyword's number, bracketed vector, text or file goes to a
 * setter the caller supplies, and with a table each file is read once and shared. Event-driven
 * ports of finished instances join the process-wide list that eventports returns.
 */
#include "engines/mavro/deck/codemodelcards.h"

#include "engines/mavro/deck/models.h"
#include "engines/mavro/deck/values.h"
#include "engines/mavro/parser.h"
#include "engines/mavro/token.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace mavro {

namespace {

using nerith::codemodels::CodeModel;
using nerith::codemodels::Connection;
using nerith::codemodels::PortType;

// The words of a code model's cards: blanks, '=', ',' and parentheses part them; '[', ']', '%', '~',
// '<' and '>' are words of their own.
class Words {
public:
    // A null text reads as an empty one, whose first word is empty.
    explicit Words(const char* text)
        : at_(text ? text : "")
    {
    }
    std::string_view next()
    {
        while (*at_ && std::strchr(" \t\r\n=(),", *at_))
            ++at_;
        const char* start = at_;
        if (!*at_)
            return {};
        // Each marker character is a word of one character, so "[1 2]" gives "[", "1", "2" and
        // "]".
        if (std::strchr("[]%~<>", *at_))
            return { at_++, 1 };
        while (*at_ && !std::strchr(" \t\r\n=(),[]%~<>", *at_))
            ++at_;
        // Words are views into the given text, so they stay valid only as long as that text does.
        return { start, static_cast<std::size_t>(at_ - start) };
    }
    std::string_view peek() const
    {
        // Scanning a copy leaves this cursor where it was.
        Words ahead = *this;
        return ahead.next();
    }

private:
    const char* at_;
};

std::optional<double> wordvalue(std::string_view word)
{
    // true and false become 1 and 0; any other word goes to tokenvalue.
    if (sameletters(word, "true"))
        return 1.0;
    if (sameletters(word, "false"))
        return 0.0;
    return tokenvalue(word);
}

std::string named(std::string_view name)
{
    return std::string(name);
}

std::string unquoted(std::string_view word)
{
    // Only a word quoted at both ends loses its quotes; a word with a quote at just one end is
    // kept whole.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        word = word.substr(1, word.size() - 2);
    return std::string(word);
}

// The text of a file a card names, appended to *text: found in the working directory, else in the
// folder of the deck. An empty file reads as one line end, so the parameter counts as given.
bool readfile(const std::string& name, std::string* text)
{
    std::ifstream file(name, std::ios::binary);
    // Only a relative name falls back to the deck folder, which is joined to the name with nothing
    // put between them.
    if (!file && !name.empty() && name.front() != '/' && !session().folder.empty())
        file.open(session().folder + name, std::ios::binary);
    if (!file)
        return false;
    // Its size, where it can seek, makes room for the characters at once.
    if (file.seekg(0, std::ios::end)) {
        if (const std::streamoff size = file.tellg(); size > 0)
            text->reserve(text->size() + static_cast<std::size_t>(size));
        file.seekg(0);
    }
    // A stream that cannot seek may have set its fail bits; clearing them lets the reading below
    // start.
    file.clear();
    char block[1 << 16];
    // The final short block still counts: read fails on it, but gcount holds the characters it
    // got.
    while (file.read(block, sizeof block) || file.gcount() > 0)
        text->append(block, static_cast<std::size_t>(file.gcount()));
    if (text->empty())
        text->push_back('\n');
    return true;
}

} // namespace

void readcodemodelparameters(const char* text, const CodeModel& model, INPtables* table, CardReport& report,
    const std::function<int(std::string_view slot, IFvalue*)>& set)
{
    Words words(text);
    // Marks the parameters the card set, so the default-file pass at the end skips them.
    std::vector<uint8_t> given(model.parameters.size(), 0);
    auto setkept = [&](std::string_view keyword, int32_t index, double* values, std::size_t count) {
        IFvalue value {};
        // numValue carries the count and rVec the array; the setter gets slot "p" plus the index,
        // e.g. "p3" for parameter 3.
        value.v.numValue = static_cast<int32_t>(count);
        value.v.vec.rVec = values;
        const std::string slot = "p" + std::to_string(index);
        if (int code = set(slot, &value))
            report.add("cannot set " + named(keyword) + ": " + errormessage(code));
    };
    auto setvalues = [&](std::string_view keyword, int32_t index, std::vector<double> values) {
        const std::size_t count = values.size();
        // With a table the values move into it, so the array passed outlives this call; without
        // one, the setter gets the local vector's data, valid only during the call.
        setkept(keyword, index, table ? table->keep(std::move(values)) : values.data(), count);
    };
    // A file is read once a deck: the cards that name it again share its text, which the engine
    // shares too instead of copying.
    auto setshared
        = [&](std::string_view keyword, int32_t index, const std::shared_ptr<const std::string>& shared) {
              IFvalue value {};
              // pValue points at the shared_ptr itself, not at the text, and only for the length
              // of the setter's call.
              value.pValue = const_cast<void*>(static_cast<const void*>(&shared));
              if (int code = set("shared" + std::to_string(index), &value))
                  report.add("cannot set " + named(keyword) + ": " + errormessage(code));
          };
    auto setfile = [&](std::string_view keyword, int32_t index, nerith::codemodels::Kind kind,
                       const std::string& name) {
        // The kind's number goes before the name in the key, so one file named as both a File and
        // a NamedFile is cached twice, once per form of its text.
        const std::string key = std::to_string(static_cast<int>(kind)) + name;
        if (table) {
            if (const auto found = table->files.find(key); found != table->files.end()) {
                setshared(keyword, index, found->second);
                return true;
            }
        }
        std::string contents;
        if (kind == nerith::codemodels::Kind::NamedFile)
            contents.append(name).push_back('\0');
        if (!readfile(name, &contents)) {
            report.add("cannot open file " + name + " for " + named(keyword) + " of code model "
                + named(model.name));
            return false;
        }
        const auto shared = std::make_shared<const std::string>(std::move(contents));
        if (table)
            table->files[key] = shared;
        setshared(keyword, index, shared);
        return true;
    };
    for (std::string_view keyword = words.next(); !keyword.empty(); keyword = words.next()) {
        const int32_t index = nerith::codemodels::findparameter(model, keyword);
        std::vector<double> values;
        bool bad = false;
        // An unknown keyword still reads one value as a Real, so the following words stay in step
        // before it is skipped below.
        const nerith::codemodels::Kind kind = index >= 0
            ? model.parameters[static_cast<std::size_t>(index)].kind
            : nerith::codemodels::Kind::Real;
        if (kind == nerith::codemodels::Kind::Text) {
            // Text is stored one value per character code, e.g. "ab" gives 97 and 98.
            for (char c : unquoted(words.next()))
                values.push_back(static_cast<unsigned char>(c));
        } else if (kind == nerith::codemodels::Kind::File || kind == nerith::codemodels::Kind::NamedFile) {
            if (setfile(keyword, index, kind, unquoted(words.next())))
                given[static_cast<std::size_t>(index)] = 1;
            // File parameters are settled by setfile and skip the checks below; an unknown keyword
            // cannot reach here, since it reads as Real.
            continue;
        } else if (words.peek() == "[") {
            words.next();
            // A vector runs until ']' or the end of the words.
            for (std::string_view word = words.next(); !word.empty() && word != "]"; word = words.next()) {
                const std::optional<double> value = wordvalue(word);
                // One bad element marks the whole vector bad, but reading goes on to the end of
                // the vector.
                bad = bad || !value;
                values.push_back(value.value_or(0));
            }
        } else {
            const std::optional<double> value = wordvalue(words.next());
            bad = !value;
            values.push_back(value.value_or(0));
        }
        // As any model's: a parameter the model does not know is warned of and left out.
        if (index < 0) {
            report.note("code model " + named(model.name) + " has no parameter " + quoted(keyword));
            continue;
        }
        // An empty vector such as "[]" counts as bad.
        if (bad || values.empty()) {
            report.add("bad value for " + named(keyword) + " of code model " + named(model.name));
            continue;
        }
        given[static_cast<std::size_t>(index)] = 1;
        setvalues(keyword, index, std::move(values));
    }
    // A file parameter the card leaves out reads the file the model names by default.
    for (std::size_t p = 0; p < model.parameters.size(); ++p) {
        const nerith::codemodels::Parameter& row = model.parameters[p];
        // A parameter whose card file could not be opened stays unmarked, so its default file is
        // tried here as well.
        if (!given[p] && !row.file.empty())
            setfile(row.name, static_cast<int32_t>(p), row.kind, std::string(row.file));
    }
}

namespace {

// What an A card connects: by connection its port count (0 null) and the ports' types, two nodes a
// port (ground twice for a named source's port) and the names of the sources such ports read.
struct Connections {
    // Per connection: 0 for null, 1 for a single port, or the vector's port count, each followed
    // by one type number per port; e.g. a vector of two ports of type t gives 2, t, t.
    std::vector<int32_t> layout;
    // Two entries a port, in the order the ports were read.
    std::vector<std::string_view> nodes;
    std::vector<std::string_view> sources;
    // The nodes of the event-driven ports, in order; "~" before the name of an inverted one.
    std::vector<std::string> events;
    std::vector<EventPort> eventports; // the same ports, their instance left unnamed
};

// The type after a '%'; false (reported) when the connection does not take it.
bool readtype(Words& words, const Connection& connection, PortType* type, CardReport& report)
{
    const std::string_view word = words.next();
    // A port type's number is the index of its name in porttypenames.
    for (std::size_t t = 0; t < std::size(nerith::codemodels::porttypenames); ++t) {
        if (!sameletters(word, nerith::codemodels::porttypenames[t]))
            continue;
        *type = static_cast<PortType>(t);
        if (connection.allowed & nerith::codemodels::bit(*type))
            return true;
        report.add("port type %" + named(word) + " is not allowed on connection " + named(connection.name));
        return false;
    }
    // Reached only when no name matches the word.
    report.add("port type " + quoted(word) + " of connection " + named(connection.name) + " is not built");
    return false;
}

// One port of the type: its node, or its two nodes for a differential type.
bool readport(
    Words& words, PortType type, const Connection& connection, Connections* made, CardReport& report)
{
    const bool inverted = words.peek() == "~";
    const bool event = nerith::codemodels::eventdriven(type);
    if (inverted && !event) {
        report.add(
            "only an event-driven port may be inverted, not one on connection " + named(connection.name));
        return false;
    }
    if (inverted)
        words.next();
    const std::string_view pos = words.next();
    // A marker word where a node should be means the node is missing.
    if (pos.empty() || std::strchr("[]%~<>", pos.front())) {
        report.add("node expected on connection " + named(connection.name));
        return false;
    }
    if (sameletters(pos, "null")) {
        report.add("a null port is not allowed within connection " + named(connection.name));
        return false;
    }
    // Vnam and event-driven ports take no analog node: the name goes to sources or events, and
    // both node slots are ground.
    if (type == PortType::Vnam || event) {
        if (event) {
            made->events.push_back((inverted ? "~" : "") + std::string(pos));
            made->eventports.push_back(
                { {}, std::string(pos), type, connection.direction != nerith::codemodels::Direction::Out,
                    connection.direction != nerith::codemodels::Direction::In });
        } else
            made->sources.push_back(pos);
        made->nodes.insert(made->nodes.end(), { "0", "0" });
        made->layout.push_back(static_cast<int32_t>(type));
        return true;
    }
    made->nodes.push_back(pos);
    if (!nerith::codemodels::differential(type)) {
        // A single-ended port pairs its node with ground, so every port fills two node slots.
        made->nodes.push_back("0");
    } else {
        const std::string_view neg = words.next();
        if (neg.empty() || std::strchr("[]%~<>", neg.front())) {
            report.add("second node expected on connection " + named(connection.name));
            return false;
        }
        made->nodes.push_back(neg);
    }
    made->layout.push_back(static_cast<int32_t>(type));
    return true;
}

bool readconnection(Words& words, const Connection& connection, Connections* made, CardReport& report)
{
    // The initial type holds until a '%' changes it; within a vector, a '%' also carries over to
    // the ports after it.
    PortType type = connection.initial;
    if (words.peek() == "%") {
        words.next();
        if (!readtype(words, connection, &type, report))
            return false;
    }
    if (sameletters(words.peek(), "null")) {
        words.next();
        if (!connection.nullable) {
            report.add("connection " + named(connection.name) + " cannot be null");
            return false;
        }
        made->layout.push_back(0);
        return true;
    }
    if (!connection.array) {
        if (words.peek() == "[") {
            report.add("connection " + named(connection.name) + " takes one port, not a vector");
            return false;
        }
        made->layout.push_back(1);
        return readport(words, type, connection, made, report);
    }
    if (words.next() != "[") {
        report.add("'[' expected for the vector connection " + named(connection.name));
        return false;
    }
    // The count's slot is kept by index, because the pushes made by readport may move the vector's
    // storage.
    const std::size_t count = made->layout.size();
    made->layout.push_back(0);
    // The loop stops at ']', which is consumed below; running out of words first is an error.
    for (std::string_view word = words.peek(); word != "]"; word = words.peek()) {
        if (word.empty()) {
            report.add("']' expected after connection " + named(connection.name));
            return false;
        }
        if (word == "%") {
            words.next();
            if (!readtype(words, connection, &type, report))
                return false;
        }
        if (!readport(words, type, connection, made, report))
            return false;
        ++made->layout[count];
    }
    words.next();
    // E.g. with least 2, "[a]" counts 1 port and is refused.
    if (made->layout[count] < connection.least) {
        report.add("connection " + named(connection.name) + " takes at least "
            + std::to_string(connection.least) + " ports");
        return false;
    }
    return true;
}

// The last word of the card: its model.
std::string_view lastword(const char* text)
{
    Words words(text);
    std::string_view last;
    // The last word is found by a full scan of the card.
    for (std::string_view word = words.next(); !word.empty(); word = words.next())
        last = word;
    return last;
}

template <class T>
int setvector(DeckState& state, IFinstance* instance, const char* keyword, std::vector<T> values)
{
    IFsimulator* descriptor = session().descriptor;
    // The parameter is looked up by keyword in the code model device's instance table; if it is
    // absent, the result is E_BADPARM.
    const IFdevice* device = descriptor->devices[finddevice(CodeModelDevice)];
    const IFparm* parm = findparm(ParmTable { device->instanceParms, device->numInstanceParms }, keyword);
    if (!parm)
        return E_BADPARM;
    IFvalue value {};
    value.v.numValue = static_cast<int32_t>(values.size());
    // The values move into the symbol table so the pointer the engine gets stays valid after this
    // call.
    T* kept = state.table->keep(std::move(values));
    // The element type picks the union member: int32_t for the layout, IFuid for names, and any
    // other type for nodes.
    if constexpr (std::is_same_v<T, int32_t>)
        value.v.vec.iVec = kept;
    else if constexpr (std::is_same_v<T, IFuid>)
        value.v.vec.uVec = kept;
    else
        value.v.vec.nVec = kept;
    return descriptor->setInstanceParm(state.ckt, instance, parm->id, &value, nullptr);
}

} // namespace

void readcodemodelcard(SPICECARD* card, DeckState& state, CardReport& report)
{
    IFsimulator* descriptor = session().descriptor;
    Words words(card->text);
    const std::string_view name = words.next();
    // The model name is found first so the connection loop can tell where the connections end.
    const std::string_view modelname = lastword(card->text);
    ModelCard* model = findmodel(modelname);
    if (!model) {
        report.add("unable to find definition of model " + named(modelname));
        return;
    }
    const CodeModel* spec = nerith::codemodels::findcodemodel(model->type);
    if (!spec) {
        report.add("model " + model->name + " of " + quoted(name) + " is no code model");
        return;
    }
    Connections made;
    for (const Connection& connection : spec->connections) {
        // Compared by address, not by text: a node spelled like the model is still a node, and
        // only reaching the card's very last word means the connections ran out.
        if (words.peek().data() == modelname.data()) {
            report.add("too few connections for code model " + named(spec->name));
            return;
        }
        if (!readconnection(words, connection, &made, report))
            return;
    }
    // After the last connection, the next word must be that same last word.
    if (words.next().data() != modelname.data()) {
        report.add("too many connections for code model " + named(spec->name));
        return;
    }
    std::string text = model->name;
    INPmodel* record = nullptr;
    // A failure gives an allocated message, which is reported and then freed; text is a writable
    // copy of the model name.
    if (char* problem = getmodel(state.ckt, text.data(), &record, state.table)) {
        report.add(problem);
        INPfree(problem);
        return;
    }
    std::vector<IFnode*> nodes;
    for (std::string_view node : made.nodes) {
        IFnode* made_node = nullptr;
        if (int code = cardnode(state.ckt, node, state.table, &made_node)) {
            report.add("node " + quoted(node) + ": " + errormessage(code));
            return;
        }
        nodes.push_back(made_node);
    }
    IFinstance* instance = nullptr;
    const std::string instancename(name);
    if (int code = descriptor->newInstance(state.ckt, record->model, &instance, instancename.c_str())) {
        report.add(code == E_EXISTS ? "an instance " + quoted(name) + " exists already"
                                    : "cannot make " + quoted(name) + ": " + errormessage(code));
        return;
    }
    // Once the instance exists, a failure is reported but the remaining vectors are still set.
    if (int code = setvector(state, instance, "ports", std::move(made.layout)))
        report.add("cannot lay out the ports of " + quoted(name) + ": " + errormessage(code));
    if (int code = setvector(state, instance, "nodes", std::move(nodes)))
        report.add("cannot connect the nodes of " + quoted(name) + ": " + errormessage(code));
    std::vector<IFuid> sources;
    for (std::string_view source : made.sources)
        sources.push_back(state.table->enter(source)->name);
    if (int code = setvector(state, instance, "sources", std::move(sources)))
        report.add("cannot name the sources of " + quoted(name) + ": " + errormessage(code));
    // Without event-driven ports no events vector is set and nothing joins eventports.
    if (made.events.empty())
        return;
    std::vector<IFuid> events;
    for (const std::string& node : made.events)
        events.push_back(state.table->enter(node)->name);
    if (int code = setvector(state, instance, "events", std::move(events))) {
        report.add("cannot name the event-driven nodes of " + quoted(name) + ": " + errormessage(code));
        return;
    }
    // Ports join the list only after the events vector was accepted, each now named after its
    // instance.
    for (EventPort& port : made.eventports) {
        port.instance = instancename;
        eventports().push_back(std::move(port));
    }
}

std::vector<EventPort>& eventports()
{
    // A function-local static: one list for the whole process, made on the first call and filled
    // by every code model card read.
    static std::vector<EventPort> ports;
    return ports;
}

} // namespace mavro
