#pragma once

// A component of an active device: animated while a simulation runs (lamps, meters, switches) and
// operated by the user through its actuators, the increment, decrement and toggle markers of its
// body symbol ("$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE") and the actuator keys its INC, DEC
// and KEY properties name. It shows one of its device's state graphics, chosen by its STATE
// property (decimal; none shows the plain body): a state of a bit-wise device is a mask of one bit
// per off/on pair of graphics. The simulator's values choose the state while it animates; clicks
// and keys step it. Written with class byte 8; ACTIVE, ACTUATOR and INDICATOR are dropped when it
// is read, and a simulation netlist gives its element SHEETID and ACTIVE (the element id, "%08X"),
// which the simulator's animation records carry back.

#include "schematic/objects/component.h"

struct STATEDATA;

// The actuator markers, in the order of their commands.
enum ACTUATORMARKER { MARKER_INCREMENT = 0, MARKER_DECREMENT = 1, MARKER_TOGGLE = 2 };

class ACTIVECOMPONENT : public COMPONENT {
public:
    ACTIVECOMPONENT(const CTS& placement, DEVICE* device, int hide);
    // For the file reader.
    ACTIVECOMPONENT();

    // A click on a marker proposes its command (426-428), on the body 429, while it has markers;
    // the context menu adds the actuator commands; an actuator key is taken when bound here.
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using COMPONENT::uistate;
    // A marker's box answers 269, 270 or 271 (first match wins), else the component's test.
    TESTCODES test(POINT point, int* distance) override;
    // With the shown state's graphics and the placed markers.
    BOX getarea(AREACODES code) override;
    using COMPONENT::getarea;
    // To the increment (10) or decrement (11) marker's origin, else the component's snap.
    int snap(int flags, POINT& point, int* code, int tolerance) override;
    // Binds markers, commands and states when due; a STATE changed elsewhere redraws the state.
    void update(BOX& old, BOX& now) override;
    int edit(POINT at, LABEL* label) override;
    // A value for one of its elements shows the state it means; none ends the animation (STATE
    // back to "0" for a gang's master, removed where it started without one).
    void animate(const ANIMSTATE* state, VGDVC* device) override;
    // Command 3 (an actuator key), 426-428 (increment, decrement, toggle) or a click (429); the
    // repeat count is 0 on the first call of an action. Non-zero to go on repeating.
    int actuate(unsigned short command, int repeat, APPLNVIEWDVC* view) override;
    void replace(SYMBOL* old, SYMBOL* now) override;
    void replace(DEVICE* old, DEVICE* now) override;
    using COMPONENT::replace;
    int read(VFILE* file) override;
    void netlistelement(NETLIST* netlist) override;
    void plot(VGDVC* device, DRAWMODES mode) override;

    // The state the data for the element means (see the class comment); the shown state for data
    // it does not interpret.
    int evalstate(int element, const STATEDATA& data) const;
    // 0 when the state is shown already; else STATE takes it, its graphics are to be redrawn, 1.
    int changestate(int state);
    // One step of an action: nothing on repeats 1 to 5 (the pause before auto-repeat); toggle acts
    // on the first call only. Whether STATE changed.
    int increment(int repeat);
    int decrement(int repeat);
    int toggle(int repeat);

    int getnumstates() const { return states; }
    int getshownstate() const { return shown; }
    int getinitialstate() const { return initial; }
    int hasmarkers() const { return markerflag; }
    // The box of a marker's symbol at its placement, through the component's; void when absent.
    BOX markerbox(ACTUATORMARKER which) const;
    // The actuator-key command of INC, DEC or KEY (n × 4096 + 3); 0 when unbound.
    unsigned short getkeycommand(ACTUATORMARKER which) const { return keycommands[which]; }

protected:
    OBJECT* copy() const override;
    ACTIVECOMPONENT(const ACTIVECOMPONENT& other);

private:
    // Markers, key commands and states from the device and STATE.
    void rebind();
    // STATE as a number; the default (the initial state's rule) when absent or not a number.
    int currentstate();
    int defaultstate() const { return markerflag ? 0 : -1; }
    // The box of the state's graphics through the placement; void for -1 or none.
    BOX statebox(int state) const;
    void setstate(int state);
    // The marker's symbol at its placement; where the symbol draws nothing, a button of the
    // actuators' style (a circle to toggle, an arrow head to step).
    void plotmarker(ACTUATORMARKER which, VGDVC* drawer, DWORD word) const;

    int rebindflag = 1;
    int markerflag = 0;
    SYMBOL* markers[3] = {}; // the body symbol's; not owned
    CTS markerplaces[3];
    unsigned short keycommands[3] = {};
    int shown = -1;
    int initial = -1;
    int states = 0;
};

// Registers the active kind with the object factories: placement, cloning and the file reader
// (class byte 8) make ACTIVECOMPONENTs for active devices.
void registeractivecomponents();

// The data a simulator record carries for an element, as a model reads it: packed, 12 bytes.
#pragma pack(push, 1)
struct STATEDATA {
    uint32_t kind; // 0 an analogue value, 1 a logic level, 2 a state number
    union {
        double value;
        int32_t number; // the logic level or the state
    };
};
#pragma pack(pop)
static_assert(sizeof(STATEDATA) == 12);

// An animation record's data: its kind, and its value bytes (16 to 23 of the record).
STATEDATA statedata(const ANIMSTATE& state);
