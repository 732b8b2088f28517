#pragma once

// A device picked as the user picks it: the pick command opens the device pick dialog, the name is
// typed in Keywords, the one row found is chosen and OK pressed.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"

namespace tavitest {

// Whether the dialog showed.
inline bool pickdevice(TAVIAPP& tavi, const char* name)
{
    return withform(tavi, CMD_PICKDEVICE, "resList", [name](QWidget& form) {
        child<QLineEdit>(form, "keywordsEdit").setText(name);
        auto& results = child<QTableWidget>(form, "resList");
        ASSERT_TRUE(wintest::turnuntil([&] { return results.rowCount() == 1; }, 5000))
            << results.rowCount() << " rows";
        results.setCurrentCell(0, 0);
        child<QDialogButtonBox>(form, "buttonBox").button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace tavitest
