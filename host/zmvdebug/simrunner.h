#pragma once

// The host's runner (interface 17): one batch run of a graph, or the design alone or with an
// interactive graph run interactively. The netlist is compiled through the attached module's
// netlist server after the graph has said which probes it needs and written its analysis; a batch
// netlist goes through the simulator on the host's worker thread, then the graph fetches its
// results from the partitions the run wrote and keeps the run's log; an interactive one starts the
// host's interactive run. A run that fails says why in the log the graph keeps and in the log
// viewer.

#include <string>

#include "schematic/app/simhost.h"

class NETLIST;
class ZMVDEBUG;

class SIMRUNNER final : public ISIMRUNNER {
public:
    explicit SIMRUNNER(ZMVDEBUG& host)
        : host(host)
    {
    }

    IMODULE* queryinterface(unsigned id) override;
    void setmode(int value) override { mode = value; }
    void setgraph(IGRAPH* value) override { graph = value; }
    int attachtarget(IDEBUGTARGET* value) override;
    int attachdesign(IDEBUGTARGET* value) override;
    int keeprunning(int flag) override { return 0; }
    int runkept(GDPA<PARTITION>& kept, int flag) override;
    int run(GDPA<PARTITION>& partitions, int flag) override;
    void finish() override;
    void release() override { delete this; }

    // The run's netlist name and its results partition's name.
    static constexpr const char* NETLISTNAME = "SIMULATION.SDF";
    static constexpr const char* PARTITIONNAME = "SIMULATION";

private:
    ~SIMRUNNER() = default;
    // The design compiled with the graph's set-up into the netlist; 0 with the errors in log.
    int compile(NETLIST& netlist, std::string& log);
    // The design without a graph, or with an interactive graph, runs interactively, in real time,
    // on the target's sheet.
    bool interactive() const;

    ZMVDEBUG& host;
    int mode = 1;
    IGRAPH* graph = nullptr; // the graph's, not owned
    IDEBUGTARGET* target = nullptr; // the module's, not owned
    IDEBUGTARGET* design = nullptr;
    int result = -1;
};
