#pragma once

// The graphs' edit dialogs as the model sees them. The module installs its dialogs (the graph
// window's library) among the model's services (schematic/objects/modelservices.h); a graph's edit
// calls them, then applies the rules of a confirmed edit itself (GRAPH::confirmedit), so that the
// rules hold without a window.

class GRAPH;
struct TRACEFIELDS;

class IGRAPHDIALOGS {
public:
    // The form of the graph's kind, showing start and stop as its working range (a kind whose form
    // edits other fields leaves them). Confirmed, the form has written its other fields into the
    // graph and the range entered into start and stop: 1; cancelled: 0 with the graph as it was,
    // but for what the form's own buttons did (options, y scales, stored results).
    virtual int editgraph(GRAPH& graph, double& start, double& stop) = 0;
    // The trace edit form ("trc_edit") on the fields. Confirmed, the fields hold what was entered:
    // 1; cancelled: 0 with the fields as they were.
    virtual int edittrace(TRACEFIELDS& fields) = 0;

protected:
    ~IGRAPHDIALOGS() = default;
};
