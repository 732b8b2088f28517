/*
 * Converts between a device's property text and the plain field sets that the Make Device form's
 * pages edit. Each page has a read function that splits and trims stored values into fields, and a
 * write function that trims and joins them back. The write functions remove a property when its
 * value is blank, so a read, an edit and a write leave no empty entries behind. Writing also
 * normalises values: the number of states and the help context are always written as plain decimal
 * integers.
 */
#include "schematic/libtools/makedevicefields.h"

#include <cstdlib>
#include <strings.h>
#include <utility>
#include <vector>

#include "core/text/encodings.h"
#include "core/text/proptext.h"
#include "core/text/strutil.h"
#include "schematic/libtools/fieldtext.h"

namespace {

// Length cap applied by writeindexfields to each trimmed index field and to the notes before their
// line ends are escaped, so the stored, escaped notes can be longer than this.
constexpr int MOSTINDEXFIELD = 256;

// A missing property reads as an empty string, so callers treat absent and blank values alike.
std::string valueof(const PROPTEXT& text, const char* block, const char* name)
{
    const char* value = text.get(block, name);
    return value ? trimmed(value) : std::string();
}

// Stores a non-blank value, removes the property otherwise.
void storeorremove(PROPTEXT& text, const char* block, const char* name, const std::string& value)
{
    if (value.empty())
        text.remove(block, name);
    else
        text.add(block, name, value.c_str(), 0);
}

} // namespace

DEVICEFIELDS readdevicefields(const PROPTEXT& text)
{
    DEVICEFIELDS fields;
    fields.name = valueof(text, "DEVICE", "NAME");
    fields.prefix = valueof(text, "DEVICE", "PREFIX");
    fields.module = valueof(text, "DEVICE", "MODULE");
    // ACTIVE reads as "stem,states[,flags]". For example, "LED,2,BITWISE" gives stem LED, 2 states
    // and bitwise set.
    const std::vector<std::string> active = splitat(valueof(text, "DEVICE", "ACTIVE"), ',');
    fields.symbolstem = trimmed(active[0]);
    if (active.size() > 1)
        fields.numstates = std::atoi(active[1].c_str());
    // Flags count from the third item on, in any order and any case. Unknown items are ignored.
    for (size_t i = 2; i < active.size(); ++i) {
        fields.bitwise = fields.bitwise || strcasecmp(trimmed(active[i]).c_str(), "BITWISE") == 0;
        fields.dll = fields.dll || strcasecmp(trimmed(active[i]).c_str(), "DLL") == 0;
    }
    return fields;
}

void writedevicefields(PROPTEXT& text, const DEVICEFIELDS& fields)
{
    // NAME is always written, even when blank, unlike the properties that follow.
    text.add("DEVICE", "NAME", trimmed(fields.name).c_str(), 0);
    storeorremove(text, "DEVICE", "PREFIX", trimmed(fields.prefix));
    storeorremove(text, "DEVICE", "MODULE", trimmed(fields.module));
    const std::string stem = trimmed(fields.symbolstem);
    // Without a stem, the states, BITWISE and DLL are dropped together with ACTIVE.
    if (stem.empty()) {
        text.remove("DEVICE", "ACTIVE");
        return;
    }
    // For example, stem "LED" with 2 states and dll set gives "LED,2,DLL".
    std::string active = stem + "," + std::to_string(fields.numstates);
    if (fields.bitwise)
        active += ",BITWISE";
    if (fields.dll)
        active += ",DLL";
    text.add("DEVICE", "ACTIVE", active.c_str(), 0);
}

DEVICEENABLES deviceenables(const DEVICEFIELDS& fields)
{
    const bool states = !trimmed(fields.symbolstem).empty();
    // The states field is enabled whenever there is a stem, but bitwise is enabled only when the
    // number of states is also non-zero.
    return { states, states && fields.numstates != 0 };
}

DATAFIELDS readdatafields(const PROPTEXT& text)
{
    DATAFIELDS fields;
    // The password, last, takes the rest: one stored with a comma is shown whole, to be refused
    // and changed rather than cut short.
    std::string rest = valueof(text, "DEVICE", "DATA");
    std::string* parts[] = { &fields.file, &fields.site, &fields.path, &fields.user, &fields.password };
    // The first four parts each take the text up to the next comma, and the password takes
    // whatever remains. Once the text runs out, the later fields stay empty. For example,
    // "a.pdf,site,/p,u,x,y" gives the password "x,y".
    for (size_t i = 0; i < std::size(parts) && !rest.empty(); ++i) {
        const size_t comma = i + 1 < std::size(parts) ? rest.find(',') : std::string::npos;
        *parts[i] = trimmed(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    const std::string help = valueof(text, "DEVICE", "HELP");
    // HELP splits at its last comma, so "h.chm,12" gives file "h.chm" and context "12". Without a
    // comma, the whole value is the file and the context stays empty.
    const size_t comma = help.rfind(',');
    fields.helpfile = trimmed(help.substr(0, comma));
    fields.context = comma == std::string::npos ? std::string() : trimmed(help.substr(comma + 1));
    return fields;
}

void writedatafields(PROPTEXT& text, const DATAFIELDS& fields)
{
    std::string data = trimmed(fields.file);
    // The download parts are kept only when both the file and the site are set. Without a site,
    // DATA holds just the file name.
    if (!data.empty() && !trimmed(fields.site).empty())
        for (const std::string* part : { &fields.site, &fields.path, &fields.user, &fields.password })
            data += "," + trimmed(*part);
    storeorremove(text, "DEVICE", "DATA", data);
    const std::string helpfile = trimmed(fields.helpfile);
    storeorremove(text, "DEVICE", "HELP",
        helpfile.empty() ? helpfile : helpfile + "," + std::to_string(std::atoi(fields.context.c_str())));
}

bool datafilehasfolder(const std::string& file)
{
    // Any backslash, slash or colon counts as a folder, so "docs/a.pdf" and "C:a.pdf" are both
    // refused.
    return file.find_first_of("\\/:") != std::string::npos;
}

const char* downloadfieldwithcomma(const DATAFIELDS& fields)
{
    // The fields are checked in this fixed order, so only the first offending one is named. The
    // file itself is not checked here.
    const std::pair<const char*, const std::string*> named[] = { { "FTPSITE", &fields.site },
        { "FTPPATH", &fields.path }, { "FTPUSER", &fields.user }, { "FTPPASS", &fields.password } };
    for (const auto& [name, text] : named)
        if (text->find(',') != std::string::npos)
            return name;
    return nullptr;
}

INDEXFIELDS readindexfields(const PROPTEXT& text)
{
    INDEXFIELDS fields;
    fields.category = valueof(text, "INDEX", "CAT");
    fields.subcategory = valueof(text, "INDEX", "SUBCAT");
    fields.manufacturer = valueof(text, "INDEX", "MFR");
    fields.code = valueof(text, "INDEX", "CODE");
    fields.description = valueof(text, "INDEX", "DESC");
    std::string notes = valueof(text, "DEVICE", "NOTES");
    // Decodes the escaped line ends within the string's own buffer, then shrinks the string to the
    // length returned.
    notes.resize(unescape_eols(notes.data(), notes.c_str(), -1));
    fields.notes = notes;
    return fields;
}

void writeindexfields(PROPTEXT& text, const INDEXFIELDS& fields)
{
    // The text is trimmed before it is cut, so the 256-character cap applies to the trimmed text.
    auto cut = [](const std::string& value) { return trimmed(value).substr(0, MOSTINDEXFIELD); };
    storeorremove(text, "INDEX", "CAT", cut(fields.category));
    storeorremove(text, "INDEX", "SUBCAT", cut(fields.subcategory));
    storeorremove(text, "INDEX", "MFR", cut(fields.manufacturer));
    storeorremove(text, "INDEX", "CODE", cut(fields.code));
    storeorremove(text, "INDEX", "DESC", cut(fields.description));
    const std::string notes = cut(fields.notes);
    // Allows two bytes for every character plus a terminator, so the escaping has room for any
    // notes text.
    std::string escaped(2 * notes.size() + 1, '\0');
    escaped.resize(escape_eols(escaped.data(), notes.c_str(), -1));
    storeorremove(text, "DEVICE", "NOTES", escaped);
}

bool forcesadvancedmode(const INDEXFIELDS& fields)
{
    // Only these three fields matter here: a comma in the code or the description does not force
    // advanced mode.
    for (const std::string* field : { &fields.category, &fields.subcategory, &fields.manufacturer })
        if (field->find(',') != std::string::npos)
            return true;
    return false;
}
