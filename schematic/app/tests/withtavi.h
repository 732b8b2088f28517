#pragma once

// Runs a process of the tests that loads TAVI by name, as the program does, and hands the module
// to the script.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/containers/dpa.h"
#include "framework/appln/tests/testprocess.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/igraph.h"

namespace tavitest {

// The host's runner as the module's tests see it: it records the calls into the host's list and
// answers the attaches and "keep running" as told.
class FAKERUNNER final : public ISIMRUNNER {
public:
    explicit FAKERUNNER(std::vector<std::string>& calls)
        : calls(calls)
    {
    }
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    void setmode(int mode) override { calls.push_back("setmode " + std::to_string(mode)); }
    void setgraph(IGRAPH* value) override
    {
        graph = value;
        calls.push_back(value ? "setgraph" : "setgraph none");
    }
    int attachtarget(IDEBUGTARGET* value) override
    {
        target = value;
        calls.push_back("attachtarget");
        return attached[0];
    }
    int attachdesign(IDEBUGTARGET* value) override
    {
        calls.push_back(value == target ? "attachdesign" : "attachdesign other");
        return attached[1];
    }
    int keeprunning(int flag) override
    {
        calls.push_back("keeprunning " + std::to_string(flag));
        return keep;
    }
    int runkept(GDPA<PARTITION>&, int flag) override
    {
        calls.push_back("runkept " + std::to_string(flag));
        return 0;
    }
    int run(GDPA<PARTITION>& partitions, int flag) override
    {
        // The list comes empty: the run fills it.
        calls.push_back("run " + std::to_string(flag) + (partitions.count ? " full" : ""));
        return answer;
    }
    void finish() override { calls.push_back("finish"); }
    void release() override { calls.push_back("release"); }

    int attached[2] = { 1, 1 };
    int keep = 0;
    int answer = 0; // of run: for a conformance run whether the results differ
    IGRAPH* graph = nullptr;
    IDEBUGTARGET* target = nullptr;

private:
    std::vector<std::string>& calls;
};

// The host's log and report viewer (interface 16): records what it was asked to show.
class FAKEVIEWER final : public ISIMVIEWER {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int showreport(const char* title, const char* text, int flag) override
    {
        // No text: the viewer opens again on the last one, when it showed one.
        if (!text) {
            reopened += !shown.empty();
            return !shown.empty();
        }
        shown.push_back(std::string(title) + "|" + text + "|" + std::to_string(flag));
        return 1;
    }
    int showlog(const char* title, IGRAPH* graph, int flag) override
    {
        return showreport(title, graph && graph->getlog() ? graph->getlog() : "(none)", flag);
    }
    std::vector<std::string> shown;
    int reopened = 0;
};

// The simulation host as the module's tests see it: it says whether a run goes and records the
// calls the module makes of it. It gives its runner only when a test set one.
class FAKEHOST final : public ISIMULATIONHOST {
public:
    ~FAKEHOST() = default;
    IMODULE* queryinterface(unsigned id) override
    {
        calls.push_back("query " + std::to_string(id));
        if (id == IID_SIMRUNNER)
            return runner;
        return id == IID_SIMULATIONHOST ? this : nullptr;
    }
    void sendcommand(unsigned short) override { }
    std::vector<PROCESSORINSTANCE> processors() override { return {}; }
    void setproperty(void*, const char*, const char*, int, int) override { }
    void debugport(int) override { }
    void loadcmdinfo(CMDINFOTABLE&, KEYTRANSLATOR&) override { }
    HINSTANCE getresourceinstance() override { return GetModuleHandleA(nullptr); }
    void initdebugmenu(HMENU popup) override { debugmenus.push_back(popup); }
    int docommand(unsigned short) override { return 0; }
    int getuistate(unsigned short, UISTATE*) override { return 0; }
    int issimulating() override { return running; }
    int isrunning() override { return 0; }
    double getsimtime() override { return 0; }
    void setelementstate(uint32_t, uint32_t) override { }
    const char* getvalue(const char* name) override
    {
        calls.push_back(std::string("value ") + name);
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    }
    int runinteractive(IGRAPH*) override
    {
        calls.push_back("runinteractive");
        return 1;
    }
    IPOPUPWINDOW* createwindow(int kind, unsigned id, const POPUPDESCRIPTOR& descriptor) override
    {
        calls.push_back("window " + std::to_string(kind) + " " + std::to_string(id));
        popup = descriptor;
        return nullptr;
    }

    void appendpopupitems(HMENU, uint32_t element) override { calls.push_back("items " + std::to_string(element)); }
    int takekey(unsigned long key, MSG*) override
    {
        calls.push_back("key " + std::to_string(key));
        return takeskeys;
    }

    int running = 0;
    int takeskeys = 0;
    FAKERUNNER* runner = nullptr;
    std::map<std::string, std::string> values;
    POPUPDESCRIPTOR popup {};
    std::vector<std::string> calls;
    std::vector<HMENU> debugmenus;
};

// The host told of design resets (interface 15): how many objects the sheet held when it was told.
class FAKEDOCUMENT final : public ISIMDOCUMENT {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    void documentreset() override { told.push_back(getobjectlist() ? int(getobjectlist()->count()) : -1); }
    std::vector<int> told;
};

// A process whose simulation host is the fake.
class HOSTPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        if (name && !std::strcmp(name, SIMULATIONHOSTMODULE) && id == IID_SIMULATIONHOST)
            return &host;
        if (name && !std::strcmp(name, SIMULATIONHOSTMODULE) && id == IID_SIMVIEWER)
            return &viewer;
        if (name && !std::strcmp(name, SIMULATIONHOSTMODULE) && id == IID_SIMDOCUMENT)
            return &document;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
    FAKEHOST host;
    FAKEVIEWER viewer;
    FAKEDOCUMENT document;
};

template <class PROCESS = appltest::TESTPROCESS>
void withtavi(PROCESS& process, const std::function<void(PROCESS&, TAVIAPP&)>& script)
{
    process.start = [&] {
        IMODULE* module = process.getmoduleinterface("TAVI", 0);
        EXPECT_NE(module, nullptr);
        if (module)
            script(process, *static_cast<TAVIAPP*>(static_cast<IWINDOWMODULE*>(module)));
        return 1;
    };
    process.runall();
}

inline void withtavi(const std::function<void(appltest::TESTPROCESS&, TAVIAPP&)>& script)
{
    appltest::TESTPROCESS process;
    withtavi<appltest::TESTPROCESS>(process, script);
}

} // namespace tavitest
