/*
 * Tests how the test process loads modules by name, sets each up in its own context, reuses it and
 * unloads it, by reading a shared list of calls. Modules record their calls through
 * recordmodulecall as "name: call". callsof picks one module's calls and strips that prefix.
 * indexof finds a call's place in the whole list. Each test clears the list first, because the
 * list lives for the whole test program.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/windows/registry.h"
#include "framework/appln/tests/modulecalls.h"
#include "framework/appln/tests/testprocess.h"
#include "platform/win/messagebox.h"

// A function-local static, so the list exists before any module records a call during start-up.
std::vector<std::string>& modulecalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Appends one recorded call; the text is copied into a std::string, so the caller may reuse its
// buffer.
extern "C" void recordmodulecall(const char* call)
{
    modulecalls().push_back(call);
}

namespace {

using appltest::TESTPROCESS;

std::vector<std::string> callsof(const char* module)
{
    std::vector<std::string> found;
    // The prefix includes the colon and space, so a module whose name only starts with the same
    // letters is not matched.
    std::string prefix = std::string(module) + ": ";
    for (const std::string& call : modulecalls())
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call.substr(prefix.size()));
    return found;
}

size_t indexof(const std::string& call)
{
    auto found = std::find(modulecalls().begin(), modulecalls().end(), call);
    // Returns the list's size when the call is absent, so a missing first call makes a less-than
    // comparison fail.
    return static_cast<size_t>(found - modulecalls().begin());
}

TEST(ModuleLoading, AModuleIsLoadedOnceByNameSetUpInItsOwnContextAndUnloadedInIndexOrder)
{
    modulecalls().clear();
    TESTPROCESS process;
    IMODULE* seven = nullptr;
    IMODULE* again = nullptr;
    process.start = [&] {
        modulecalls().push_back("first request");
        // The same name and index asked twice must give the same pointer, and the module is
        // created only once.
        seven = process.getmoduleinterface("beta", 7);
        again = process.getmoduleinterface("beta", 7);
        process.getmoduleinterface("alpha", 0);
        // alpha is loaded by the request for 0; the requests for 300 and 9 give null without
        // adding a module, so two modules remain.
        EXPECT_EQ(process.getmoduleinterface("alpha", 300), nullptr);
        EXPECT_EQ(process.getmoduleinterface("alpha", 9), nullptr);
        EXPECT_EQ(process.nummodules(), 2);
        return 1;
    };
    EXPECT_EQ(process.runall(), 1);

    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(again, seven) << "the second request reuses the module";
    EXPECT_EQ(callsof("beta"),
        (std::vector<std::string> {
            "created with no arguments",
            "system_init (own context)",
            "loadconfig (own context)",
            "onfirstrun " + std::to_string(((3u << 8 | 4u) << 16) | 5u) + " 0 (own context)",
            "saveconfig (own context)",
            "system_term (own context)",
            "destroyed (own context)",
        }));
    // alpha was loaded after beta, yet it terminates before beta saves its settings.
    EXPECT_LT(indexof("alpha: system_term (own context)"), indexof("beta: saveconfig (own context)"))
        << "unloaded in index order";
    EXPECT_EQ(process.nummodules(), 0);
    EXPECT_EQ(process.steps,
        (std::vector<std::string> { "appln_init", "createnewframe", "executecommandline", "appln_term" }));
    // start returning 1 ends the run after the command line, so no idle pass runs.
    EXPECT_EQ(process.idlepasses, 0) << "no main loop after a one-shot command line";
}

TEST(ModuleLoading, SettingsAndVersionsLieUnderTheMakersKeyForTheApplication)
{
    modulecalls().clear();
    TESTPROCESS process;
    process.start = [&] {
        process.getmoduleinterface("alpha", 0);
        return 1;
    };
    process.runall();

    char text[64] = {};
    // The module's own branch lies under the application's key and holds the value written during
    // the module's set-up.
    REGISTRY32 branch(HKEY_CURRENT_USER, "Software\\Venthorne Electronics\\TESTAPP\\alpha");
    ASSERT_GT(branch.getstr(nullptr, "Probe", text, sizeof text, nullptr), 0);
    EXPECT_STREQ(text, "alpha");

    REGISTRY32 application(HKEY_CURRENT_USER, "Software\\Venthorne Electronics\\TESTAPP");
    DWORD version = 0;
    // The cast reaches REGISTRY::getdata to read a DWORD, named after the module, under the
    // Versions subkey.
    ASSERT_GT(static_cast<REGISTRY&>(application)
                  .getdata("Versions", "alpha", REG_DWORD, &version, sizeof version, nullptr, 0),
        0);
    EXPECT_EQ(version, (((3u << 8) | 4u) << 16) | 5u);

    modulecalls().clear();
    // A second run with the same stored version must not call onfirstrun again; the loop passes
    // when no such call is recorded.
    TESTPROCESS second;
    second.start = [&] {
        second.getmoduleinterface("alpha", 0);
        return 1;
    };
    second.runall();
    for (const std::string& call : callsof("alpha"))
        EXPECT_EQ(call.rfind("onfirstrun", 0), std::string::npos) << "same version, no first run";
}

TEST(ModuleLoading, AMissingOutsideModuleGivesNullAndTheRunGoesOn)
{
    TESTPROCESS process;
    // Starts non-null so the check after the run shows that the request really wrote null.
    IMODULE* answer = reinterpret_cast<IMODULE*>(1);
    process.start = [&] {
        answer = process.getmoduleinterface("KORLIX", 1);
        // A name in different case and a different index also give null, loadmodulewindow gives
        // null the same way, and the run still ends with start's 5.
        EXPECT_EQ(process.getmoduleinterface("korlix", 1), nullptr);
        EXPECT_EQ(process.getmoduleinterface("BRIX", 19), nullptr);
        EXPECT_EQ(process.loadmodulewindow("GRESHOLD", 1, 0), nullptr);
        return 5;
    };
    EXPECT_EQ(process.runall(), 5);
    EXPECT_EQ(answer, nullptr);
}

TEST(ModuleLoading, ALibraryWithoutItsDeleteExportStaysLoadedWithItsModule)
{
    modulecalls().clear();
    TESTPROCESS process;
    process.start = [&] {
        process.getmoduleinterface("keeper", 0);
        return 1;
    };
    process.runall();
    std::vector<std::string> calls = callsof("keeper");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "destroyed (own context)"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "system_term (own context)"), 0);
    // The library stays loaded after the run ends, and no destroy or system_term call was recorded
    // for it.
    EXPECT_NE(GetModuleHandleA("keeper"), nullptr) << "its code must stay while the object lives";
}

using ModuleLoadingDeathTest = testing::Test;

TEST_F(ModuleLoadingDeathTest, AMissingModuleOfTheSystemEndsTheRunWithItsMessage)
{
    // The threadsafe style reruns the test program for the death test, so the child starts with
    // fresh process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must exit with code 1, and its stderr must match the message.
    EXPECT_EXIT(
        {
            setmessageboxhook(nullptr);
            TESTPROCESS process;
            process.start = [&] {
                process.getmoduleinterface("LOSTMODULE", 3);
                return 0;
            };
            process.runall();
        },
        testing::ExitedWithCode(1), "Error: Failed to load module 'LOSTMODULE'. Please reinstall the product.");
}

} // namespace
