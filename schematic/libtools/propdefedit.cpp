/*
 * Converts between a property definition and the dialog fields that edit it, and checks the fields
 * before they are stored. showpropdef spreads a PROPDEF into PROPDEFFIELDS: keywords, limits, file
 * arguments, and the default as a list choice, editable value, file or text. applypropdef reads
 * the fields back into a new PROPDEF, rejecting reserved or taken names and bad keyword, number or
 * filename input with a message id, its text and the control to focus. storepropdef then puts an
 * applied definition into the list, and propdefenables says which controls are active. Message
 * texts come through the caller's MESSAGETEXTS lookup, which may be empty, giving empty texts.
 */
#include "schematic/libtools/propdefedit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "core/text/format.h"
#include "core/text/strutil.h"
#include "schematic/libtools/fieldtext.h"

// Indexed by PROPLIMIT; the sign limits' names are also lowercased into sign messages.
const char* const PROPLIMITNAMES[PL_COUNT] = { "None", "Positive, Non-Zero", "Positive Or Zero",
    "Negative, Non-Zero", "Negative Or Zero", "Specific" };
// Indexed by the PROPDEF type code.
const char* const PROPTYPENAMES[PROPDEF::TYPES] = { "String", "Boolean (Checkbox)", "Boolean (High/Low)",
    "Boolean (Yes/No)", "Boolean (True/False)", "Keyword (Non-Editable)", "Keyword (Editable)", "Integer",
    "Float", "Filename", "Logic State", "PCB Package", "Trace Mode" };

namespace {

// The argument texts of the four sign limits, in the order of PROPLIMIT.
const char* const SIGNLIMITS[] = { "PNZ", "POZ", "NNZ", "NOZ" };
// Logic State offers the states 0..6, each named through pallex_state.
constexpr int LOGICSTATES = 7;

struct KEYWORDITEM {
    std::string keyword;
    std::string value;
};

// Trims, then strips one pair of surrounding quotes without trimming inside them: a quoted " a "
// keeps its spaces.
std::string unquoted(std::string text)
{
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The items of a keyword text: separated by commas outside double quotes, each split at its first
// equals sign outside them.
std::vector<KEYWORDITEM> keyworditems(const std::string& text)
{
    std::vector<KEYWORDITEM> items;
    std::string item;
    size_t equals = std::string::npos;
    bool quoted = false;
    auto finish = [&] {
        if (equals == std::string::npos)
            items.push_back({ unquoted(item), std::string() });
        else
            items.push_back({ unquoted(item.substr(0, equals)), unquoted(item.substr(equals + 1)) });
        item.clear();
        equals = std::string::npos;
    };
    for (char c : text) {
        // The quote characters stay in the item so that unquoted can strip them afterwards.
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            finish();
            continue;
        }
        // Only the first unquoted '=' splits. The text A="x,y",B gives keyword A with value x,y
        // and keyword B with no value. An empty text gives one item with an empty keyword, which
        // callers skip.
        if (c == '=' && !quoted && equals == std::string::npos)
            equals = item.size();
        item += c;
    }
    finish();
    return items;
}

std::string lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole trimmed field must be a base-10 number within int: "12x", "" and values past INT_MAX
// fail.
bool readinteger(const std::string& text, int& value)
{
    const std::string field = trimmed(text);
    if (field.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(field.c_str(), &end, 10);
    if (*end || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

// A value is written even when the text fails to read.
bool readfloat(const std::string& text, double& value)
{
    const std::string field = trimmed(text);
    if (field.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(field.c_str(), &end);
    return !*end && errno != ERANGE;
}

// An empty lookup gives an empty text.
std::string filled(const MESSAGETEXTS& messages, unsigned long id)
{
    return messages ? messages(id) : std::string();
}

// The message must take exactly these arguments in printf form; results longer than the buffer are
// cut.
template <class... ARGS> std::string filled(const MESSAGETEXTS& messages, unsigned long id, ARGS... args)
{
    const std::string format = messages ? messages(id) : std::string();
    char text[2048];
    std::snprintf(text, sizeof text, format.c_str(), args...);
    return text;
}

// The rules of Integer and Float, which differ only in how numbers are read and written.
struct NUMBERRULES {
    // The message ids for a bad value, bad lower limit, bad upper limit, value outside specific
    // limits and value of the wrong sign.
    unsigned long badvalue, badlower, badupper, range, sign;
    const char* format;
    bool (*read)(const std::string&, double&);
};

// Lets the integer rules read through the same double-valued path as floats.
bool readintasdouble(const std::string& text, double& value)
{
    int read = 0;
    if (!readinteger(text, read))
        return false;
    value = read;
    return true;
}

const NUMBERRULES INTEGERRULES = { MSG_MAKEDEVICE_BADINTEGER, MSG_MAKEDEVICE_BADINTLOWER,
    MSG_MAKEDEVICE_BADINTUPPER, MSG_MAKEDEVICE_INTRANGE, MSG_MAKEDEVICE_INTSIGN, "%d", readintasdouble };
const NUMBERRULES FLOATRULES = { MSG_MAKEDEVICE_BADFLOAT, MSG_MAKEDEVICE_BADFLOATLOWER,
    MSG_MAKEDEVICE_BADFLOATUPPER, MSG_MAKEDEVICE_FLOATRANGE, MSG_MAKEDEVICE_FLOATSIGN, "%g", readfloat };

std::string number(const NUMBERRULES& rules, double value)
{
    char text[64];
    // The integer rules are recognised by their read function, and their values are printed after
    // a cast to int.
    if (rules.read == readintasdouble)
        std::snprintf(text, sizeof text, rules.format, static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, rules.format, value);
    return text;
}

// A message naming numbers in the rules' format: each %d or %g of the message stands for one.
std::string numbermessage(const NUMBERRULES& rules, const MESSAGETEXTS& messages, unsigned long id,
    const std::vector<double>& values, const char* last = nullptr)
{
    std::string format = messages ? messages(id) : std::string();
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 'g')) {
            text += next < values.size() ? number(rules, values[next++]) : std::string();
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            text += last ? last : "";
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void applynumber(const NUMBERRULES& rules, const PROPDEFFIELDS& fields, bool editdefaults,
    const MESSAGETEXTS& messages, PROPDEFAPPLY& result)
{
    PROPDEF& def = result.definition;
    auto fail = [&](unsigned long id, std::string text, const char* control) {
        result.message = id;
        result.text = std::move(text);
        result.control = control;
    };
    const std::string value = trimmed(fields.value);
    double read = 0;
    const bool hasvalue = editdefaults && !value.empty();
    // The default is checked only when defaults are edited and something was typed.
    if (hasvalue && !rules.read(value, read))
        return fail(rules.badvalue, filled(messages, rules.badvalue, value.c_str()), "TVALUE");
    double low = 0;
    double high = 0;
    def.args.clear();
    // For a sign limit, the stored argument is the sign text and the bounds are read back from the
    // definition, whose type the caller has already set.
    if (fields.limit >= PL_PNZ && fields.limit <= PL_NOZ) {
        def.args = SIGNLIMITS[fields.limit - PL_PNZ];
        if (def.type == PROPDEF::INTEGER) {
            int intlow = 0;
            int inthigh = 0;
            def.getintlimits(intlow, inthigh);
            low = intlow;
            high = inthigh;
        } else {
            def.getfplimits(low, high);
        }
    } else if (fields.limit == PL_SPECIFIC) {
        if (!rules.read(fields.lower, low))
            return fail(
                rules.badlower, filled(messages, rules.badlower, trimmed(fields.lower).c_str()), "LLIMIT");
        if (!rules.read(fields.upper, high))
            return fail(
                rules.badupper, filled(messages, rules.badupper, trimmed(fields.upper).c_str()), "ULIMIT");
        // Reversed bounds are swapped: lower 10 and upper 2 are stored as "2,10".
        if (low > high)
            std::swap(low, high);
        def.args = number(rules, low) + "," + number(rules, high);
    }
    // The value is stored before the range check, so a failing result still holds what was typed.
    if (editdefaults)
        def.value = value;
    // Nothing is checked without a typed value or without a limit; otherwise the value must lie
    // within the bounds, ends included.
    if (!hasvalue || fields.limit == PL_NONE || (read >= low && read <= high))
        return;
    if (fields.limit == PL_SPECIFIC)
        return fail(rules.range, numbermessage(rules, messages, rules.range, { read, low, high }), "TVALUE");
    // The limit's name, lowercased, fills the message's %s.
    const std::string limit = lowercase(PROPLIMITNAMES[fields.limit]);
    fail(rules.sign, numbermessage(rules, messages, rules.sign, { read }, limit.c_str()), "TVALUE");
}

// A wild-card extension: a '*' or '?' with a '.' after it.
bool wildextension(const std::string& extension)
{
    // "*.txt" passes, while "txt", "*" and ".*" fail because no '.' follows the wild card.
    const size_t wild = extension.find_first_of("*?");
    return wild != std::string::npos && extension.find('.', wild) != std::string::npos;
}

// The four boolean types are the codes from CHECKBOX to TRUEFALSE.
bool isboolean(int type)
{
    return type >= PROPDEF::CHECKBOX && type <= PROPDEF::TRUEFALSE;
}

} // namespace

DEFAULTENTRY defaultentry(int type)
{
    if (isboolean(type) || type == PROPDEF::KEYWORD || type == PROPDEF::STATE || type == PROPDEF::TRACE)
        return DE_LIST;
    if (type == PROPDEF::KEYEDIT || type == PROPDEF::PACKAGE)
        return DE_EDITLIST;
    return type == PROPDEF::FILENAME ? DE_FILE : DE_TEXT;
}

std::vector<std::string> defaultchoices(int type, const std::string& keywords)
{
    switch (type) {
    case PROPDEF::CHECKBOX:
        return { "Unchecked", "Checked" };
    case PROPDEF::HIGHLOW:
        return { "Low", "High" };
    case PROPDEF::YESNO:
        return { "No", "Yes" };
    case PROPDEF::TRUEFALSE:
        return { "FALSE", "TRUE" };
    case PROPDEF::KEYWORD:
    case PROPDEF::KEYEDIT:
    case PROPDEF::PACKAGE: {
        std::vector<std::string> values;
        // Each non-empty keyword offers its value, or the keyword when it has none: A=1,B offers
        // "1" and "B".
        for (const KEYWORDITEM& item : keyworditems(keywords))
            if (!item.keyword.empty())
                values.push_back(item.value.empty() ? item.keyword : item.value);
        return values;
    }
    case PROPDEF::STATE: {
        std::vector<std::string> states;
        for (int state = 0; state < LOGICSTATES; ++state)
            states.push_back(pallex_state(static_cast<DSTATES>(state)));
        return states;
    }
    case PROPDEF::TRACE:
        // Choice i stands for trace mode i + 1.
        return { PROPDEF::tracemodenames[1], PROPDEF::tracemodenames[2], PROPDEF::tracemodenames[3] };
    default:
        return {};
    }
}

PROPDEFFIELDS showpropdef(const PROPDEF& def)
{
    PROPDEFFIELDS fields;
    fields.name = def.name;
    fields.description = def.description;
    fields.visibility = def.visibility;
    fields.editmode = def.editmode;
    fields.type = def.type;
    int count = 0;
    def.getkwdargs(count, fields.keywords);
    if (def.type == PROPDEF::INTEGER || def.type == PROPDEF::FLOAT) {
        // A sign text is matched case-insensitively; otherwise any comma in the arguments means
        // specific bounds.
        for (int sign = 0; sign < 4; ++sign)
            if (strcasecmp(def.args.c_str(), SIGNLIMITS[sign]) == 0)
                fields.limit = PL_PNZ + sign;
        const size_t comma = def.args.find(',');
        if (fields.limit == PL_NONE && comma != std::string::npos) {
            fields.limit = PL_SPECIFIC;
            fields.lower = trimmed(def.args.substr(0, comma));
            fields.upper = trimmed(def.args.substr(comma + 1));
        }
    }
    // The file arguments are read for every type, not only Filename.
    def.getfnargs(fields.folder, fields.filedescription, fields.extension);
    const std::vector<std::string> choices = defaultchoices(def.type, fields.keywords);
    switch (defaultentry(def.type)) {
    case DE_LIST:
        // Boolean values "0" and "1" give choices 0 and 1, and any other value gives none (-1).
        // For keyword lists, the last case-insensitive match wins.
        if (isboolean(def.type))
            fields.choice = def.value == "0" ? 0 : def.value == "1" ? 1 : -1;
        else if (def.type == PROPDEF::STATE)
            fields.choice = def.value.empty() ? -1 : pallex_state(def.value.c_str());
        else if (def.type == PROPDEF::TRACE)
            fields.choice = std::atoi(def.value.c_str()) >= 1 && std::atoi(def.value.c_str()) <= 3
                ? std::atoi(def.value.c_str()) - 1
                : -1;
        else
            for (size_t i = 0; i < choices.size(); ++i)
                if (strcasecmp(choices[i].c_str(), def.value.c_str()) == 0)
                    fields.choice = static_cast<int>(i);
        // A choice outside the list shows an empty text.
        fields.choicetext
            = fields.choice >= 0 && fields.choice < int(choices.size()) ? choices[fields.choice] : "";
        break;
    case DE_EDITLIST:
        fields.editvalue = def.value;
        // A default that equals a keyword having a value is shown as that value.
        for (const KEYWORDITEM& item : keyworditems(fields.keywords))
            if (!item.value.empty() && strcasecmp(item.keyword.c_str(), def.value.c_str()) == 0)
                fields.editvalue = item.value;
        break;
    case DE_FILE:
        fields.file = def.value;
        break;
    case DE_TEXT:
        fields.value = def.value;
        break;
    }
    return fields;
}

// Drops empty keywords and repeats (case-insensitively, the first kept), quotes keywords holding a
// comma and always quotes values. For a, A=2, b="x" it stores a,b="x" and returns 2.
int keywordargs(const std::string& typed, std::string& stored)
{
    std::vector<std::string> kept;
    stored.clear();
    for (const KEYWORDITEM& item : keyworditems(typed)) {
        if (item.keyword.empty())
            continue;
        if (std::any_of(kept.begin(), kept.end(), [&](const std::string& keyword) {
                return strcasecmp(keyword.c_str(), item.keyword.c_str()) == 0;
            }))
            continue;
        kept.push_back(item.keyword);
        if (!stored.empty())
            stored += ',';
        stored += item.keyword.find(',') != std::string::npos ? "\"" + item.keyword + "\"" : item.keyword;
        if (!item.value.empty())
            stored += "=\"" + item.value + "\"";
    }
    return static_cast<int>(kept.size());
}

PROPDEFAPPLY applypropdef(const PROPDEFFIELDS& fields, const std::vector<PROPDEF>& defs, int shown,
    const std::vector<PROPDEF>& defaults, bool editdefaults, const MESSAGETEXTS& messages)
{
    PROPDEFAPPLY result;
    std::string name = fields.name;
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    // An empty name returns without a message and with applied false, so the caller stores
    // nothing.
    if (name.empty())
        return result;
    auto fail = [&](unsigned long id, std::string text, const char* control) {
        result.message = id;
        result.text = std::move(text);
        result.control = control;
        return result;
    };
    auto named = [&](const PROPDEF& def) { return strcasecmp(def.name.c_str(), name.c_str()) == 0; };
    // The name of an index-mode default definition may not be reused, whatever its case.
    if (std::any_of(defaults.begin(), defaults.end(),
            [&](const PROPDEF& def) { return def.editmode == PROPDEF::INDEXMODE && named(def); }))
        return fail(
            MSG_MAKEDEVICE_INDEXNAME, filled(messages, MSG_MAKEDEVICE_INDEXNAME, name.c_str()), "NAME");
    // The definition being edited may keep its own name.
    for (size_t i = 0; i < defs.size(); ++i)
        if (int(i) != shown && named(defs[i]))
            return fail(
                MSG_MAKEDEVICE_NAMETAKEN, filled(messages, MSG_MAKEDEVICE_NAMETAKEN, name.c_str()), "NAME");

    PROPDEF& def = result.definition;
    def.name = name.substr(0, PROPDEF::MOSTNAME);
    def.description = fields.description.substr(0, PROPDEF::MOSTDESCRIPTION);
    def.visibility = fields.visibility;
    def.editmode = fields.editmode;
    def.type = fields.type;
    // The shown definition's default is carried over, so a type whose default is not edited here
    // keeps it.
    if (shown >= 0 && shown < int(defs.size()))
        def.value = defs[shown].value;
    const int type = fields.type;
    if (type == PROPDEF::KEYWORD || type == PROPDEF::KEYEDIT || type == PROPDEF::PACKAGE) {
        std::string stored;
        const int count = keywordargs(fields.keywords, stored);
        def.setkwdargs(count, stored.c_str());
        // A non-editable keyword list needs at least one keyword; the other keyword types may have
        // none.
        if (type == PROPDEF::KEYWORD && count == 0)
            return fail(MSG_MAKEDEVICE_NOKEYWORDS, filled(messages, MSG_MAKEDEVICE_NOKEYWORDS), "KWDS");
        if (type == PROPDEF::KEYWORD && editdefaults) {
            const std::vector<std::string> values = defaultchoices(type, stored);
            // With no choice the default becomes empty, which is allowed; a typed choice must
            // match a keyword's value or name.
            const std::string chosen = fields.choice < 0 ? std::string() : trimmed(fields.choicetext);
            if (!chosen.empty() && std::none_of(values.begin(), values.end(), [&](const std::string& value) {
                    return strcasecmp(value.c_str(), chosen.c_str()) == 0;
                }))
                return fail(MSG_MAKEDEVICE_NOTAKEYWORD,
                    filled(messages, MSG_MAKEDEVICE_NOTAKEYWORD, chosen.c_str()), "KVALUELIST");
            def.value = chosen;
        } else if (editdefaults && type != PROPDEF::KEYWORD) {
            def.value = trimmed(fields.editvalue);
        }
    } else if (type == PROPDEF::INTEGER || type == PROPDEF::FLOAT) {
        applynumber(
            type == PROPDEF::INTEGER ? INTEGERRULES : FLOATRULES, fields, editdefaults, messages, result);
        // A number that fails returns at once with applied still false.
        if (result.message)
            return result;
    } else if (type == PROPDEF::FILENAME) {
        const std::string description = trimmed(fields.filedescription);
        const std::string extension = trimmed(fields.extension);
        if (description.empty())
            return fail(MSG_MAKEDEVICE_NOFILEDESCRIPTION, filled(messages, MSG_MAKEDEVICE_NOFILEDESCRIPTION),
                "FNDESC");
        // The extension must hold a wild card followed by a '.'.
        if (!wildextension(extension))
            return fail(MSG_MAKEDEVICE_BADEXTENSION, filled(messages, MSG_MAKEDEVICE_BADEXTENSION), "FNEXTN");
        def.setfnargs(trimmed(fields.folder).c_str(), description.c_str(), extension.c_str(), 0);
        if (editdefaults)
            def.value = trimmed(fields.file);
    } else if (editdefaults) {
        // Turns the list choice back into the stored text, as showpropdef reads it: booleans store
        // 0 or 1, states their name and trace modes choice + 1.
        const int choice = fields.choice;
        if (isboolean(type))
            def.value = choice >= 0 ? std::to_string(choice) : std::string();
        else if (type == PROPDEF::STATE)
            def.value = choice >= 0 && choice < LOGICSTATES ? pallex_state(static_cast<DSTATES>(choice)) : "";
        else if (type == PROPDEF::TRACE)
            def.value = choice >= 0 ? std::to_string(choice + 1) : std::string();
        else
            def.value = fields.value;
    }
    result.applied = true;
    return result;
}

bool storepropdef(std::vector<PROPDEF>& defs, int& shown, const PROPDEF& def)
{
    // Replacing the shown definition reports whether its name changed; a new definition is
    // appended, becomes the shown one and always reports true.
    if (shown >= 0 && shown < int(defs.size())) {
        const bool renamed = defs[shown].name != def.name;
        defs[shown] = def;
        return renamed;
    }
    defs.push_back(def);
    shown = static_cast<int>(defs.size()) - 1;
    return true;
}

PROPDEFENABLES propdefenables(const PROPDEFFIELDS& fields, int shown, int count, bool editdefaults)
{
    PROPDEFENABLES enables;
    // An index-mode definition locks its identity, default entry and removal.
    const bool index = fields.editmode == PROPDEF::INDEXMODE;
    enables.identity = !index;
    enables.defaultentry = editdefaults && !index;
    enables.remove = shown >= 0 && !index;
    enables.limitsshown = fields.type == PROPDEF::INTEGER || fields.type == PROPDEF::FLOAT;
    enables.specific = enables.limitsshown && fields.limit == PL_SPECIFIC;
    // With nothing shown (shown -1) neither move is possible; the last definition cannot move
    // down.
    enables.upwards = shown > 0;
    enables.downwards = shown >= 0 && shown < count - 1;
    return enables;
}
