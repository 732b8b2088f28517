#pragma once

// A component of an active device: animated while a simulation runs (lamps, meters, switches) and
// operated by the user through its actuators, the increment, decrement and toggle markers of its
// body symbol ("$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE") and the actuator keys its INC, DEC
// and KEY properties name. Without a model library it shows one of its device's state graphics,
// chosen by its STATE property (decimal; none shows the plain body): a state of a bit-wise device
// is a mask of one bit per off/on pair of graphics. The simulator's values choose the state while
// it animates; clicks and keys step it. With a model library (the device's ACTIVE names "DLL", the
// MODDLL property may name another) the model draws the part, reads the simulator's values and
// takes the clicks and keys (activemodel.h); the part answers the model's calls as its ICOMPONENT.
// A part with markers keeps its model while it is edited; any other holds one only during a run.
// Written with class byte 8; ACTIVE, ACTUATOR and INDICATOR are dropped when it is read, and a
// simulation netlist gives its element SHEETID and ACTIVE (the element id, "%08X"), which the
// simulator's animation records carry back.

#include <memory>
#include <string>
#include <vector>

#include "platform/casq/styles.h"
#include "platform/win/handletypes.h"
#include "schematic/objects/component.h"
#include "schematic/sim/active/activemodel.h"

class IMODELHOST;

// The actuator markers, in the order of their commands.
enum ACTUATORMARKER { MARKER_INCREMENT = 0, MARKER_DECREMENT = 1, MARKER_TOGGLE = 2 };

class ACTIVECOMPONENT : public COMPONENT, public ICOMPONENT {
public:
    ACTIVECOMPONENT(const CTS& placement, DEVICE* device, int hide);
    // For the file reader.
    ACTIVECOMPONENT();
    // Unloads the model.
    ~ACTIVECOMPONENT() override;

    // The model of the device's library, loaded when there is none yet: flag 0 for a run (host
    // given), 1 while editing (only for a part with markers). A library that is missing or has no
    // model for the device is reported and the part goes on without one. The model, or null.
    ICOMPONENTMODEL* loadactivemodel(int flag, IMODELHOST* host);
    // Frees the model when flag is 1 or the part has no markers; the host is let go in any case.
    void unloadactivemodel(int flag);
    ICOMPONENTMODEL* getmodel() const { return model; }
    // The model's answer to its probing call: it takes clicks and keys itself.
    int modeltakesactions() const { return modelactions; }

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
    // With its markers over the drawing: the model's, else its state's (plotbody).
    void plot(VGDVC* device, DRAWMODES mode) override;

    // ICOMPONENT: what the model calls (activemodelcalls.cpp).
    const char* getprop(const char* name) override;
    const char* getproperties() override;
    void setprop(const char* name, const char* value, int flags) override;
    using COMPONENT::setprop;
    void removeprop(const char* name) override;
    void setproperties(const char* text) override;
    // The state the data for the element means (see the class comment); the shown state for data
    // it does not interpret.
    int evalstate(int element, const STATEDATA* data) override;
    // 0 when the state is shown already; else STATE takes it, its graphics are to be redrawn, 1.
    int changestate(int state) override;
    int setscale(int unitsperinch) override;
    uintptr_t createcache(int symbol) override;
    uintptr_t createcache(const BOX& box) override;
    void drawcache() override;
    GSTYLE* creategstyle(const char* name) override;
    void selectgstyle(GSTYLE* style) override;
    void setpenwidth(int width) override;
    void setpencolour(uint32_t colour) override;
    void setbrush(uint32_t colour) override;
    void drawline(int x1, int y1, int x2, int y2) override;
    void drawbox(const BOX& box) override;
    void drawbox(int x1, int y1, int x2, int y2) override;
    void drawcircle(int x, int y, int radius) override;
    void drawbezier(const POINT* points, int count) override;
    void drawpolyline(const POINT* points, int count) override;
    void drawpath(const POINT* points, int count) override;
    void plotsymbol(int x, int y, int rotation, int mirror, int symbol) override;
    void plotsymbol(int symbol) override;
    void plotstate(int state) override;
    int getsymbolbox(int symbol, BOX* box) override;
    int getmarker(const char* name, POINT* at, int* rotation, int* mirror) override;
    TSTYLE* createtstyle(const char* name) override;
    void selecttstyle(TSTYLE* style) override;
    void setfont(const char* face) override;
    void setheight(int height) override;
    void setbold(int flag) override;
    void setitalic(int flag) override;
    void setunderline(int flag) override;
    void setcolour(uint32_t colour) override;
    using COMPONENT::setcolour;
    void drawtext(int x, int y, int rotation, int justification, const char* format, ...) override
        __attribute__((format(printf, 6, 7)));
    intptr_t openpopup(POPUPRECORD* record) override;
    void closepopup(intptr_t popup) override;
    void notifyhost(double value) override;
    void error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void repaint(int flag) override;
    void registerkey(uint32_t key) override;
    // One step of an action: nothing on repeats 1 to 5 (the pause before auto-repeat); toggle acts
    // on the first call only. Whether STATE changed.
    // With a model, the model steps the part on the device (null: none).
    int increment(int repeat, VGDVC* drawer = nullptr);
    int decrement(int repeat, VGDVC* drawer = nullptr);
    int toggle(int repeat, VGDVC* drawer = nullptr);

    int getscale() const { return factor; }
    // The actuator keys the model claimed (ACTUATE_KEYS bits) and its other key words.
    uint32_t getkeymask() const { return keymask; }
    const std::vector<uint32_t>& getclaimedkeys() const { return claimedkeys; }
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
    // The model's drawing, else the shown state's graphics (the plain body for none); plainly while
    // dragged and in the overview.
    void plotbody(VGDVC* drawer, DRAWMODES mode) override;

private:
    // Markers, key commands and states from the device and STATE.
    void rebind();
    // STATE as a number; the default (the initial state's rule) when absent or not a number.
    int currentstate();
    int defaultstate() const { return markerflag ? 0 : -1; }
    // The box of the state's graphics through the placement; void for -1 or none.
    BOX statebox(int state) const;
    void setstate(int state);
    // STATE follows a held key or button on a part with a toggle marker: on while it differs from
    // the initial state.
    void pushbutton(int held);
    // The marker's symbol at its placement; where the symbol draws nothing, a button of the
    // actuators' style (a circle to toggle, an arrow head to step).
    void plotmarker(ACTUATORMARKER which, VGDVC* drawer, DWORD word) const;
    // The model's library file ("NAME.DLL"); empty when the part names none.
    std::string modellibrary();
    // The device of a call of the model (null: none), current for its drawing until endcall.
    void begincall(VGDVC* drawer);
    void endcall();
    // Drawing goes to a cache over the area (sheet units) turned by minus rotation; the context of
    // the device drawn on now.
    uintptr_t opencache(const BOX& area, int rotation);
    // Increment (0x10000), decrement or toggle through the model, with the marker's place.
    int actuatemodel(ACTUATORMARKER which, VGDVC* drawer);
    // A model point on the sheet, and a sheet point in model units of the part's frame.
    POINT tosheet(int x, int y) const;
    POINT tomodel(POINT sheet) const;
    DWORD modeword() const;

    int rebindflag = 1;
    int markerflag = 0;
    SYMBOL* markers[3] = {}; // the body symbol's; not owned
    CTS markerplaces[3];
    unsigned short keycommands[3] = {};
    int shown = -1;
    int initial = -1;
    int states = 0;

    HMODULE library = nullptr;
    ICOMPONENTMODEL* model = nullptr; // the library's; freed through it
    IMODELHOST* host = nullptr; // the simulation host's while it runs; not owned
    int modelactions = 0;
    int factor = 2540;
    std::vector<std::unique_ptr<GSTYLE>> gstyles; // made for the model
    std::vector<std::unique_ptr<TSTYLE>> tstyles;
    GSTYLE* gstyle = nullptr;
    TSTYLE* tstyle = nullptr;
    VGDVC* current = nullptr; // where the model draws now; null outside its calls
    VGDVC* base = nullptr; // the device of the call; the cache's owner
    int drawmode = 0;
    BOX cachebox;
    int cacherotation = 0;
    uint32_t keymask = 0;
    std::vector<uint32_t> claimedkeys;
    uint32_t latchedkey = 0;
};

// What the module tells the parts of the actuator keys: its key context of the actuator commands.
// Installed among the model's services (schematic/objects/modelservices.h); none: no key is bound.
class ACTUATORKEYS {
public:
    // The key word bound to the command; 0 when none is.
    virtual unsigned long boundkey(unsigned short command) = 0;
    // The key of the word is down now.
    virtual int iskeydown(unsigned long key) = 0;

protected:
    ~ACTUATORKEYS() = default;
};

// Registers the active kind with the object factories: placement, cloning and the file reader
// (class byte 8) make ACTIVECOMPONENTs for active devices.
void registeractivecomponents();

// An animation record's data: its kind, and its value bytes (16 to 23 of the record).
STATEDATA statedata(const ANIMSTATE& state);
