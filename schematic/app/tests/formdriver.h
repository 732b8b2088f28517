#pragma once

// Drives a command's form through its widgets while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "schematic/app/taviapp.h"

// Runs run while the script works the form holding the named child; whether it ran. A message box
// shown instead (or before) would wait for ever: its text fails the test and the box is closed.
inline bool whileform(
    const char* child, const std::function<void(QWidget&)>& script, const std::function<void()>& run)
{
    bool seen = false;
    bool scripting = false;
    QTimer poll;
    poll.setInterval(10);
    // The form's own child, in view: the main window holds the dialogs it owns as well, and the
    // hidden widgets of forms closed earlier until the event loop deletes them.
    const auto holds = [child](QWidget* window) {
        const QList<QWidget*> named = window->findChildren<QWidget*>(child);
        return window->isVisible() && std::any_of(named.begin(), named.end(), [window](QWidget* found) {
            return found->window() == window && found->isVisible();
        });
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (scripting)
            return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (!seen && holds(window)) {
                seen = true;
                scripting = true;
                script(*window);
                scripting = false;
                // A script a failed assertion stopped leaves its form open: closed here, so that the
                // test fails instead of waiting on the form for ever.
                if (::testing::Test::HasFatalFailure() && window->isVisible())
                    window->close();
                return;
            }
        // The poll goes on after the form, so that a box the command shows once its form is closed
        // fails the test too.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                ADD_FAILURE() << "a message box " << (seen ? "after" : "instead of") << " the form: "
                              << box->text().toStdString();
                box->close();
            }
    });
    poll.start();
    run();
    return seen;
}

// Runs the command while the script works the form holding the named child; whether it ran.
inline bool withform(
    TAVIAPP& tavi, unsigned short command, const char* child, const std::function<void(QWidget&)>& script)
{
    return whileform(child, script, [&] {
        tavi.pushcontext();
        tavi.docommand(command);
        tavi.popcontext();
    });
}

template <class T> T& child(QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}
