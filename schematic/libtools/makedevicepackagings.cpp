/*
 * Lists the packagings for a device being made by compiling its property text in a scratch DEVICE
 * and collecting candidates in a fixed order. That order is the pinout scripts, then the library
 * pinout named by PINOUT, then the default package, then the offered packages. addnew drops empty
 * names and names already listed, so the earliest source wins. The page's explanation is a message
 * id chosen from the device name and the count.
 */
#include "schematic/libtools/makedevicepackagings.h"

#include "schematic/libtools/makedevicemessages.h"
#include "schematic/objects/device.h"

namespace {

void addnew(PACKAGINGS& packagings, const std::string& name, PINOUT* pinout, int owned)
{
    // A rejected candidate's pinout is deleted when it is owned, so the duplicates made below do
    // not leak. Entries that carry only a name pass 0 and nothing is deleted.
    if (name.empty() || findpackaging(packagings, name.c_str()) >= 0) {
        if (owned)
            delete pinout;
        return;
    }
    packagings.push_back(std::make_unique<PACKAGING>(name.c_str(), nullptr, nullptr, pinout, owned));
}

} // namespace

void makedevicepackagings(const std::string& name, const std::string& text, PACKAGINGS& packagings)
{
    packagings.clear();
    // A scratch device compiles the scripts as a stored device would.
    DEVICE device(name.c_str());
    device.setproperties(text.c_str());
    for (int i = 0; i < device.numpinouts(); ++i) {
        PINOUT* pinout = device.getpinoutat(i);
        // A duplicate is stored, owned by the packaging, because the scratch device goes out of
        // scope on return.
        addnew(packagings, pinout->name, static_cast<PINOUT*>(pinout->duplicate()), 1);
    }
    const std::string library = getprop(device.getproperties(), "DEVICE", "PINOUT");
    if (PINOUT* pinout = library.empty() ? nullptr : findbracketdevice(library.c_str()))
        addnew(packagings, pinout->name, static_cast<PINOUT*>(pinout->duplicate()), 1);
    addnew(packagings, device.getdefaultpackage(), nullptr, 0);
    for (const std::string& offered : device.getpackagings())
        addnew(packagings, offered.substr(0, 63), nullptr, 0);
}

bool packagingseditable(const std::string& devicename)
{
    return devicename.find(':') == std::string::npos;
}

unsigned long packagingexplanation(const std::string& devicename, int packagings)
{
    // An element of a multi-element device takes precedence over the packaging count.
    if (!packagingseditable(devicename))
        return MSG_MAKEDEVICE_ONEELEMENT;
    return packagings > 0 ? MSG_MAKEDEVICE_HASPACKAGINGS : MSG_MAKEDEVICE_NOPACKAGINGS;
}
