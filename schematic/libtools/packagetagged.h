#pragma once

// The packaging of tagged components, widget-free: the tagged objects are checked to form one
// device (one component per element of a heterogeneous device, whose devices are named "X:A",
// "X:B" ..., or any number of components of one homogeneous device), and their packagings and pins
// gathered for the package tool. Problems are the module's messages (packagetaggedmessages.h)
// with their arguments put in.
// Callers: the schematic module's Package Tool command.

#include <string>
#include <vector>

#include "schematic/libtools/packaging.h"

class COMPONENT;
class DLIB;
class MLIB;
class BASE;

struct MODELMESSAGE;

struct PACKAGEMESSAGE {
    unsigned id;
    std::string text;
};

// The message with its arguments put in for its %s and %c in order ("%%" is a per cent sign); an
// argument missing is empty. No argument is read as a format.
PACKAGEMESSAGE formatmessage(const MODELMESSAGE& message, const std::vector<std::string>& args = {});
// The texts one after another.
std::string joined(const std::vector<PACKAGEMESSAGE>& messages);

// The element a device name or reference names: its last two characters a colon and a letter (A
// is 0); -1 for none.
int elementofname(const std::string& name);

struct TAGGEDPACKAGE {
    // What stops the command: the error box of the first check (18948 or 18949: alert 0), or the
    // alert of a later one (464 incompatible components, 465 the elements of a heterogeneous
    // device, 466 their pins) with every problem it found.
    int alert = 0;
    std::vector<PACKAGEMESSAGE> errors;
    // Told after the tool opens.
    std::vector<PACKAGEMESSAGE> warnings;

    std::vector<COMPONENT*> components; // in the sheet's order; borrowed
    int heterogeneous = 0;
    PACKAGINGS packagings;
    PINENTRIES entries;
    std::string defaultname;
    std::string swaptext;
    const PINOUT* devicepinout = nullptr; // the library's; null when none
};

// 18948 when a tagged object is no component with a device (wires count: they are none), 18949
// when none is tagged; null for components only.
const MODELMESSAGE* notcomponentsonly(const std::vector<BASE*>& tagged);
// Over the tagged objects of a sheet.
TAGGEDPACKAGE gathertagged(const std::vector<BASE*>& tagged);

// The library the packaged devices go to, and why it could not be told for certain.
struct LIBRARYPROPOSAL {
    int writable = 0; // the proposed one's place among the writable libraries
    std::vector<PACKAGEMESSAGE> problems;
};
LIBRARYPROPOSAL proposelibrary(const MLIB& libraries, const std::vector<std::string>& devices);

// The device names of the components, each once (without regard to case), in their order.
std::vector<std::string> distinctdevices(const std::vector<COMPONENT*>& components);
