#pragma once

// Answers the file selector a command opens, through its widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <string>

// Answers the next file selector, once it shows, with the name ("": the name it offers), or
// cancels it (null); its title into title. tick 0 or 1 sets its check box first, whose caption
// goes into check ("" without one).
inline void answerselector(const char* name, std::string* title = nullptr, int tick = -1,
    std::string* check = nullptr, int tries = 500)
{
    QTimer::singleShot(10, QApplication::instance(), [name, title, tick, check, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                answerselector(name, title, tick, check, tries - 1);
            else
                ADD_FAILURE() << "no file selector";
            return;
        }
        if (title)
            *title = dialog->windowTitle().toStdString();
        auto* box = dialog->findChild<QCheckBox*>("selectorCheck");
        if (check)
            *check = box ? box->text().toStdString() : "";
        if (box && tick >= 0)
            box->setChecked(tick != 0);
        if (!name) {
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        if (*name)
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
