#pragma once

// The run from the sheet: what the simulation host reads of the design and drives on the sheet
// while it simulates (IDEBUGTARGET, id 13) and what it tells the editor (IDEBUGHOST, id 12), the
// animation of the run's records on the objects, the actuators stepped by a click or a global key,
// the diagnostics dialog, the animation settings form, and the one road by which anything
// simulates: a graph (or the design) handed to the host's runner, which the Simulate and the
// conformance commands take. The module owns it, hands out its interfaces by id and routes those
// commands to it; their queryinterface is the module's.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/containers/dpa.h"
#include "schematic/app/taviinterfaces.h"

class ACTUATORKEYS;
class BASE;
class COMPONENT;
class GRAPHRUN;
class IGRAPH;
class ITAVIMODULE;
class PARTITION;
struct DESIGNCHECK;

class TAVIRUN : public IDEBUGHOST, public IDEBUGTARGET {
public:
    explicit TAVIRUN(ITAVIMODULE& module);
    virtual ~TAVIRUN();
    TAVIRUN(const TAVIRUN&) = delete;
    TAVIRUN& operator=(const TAVIRUN&) = delete;

    IMODULE* queryinterface(unsigned id) override;

    // IDEBUGTARGET and IDEBUGHOST (tavidebug.cpp).
    PROPLIST* getoptions() override;
    int getanimflags() override;
    int getframerate() override;
    int getsteprate() override;
    double getframestep() override;
    double getsinglestep() override;
    double getmaxspicestep() override;
    int loadmodel(OBJECT* component, IMODELHOST* host) override;
    void unloadmodel(OBJECT* component) override;
    IPOPUPWINDOW* createpopup(unsigned id, uint32_t argument, const BOX& area, uint32_t value) override;
    void simstate(int state) override;
    void beginanimate() override;
    void endanimate() override;
    void animate(const ACTIVEEVENT* record, const DPA* data) override;
    void walkobjects(intptr_t value) override;
    int configurediagnostics() override;
    int forwardrecord(IHOSTOBJECT* object, intptr_t value, const uint32_t* record) override;

    // The diagnostics dialog with the component's entry selected and opened when it lies on the
    // current sheet (none: nothing selected). Virtual: the tests reach it through the object.
    virtual int diagnosticsdialog(const COMPONENT* focus);
    // The design's animation settings and, behind the form's button, its interactive simulator
    // options (103, tavianimation.cpp).
    int cfg_animate();

    // Steps the objects (borrowed) with the actuator command on the sheet's view while the button
    // or key is held (schematic/editing/actuatorloop.h); 1 unless cancelled.
    int runactuators(unsigned short command, const std::vector<BASE*>& objects);
    // A global actuator key (its number in the command's bits 12 to 15): the sheet's parts bound to
    // it stepped while the key is held; 0 when none is.
    int actuatorkey();
    // The editor's bindings of the actuator keys, as the parts ask for them.
    ACTUATORKEYS* actuatorkeys();

    // Simulate (tavirun.cpp) on the current graph: an interactive graph goes to the host's
    // interactive run, any other graph (or, without one or for command 82, the design) to the
    // host's runner. Virtual: other modules (the end-to-end steps) reach it through the object.
    virtual int graph_simulate();
    // Verify Graphs and Verify Files (taviconformance.cpp).
    virtual int graph_verify();
    virtual int graph_verifyfiles();
    // One batch run through the host's runner: of the graph, or of the design alone (null); with
    // flag 1 a conformance run. The runner's answer (for a conformance run whether the results
    // differ); -1 when there is no runner or it refused the design.
    int simulate(IGRAPH* graph, int flag = 0);
    // Every conformance graph of the design run afresh and compared with its stored results, up to
    // the first that sets a result; its sheet is left current.
    DESIGNCHECK checkconformance();
    // A design was made or loaded: kept results go, missing diagnostics keys take their defaults.
    void startdesign();

private:
    // The tables of the objects a run's records name, for the current sheet.
    void indexanimated();

    ITAVIMODULE& module;
    GDPA<PARTITION> keptpartitions; // results a paused run goes on from; owned
    // The graph an interactive run goes on with, kept for the host until the run ends.
    std::unique_ptr<GRAPHRUN> interactivegraph;
    // The objects a running simulation's records name, built as it begins: components by their
    // element id, wires by the identity their probe carries, of every sheet. Borrowed from the
    // design, which the run keeps from editing.
    std::unordered_map<uint32_t, BASE*> animatedparts;
    std::unordered_map<uint32_t, BASE*> animatedwires;
    int animatedchanges = 0; // records that reached an object in this animation frame
};
