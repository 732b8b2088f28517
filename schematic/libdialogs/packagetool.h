#pragma once

// The package tool: the dialog "Package Device" in which a user assigns the pins of one device to
// the pads of its packages, packaging by packaging (the model in schematic/libtools/).
// Callers: the make device pages; the packaging of tagged components.

#include "schematic/libtools/devicepackagings.h"
#include "schematic/libtools/packaging.h"

#include <string>
#include <vector>

#include "platform/win/handletypes.h"

class IPACKAGEPREVIEW;
class PINOUT;
class PIN;

struct PACKAGETOOLARGS {
    const PINOUT* devicepinout = nullptr; // borrowed; the device's own pinout, or null
    std::string swaptext; // the device's COMPONENT PINSWAP
    PACKAGINGS* packagings = nullptr; // borrowed; edited in place
    PINENTRIES* entries = nullptr; // borrowed
    std::string* defaultname = nullptr; // borrowed; read and written
    int elements = 1;
    int index = -1; // the packaging shown first; -1 the default one
    int elementsfixed = 0;
    // The PCB layout module's package preview; null when it is not installed (as in this product),
    // and then the package picker is absent too.
    IPACKAGEPREVIEW* preview = nullptr;
};

// Runs the dialog over parent: IDOK when it closed with "Assign Package(s)" (every packaging then
// checked and compiled), else IDCANCEL.
int packagetool(HWND parent, PACKAGETOOLARGS& args);

// The package tool over a device's pins and property text: the pins' entries, the default
// packaging and swap groups read from the text; when the dialog assigns, the text is written
// again with the packagings. 1; 0 without the dialog when a pin cannot be listed (reported).
int editpackagings(HWND parent, PACKAGINGS& packagings, const std::vector<const PIN*>& pins,
    std::string& propertytext, const PINOUT* devicepinout, const ELEMENTRANGES* ranges, int elements,
    int index);

// The clock the dialog reads (milliseconds, never going back): for its timed errors and for
// asking before a Cancel that would lose a minute's work. The previous clock; null restores the
// system's.
using PACKAGETOOLCLOCK = long long (*)();
PACKAGETOOLCLOCK setpackagetoolclock(PACKAGETOOLCLOCK clock);
