#pragma once

// Runs a process of the tests that loads TAVI by name, as the program does, and hands the module
// to the script.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "framework/appln/tests/testprocess.h"
#include "schematic/app/taviapp.h"

namespace tavitest {

class FAKEHOST final : public ISIMULATIONHOST {
public:
    ~FAKEHOST() = default;
    IMODULE* queryinterface(unsigned id) override { return id == IID_SIMULATIONHOST ? this : nullptr; }
    int issimulating() override { return running; }
    int running = 0;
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
