#pragma once

// A device of two elements for the package tool's tests: pins A, B and Y in each element, VCC and
// GND hidden and common, and a packaging DIL14 whose pinout places them; the tool opened over it.

#include <QApplication>
#include <QLabel>
#include <QTableView>

#include "platform/drelm/tests/drelmtest.h"
#include "platform/hulvane/pinout.h"
#include "schematic/libdialogs/packagetool.h"
#include "schematic/libtools/tests/packagefixture.h"

namespace packagetooltest {

struct DEVICE2 {
    DEVICE2()
    {
        addentries(entries,
            { { "A", "" }, { "B", "" }, { "Y", "" }, { "VCC", "14", 0, nullptr, 1, 7 },
                { "GND", "7", 0, nullptr, 1, 7 } },
            1);
        auto pinout = std::make_unique<PINOUT>("DIL14");
        pinout->compile(
            "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"B\" = 2,5}\n{PIN \"Y\" = 3,6}\n"
            "{PIN \"VCC\" = 14,14}\n{PIN \"GND\" = 7,7}\n{COMMON=VCC,GND}\n",
            nullptr);
        packagings.push_back(std::make_unique<PACKAGING>("DIL14", nullptr, nullptr, pinout.release(), 1));
        defaultname = "DIL14";
        args.packagings = &packagings;
        args.entries = &entries;
        args.defaultname = &defaultname;
        args.elements = 2;
        args.elementsfixed = 1;
    }

    PACKAGINGS packagings;
    PINENTRIES entries;
    std::string defaultname;
    PACKAGETOOLARGS args;
};

// The tool's window once it shows with its table.
inline QWidget* tool()
{
    QWidget* found = nullptr;
    wintest::turnuntil([&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* pins = widget->findChild<QTableView*>("PINTABLE");
            if (widget->objectName() == "EDIT_MAKEPACKAGE" && pins && pins->viewport()->isVisible())
                found = widget;
        }
        return found != nullptr;
    });
    return found;
}

inline QTableView* table(QWidget* form)
{
    return form->findChild<QTableView*>("PINTABLE");
}

inline QString statustext(QWidget* form)
{
    return form->findChild<QLabel*>("STATUSTEXT")->text();
}

} // namespace packagetooltest
