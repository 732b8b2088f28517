/*
 * Gives a form one set of calls for a control, whether the control wraps a native window (kind
 * CK_WINDOW) or a Qt object. Each call tests the object's Qt type with qobject_cast in a fixed
 * order and acts on the first match, so a type listed earlier wins. Changes made by code are done
 * under a QSignalBlocker so they do not look like user input. Items keep caller data in DATAROLE,
 * and tree items carry their position in the order of adding in INDEXROLE and are found by
 * searching for it. A bound variable, of a type chosen by the kind, is copied into the control by
 * `showbound` and back by `writeback`.
 */
#include "platform/drelm/control.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <vector>

#include "core/text/values.h"
#include "platform/drelm/controltext.h"
#include "platform/drelm/form.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace {

// A path edit shows a path with the file system's separator and gives it back in the stored form,
// so that a user reads, types and pastes paths as everywhere else on the system.
bool ispathedit(const QObject* object)
{
    // A path edit is a line edit carrying a true dynamic property named "path".
    return qobject_cast<const QLineEdit*>(object) && object->property("path").toBool();
}

constexpr int DATAROLE = Qt::UserRole;
// Tree indexes count items across the whole tree, not within a parent, so they stay stable as
// children are added under any item.
constexpr int INDEXROLE = Qt::UserRole + 1; // a tree item's index in the order of adding

QString fromutf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

QTreeWidgetItem* treeitem(QTreeWidget* tree, int index)
{
    // A linear walk over every item at every depth. Returns null when no item has that index, for
    // example after `clearitems`.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, INDEXROLE).toInt() == index)
            return *it;
    return nullptr;
}

// What is typed in a spin box counts once the box is read, as OK pressed from the keyboard reads it
// before the box loses the focus: a number out of range is taken as the nearest in range, anything
// else as the value before, and the box shows what was taken.
int settled(QSpinBox& spin)
{
    bool number = false;
    const int typed = spin.locale().toInt(spin.cleanText(), &number);
    // `setValue` holds the number to the box's range: typing 150 into a box of 0–100 settles on
    // 100.
    if (number)
        spin.setValue(typed);
    else
        spin.interpretText();
    return spin.value();
}

int countof(QTreeWidget* tree)
{
    // Counts every item at every depth, which is also the next index `additem` gives a tree item.
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// A list view row's cells joined by tabs.
QString rowtext(QTableWidget* table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells.join('\t');
}

void setrowtext(QTableWidget* table, int row, const QString& text)
{
    const QStringList cells = text.split('\t');
    // Text with more cells than columns widens the table. Fewer cells leave the remaining columns'
    // text unchanged.
    if (cells.size() > table->columnCount())
        table->setColumnCount(static_cast<int>(cells.size()));
    for (int c = 0; c < cells.size(); ++c) {
        // Cells are created on demand. Splitting always yields at least one part, so cell 0 exists
        // after any call.
        if (!table->item(row, c))
            table->setItem(row, c, new QTableWidgetItem);
        table->item(row, c)->setText(cells[c]);
    }
}

} // namespace

CONTROL::CONTROL(FORM& owner, HWND window, const char* text)
    : form(&owner)
    , kind(CK_WINDOW)
    , id(GetDlgCtrlID(window))
    , templatetext(text ? text : "")
{
    // Each constructor creates its own guard object, and the destructor deletes it.
    guard = new QObject;
    subclass(window);
}

CONTROL::CONTROL(FORM* owner, QObject* object, CTRLKIND kind, int id, const char* name)
    : form(owner)
    , object(object)
    , kind(kind)
    , id(id)
    , name(name ? name : "")
{
    guard = new QObject;
}

CONTROL::~CONTROL()
{
    // The native window is destroyed only when this control owns it and it still exists.
    if (ownswindow && IsWindow(hwnd))
        DestroyWindow(hwnd);
    delete guard;
}

QWidget* CONTROL::getwidget() const
{
    return qobject_cast<QWidget*>(object);
}

LRESULT CONTROL::report(unsigned msg, unsigned wparam, long lparam)
{
    // Notifications go to the form when there is one, else to the native parent window. With
    // neither the result is 0.
    if (form)
        return form->notify(msg, wparam, lparam);
    HWND parent = GetParent(hwnd);
    return parent ? SendMessageA(parent, msg, wparam, lparam) : 0;
}

// The widgets the user sees of the control: a radio group's buttons, else its widget.
std::vector<QWidget*> CONTROL::widgets() const
{
    if (auto* group = qobject_cast<QButtonGroup*>(object)) {
        const QList<QAbstractButton*> buttons = group->buttons();
        // The group itself is not a widget, so enabling, showing and focus act on its buttons.
        return std::vector<QWidget*>(buttons.begin(), buttons.end());
    }
    if (QWidget* w = getwidget())
        return { w };
    return {};
}

void CONTROL::enable(int on)
{
    if (kind == CK_WINDOW)
        EnableWindow(hwnd, on ? TRUE : FALSE);
    for (QWidget* w : widgets())
        w->setEnabled(on);
}

int CONTROL::isenabled() const
{
    if (kind == CK_WINDOW)
        return IsWindowEnabled(hwnd);
    const std::vector<QWidget*> shown = widgets();
    // The first widget stands for the whole control, and a control with no widget reads as
    // disabled.
    return !shown.empty() && shown.front()->isEnabled();
}

void CONTROL::show(int on)
{
    if (kind == CK_WINDOW)
        ShowWindow(hwnd, on ? SW_SHOW : SW_HIDE);
    for (QWidget* w : widgets())
        w->setVisible(on);
}

int CONTROL::isvisible() const
{
    if (kind == CK_WINDOW)
        return IsWindowVisible(hwnd);
    const std::vector<QWidget*> shown = widgets();
    // Counts as visible when it would show once its window is shown, so the answer is right even
    // while the form is still hidden.
    return !shown.empty() && shown.front()->isVisibleTo(shown.front()->window());
}

void CONTROL::setfocus()
{
    if (kind == CK_WINDOW)
        SetFocus(hwnd);
    else if (auto* group = qobject_cast<QButtonGroup*>(object); group && group->checkedButton())
        group->checkedButton()->setFocus(Qt::OtherFocusReason);
    else if (QWidget* w = getwidget())
        w->setFocus(Qt::OtherFocusReason);
}

int CONTROL::hasfocus() const
{
    QWidget* w = getwidget();
    // A radio group reports no focus, because it is not a widget.
    return w && w->hasFocus();
}

void CONTROL::setreadonly(int on)
{
    if (auto* line = qobject_cast<QLineEdit*>(object))
        line->setReadOnly(on);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(object))
        text->setReadOnly(on);
    else if (auto* spin = qobject_cast<QSpinBox*>(object))
        spin->setReadOnly(on);
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->setEditable(!on);
}

void CONTROL::setredraw(int on)
{
    if (QWidget* w = getwidget())
        w->setUpdatesEnabled(on);
}

void CONTROL::settext(const char* text)
{
    QString t = fromutf8(text);
    // Backslashes are shown as slashes in a path edit. `text` converts them back.
    if (ispathedit(object))
        t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QSignalBlocker quiet(object);
    if (auto* line = qobject_cast<QLineEdit*>(object)) {
        line->setText(t);
        // The text set by code counts as unedited, so a later modified check reflects only what
        // the user typed.
        line->setModified(false);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) {
        edit->setPlainText(t);
        edit->document()->setModified(false);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(t);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(t);
    } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
        box->setTitle(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // With no entry of that text, the index is -1 and the combo box shows no selection.
        combo->setCurrentIndex(combo->findText(t));
    } else if (kind == CK_WINDOW) {
        SetWindowTextA(hwnd, text);
    }
}

std::string CONTROL::text() const
{
    QString t;
    if (auto* line = qobject_cast<QLineEdit*>(object))
        t = line->text();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(object))
        t = edit->toPlainText();
    else if (auto* label = qobject_cast<QLabel*>(object))
        t = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        t = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(object))
        t = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        t = combo->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(object))
        t = spin->text();
    else if (kind == CK_WINDOW) {
        // A native window's text is read into a fixed buffer, so longer text is cut to 1023
        // characters.
        char buffer[1024] = {};
        GetWindowTextA(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    // Path edits give back the stored form of the path through `towindowspath`.
    return ispathedit(object) ? towindowspath(t.toStdString()) : t.toStdString();
}

int CONTROL::gettext(char* buffer, int size) const
{
    return drelm::copyutf8(text(), buffer, size);
}

void CONTROL::selectall()
{
    if (auto* line = qobject_cast<QLineEdit*>(object))
        line->selectAll();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(object))
        edit->selectAll();
}

void CONTROL::settextcolour(COLORREF colour)
{
    QWidget* w = getwidget();
    if (!w)
        return;
    QPalette palette = w->palette();
    const QColor c(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    palette.setColor(QPalette::Text, c);
    w->setPalette(palette);
}

void CONTROL::check(int state)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        QSignalBlocker quiet(button);
        button->setChecked(state != 0);
    }
}

int CONTROL::ischecked() const
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button && button->isChecked();
}

void CONTROL::setvalue(long value)
{
    QSignalBlocker quiet(object);
    const int v = static_cast<int>(value);
    if (auto* group = qobject_cast<QButtonGroup*>(object)) {
        const QList<QAbstractButton*> buttons = group->buttons();
        if (v >= 0 && v < buttons.size()) {
            // An index outside the buttons unchecks them all. Exclusivity is lifted for that
            // moment because an exclusive group refuses to uncheck its last button.
            buttons[v]->setChecked(true);
        } else if (QAbstractButton* on = group->checkedButton()) {
            group->setExclusive(false); // an exclusive group keeps one button checked
            on->setChecked(false);
            group->setExclusive(true);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // An index past the end clears the selection.
        combo->setCurrentIndex(v < combo->count() ? v : -1);
    } else if (auto* list = qobject_cast<QListWidget*>(object)) {
        list->setCurrentRow(v < list->count() ? v : -1);
    } else if (auto* table = qobject_cast<QTableWidget*>(object)) {
        table->clearSelection();
        table->setCurrentCell(v < table->rowCount() ? v : -1, 0);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        // Trees are addressed by the index given at adding, not by their display row.
        tree->setCurrentItem(treeitem(tree, v));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        tabs->setCurrentIndex(v);
    } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
        spin->setValue(v);
    } else if (auto* slider = qobject_cast<QSlider*>(object)) {
        slider->setValue(v);
    } else if (kind == CK_KEYEDIT || kind == CK_COLOURBUTTON) {
        drelm::setvaluetext(*this, value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setChecked(v != 0);
    }
}

long CONTROL::getvalue() const
{
    if (auto* group = qobject_cast<QButtonGroup*>(object))
        return group->checkedButton() ? group->buttons().indexOf(group->checkedButton()) : -1;
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(object))
        return list->currentRow();
    if (auto* table = qobject_cast<QTableWidget*>(object))
        return table->currentRow();
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        return tree->currentItem() ? tree->currentItem()->data(0, INDEXROLE).toInt() : -1;
    if (auto* tabs = qobject_cast<QTabWidget*>(object))
        return tabs->currentIndex();
    if (auto* spin = qobject_cast<QSpinBox*>(object))
        return settled(*spin);
    if (auto* slider = qobject_cast<QSlider*>(object))
        return slider->value();
    if (kind == CK_KEYEDIT || kind == CK_COLOURBUTTON)
        return object ? object->property(drelm::VALUEPROPERTY).toLongLong() : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked();
    return 0;
}

void CONTROL::setrange(long low, long high)
{
    QSignalBlocker quiet(object);
    if (auto* spin = qobject_cast<QSpinBox*>(object))
        spin->setRange(static_cast<int>(low), static_cast<int>(high));
    else if (auto* slider = qobject_cast<QSlider*>(object))
        slider->setRange(static_cast<int>(low), static_cast<int>(high));
}

void CONTROL::enablechoice(int index, int on)
{
    if (auto* group = qobject_cast<QButtonGroup*>(object)) {
        const QList<QAbstractButton*> buttons = group->buttons();
        if (index >= 0 && index < buttons.size())
            buttons[index]->setEnabled(on);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // A greyed entry stays listed but cannot be chosen.
        if (auto* items = qobject_cast<QStandardItemModel*>(combo->model()); items && items->item(index))
            items->item(index)->setEnabled(on);
    }
}

long CONTROL::choicemask() const
{
    long mask = 0;
    if (auto* group = qobject_cast<QButtonGroup*>(object)) {
        const QList<QAbstractButton*> buttons = group->buttons();
        // Bit i is set for each enabled button among the first 32. For example, buttons 0 and 2
        // enabled gives 5.
        for (int i = 0; i < buttons.size() && i < 32; ++i)
            if (buttons[i]->isEnabled())
                mask |= 1L << i;
    }
    return mask;
}

void CONTROL::setreal(double value)
{
    // Only value edits take a number, and it is formatted by the control's own value rules.
    if (kind == CK_VALUEEDIT)
        settext(drelm::formatvalue(*this, value).c_str());
}

double CONTROL::getreal(int* valid) const
{
    double value = 0;
    // Text that does not read as a number gives 0 and reports invalid, so the caller can keep its
    // previous value.
    const bool ok = kind == CK_VALUEEDIT && drelm::readvalue(text(), value);
    if (valid)
        *valid = ok;
    return ok ? value : 0;
}

int CONTROL::additem(const char* text, intptr_t data, int parent)
{
    const QString t = fromutf8(text);
    QSignalBlocker quiet(object);
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // Each add returns the new item's index, and the caller's data goes with the item.
        combo->addItem(t, QVariant::fromValue<qlonglong>(data));
        return combo->count() - 1;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        auto* item = new QListWidgetItem(t, list);
        item->setData(DATAROLE, QVariant::fromValue<qlonglong>(data));
        return list->count() - 1;
    }
    if (auto* table = qobject_cast<QTableWidget*>(object)) {
        const int row = table->rowCount();
        table->insertRow(row);
        // Table text is split at tabs into cells, and the data goes on cell 0.
        setrowtext(table, row, t);
        table->item(row, 0)->setData(DATAROLE, QVariant::fromValue<qlonglong>(data));
        return row;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        // A parent index that finds no item adds the new item at the top level. For example, with
        // three items, adding a child of item 1 gives index 3.
        QTreeWidgetItem* under = parent >= 0 ? treeitem(tree, parent) : nullptr;
        auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(tree);
        const int index = countof(tree) - 1;
        item->setText(0, t);
        item->setData(0, DATAROLE, QVariant::fromValue<qlonglong>(data));
        item->setData(0, INDEXROLE, index);
        return index;
    }
    // Controls without items return -1.
    return -1;
}

void CONTROL::clearitems()
{
    QSignalBlocker quiet(object);
    if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(object))
        list->clear();
    else if (auto* table = qobject_cast<QTableWidget*>(object))
        table->setRowCount(0);
    else if (auto* tree = qobject_cast<QTreeWidget*>(object))
        tree->clear();
}

int CONTROL::numitems() const
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(object))
        return list->count();
    if (auto* table = qobject_cast<QTableWidget*>(object))
        return table->rowCount();
    // A tree counts items at every depth, matching its indexes.
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        return countof(tree);
    return 0;
}

int CONTROL::getitemtext(int index, char* buffer, int size) const
{
    QString t;
    // An index out of range copies empty text rather than failing.
    if (index < 0 || index >= numitems())
        t.clear();
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        t = combo->itemText(index);
    else if (auto* list = qobject_cast<QListWidget*>(object))
        t = list->item(index)->text();
    else if (auto* table = qobject_cast<QTableWidget*>(object))
        t = rowtext(table, index);
    else if (auto* tree = qobject_cast<QTreeWidget*>(object))
        t = treeitem(tree, index)->text(0);
    return drelm::copyutf8(t.toStdString(), buffer, size);
}

void CONTROL::setitemtext(int index, const char* text)
{
    if (index < 0 || index >= numitems())
        return;
    const QString t = fromutf8(text);
    if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->setItemText(index, t);
    else if (auto* list = qobject_cast<QListWidget*>(object))
        list->item(index)->setText(t);
    else if (auto* table = qobject_cast<QTableWidget*>(object))
        setrowtext(table, index, t);
    else if (auto* tree = qobject_cast<QTreeWidget*>(object))
        treeitem(tree, index)->setText(0, t);
}

intptr_t CONTROL::getitemdata(int index) const
{
    // An index out of range gives 0, the same as an item whose data is 0.
    if (index < 0 || index >= numitems())
        return 0;
    QVariant data;
    if (auto* combo = qobject_cast<QComboBox*>(object))
        data = combo->itemData(index);
    else if (auto* list = qobject_cast<QListWidget*>(object))
        data = list->item(index)->data(DATAROLE);
    else if (auto* table = qobject_cast<QTableWidget*>(object))
        data = table->item(index, 0)->data(DATAROLE);
    else if (auto* tree = qobject_cast<QTreeWidget*>(object))
        data = treeitem(tree, index)->data(0, DATAROLE);
    return static_cast<intptr_t>(data.toLongLong());
}

void CONTROL::setitemdata(int index, intptr_t data)
{
    if (index < 0 || index >= numitems())
        return;
    const QVariant v = QVariant::fromValue<qlonglong>(data);
    if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->setItemData(index, v);
    else if (auto* list = qobject_cast<QListWidget*>(object))
        list->item(index)->setData(DATAROLE, v);
    else if (auto* table = qobject_cast<QTableWidget*>(object))
        table->item(index, 0)->setData(DATAROLE, v);
    else if (auto* tree = qobject_cast<QTreeWidget*>(object))
        treeitem(tree, index)->setData(0, DATAROLE, v);
}

void CONTROL::redrawitem(int index)
{
    // Only a list widget repaints just that row's rectangle. Other controls and missing rows are
    // ignored.
    if (auto* list = qobject_cast<QListWidget*>(object); list && list->item(index))
        list->viewport()->update(list->visualItemRect(list->item(index)));
}

void CONTROL::settabstop(int pixels)
{
    // A zero or negative stop is stored as 0, and the widget is repainted so the new stop is
    // drawn.
    tabstop = pixels > 0 ? pixels : 0;
    if (QWidget* w = getwidget())
        w->update();
}

void CONTROL::closedropdown()
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->hidePopup();
}

void CONTROL::expanditem(int index, int on)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        if (QTreeWidgetItem* item = treeitem(tree, index))
            item->setExpanded(on != 0);
}

int CONTROL::isexpanded(int index) const
{
    auto* tree = qobject_cast<QTreeWidget*>(object);
    QTreeWidgetItem* item = tree ? treeitem(tree, index) : nullptr;
    return item && item->isExpanded();
}

void CONTROL::ensurevisible(int index)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        if (QTreeWidgetItem* item = treeitem(tree, index))
            tree->scrollToItem(item);
}

int CONTROL::getitemheight() const
{
    auto* tree = qobject_cast<QTreeWidget*>(object);
    // The height of the first row's size hint, or 0 for an empty tree or a control that is not a
    // tree.
    return tree && tree->topLevelItemCount() ? tree->sizeHintForRow(0) : 0;
}

void CONTROL::setitemimage(int index, HBITMAP strip, int image, int selectedimage, COLORREF mask)
{
    auto* tree = qobject_cast<QTreeWidget*>(object);
    QTreeWidgetItem* item = tree ? treeitem(tree, index) : nullptr;
    auto* list = qobject_cast<QListWidget*>(object);
    QListWidgetItem* row = list ? list->item(index) : nullptr;
    if ((!item && !row) || !strip)
        return;
    QImage cells = winqt::toimage(strip).convertToFormat(QImage::Format_ARGB32);
    // Pixels of the mask colour become fully transparent. The alpha is ignored in the comparison,
    // so the comparison is on colour alone.
    const QRgb clear = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x)
            if ((cells.pixel(x, y) & 0xFFFFFF) == clear)
                cells.setPixel(x, y, 0);
    // The strip is a row of square cells as wide as the strip is tall. For a 16-pixel strip, image
    // 2 is the cell at x 32–47.
    const int cell = cells.height();
    QIcon icon(QPixmap::fromImage(cells.copy(image * cell, 0, cell, cell)));
    // The second cell is used when the item is selected.
    icon.addPixmap(QPixmap::fromImage(cells.copy(selectedimage * cell, 0, cell, cell)), QIcon::Selected);
    if (item)
        item->setIcon(0, icon);
    else
        row->setIcon(icon);
}

int CONTROL::getheight() const
{
    const QWidget* w = getwidget();
    return w ? w->height() : 0;
}

void CONTROL::setheight(int pixels)
{
    if (QWidget* w = getwidget())
        w->setFixedHeight(pixels);
}

void CONTROL::seticon(HICON icon)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setPixmap(icon ? QPixmap::fromImage(winqt::toimage(icon)) : QPixmap());
}

void CONTROL::showbound()
{
    // The bound pointer's type follows the kind: text for edits and statics, double for value
    // edits, COLORREF for colour buttons, and int for the rest.
    if (!bound)
        return;
    switch (kind) {
    case CK_EDIT:
    case CK_STATIC:
        settext(static_cast<const char*>(bound));
        break;
    case CK_VALUEEDIT:
        setreal(*static_cast<double*>(bound));
        break;
    case CK_CHECKBOX:
        check(*static_cast<int*>(bound));
        break;
    case CK_COLOURBUTTON:
        setvalue(static_cast<long>(*static_cast<COLORREF*>(bound)));
        break;
    case CK_RADIOGROUP:
    case CK_KEYEDIT:
    case CK_SPINEDIT:
    case CK_COMBOBOX:
    case CK_LISTBOX:
    case CK_LISTVIEW:
    case CK_TREEVIEW:
    case CK_SLIDER:
    case CK_TABS:
        setvalue(*static_cast<int*>(bound));
        break;
    default:
        break;
    }
}

void CONTROL::writeback()
{
    // A native window is updated before the bound check, so it happens even with nothing bound.
    if (kind == CK_WINDOW)
        update(0);
    if (!bound)
        return;
    switch (kind) {
    case CK_EDIT:
        // At most `boundsize` bytes are copied into the bound text.
        drelm::copyutf8(text(), static_cast<char*>(bound), boundsize);
        break;
    case CK_VALUEEDIT: {
        int valid = 0;
        const double value = getreal(&valid);
        // Text that does not read as a number leaves the bound value unchanged.
        if (valid)
            *static_cast<double*>(bound) = value;
        break;
    }
    case CK_CHECKBOX:
        *static_cast<int*>(bound) = ischecked();
        break;
    case CK_COLOURBUTTON:
        *static_cast<COLORREF*>(bound) = static_cast<COLORREF>(getvalue());
        break;
    case CK_RADIOGROUP:
    case CK_KEYEDIT:
    case CK_SPINEDIT:
    case CK_COMBOBOX:
    case CK_LISTBOX:
    case CK_LISTVIEW:
    case CK_TREEVIEW:
    case CK_SLIDER:
    case CK_TABS:
        *static_cast<int*>(bound) = static_cast<int>(getvalue());
        break;
    default:
        break;
    }
}
