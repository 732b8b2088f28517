#pragma once

// Drives a command's form through its widgets while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "schematic/app/taviapp.h"

// Runs the command while the script works the form holding the named child; whether it ran.
inline bool withform(TAVIAPP& tavi, unsigned short command, const char* child, const std::function<void(QWidget&)>& script)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QWidget*>(child)) {
                seen = true;
                script(*window);
                // A script a failed assertion stopped leaves its form open: closed here, so that the
                // test fails instead of waiting on the form for ever.
                if (::testing::Test::HasFatalFailure() && window->isVisible())
                    window->close();
                return;
            }
    });
    tavi.pushcontext();
    tavi.docommand(command);
    tavi.popcontext();
    return seen;
}

template <class T> T& child(QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}
