// The project's properties, scripts and assembly variants as the modules ask for them.

#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/stringlist.h"
#include "platform/tirsk/datetext.h"
#include "shell/project/vktproject.h"

namespace {

constexpr int mostvariants = 26; // one letter each, 'A' to 'Z'
// Most characters copied into buffer for a variant's name.
constexpr int longestvariantname = 255;
constexpr unsigned short variantcommand = 593;

bool isvariantletter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Chooses how a stamp's seconds are formatted: short date, long date or time.
enum class STAMP { DATE, LONGDATE, TIME };

// The built-in properties of the time stamps.
const struct {
    const char* name;
    // Attribute of the TIMESTAMP element that is read; several names share one attribute and
    // differ only in kind.
    const char* attribute;
    STAMP kind;
} stamps[] = {
    { "CDATE", "CREATED", STAMP::DATE },
    { "WS_CDATE", "CREATED", STAMP::DATE },
    { "WL_CDATE", "CREATED", STAMP::LONGDATE },
    { "MDATE", "MODIFIED", STAMP::DATE },
    { "WS_MDATE", "MODIFIED", STAMP::DATE },
    { "WL_MDATE", "MODIFIED", STAMP::LONGDATE },
    { "CTIME", "CREATED", STAMP::TIME },
    { "MTIME", "MODIFIED", STAMP::TIME },
};

} // namespace

// Maps 1 to 'A' through 26 to 'Z'; 0 and anything out of range give 'b', the base design.
// varianttoindex is the inverse, so 'b' and any other non-letter give 0.
char VKTPROJECT::indextovariant(int index)
{
    return index >= 1 && index <= mostvariants ? static_cast<char>('A' + index - 1) : 'b';
}

int VKTPROJECT::varianttoindex(char variant)
{
    return isvariantletter(variant) ? variant - 'A' + 1 : 0;
}

// Returns 1 with the text read as UTF-8, or 0 with an empty value when the property is absent.
int VKTPROJECT::getproperty(const char* name, QString& value)
{
    const char* text = getproperty(name);
    value = text ? QString::fromUtf8(text) : QString();
    return text ? 1 : 0;
}

// Names are matched without regard to case, and built-in names come first, so a stored attribute
// such as FILENAME never shows through. Only other names read the root element's attributes,
// giving null when absent.
const char* VKTPROJECT::getproperty(const char* name)
{
    for (const auto& stamp : stamps) {
        if (strcasecmp(name, stamp.name) != 0)
            continue;
        XML::ELEMENT timestamp = root.getchild("TIMESTAMP", 0);
        const time_t seconds = timestamp.isNull() ? 0 : std::atoll(timestamp.getattribute(stamp.attribute, "0"));
        // No stamp reads as no date, not as the start of the epoch.
        if (seconds <= 0)
            return "";
        const char* text = stamp.kind == STAMP::TIME
            ? fmtwintime(seconds)
            : fmtwindate(seconds, stamp.kind == STAMP::DATE ? DATE_SHORTDATE : DATE_LONGDATE);
        // The formatted text is copied into buffer, which each built-in lookup reuses, so the
        // returned pointer holds only until the next such call.
        return strnzcpy(buffer, text, PATHBUFFER - 1);
    }
    if (strcasecmp(name, "PATHNAME") == 0)
        return pathname();
    if (strcasecmp(name, "FILENAME") == 0)
        return filename();
    if (strcasecmp(name, "VARIANT") == 0) {
        QStringList names;
        getvariants(names);
        // Index 0, the base design, is names[0]; an index past the list gives an empty name.
        const int index = varianttoindex(currentvariant());
        const QByteArray text = index < names.size() ? names[index].toUtf8() : QByteArray();
        strnzcpy(buffer, text.constData(), longestvariantname);
        return buffer;
    }
    if (strcasecmp(name, "BOARD") == 0) {
        const BOARD* board = cdb->currentboard();
        // A board without a name reads as its stem; no current board gives an empty text.
        const std::string& text = !board ? std::string() : board->name.empty() ? board->stem : board->name;
        return strnzcpy(buffer, text.c_str(), PATHBUFFER - 1);
    }
    return root.getattribute(name, nullptr);
}

void VKTPROJECT::setproperty(const char* name, const QString& value)
{
    const QByteArray text = value.toUtf8();
    // An empty value passes null, which the tests show removes the attribute.
    setproperty(name, value.isEmpty() ? nullptr : text.constData());
}

void VKTPROJECT::setproperty(const char* name, const char* text)
{
    root.setattribute(name, text);
    setdirty(1);
}

int VKTPROJECT::getscript(const char* name, QString& value)
{
    const char* text = getscript(name);
    value = text ? QString::fromUtf8(text) : QString();
    return text ? 1 : 0;
}

const char* VKTPROJECT::getscript(const char* name)
{
    return scripts[name];
}

void VKTPROJECT::setscript(const char* name, const QString& value)
{
    const QByteArray text = value.toUtf8();
    setscript(name, text.constData());
    setdirty(1);
}

void VKTPROJECT::setscript(const char* name, const char* text)
{
    // Null or empty text is stored as null, so getscript then returns null, as for a script never
    // set. Only the QString overload marks the project dirty.
    scripts.add(name, text && *text ? text : nullptr);
}

// A project counts as a sample when it carries the REQUIRES.DAT script.
int VKTPROJECT::issample()
{
    return getscript("REQUIRES.DAT") != nullptr;
}

XML::ELEMENT VKTPROJECT::variants()
{
    return root.getchild("VARIANTS", 1);
}

char VKTPROJECT::currentvariant()
{
    XML::ELEMENT element = variants();
    const char* active = element.getattribute("ACTIVE", "");
    // ACTIVE must be exactly one letter from 'A' to 'Z'; anything else, lowercase included, reads
    // as 'b'.
    return std::strlen(active) == 1 && isvariantletter(*active) ? *active : 'b';
}

// names always starts with the base design, so a size above one means at least one named variant.
int VKTPROJECT::hasvariants()
{
    QStringList names;
    getvariants(names);
    return names.size() > 1;
}

void VKTPROJECT::getvariants(QStringList& names)
{
    // The base design is always names[0] and the stored names follow, so names[i] belongs to
    // letter 'A' + i - 1.
    names = QStringList { tr("Base Design") };
    variants().getstringlist("NAMES", names);
}

void VKTPROJECT::getvariants(STRINGLIST& names)
{
    QStringList list;
    getvariants(list);
    for (const QString& name : list)
        names.add(name.toLocal8Bit().constData());
}

void VKTPROJECT::selectvariant(char letter)
{
    const char variant = isvariantletter(letter) ? letter : 'b';
    // Selecting the active variant again does nothing, so the selectors and the database are left
    // untouched.
    if (variant == currentvariant())
        return;
    const char text[2] = { variant, '\0' };
    variants().setattribute("ACTIVE", text);
    cdb->selectvariant(variant);
    // The switch itself announces nothing; the next edit of the design or layout names it.
    lastvariant = variant;
    setdirty(1);
    variantselectors.setcurrentitem(varianttoindex(variant));
    // Reset to 'b', so the next design or layout edit sees a letter that differs from lastvariant
    // and names the variant once.
    lastvariant = 'b';
}

void VKTPROJECT::setvariants(const QStringList& names)
{
    // Duplicates are dropped, keeping the first, and at most 26 names are kept. An active letter
    // that now lies past the list falls back to 'b': 'C' with the names X and Y gives 'C' - 'A' =
    // 2, which is not below 2.
    QStringList unique;
    for (const QString& name : names)
        if (!unique.contains(name) && unique.size() < mostvariants)
            unique.append(name);
    variants().setstringlist("NAMES", unique);
    if (isvariantletter(currentvariant()) && currentvariant() - 'A' >= unique.size())
        variants().setattribute("ACTIVE", "b");
    updateselectors();
    cdb->selectvariant(currentvariant());
    setdirty(1);
}

COMBOBAR* VKTPROJECT::createvariantselector(APPLNWINDOW* window)
{
    // A single callback serves every window's selector: the picked index maps back to a letter,
    // and index 0 selects the base design. The bar is hidden unless there is a named variant.
    if (!variantselectors.chosen)
        variantselectors.chosen = [this](int index) { selectvariant(indextovariant(index)); };
    STRINGLIST items;
    getvariants(items);
    return createselector(
        window, variantcommand, variantselectors, items, varianttoindex(currentvariant()), hasvariants());
}

// A single named variant, 'A', is set and made active.
void VKTPROJECT::namelegacyvariants()
{
    setvariants({ tr("Exc. from BOM") });
    selectvariant('A');
}
