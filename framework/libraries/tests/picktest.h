#pragma once

// What the pick dialogs' tests share: a library browser that records what the dialogs tell it,
// a registry of the test's own, and waiting for the dialog's timers.

#include "core/windows/registry.h"
#include "framework/libraries/pickbrowser.h"
#include "platform/lunder/dlib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace picktest {

struct PICK {
    std::string name;
    int view;
    DLIB* library;
};

class RECORDINGBROWSER : public PICKBROWSER {
public:
    BOX getpickwinarea() override { return area; }
    void pickobject(const char* name, int view, DLIB* library, HWND) override
    {
        picks.push_back({ name, view, library });
    }
    void onclosepickform() override { ++closed; }

    BOX area { 105, 50, 906, 656 }; // left, top, right, bottom
    std::vector<PICK> picks;
    int closed = 0;
};

// Runs the event loop until condition holds; false when it did not within the time.
inline bool waitfor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

struct PickDialogTest : testing::Test {
    // A registry branch of each test's own, also when the tests share a process.
    void SetUp() override
    {
        const std::string branch = std::string("Software\\Venthorne Electronics\\Pick Test\\")
            + testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(reg_init(REGISTRY_USERTHENMACHINE, branch.c_str()), 1);
    }
    void TearDown() override { reg_term(); }

    RECORDINGBROWSER browser;
};

} // namespace picktest
