#pragma once

// The form a dialog test waits for: its root widget once it is open and shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/drelm/tests/drelmtest.h"

namespace dialogtest {

inline QWidget* shown(const char* name)
{
    QWidget* root = nullptr;
    wintest::turnuntil([&] {
        for (QWidget* candidate : QApplication::allWidgets()) {
            if (candidate->objectName() == QString(name).toUpper() && candidate->isVisible())
                root = candidate;
        }
        return root != nullptr;
    });
    EXPECT_TRUE(root) << name;
    return root;
}

} // namespace dialogtest
