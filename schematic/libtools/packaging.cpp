/*
 * Stores packagings and the pin entries of the package tool. PACKAGING cuts its texts to fixed
 * lengths and deletes its compiled PINOUT only when it owns it. findpackaging looks up a packaging
 * by name without regard to case. PINENTRIES keeps its owned entries sorted by alnumcmp, so
 * lookups can use binary search and entries keep their addresses while they are moved.
 */
#include "schematic/libtools/packaging.h"

#include "core/text/alnum.h"
#include "platform/hulvane/pinout.h"

#include <algorithm>
#include <strings.h>

namespace {

// A null text becomes empty, and a longer text is truncated. For example, a 70-character name with
// a limit of 63 keeps its first 63 characters.
std::string cut(const char* text, size_t limit)
{
    std::string out = text ? text : "";
    out.resize(std::min(out.size(), limit));
    return out;
}

} // namespace

PACKAGING::PACKAGING(
    const char* name, const char* component, const char* devicename, PINOUT* pinout, int owned)
    : name(cut(name, MAXPACKAGINGNAMELENGTH))
    , component(cut(component, 50))
    , devicename(cut(devicename, 50))
    , pinout(pinout)
    , owned(owned)
{
}

PACKAGING::~PACKAGING()
{
    if (owned)
        delete pinout;
}

void PACKAGING::setpinout(PINOUT* newpinout, int newowned)
{
    // The address comparison stops the current pinout being deleted when it is handed back in, as
    // in setpinout(pinout, 1) to take ownership of the one already held.
    if (owned && pinout != newpinout)
        delete pinout;
    pinout = newpinout;
    owned = newowned;
}

void PACKAGING::setname(const char* newname)
{
    name = cut(newname, MAXPACKAGINGNAMELENGTH);
}

int findpackaging(const PACKAGINGS& packagings, const char* name)
{
    for (size_t i = 0; i < packagings.size(); ++i) {
        // A null name never matches, so the result is -1.
        if (name && strcasecmp(packagings[i]->name.c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

PACKAGING_PIN* PINENTRIES::insert(std::unique_ptr<PACKAGING_PIN> entry)
{
    // upper_bound puts the new entry after any entries of the same name, which keeps duplicates
    // such as a power pin on several pads in the order they arrived.
    const auto at = std::upper_bound(items.begin(), items.end(), entry->name,
        [](const std::string& name, const std::unique_ptr<PACKAGING_PIN>& item) {
            return alnumcmp(name.c_str(), item->name.c_str()) < 0;
        });
    return items.insert(at, std::move(entry))->get();
}

PACKAGING_PIN* PINENTRIES::add(const PACKAGING_PIN& entry)
{
    return insert(std::make_unique<PACKAGING_PIN>(entry));
}

int PINENTRIES::find(const char* name) const
{
    // lower_bound finds the first entry of an equal name. The check that follows rejects the case
    // where it stopped at a larger name or at the end.
    const auto at = std::lower_bound(
        items.begin(), items.end(), name, [](const std::unique_ptr<PACKAGING_PIN>& item, const char* key) {
            return alnumcmp(item->name.c_str(), key) < 0;
        });
    if (at == items.end() || alnumcmp((*at)->name.c_str(), name) != 0)
        return -1;
    return static_cast<int>(at - items.begin());
}

void PINENTRIES::remove(const PACKAGING_PIN* entry)
{
    // Removes by address, not by name, so only that entry goes even when others share its name.
    std::erase_if(items, [entry](const std::unique_ptr<PACKAGING_PIN>& item) { return item.get() == entry; });
}

void PINENTRIES::rename(PACKAGING_PIN* entry, const std::string& name)
{
    const auto at = std::find_if(items.begin(), items.end(),
        [entry](const std::unique_ptr<PACKAGING_PIN>& item) { return item.get() == entry; });
    if (at == items.end())
        return;
    // The entry is taken out and inserted again so the order stays sorted under its new name. Only
    // the unique_ptr moves, so the entry's address does not change.
    std::unique_ptr<PACKAGING_PIN> moved = std::move(*at);
    items.erase(at);
    // The new name is cut to 54 characters and set as the key, the display name and the pin id
    // alike.
    moved->name = moved->displayname = moved->pinid = name.substr(0, MAXPINNAMELENGTH);
    insert(std::move(moved));
}
