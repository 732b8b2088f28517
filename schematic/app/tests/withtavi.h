#pragma once

// Runs a process of the tests that loads TAVI by name, as the program does, and hands the module
// to the script.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "schematic/app/taviapp.h"

namespace tavitest {

// The simulation host as the module's tests see it: it says whether a run goes and records the
// calls the module makes of it.
class FAKEHOST final : public ISIMULATIONHOST {
public:
    ~FAKEHOST() = default;
    IMODULE* queryinterface(unsigned id) override
    {
        calls.push_back("query " + std::to_string(id));
        return id == IID_SIMULATIONHOST ? this : nullptr;
    }
    void sendcommand(unsigned short) override { }
    std::vector<PROCESSORINSTANCE> processors() override { return {}; }
    void setproperty(void*, const char*, const char*, int, int) override { }
    void debugport(int) override { }
    void loadcmdinfo(CMDINFOTABLE&, KEYTRANSLATOR&) override { }
    HINSTANCE getresourceinstance() override { return nullptr; }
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

    int running = 0;
    std::map<std::string, std::string> values;
    POPUPDESCRIPTOR popup {};
    std::vector<std::string> calls;
};

// A process whose simulation host is the fake.
class HOSTPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        if (name && !std::strcmp(name, SIMULATIONHOSTMODULE) && id == IID_SIMULATIONHOST)
            return &host;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
    FAKEHOST host;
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
