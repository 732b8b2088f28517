#pragma once

// The probes' edit dialogs as the model sees them. The module installs its forms
// (schematic/dialogs/probedialogs.h) among the model's services
// (schematic/objects/modelservices.h); each probe's edit fills the values, calls its dialog and
// writes back what came back, so that the rules of a confirmed edit hold without a window.

#include <string>

namespace tavi {

// How a property shows on the sheet, as the property text's braces: both parts, the name hidden,
// the value hidden, neither.
enum PROPVISIBILITY { SHOW_ALL = 0, HIDE_NAME = 1, HIDE_VALUE = 2, HIDE_ALL = 3 };

// The real-time breakpoint's choices.
enum BREAKPOINTKIND { BREAK_DISABLED = 0, BREAK_DIGITAL = 1, BREAK_ANALOG = 2 };

// Recording the probe's signal to a file (RECORD).
struct RECORDING {
    int record = 0;
    std::string filename;
    int visibility = SHOW_ALL;
};

// What the voltage probe's dialog ("vprobe_edit") shows and gives back.
struct VPROBEEDIT {
    std::string name;
    int load = 0; // LOAD: a load to ground
    double loadvalue = 1e6; // ohms
    int loadvisibility = SHOW_ALL;
    RECORDING recording;
    int breakpoint = BREAK_DISABLED; // RTDBREAK (digital) or RTVBREAK (analog)
    std::string trigger; // the value that triggers it
    double armtime = 0; // seconds; 0: armed from the start
    int breakpointvisibility = SHOW_ALL;
    int isolate = 0;
};

// What the current probe's dialog ("iprobe_edit") shows and gives back.
struct IPROBEEDIT {
    std::string name;
    RECORDING recording;
};

// What the tape's dialog ("tape_edit") shows and gives back.
struct TAPEEDIT {
    std::string name;
    int mode = 0; // 0 automatic, 1 play, 2 record
    std::string filename; // the PLAY or RECORD file in those modes
    std::string properties; // the other properties
};

class IPROBEDIALOGS {
public:
    // Each dialog on its values; 1 when confirmed (the values then hold what was entered), 0 when
    // cancelled with the values as they were.
    virtual int editvprobe(VPROBEEDIT& values) = 0;
    virtual int editiprobe(IPROBEEDIT& values) = 0;
    virtual int edittape(TAPEEDIT& values) = 0;

protected:
    ~IPROBEDIALOGS() = default;
};

} // namespace tavi
