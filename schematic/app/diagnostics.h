#pragma once

// The simulator's diagnostics: what it traces and where it stops, kept in the design's interactive
// option list. Each system category holds a level (0 disabled, 1 warnings only, 2 full trace,
// 3 debug) plus 4 when the run is to be suspended whenever the category logs; "LOGSTART" and
// "LOGTIME" the logging window in seconds. A component whose model defines trace properties keeps
// its own level per property, stored only when it differs from the model's TRACE_DEFAULT.

#include <string>
#include <vector>

class CDBCORE;
class COMPONENT;
class DESIGN;
class PROPLIST;
struct SHEET;

// Gives every missing key its default: each system category 1 (warnings only), "LOGSTART" 0,
// "LOGTIME" 60 seconds.
void filldiagnosticdefaults(PROPLIST& options);

// The images of the dialog's tree (the strip "TMWIDGETS"): a level's image is its level.
enum DIAGIMAGE { DIAGIMAGE_GROUP = 4, DIAGIMAGE_PROGRAM = 5, DIAGIMAGE_COMPONENT = 6, DIAGIMAGE_SUSPEND = 7 };

struct DIAGLEVEL {
    std::string key;
    std::string label;
    int level = 1;
    int suspend = 0;
};

// A component with trace properties and the sheets it lies on (more than one for a module placed
// more than once), each holding a database element of it.
struct TRACEDCOMPONENT {
    COMPONENT* component; // borrowed from its circuit
    std::vector<SHEET*> sheets;
};

struct DIAGCOMPONENT {
    TRACEDCOMPONENT traced;
    std::string label; // "value (reference)"
    int image = DIAGIMAGE_COMPONENT;
    int defaultlevel = 0;
    std::vector<DIAGLEVEL> traces;
};

// The diagnostics dialog's working copy: read from the options and the components, written back
// by store.
class DIAGNOSTICS {
public:
    // The components' elements are those of cdb (none: the components alone are written).
    DIAGNOSTICS(PROPLIST& options, const std::vector<TRACEDCOMPONENT>& components, CDBCORE* cdb);

    std::vector<DIAGLEVEL> system;
    std::vector<DIAGCOMPONENT> components;
    std::string logstart;
    std::string logtime;

    // The levels written back: each category as "%d" (+4 when suspended), each component trace
    // property removed when it equals the default, else set, on the component and on its database
    // element on every sheet it lies on; the logging window as typed.
    void store();

private:
    PROPLIST& options;
    CDBCORE* cdb;
};

// The components with trace properties on every sheet of every board, in the order of the sheets;
// the sheet current on entry is current again after.
std::vector<TRACEDCOMPONENT> tracedcomponents(DESIGN& design);
