#pragma once

// The packagings of a device being edited and the pin entries their table shows. A packaging ties
// the pins of the device's elements to the pads of one PCB package; it keeps its compiled pinout
// (hulvane's PINOUT, whose script is the packaging's text in the device). A pin entry is one row
// of the pin table: a pin of the device symbol (physical), a member of a bus pin ("D3" shown as
// "D[3]"), or a pin of no element added in the tool or taken from a pinout (power and the like).
// Callers: the package tool, the make device pages, the packaging of tagged components.

#include <memory>
#include <string>
#include <vector>

class PINOUT;

constexpr int MAXELEMENTS = 26;
constexpr size_t MAXPACKAGINGNAMELENGTH = 63;
constexpr size_t MAXPINNAMELENGTH = 54;
constexpr size_t MAXPADSLENGTH = 30;

struct PACKAGING {
    // Texts are cut to their fields; a null text is empty. With owned set the packaging deletes
    // the pinout when it goes or takes another.
    PACKAGING(const char* name, const char* component = nullptr, const char* devicename = nullptr,
        PINOUT* pinout = nullptr, int owned = 0);
    ~PACKAGING();
    PACKAGING(const PACKAGING&) = delete;
    PACKAGING& operator=(const PACKAGING&) = delete;

    void setpinout(PINOUT* newpinout, int newowned);
    void setname(const char* newname);

    std::string name; // at most 63 characters; compared without regard to case
    std::string component; // the placed component this packaging came from; empty when made here
    std::string devicename; // that component's device
    PINOUT* pinout = nullptr; // null until compiled
    int owned = 0;
};

// In the user's order.
using PACKAGINGS = std::vector<std::unique_ptr<PACKAGING>>;
// The packaging of that name, without regard to case; -1 when none.
int findpackaging(const PACKAGINGS& packagings, const char* name);

// Electrical types of the table's Type column: 0 Passive to 7 Power, and 17 N/C.
constexpr int PINTYPE_POWER = 7;
constexpr int PINTYPE_NC = 17;

struct PACKAGING_PIN {
    std::string name; // the key: a bus member as base and index ("D3")
    std::string displayname; // "D[3]" for a bus member
    std::string pinid; // the device pin's own name ("D[0..7]" for a bus)
    std::string device; // of the tagged component the pin came from; else empty
    std::string component;
    std::string number; // the device pin's own number, trimmed
    int type = PINTYPE_POWER;
    int busid = 0; // 1-based count of the bus pin this member belongs to; 0 for a plain pin
    int hidden = 0;
    int physical = 0; // on the device symbol
    int common = -1; // -1 undecided, 0 no, 1 one pad shared by every element
    int duplicatenoted = 0;
    int suppressed = 0; // absent from this packaging
    int shade = 0;
    int firstelement = 0; // -1: in no element
    int lastelement = MAXELEMENTS - 1;

    bool inrange(int element) const
    {
        return firstelement >= 0 && element >= firstelement && element <= lastelement;
    }
};

// The pin entries in the alphanumeric order of their names; entries of one name (a power pin on
// several pads) stay in the order they came. Entries stay at their address while they live.
class PINENTRIES {
public:
    PACKAGING_PIN* add(const PACKAGING_PIN& entry);
    // The first entry of that name; -1 when none.
    int find(const char* name) const;
    void remove(const PACKAGING_PIN* entry);
    // Gives the entry a new name (its key, display name and pin id), moving it to its place.
    void rename(PACKAGING_PIN* entry, const std::string& name);
    template <class PREDICATE> void removeif(PREDICATE predicate)
    {
        std::erase_if(items, [&](const std::unique_ptr<PACKAGING_PIN>& item) { return predicate(*item); });
    }
    int size() const { return static_cast<int>(items.size()); }
    PACKAGING_PIN& operator[](int index) const { return *items[static_cast<size_t>(index)]; }

private:
    PACKAGING_PIN* insert(std::unique_ptr<PACKAGING_PIN> entry);
    std::vector<std::unique_ptr<PACKAGING_PIN>> items;
};
