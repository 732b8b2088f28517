/*
 * Checks the about box texts that the program builds from its own version resource and the running
 * system, and the free memory text at its 31-bit limit.
 */
#include "shell/main/aboutbox.h"

#include <gtest/gtest.h>

#include "shell/main/tests/programabouttexts.h"

namespace {

TEST(AboutBox, TheReleaseLineComesFromTheProgramsVersionResource)
{
    const ABOUTTEXTS texts = programabouttexts(123456789);
    EXPECT_EQ(texts.release, "Release 8.12 SP0 (Build 30713) with Advanced Simulation");
    EXPECT_EQ(texts.memory, "123,456,789");
    EXPECT_EQ(texts.pins, "0");
    // What the program runs on here, not another system's parts.
    EXPECT_EQ(texts.controls.rfind("(Qt 6.", 0), 0u) << texts.controls;
    EXPECT_NE(texts.controls.find(", GNU C Library 2."), std::string::npos) << texts.controls;
    EXPECT_EQ(texts.controls.find("Common Controls"), std::string::npos) << texts.controls;
    EXPECT_FALSE(texts.system.empty());
}

TEST(AboutBox, FreeMemoryIsGroupedAndPast31BitsSaysSo)
{
    // 2147483647 is the largest amount in 31 bits; one byte more gives "> 2G".
    const std::pair<unsigned long long, const char*> cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1,000" },
        { 2147483647ull, "2,147,483,647" },
        { 2147483648ull, "> 2G" },
        { 17179869184ull, "> 2G" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(memorytext(bytes), text) << bytes;
}

} // namespace
