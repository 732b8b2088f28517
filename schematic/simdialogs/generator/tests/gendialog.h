#pragma once

// The generator dialog driven by its controls' names while its modal loop runs.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/containers/proplist.h"
#include "core/text/proptext.h"
#include "platform/drelm/tests/drelmtest.h"
#include "schematic/sim/generator.h"
#include "schematic/simdialogs/generator/genedit.h"
#include "schematic/simdialogs/generator/generatorcontrols.h"
#include "schematic/simdialogs/generator/genvalues.h"

namespace gentest {

// The open dialog and its page.
struct GENFORM {
    QWidget* root = nullptr;

    GENFORM()
    {
        wintest::turnuntil([&] {
            root = visible("gen_edit");
            return root != nullptr;
        });
    }
    static QWidget* visible(const char* name)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // The page shown: the form of that name.
    QWidget* page(const char* name) const { return visible(name); }
    // A control of the dialog or of the page shown.
    template <class W> W* get(const char* name) const
    {
        if (W* own = root->findChild<W*>(name))
            return own;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible())
                if (auto* found = qobject_cast<W*>(w))
                    return found;
        return nullptr;
    }
    QString text(const char* name) const
    {
        if (auto* edit = get<QLineEdit>(name))
            return edit->text();
        if (auto* label = get<QLabel>(name))
            return label->text();
        if (auto* plain = get<QPlainTextEdit>(name))
            return plain->toPlainText();
        return get<QComboBox>(name)->currentText();
    }
    bool enabled(const char* name) const { return get<QWidget>(name)->isEnabled(); }
    bool checked(const char* name) const { return get<QAbstractButton>(name)->isChecked(); }
    void type(const char* name, const char* text) const
    {
        auto* edit = get<QLineEdit>(name);
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    void click(const char* name) const { get<QAbstractButton>(name)->click(); }
    std::string title() const { return root->window()->windowTitle().toStdString(); }
    void ok() const { click("OK"); }
    void cancel() const { click("CANCEL"); }
};

// The module's form factory for the generator pages' controls while it lives.
struct CONTROLS {
    drelmtest::Factory factory;
    CONTROLS()
    {
        factory.controls = [](FORM& form, int type, HWND window, const char*) {
            return makegeneratorcontrol(form, type, window);
        };
    }
};

// The properties a kind starts with, as a placed generator holds them (hidden defaults).
inline std::string defaultsof(int row)
{
    PROPTEXT text("");
    PROPLIST defaults(0, 0);
    defaults.addkwdlist(tavi::generatorrows[row].defaults ? tavi::generatorrows[row].defaults : "", -1);
    for (int i = 0; i < defaults.count; ++i) {
        const char* name = static_cast<const char*>(defaults.ptr(i));
        text.add(nullptr, name, name + std::strlen(name) + 1, 3);
    }
    return text.text ? text.text : "";
}

// The dialog on the values, driven by the action; what it answered.
inline int edit(tavi::GENERATOREDIT& values, std::function<void(const GENFORM&)> action)
{
    drelmtest::later([action] {
        GENFORM form;
        ASSERT_TRUE(form.root);
        action(form);
    });
    return editgeneratorform(values);
}

// A generator's values of a kind with its properties.
inline tavi::GENERATOREDIT generator(int kind, const std::string& properties)
{
    tavi::GENERATOREDIT values;
    values.name = "G1";
    values.kind = kind;
    values.properties = properties;
    return values;
}

// The value of a property in a text; "(none)" when absent.
inline std::string property(const std::string& text, const char* name)
{
    PROPTEXT props(text.c_str());
    const char* value = props[name];
    return value ? value : "(none)";
}

} // namespace gentest
