/*
 * Turns the parameter text of a card into engine values. readparameters walks the card a keyword
 * at a time: findparm finds the keyword's IFparm, readvalue reads the value in the form that
 * IFparm's dataType asks for, and the caller's `set` hands the value to the engine. Vectors and
 * parse trees go to scope.table->keep, and instance names go into the table, so those kinds, and
 * nodes, fail without a table. A value that is not read is stepped over by skipvalue, so the next
 * keyword is still found. expressionlength marks where an expression ends and the next "name="
 * begins.
 */
#include "engines/mavro/deck/values.h"

#include "engines/mavro/expression_parse.h"
#include "engines/mavro/parser.h"
#include "engines/mavro/token.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace mavro {

namespace {

bool fail(std::string* message, CardReader& reader, const IFparm& parm)
{
    // token() consumes the offending word, so the caller goes on after it; at the end of the card
    // the word is empty and the message becomes "value expected for is" rather than "bad value".
    std::string_view bad = reader.token();
    *message = bad.empty() ? "value expected for " + std::string(parm.keyword)
                           : "bad value " + quoted(bad) + " for " + parm.keyword;
    return false;
}

// Values the engine keeps by reference or names it looks up live in the table.
bool notable(std::string* message, const IFparm& parm)
{
    *message = std::string(parm.keyword) + " needs a symbol table";
    return false;
}

std::optional<int32_t> wholenumber(double value)
{
    // std::round takes halves away from zero (2.5 gives 3, -2.5 gives -3); a value past the int32
    // range gives nullopt rather than a wrapped number.
    double rounded = std::round(value);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

// The numbers of a vector: "(v v ...)" up to its ')', each further group that follows at once
// ("pwl (0 5) (1n 0)"), or the numbers that follow.
bool readnumbers(CardReader& reader, const IFparm& parm, std::vector<double>* numbers, std::string* message)
{
    if (reader.next() == '=')
        reader.skipnext();
    // Without '(' the numbers are read until one does not read: "= 1 2 3 m=4" gives three and
    // leaves "m" for the next keyword.
    if (reader.next() != '(') {
        while (std::optional<double> number = reader.number())
            numbers->push_back(*number);
        if (numbers->empty())
            return fail(message, reader, parm);
        return true;
    }
    // Each group that follows at once is read, so "(0 5) (1n 0)" gives four numbers.
    while (reader.next() == '(') {
        reader.skipnext();
        // A group ends at the first ')' after its '('.
        const char* close = std::strchr(reader.position(), ')');
        if (!close) {
            // With no ')' the reader moves to the end of the card, so nothing after the bad group
            // is read as a keyword.
            reader.moveto(reader.position() + std::strlen(reader.position()));
            *message = "')' expected after the values of " + std::string(parm.keyword);
            return false;
        }
        for (std::string_view token = reader.tokenbefore(close); !token.empty();
             token = reader.tokenbefore(close)) {
            std::optional<double> number = tokenvalue(token);
            if (!number) {
                // The reader moves past the group's ')' before failing, so the rest of the group
                // is not read as keywords.
                reader.moveto(close + 1);
                *message = "bad value " + quoted(token) + " for " + parm.keyword;
                return false;
            }
            numbers->push_back(*number);
        }
        reader.moveto(close + 1);
    }
    // "()" reads without error but yields no numbers, so it is refused here.
    if (numbers->empty()) {
        *message = "values expected for " + std::string(parm.keyword);
        return false;
    }
    return true;
}

bool readvector(
    CardReader& reader, const IFparm& parm, const Scope& scope, IFvalue* value, std::string* message)
{
    if (!scope.table)
        return notable(message, parm);
    std::vector<double> numbers;
    if (!readnumbers(reader, parm, &numbers, message))
        return false;
    const int32_t kind = parm.dataType & 0xFF;
    // numValue is the count of numbers; the complex case below overwrites it with the count of
    // pairs.
    value->v.numValue = static_cast<int32_t>(numbers.size());
    if (kind == IF_REAL) {
        value->v.vec.rVec = scope.table->keep(std::move(numbers));
        return true;
    }
    if (kind == IF_INTEGER || kind == IF_FLAG) {
        std::vector<int32_t> whole;
        for (double number : numbers) {
            std::optional<int32_t> integer = wholenumber(number);
            if (!integer) {
                *message = "value out of range for " + std::string(parm.keyword);
                return false;
            }
            // Flag entries become 0 or 1: "(0 3)" gives 0 and 1.
            whole.push_back(kind == IF_FLAG ? *integer != 0 : *integer);
        }
        value->v.vec.iVec = scope.table->keep(std::move(whole));
        return true;
    }
    if (kind == IF_COMPLEX) {
        std::vector<IFcomplex> pairs;
        // Numbers pair up as real and imaginary; an odd last one gets imaginary 0, so "(1 2 3)"
        // gives (1,2) and (3,0) with numValue 2.
        for (std::size_t i = 0; i < numbers.size(); i += 2)
            pairs.push_back(IFcomplex { numbers[i], i + 1 < numbers.size() ? numbers[i + 1] : 0 });
        value->v.numValue = static_cast<int32_t>(pairs.size());
        value->v.vec.cVec = scope.table->keep(std::move(pairs));
        return true;
    }
    *message = std::string(parm.keyword) + " cannot be given on a card";
    return false;
}

bool readtree(
    CardReader& reader, const IFparm& parm, const Scope& scope, IFvalue* value, std::string* message)
{
    if (!scope.table)
        return notable(message, parm);
    if (reader.next() == '=')
        reader.skipnext();
    const char* text = reader.position();
    // Only the text up to the next parameter is parsed: after "i=" in "i=v(1)*2 m=3" the
    // expression is "v(1)*2" and "m=3" is left for the reader.
    const std::size_t length = expressionlength(text);
    reader.moveto(text + length);
    ParseError error;
    std::unique_ptr<Expression> expression
        = parseexpression(std::string_view(text, length), scope.ckt, scope.table, &error);
    if (!expression) {
        *message = "expression of " + std::string(parm.keyword) + ": " + error.message;
        return false;
    }
    // The table takes ownership of the tree; tValue points at the table's copy.
    value->tValue = scope.table->keep(std::move(expression));
    return true;
}

} // namespace

std::size_t expressionlength(std::string_view text)
{
    auto blank = [&](std::size_t at) { return text[at] == ' ' || text[at] == '\t'; };
    auto namecharacter = [&](std::size_t at) {
        return std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_';
    };
    // The '=' of == <= >= != compares.
    auto comparison = [&](std::size_t at) {
        // An '=' followed by '=' or preceded by '=', '<', '>' or '!' belongs to a comparison and
        // ends nothing.
        return (at + 1 < text.size() && text[at + 1] == '=')
            || (at > 0 && std::strchr("=<>!", text[at - 1]) != nullptr);
    };
    int depth = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Parentheses inside quotes are not counted, and an '=' inside quotes or parentheses never
        // ends the expression.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        else if (!quoted && depth == 0 && c == '=' && !comparison(at)) {
            // For "v(1)*2 m=3" the '=' is at 8; no blank precedes it, the walk back over "m" stops
            // at 7, and text[6] is blank, so the length is 6.
            std::size_t start = at;
            while (start > 0 && blank(start - 1))
                --start;
            const std::size_t name = start;
            while (start > 0 && namecharacter(start - 1))
                --start;
            // The '=' must follow a name that has a blank before it; a name at the very start of
            // the text does not end the expression.
            if (start < name && start > 0 && blank(start - 1))
                return start - 1;
        }
    }
    return text.size();
}

void skipvalue(CardReader& reader)
{
    // With '=' one token is consumed before any numbers; without it only numbers are consumed, so
    // a bare following keyword stays on the card.
    const bool equals = reader.next() == '=';
    if (equals)
        reader.skipnext();
    if (reader.next() == '(') {
        reader.skipnext();
        const char* close = std::strchr(reader.position(), ')');
        // An unclosed '(' skips to the end of the card.
        reader.moveto(close ? close + 1 : reader.position() + std::strlen(reader.position()));
        return;
    }
    if (equals)
        reader.token();
    while (reader.number())
        ;
}

const IFparm* findparm(ParmTable table, std::string_view keyword)
{
    // The first entry whose keyword matches wins; entries with a null keyword are passed over.
    for (int32_t i = 0; i < table.count; ++i) {
        if (table.parms[i].keyword && sameletters(table.parms[i].keyword, keyword))
            return &table.parms[i];
    }
    return nullptr;
}

int32_t finddevice(std::string_view name)
{
    const IFsimulator* descriptor = session().descriptor;
    // -1 also comes back when no device's name matches.
    if (!descriptor || !descriptor->devices)
        return -1;
    for (int32_t i = 0; i < descriptor->numDevices; ++i) {
        const IFdevice* device = descriptor->devices[i];
        if (device && device->name && sameletters(device->name, name))
            return i;
    }
    return -1;
}

bool readvalue(
    CardReader& reader, const IFparm& parm, const Scope& scope, IFvalue* value, std::string* message)
{
    // Pointer kinds are refused before the vector bit is looked at, so a pointer vector is refused
    // too.
    if (parm.dataType & IF_POINTER) {
        *message = std::string(parm.keyword) + " cannot be given on a card";
        return false;
    }
    if (parm.dataType & IF_VECTOR)
        return readvector(reader, parm, scope, value, message);
    switch (parm.dataType & 0xFF) {
    case IF_FLAG: {
        // A flag written alone is set to 1; after '=' any nonzero number gives 1, so "bypass=2"
        // sets 1 and "bypass=x" fails.
        if (reader.next() != '=') {
            value->iValue = 1;
            return true;
        }
        reader.skipnext();
        std::optional<double> number = reader.number();
        if (!number)
            return fail(message, reader, parm);
        value->iValue = *number != 0;
        return true;
    }
    case IF_INTEGER: {
        std::optional<double> number = reader.number();
        if (!number)
            return fail(message, reader, parm);
        // Integers are rounded, so "itl4=49.6" sets 50; a number out of int32 range is refused.
        std::optional<int32_t> integer = wholenumber(*number);
        if (!integer) {
            *message = "value out of range for " + std::string(parm.keyword);
            return false;
        }
        value->iValue = *integer;
        return true;
    }
    case IF_REAL: {
        std::optional<double> number = reader.number();
        if (!number)
            return fail(message, reader, parm);
        value->rValue = *number;
        return true;
    }
    case IF_COMPLEX: {
        std::optional<double> real = reader.number();
        if (!real)
            return fail(message, reader, parm);
        // The imaginary part is optional and is 0 when no number follows.
        value->cValue = IFcomplex { *real, reader.number().value_or(0) };
        return true;
    }
    case IF_NODE: {
        if (!scope.table)
            return notable(message, parm);
        std::string_view name = reader.token();
        if (name.empty())
            return fail(message, reader, parm);
        // A nonzero code from cardnode is turned into words with the node's name.
        if (int code = cardnode(scope.ckt, name, scope.table, &value->nValue)) {
            *message = "node " + quoted(name) + ": " + errormessage(code);
            return false;
        }
        return true;
    }
    case IF_STRING: {
        std::string_view text = reader.token();
        if (text.empty())
            return fail(message, reader, parm);
        // The receiver owns the heap copy; a null copy is reported as out of memory.
        value->sValue = heapcopy(text);
        if (!value->sValue) {
            *message = errormessage(E_NOMEM);
            return false;
        }
        return true;
    }
    case IF_INSTANCE: {
        if (!scope.table)
            return notable(message, parm);
        std::string_view name = reader.token();
        if (name.empty())
            return fail(message, reader, parm);
        // The value points at the table's copy of the name, not at the card.
        value->uValue = scope.table->enter(name)->name;
        return true;
    }
    case IF_PARSETREE:
        return readtree(reader, parm, scope, value, message);
    default:
        *message = std::string(parm.keyword) + " cannot be given on a card";
        return false;
    }
}

void readparameters(CardReader& reader, ParmTable table, const Scope& scope, CardReport& report,
    const char* what, const std::function<int(const IFparm&, IFvalue*)>& set,
    const std::function<bool(std::string_view keyword)>& special)
{
    for (std::string_view keyword = reader.peek(); !keyword.empty(); keyword = reader.peek()) {
        // The keyword is peeked and then consumed, so `special` sees it with the reader already
        // past it.
        reader.token();
        if (special && special(keyword))
            continue;
        // A word that reads as a number where a keyword belongs, such as a stray "5", is reported
        // and passed over.
        if (tokenvalue(keyword)) {
            report.add("unexpected value " + quoted(keyword));
            continue;
        }
        // A keyword never starts like a number: this is one that does not read (1e999, 1.2.3).
        if (std::strchr("0123456789.+-", keyword.front())) {
            report.add("bad number " + quoted(keyword));
            continue;
        }
        const IFparm* parm = findparm(table, keyword);
        // An unknown keyword, or one without IF_SET, has its value stepped over so the value is
        // not taken for the next keyword.
        if (!parm || !(parm->dataType & IF_SET)) {
            report.add((parm ? std::string(what) + " " + quoted(keyword) + " cannot be set"
                             : "unknown " + std::string(what) + " " + quoted(keyword)));
            skipvalue(reader);
            continue;
        }
        IFvalue value {};
        std::string message;
        // readvalue has already consumed the offending token, so reading goes on with the next
        // item.
        if (!readvalue(reader, *parm, scope, &value, &message)) {
            report.add(message);
            continue;
        }
        // A nonzero code from `set` is reported on the card, and the items after it are still
        // read.
        if (int code = set(*parm, &value))
            report.add("cannot set " + std::string(parm->keyword) + ": " + errormessage(code));
    }
}

} // namespace mavro
