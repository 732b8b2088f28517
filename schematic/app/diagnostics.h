#pragma once

// The simulator's diagnostics: what it traces and where it stops, kept in the design's interactive
// option list. Each system category holds a level (0 disabled, 1 warnings only, 2 full trace,
// 3 debug) plus 4 when the run is to be suspended whenever the category logs; "LOGSTART" and
// "LOGTIME" the logging window in seconds. A component whose model defines trace properties keeps
// its own level per property, stored only when it differs from the model's TRACE_DEFAULT.

#include <string>
#include <vector>

class COMPONENT;
class PROPLIST;

// Gives every missing key its default: each system category 1 (warnings only), "LOGSTART" 0,
// "LOGTIME" 60 seconds.
void filldiagnosticdefaults(PROPLIST& options);

struct DIAGLEVEL {
    std::string key;
    std::string label;
    int level = 1;
    int suspend = 0;
};

struct DIAGCOMPONENT {
    COMPONENT* component; // borrowed from the sheet
    std::string label; // "value (reference)"
    int defaultlevel = 0;
    std::vector<DIAGLEVEL> traces;
};

// The diagnostics dialog's working copy: read from the options and the components, written back
// by store.
class DIAGNOSTICS {
public:
    DIAGNOSTICS(PROPLIST& options, const std::vector<COMPONENT*>& components);

    std::vector<DIAGLEVEL> system;
    std::vector<DIAGCOMPONENT> components;
    std::string logstart;
    std::string logtime;

    // The levels written back: each category as "%d" (+4 when suspended), each component trace
    // property removed when it equals the default, else set; the logging window as typed.
    void store();
    // The text of a level's entry in the tree: its label and its level's name.
    static std::string itemtext(const DIAGLEVEL& item);

private:
    PROPLIST& options;
};

// The components' trace levels stored on the sheet's components and not on others.
std::vector<COMPONENT*> tracedcomponents();
