/*
 * Checks that when the desktop has no program for a local file, openondesktop returns false and
 * shows exactly one message box that names the path and says how to fix it. The hook sends each
 * box to recordbox, which stores its text and answers IDOK without blocking.
 */
#include <string>
#include <vector>

#include "platform/win/messagebox.h"
#include "platform/win/qt/desktopopen.h"
#include "platform/win/qt/tests/qttest.h"

using namespace wintest;

namespace {

std::vector<std::string> shown;

int recordbox(HWND, const char* text, const char*, UINT)
{
    shown.emplace_back(text);
    return IDOK;
}

} // namespace

TEST(DesktopOpen, WhatTheDesktopCannotOpenIsToldNamingIt)
{
    FreshQt fresh;
    shown.clear();
    MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
    const QUrl page = QUrl::fromLocalFile("/opt/suite/HELP/TAVITUT/index.html");
    // The offscreen platform has no program for anything, as a desktop with no browser set up.
    EXPECT_FALSE(winqt::openondesktop(page, nullptr));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
        "'/opt/suite/HELP/TAVITUT/index.html' could not be opened: this desktop has no program set up to open it.\n\n"
        "Set a default program for it (a web browser for help pages) in the desktop's settings, or open it by hand.");

    // Puts back the hook that was active before, so later tests see the boxes they expect.
    setmessageboxhook(previous);
}
