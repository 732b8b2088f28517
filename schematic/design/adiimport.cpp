/*
 * Reads the two ASCII data import sections and applies them to every object of the current board.
 * adi_load fills the section list, asking makesection for the section of each keyword, and each
 * section gathers its records through readheader and readline. adi_import then asks each section
 * whether it is new against the design's stamp and saves the raised stamp. It selects every sheet
 * in turn, passes each OBJECT to every applied section, and then reselects the starting sheet.
 * Back-annotation records are indexed by element id on first use, so each object costs one hash
 * lookup.
 */
#include "schematic/design/adiimport.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/adi.h"
#include "schematic/design/design.h"
#include "schematic/design/designmessages.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// The mode the import sets properties in.
constexpr int ADI_SETMODE = 4;

// Upper-cases byte by byte through unsigned char so that negative char values stay valid for
// toupper; "r1" and "R1" then match.
std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class ADI_BACKANNOTATE final : public ADI_BASE {
public:
    bool readheader(const char* text) override
    {
        // Only a comma starts a stamp; any other header text goes to the base reader. For example,
        // ",1A" gives a stamp of 0x1A, 26.
        text = adi_skipblanks(text);
        if (*text != ',')
            return ADI_BASE::readheader(text);
        // The stamp runs to the end of the line: anything else there is no hexadecimal number.
        const std::string stamptext = trimmed(text + 1);
        if (stamptext.find_first_of(" \t") != std::string::npos)
            return error(ADIERR_HEADERTEXT);
        return adi_hex(stamptext.c_str(), stamp) ? true : error(ADIERR_NOTHEX);
    }

    bool readline(const char* text) override
    {
        int kind = -1;
        const char* rest = nullptr;
        // The keywords are tried in order; the first one that adi_keyword accepts sets kind as its
        // index, and rest points past it.
        for (int k = 0; k < 3 && kind < 0; ++k)
            if (adi_keyword(text, KEYWORDS[k], &rest))
                kind = k;
        if (kind < 0)
            return error(ADIERR_BADKEYWORD);
        rest = adi_skipblanks(rest);
        const char* equals = std::strchr(rest, '=');
        // The key runs to the first '=' or the line's end, trimmed: "PACKAGE 3F=U7" gives key "3F"
        // and value "U7".
        const std::string key = trimmed(std::string_view(rest, equals ? size_t(equals - rest) : std::strlen(rest)));
        if (key.empty())
            return error(ADIERR_NOKEY);
        // A record without '=' keeps an empty value, which apply skips both for renames and for
        // pins; a '=' followed by nothing is refused.
        const std::string value = equals ? trimmed(equals + 1) : std::string();
        if (equals && value.empty())
            return error(ADIERR_NOKEY);
        if (key.size() > ADI_KEYMAX || value.size() > ADI_VALUEMAX)
            return error(ADIERR_TOOLONG);
        RECORD record { kind, key, value, 0 };
        // PIN keys stay text, to match pin names or numbers; PACKAGE and GATE keys must parse as
        // hexadecimal element ids.
        if (kind != PIN && !adi_hex(key.c_str(), record.eid))
            return error(ADIERR_NOTHEX);
        records.push_back(std::move(record));
        return true;
    }

    bool isnew(uint32_t& designstamp) override
    {
        // An unstamped section is always new and leaves the stamp alone. A stamped one is new only
        // above designstamp, and raises it. With a design at 0x10, sections at 0x20 and then 0x18:
        // the first applies and sets 0x20, which makes the second stale.
        if (!stamp)
            return true;
        if (designstamp >= stamp)
            return false;
        designstamp = stamp;
        return true;
    }

    void apply(ADI_OBJECT& object) override
    {
        uint32_t eid = 0;
        const char* eidtext = object.getprop("EID");
        // Objects without a readable hexadecimal EID are left untouched.
        if (!eidtext || !adi_hex(eidtext, eid))
            return;
        // Indexing on the first apply comes after every line was read, so the pointers into
        // records stay valid because records no longer grows.
        index();
        const auto found = byelement.find(eid);
        if (found == byelement.end())
            return;
        const ELEMENTRECORDS& element = found->second;
        std::vector<std::pair<std::string, std::string>> pins; // name, number
        if (!element.pins.empty())
            readpins(object, pins);
        if (!element.match->value.empty())
            object.setprop(nullptr, "REF", element.match->value.c_str(), ADI_SETMODE);
        for (const RECORD* record : element.pins) {
            if (record->value.empty())
                continue;
            // i is the pin's position in PINTEXT and is sent as "i,value". PIN 1=3 against
            // "A=1\nB=2" matches the first pin by number and sets PINNUM "0,3". Only the first
            // match changes.
            for (size_t i = 0; i < pins.size(); ++i) {
                const bool bynumber = !pins[i].second.empty();
                const std::string& compared = bynumber ? pins[i].second : pins[i].first;
                if (strcasecmp(compared.c_str(), record->key.c_str()) != 0)
                    continue;
                const std::string text = std::to_string(i) + "," + record->value;
                object.setprop(nullptr, bynumber ? "PINNUM" : "PINNAME", text.c_str(), ADI_SETMODE);
                break;
            }
        }
    }

private:
    enum { PACKAGE, GATE, PIN };
    static constexpr const char* KEYWORDS[] = { "PACKAGE", "GATE", "PIN" };

    struct RECORD {
        int kind;
        std::string key;
        std::string value;
        uint32_t eid; // of a PACKAGE or GATE record
    };
    // What the records say of one element: the last PACKAGE or GATE record of its id, and the PIN
    // records that follow each of them, in file order.
    struct ELEMENTRECORDS {
        const RECORD* match = nullptr;
        std::vector<const RECORD*> pins;
    };

    // Indexed once, so that an import costs records and objects, not their product.
    void index()
    {
        if (indexed)
            return;
        indexed = true;
        // open collects the PIN records after the latest PACKAGE or GATE, and PIN records before
        // any of them are dropped. A repeated id keeps its last record as match, but the pins of
        // both accumulate.
        ELEMENTRECORDS* open = nullptr;
        for (const RECORD& record : records) {
            if (record.kind == PIN) {
                if (open)
                    open->pins.push_back(&record);
                continue;
            }
            // unordered_map never moves its elements on rehash, so open stays valid across later
            // inserts.
            open = &byelement[record.eid];
            open->match = &record;
        }
    }

    // The object's pins as its PINTEXT gives them: one "name=number" line each.
    static void readpins(ADI_OBJECT& object, std::vector<std::pair<std::string, std::string>>& pins)
    {
        const char* text = object.getprop("PINTEXT");
        if (!text)
            return;
        const std::string copy = text; // the answer lasts only until the next property asked
        size_t start = 0;
        while (start < copy.size()) {
            size_t end = copy.find('\n', start);
            if (end == std::string::npos)
                end = copy.size();
            const std::string line = copy.substr(start, end - start);
            // rfind lets a name contain '=': "A=B=3" gives name "A=B" and number "3". A line
            // without '=' is a pin matched by name.
            const size_t equals = line.rfind('=');
            if (equals == std::string::npos)
                pins.emplace_back(line, "");
            else
                pins.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            start = end + 1;
        }
    }

    uint32_t stamp = 0;
    std::vector<RECORD> records;
    bool indexed = false;
    std::unordered_map<uint32_t, ELEMENTRECORDS> byelement;
};

class ADI_VALUES final : public ADI_BASE {
public:
    bool readline(const char* text) override
    {
        const char* comma = std::strchr(text, ',');
        // For "R1,10k", the reference is "R1" and the value is "10k". The empty reference is
        // checked first, so ",x" gives NOKEY and "R1" alone gives NOCOMMA.
        const std::string reference = trimmed(std::string_view(text, comma ? size_t(comma - text) : std::strlen(text)));
        if (reference.empty())
            return error(ADIERR_NOKEY);
        if (!comma)
            return error(ADIERR_NOCOMMA);
        const std::string value = trimmed(comma + 1);
        if (value.empty())
            return error(ADIERR_NOVALUE);
        if (reference.size() > ADI_REFERENCEMAX || value.size() > ADI_VALUESVALUEMAX)
            return error(ADIERR_TOOLONG);
        values[upper(reference)] = value;
        return true;
    }

    void apply(ADI_OBJECT& object) override
    {
        const char* reference = object.getprop("REF");
        if (!reference)
            return;
        // The upper-case key makes the reference match ignore case.
        const auto found = values.find(upper(reference));
        if (found != values.end())
            object.setprop(nullptr, "VALUE", found->second.c_str(), ADI_SETMODE);
    }

private:
    std::unordered_map<std::string, std::string> values; // by upper-case reference; the last wins
};

std::unique_ptr<ADI_BASE> makesection(const char* keyword)
{
    // Keywords compare ignoring case; any other keyword gets nullptr.
    if (strcasecmp(keyword, "BACKANNOTATE") == 0)
        return std::make_unique<ADI_BACKANNOTATE>();
    if (strcasecmp(keyword, "VALUES") == 0)
        return std::make_unique<ADI_VALUES>();
    return nullptr;
}

} // namespace

int adi_import(DESIGN& design, std::istream& input, std::ostream& errors)
{
    std::vector<std::unique_ptr<ADI_BASE>> sections;
    // A refused load reports the fault and applies nothing.
    if (!adi_load(input, errors, sections, makesection)) {
        reportfault(MSG_ADIERRORS.id, "%s", MSG_ADIERRORS.text);
        return 0;
    }
    // The one stamp is threaded through every isnew in file order, so stamped sections are judged
    // against each other too.
    uint32_t stamp = design.header.adistamp();
    std::vector<ADI_BASE*> applied;
    for (const auto& section : sections)
        if (section->isnew(stamp))
            applied.push_back(section.get());
    // With nothing new, the stamp and the current sheet are left untouched.
    if (applied.empty())
        return 0;
    design.header.setadistamp(stamp);
    SHEET* remembered = design.getcurrentsheet();
    CDBCORE* cdb = design.getcdb();
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, cdb->getroot()); sheet;
         sheet = cdb->walknextsheet(queue)) {
        // Selecting the sheet makes getobjectlist give that sheet's list.
        design.selectsheet(sheet);
        OBJECTLIST* objects = getobjectlist();
        // Only OBJECT items get the sections; dynamic_cast skips other list items.
        for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext())
            if (auto* object = dynamic_cast<OBJECT*>(item))
                for (ADI_BASE* section : applied)
                    section->apply(*object);
    }
    design.selectsheet(remembered);
    return int(applied.size());
}
