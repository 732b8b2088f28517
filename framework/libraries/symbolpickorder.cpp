/*
 * Lets the user reorder an array of C strings in a modal Qt dialog and writes the chosen order
 * back into it. Each row keeps its starting index in Qt::UserRole, so dragging and the Move Up and
 * Move Down buttons, which both go through moveitem, only shuffle rows. On OK the indices are read
 * from top to bottom to pick which pointers to copy back. Cancel leaves the array as it was.
 */
#include "framework/libraries/symbolpickorder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Moves the current row by step, -1 for up and +1 for down. Nothing happens with no current row or
// when the target falls outside 0..count-1, so Move Up on row 0 does nothing. The selection
// follows the moved row.
void moveitem(QListWidget* list, int step)
{
    const int row = list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= list->count())
        return;
    list->insertItem(to, list->takeItem(row));
    list->setCurrentRow(to);
}

} // namespace

int ordernames(QWidget* parent, const QString& title, char** names, int count)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* list = new QListWidget;
    list->setDragDropMode(QAbstractItemView::InternalMove);
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(names[i]), list);
        // The starting index goes with the row through every move. It is the only link from the
        // final order back to names.
        item->setData(Qt::UserRole, i);
    }
    list->setCurrentRow(0);
    auto* up = new QPushButton(QCoreApplication::translate("NonIndexedPickForms", "Move &Up"));
    auto* down = new QPushButton(QCoreApplication::translate("NonIndexedPickForms", "Move &Down"));
    QObject::connect(up, &QPushButton::clicked, list, [list] { moveitem(list, -1); });
    QObject::connect(down, &QPushButton::clicked, list, [list] { moveitem(list, 1); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    list->setObjectName(QStringLiteral("orderList"));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The pointers are gathered first because copying straight into names would overwrite entries
    // not yet read. For the order 2,0,1, writing names[0]=names[2] first would lose the old
    // names[0].
    std::vector<char*> ordered;
    for (int i = 0; i < list->count(); ++i)
        ordered.push_back(names[list->item(i)->data(Qt::UserRole).toInt()]);
    std::copy(ordered.begin(), ordered.end(), names);
    return 1;
}
