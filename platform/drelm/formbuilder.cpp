/*
 * Turns a loaded Qt layout into a FORM's controls. build translates the root, may take the window
 * title from the next caller argument, and then walk and visit go through the widget tree in child
 * order. Each recognised widget becomes a CONTROL through add, takes a caller argument through
 * bind when marked, and has its signals routed to the form's callback through link. Tab pages
 * naming a form load a nested layout that a new FORMBUILDER builds into a page form one level
 * deeper. Widgets with a control type become native windows made by the form factory that follow
 * their placeholder. Every builder shares the outermost form, top, for automatic ids, caller
 * arguments and the window handle, and the first error stops the walk and is what build returns.
 */
#include "platform/drelm/formbuilder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "core/windows/stringtable.h"
#include "platform/drelm/controlevents.h"
#include "platform/drelm/controltext.h"
#include "platform/drelm/form.h"
#include "platform/drelm/formfactory.h"
#include "platform/drelm/formregistry.h"
#include "platform/drelm/formtemplate.h"
#include "platform/drelm/textfont.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace {

// page refuses to load a page form once the builder's depth has reached this value and sets an
// error instead; each nested build runs at its parent's depth plus one.
constexpr int MAXPAGEDEPTH = 4;

// A name the layout's author gave: Designer's defaults ("pushButton_2") start in lower case.
bool isgivenname(const QString& name)
{
    // Only the first character counts: "OkButton", "Ok_2" and "_x" are given names, while
    // "pushButton_2" and an empty name are not.
    return !name.isEmpty() && !name.at(0).isLower();
}

// Used only to decide whether a control with neither a given name nor an id deserves a debug
// message; static text, pictures, group boxes and tabs are dropped silently.
bool isinteractive(CTRLKIND kind)
{
    return kind != CK_STATIC && kind != CK_PICTURE && kind != CK_GROUPBOX && kind != CK_TABS;
}

// The kind of a widget of a layout; false for containers and the toolkit's inner widgets.
bool kindof(QWidget* widget, CTRLKIND& kind)
{
    // className is the most derived class, so a subclass of any of these widgets matches none of
    // them and is walked as a container.
    const QString classname = QString::fromLatin1(widget->metaObject()->className());
    if (classname == QLatin1String("QPushButton")) {
        // A "menu" property wins over "colourpicker"; only whether the property exists matters,
        // not whether its list is empty.
        kind = widget->property("menu").isValid()       ? CK_MENUBUTTON
            : widget->property("colourpicker").toBool() ? CK_COLOURBUTTON
                                                        : CK_BUTTON;
    } else if (classname == QLatin1String("QCheckBox") || classname == QLatin1String("QRadioButton")) {
        kind = CK_CHECKBOX; // a radio button of a group is the group's (visit)
    } else if (classname == QLatin1String("QLineEdit")) {
        // A value-kind property wins over "keyedit"; a line edit with neither is a plain edit.
        kind = widget->property(drelm::VALUEKINDPROPERTY).isValid() ? CK_VALUEEDIT
            : widget->property("keyedit").toBool()                  ? CK_KEYEDIT
                                                                    : CK_EDIT;
    } else if (classname == QLatin1String("QPlainTextEdit")) {
        kind = CK_EDIT;
    } else if (classname == QLatin1String("QSpinBox")) {
        kind = CK_SPINEDIT;
    } else if (classname == QLatin1String("QComboBox")) {
        kind = CK_COMBOBOX;
    } else if (classname == QLatin1String("QListWidget")) {
        kind = CK_LISTBOX;
    } else if (classname == QLatin1String("QTableWidget")) {
        kind = CK_LISTVIEW;
    } else if (classname == QLatin1String("QTreeWidget")) {
        kind = CK_TREEVIEW;
    } else if (classname == QLatin1String("QSlider")) {
        kind = CK_SLIDER;
    } else if (classname == QLatin1String("QTabWidget")) {
        kind = CK_TABS;
    } else if (classname == QLatin1String("QLabel")) {
        // Any "image" property, even an empty one, makes the label a picture.
        kind = widget->property("image").isValid() ? CK_PICTURE : CK_STATIC;
    } else if (classname == QLatin1String("QGroupBox")) {
        kind = CK_GROUPBOX;
    } else {
        return false;
    }
    return true;
}

// The form of a top-level window: the outermost form of a page.
FORM& outermost(FORM& form)
{
    // Follows the parent-form chain until a form has no parent; a form without a parent is its own
    // outermost form.
    FORM* f = &form;
    while (f->getparentform())
        f = f->getparentform();
    return *f;
}

// Keeps a window control over its placeholder: position, size and visibility.
class PlaceholderTracker : public QObject {
public:
    // Registers as the placeholder's event filter and places the window at once, so it is right
    // before the first move or resize. Deleted along with its owner.
    PlaceholderTracker(QWidget* placeholder, QWidget* root, HWND window, QObject* owner)
        : QObject(owner)
        , placeholder(placeholder)
        , root(root)
        , window(window)
    {
        placeholder->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
        // Never consumes the event, so the placeholder still moves, resizes and shows as usual.
        return false;
    }

private:
    void follow()
    {
        // The placeholder's top-left corner in root coordinates is used as the window's position.
        const QPoint at = placeholder->mapTo(root, QPoint(0, 0));
        SetWindowPos(window, nullptr, at.x(), at.y(), placeholder->width(), placeholder->height(),
            SWP_NOZORDER | SWP_NOACTIVATE);
        // isVisibleTo(root) is also false when an ancestor is hidden, such as an unselected tab
        // page; SW_SHOWNA shows without taking activation.
        ShowWindow(window, placeholder->isVisibleTo(root) ? SW_SHOWNA : SW_HIDE);
    }

    QWidget* placeholder;
    QWidget* root;
    HWND window;
};

// Return and Escape that reach the form: an edit's callback may take them, else they press the
// default (or OK) button and Cancel.
class DialogKeys : public QObject {
public:
    // Installed only on the top form's root by build, and owned by the form's guard object.
    DialogKeys(FORM& form, QObject* owner)
        : QObject(owner)
        , form(form)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape)
            return false;
        // Null when focus is not on a control of this form; then the key goes straight to the
        // button handling below.
        CONTROL* focused = form.ctrlofwidget(QApplication::focusWidget());
        if (focused && (focused->getkind() == CK_EDIT || focused->getkind() == CK_VALUEEDIT)) {
            // 13 and 27 are the character codes of Return and Escape, which the edit's callback
            // sees in the high word.
            const unsigned code = enter ? 13 : 27;
            // Only a DLG_HANDLED reply consumes the key; any other reply falls through to the
            // buttons.
            if (focused->report(DLGM_KEY, MAKEWPARAM(focused->getid(), code), 0) == DLG_HANDLED)
                return true;
        }
        // Escape is consumed only when pressbutton returns nonzero; otherwise it goes on to the
        // root as usual.
        if (!enter)
            return form.pressbutton(IDCANCEL) != 0;
        // The first push button that is default, enabled and visible within the root is clicked;
        // if none is found, Return presses IDOK.
        for (auto* button : form.getroot()->findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled() && button->isVisibleTo(form.getroot())) {
                button->click();
                return true;
            }
        return form.pressbutton(IDOK) != 0;
    }

private:
    FORM& form;
};

} // namespace

// top is resolved once here, so a page builder draws ids and arguments from the same outermost
// form as its parent.
FORMBUILDER::FORMBUILDER(FORM& form, HINSTANCE module, int depth)
    : form(form)
    , top(outermost(form))
    , module(module)
    , depth(depth)
{
}

// Translation runs before the title substitution, so a "%s" in the translated title is the one
// replaced. Only the top form with a "bind" root takes an argument for the title, and it does so
// before any control binds, which makes the title the first argument. For example, "Edit %s" with
// "notes.txt" becomes "Edit notes.txt"; a title without "%s" is replaced wholly, and a null
// argument gives an empty string.
std::string FORMBUILDER::build()
{
    QWidget* root = form.root;
    translate(root);
    if (&form == &top && root->property("bind").toBool()) {
        const char* title = static_cast<const char*>(form.nextarg());
        QString shown = root->windowTitle();
        const QString given = QString::fromUtf8(title ? title : "");
        shown = shown.contains(QLatin1String("%s")) ? shown.replace(QLatin1String("%s"), given) : given;
        root->setWindowTitle(shown);
    }
    walk(root);
    // Only the top form gets the key filter; page forms rely on it, and deleting guard removes the
    // filter with it.
    if (&form == &top) {
        form.guard = new QObject;
        root->installEventFilter(new DialogKeys(form, form.guard));
    }
    return error;
}

// Visits direct children in the toolkit's child order and skips children that are not widgets,
// such as layouts and button groups. It returns as soon as any error has been set.
void FORMBUILDER::walk(QWidget* parent)
{
    for (QObject* child : parent->children()) {
        if (!error.empty())
            return;
        if (auto* widget = qobject_cast<QWidget*>(child))
            visit(widget);
    }
}

void FORMBUILDER::visit(QWidget* widget)
{
    translate(widget);
    // A widget with "controltype" is replaced by a factory-made window, and its children are not
    // walked.
    const QVariant type = widget->property("controltype");
    if (type.isValid()) {
        placeholder(widget, type.toInt());
        return;
    }
    CTRLKIND kind;
    if (!kindof(widget, kind)) {
        walk(widget); // a container, or the toolkit's inner widgets
        return;
    }
    QObject* object = widget;
    QString name = widget->objectName();
    // A radio button in a QButtonGroup stands for its whole group: only the group's first button
    // creates the CK_RADIOGROUP control, and its name comes from the group. The later buttons
    // return here.
    if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && radio->group()) {
        QButtonGroup* group = radio->group();
        if (group->buttons().first() != radio)
            return; // the group is the control of its first button
        object = group;
        name = group->objectName();
        kind = CK_RADIOGROUP;
    }
    // A control needs a given name or an "id" property on the widget; an ignored group box is
    // still walked below.
    if (!isgivenname(name) && !widget->property("id").isValid()) {
        if (isinteractive(kind))
            qDebug("form '%s': control '%s' has no id or control name; ignored", form.getname(),
                qPrintable(name));
    } else if (CONTROL* control = add(object, kind, name)) {
        bind(*control);
        link(*control);
    }
    // Its children are walked after the box has been added, so they follow it in form.controls.
    if (kind == CK_GROUPBOX)
        walk(widget);
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        // In the order of the tabs: the toolkit's children may stand in another.
        for (int i = 0; i < tabs->count() && error.empty(); ++i) {
            QWidget* tab = tabs->widget(i);
            if (const QVariant pageform = tab->property("form"); pageform.isValid())
                page(tab, pageform.toString());
            else
                walk(tab);
        }
    }
}

// For a radio group, the first button stands in as the widget when reading the id and the image.
// An id on the group wins over one on the button. Without either, the id comes from the top form's
// counter, so page forms continue the same sequence.
CONTROL* FORMBUILDER::add(QObject* object, CTRLKIND kind, const QString& name)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        widget = static_cast<QButtonGroup*>(object)->buttons().first();
    const QVariant given = object->property("id").isValid() ? object->property("id") : widget->property("id");
    const int id = given.isValid() ? given.toInt() : top.autoid++;
    auto control = std::unique_ptr<CONTROL>(new CONTROL(&form, object, kind, id, name.toUtf8().constData()));
    if (kind == CK_PICTURE) {
        const QByteArray image = widget->property("image").toString().toUtf8();
        // The resource is named by the "image" property; if loading fails, the picture simply gets
        // no icon.
        if (HANDLE icon = LoadImageA(module, image.constData(), IMAGE_ICON, 0, 0, 0)) {
            control->seticon(static_cast<HICON>(icon));
            DestroyIcon(static_cast<HICON>(icon));
        }
    }
    // Key edits and colour buttons start with value 0 shown as text.
    if (kind == CK_KEYEDIT || kind == CK_COLOURBUTTON)
        drelm::setvaluetext(*control, 0);
    form.controls.push_back(std::move(control));
    // form.controls owns the control; the returned pointer stays valid for as long as the form
    // keeps it.
    return form.controls.back().get();
}

// A control is bound when its widget (or a group's first button) or its own object carries "bind".
// Arguments are taken in visit order, after the title, so they must be passed in the layout's
// order.
void FORMBUILDER::bind(CONTROL& control)
{
    QObject* object = control.object;
    QWidget* widget = control.getwidget();
    const bool bound
        = (widget ? widget : static_cast<QButtonGroup*>(object)->buttons().first())->property("bind").toBool()
        || object->property("bind").toBool();
    if (!bound)
        return;
    control.bound = top.nextarg();
    if (auto* line = qobject_cast<QLineEdit*>(object))
        control.boundsize = line->maxLength() + 1;
    else if (widget)
        control.boundsize = widget->property("maxLength").toInt() + 1;
    control.showbound();
}

// Static text, pictures and group boxes fall to the default case and get no signals.
void FORMBUILDER::link(CONTROL& control)
{
    switch (control.kind) {
    case CK_BUTTON:
    case CK_MENUBUTTON:
    case CK_COLOURBUTTON:
    case CK_CHECKBOX:
    case CK_RADIOGROUP:
        linkbutton(control);
        break;
    case CK_EDIT:
    case CK_VALUEEDIT:
    case CK_KEYEDIT:
    case CK_SPINEDIT:
    case CK_SLIDER:
        linkedit(control);
        break;
    case CK_COMBOBOX:
    case CK_LISTBOX:
    case CK_LISTVIEW:
    case CK_TREEVIEW:
    case CK_TABS:
        linklist(control);
        break;
    default:
        break;
    }
}

// Every connection uses the control's guard as its context, so it is dropped once the guard is
// destroyed. outer is the top form, which owns the dialog's end.
void FORMBUILDER::linkbutton(CONTROL& control)
{
    CONTROL* c = &control;
    FORM* outer = &top;
    if (auto* group = qobject_cast<QButtonGroup*>(control.object)) {
        // Reports the clicked button's position within the group, for example 2 for the third
        // button.
        QObject::connect(group, &QButtonGroup::buttonClicked, c->guard, [c, group](QAbstractButton* button) {
            c->report(DLGM_COMMAND, c->getid(), group->buttons().indexOf(button));
        });
        return;
    }
    auto* button = static_cast<QAbstractButton*>(control.object);
    if (control.kind == CK_CHECKBOX) {
        QObject::connect(button, &QAbstractButton::clicked, c->guard,
            [c](bool checked) { c->report(DLGM_COMMAND, c->getid(), checked ? 1 : 0); });
        return;
    }
    // The current value is read as an RGB colour and offered as the dialog's start. Cancelling
    // yields an invalid colour and changes nothing; a choice is stored and then reported with
    // DLGM_UPDATE.
    if (control.kind == CK_COLOURBUTTON) {
        QObject::connect(button, &QAbstractButton::clicked, c->guard, [c, button] {
            const long now = c->getvalue();
            const QColor chosen = QColorDialog::getColor(
                QColor(GetRValue(now), GetGValue(now), GetBValue(now)), button->window());
            if (!chosen.isValid())
                return;
            const long colour = RGB(chosen.red(), chosen.green(), chosen.blue());
            c->setvalue(colour);
            c->report(DLGM_UPDATE, c->getid(), colour);
        });
        return;
    }
    if (control.kind == CK_MENUBUTTON) {
        // Each entry is "id:text", for example "12:Copy" for id 12, or "-" for a separator.
        // Entries with no colon or a leading colon are skipped, and a non-numeric id becomes 0.
        const QStringList items = button->property("menu").toStringList();
        QObject::connect(button, &QAbstractButton::clicked, c->guard, [c, button, items, outer] {
            HMENU menu = CreatePopupMenu();
            for (const QString& item : items) {
                const qsizetype colon = item.indexOf(':');
                if (item == QLatin1String("-"))
                    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
                else if (colon > 0)
                    AppendMenuA(
                        menu, MF_STRING, item.left(colon).toUInt(), item.mid(colon + 1).toUtf8().constData());
            }
            // The callback sees the menu handle before it is shown. TPM_RETURNCMD makes
            // TrackPopupMenu return the chosen id, or 0 when cancelled, which reports nothing.
            c->report(DLGM_POPUPMENU, c->getid(), reinterpret_cast<long>(menu));
            const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
            const UINT chosen = static_cast<UINT>(
                TrackPopupMenu(menu, TPM_RETURNCMD, at.x(), at.y(), 0, outer->gethwnd(), nullptr));
            DestroyMenu(menu);
            if (chosen)
                c->report(DLGM_MENUCOMMAND, c->getid(), static_cast<long>(chosen));
        });
        return;
    }
    // IDOK ends the top form only if it validates, and IDCANCEL or a button marked "endsform" ends
    // it with the button's id. Neither of these reaches the callback as a command.
    const bool ends = button->property("endsform").toBool();
    QObject::connect(button, &QAbstractButton::clicked, c->guard, [c, outer, ends] {
        const int id = c->getid();
        if (id == IDOK) {
            if (outer->validate())
                outer->end(IDOK);
        } else if (id == IDCANCEL || ends) {
            outer->end(id);
        } else {
            c->report(DLGM_COMMAND, id, 0);
        }
    });
}

void FORMBUILDER::linkedit(CONTROL& control)
{
    CONTROL* c = &control;
    // Spin boxes and sliders report on every value change, including changes made by code.
    if (auto* spin = qobject_cast<QSpinBox*>(control.object)) {
        QObject::connect(spin, &QSpinBox::valueChanged, c->guard,
            [c](int value) { c->report(DLGM_UPDATE, c->getid(), value); });
    } else if (auto* slider = qobject_cast<QSlider*>(control.object)) {
        QObject::connect(slider, &QSlider::valueChanged, c->guard,
            [c](int value) { c->report(DLGM_UPDATE, c->getid(), value); });
    } else if (control.kind == CK_KEYEDIT) {
        drelm::capturekeys(control, c->guard);
    } else if (auto* line = qobject_cast<QLineEdit*>(control.object)) {
        // editingFinished fires on Return or on focus loss. The modified flag limits reports to
        // real edits, and clearing it stops a second report when nothing changed in between.
        QObject::connect(line, &QLineEdit::editingFinished, c->guard, [c, line] {
            if (!line->isModified())
                return;
            line->setModified(false);
            c->report(DLGM_UPDATE, c->getid(), 0);
        });
        if (control.kind == CK_VALUEEDIT)
            drelm::watchvalueedit(control, c->guard);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control.object)) {
        // A multi-line text edit is also CK_EDIT; its text font is applied here.
        drelm::watchtextedit(control, c->guard);
        dlg_applytextfont(*text);
    }
}

void FORMBUILDER::linklist(CONTROL& control)
{
    CONTROL* c = &control;
    auto report = [c](unsigned msg, int index) { c->report(msg, c->getid(), index); };
    if (auto* combo = qobject_cast<QComboBox*>(control.object)) {
        // activated fires only for a choice made by the user, not for changes made by code.
        QObject::connect(combo, &QComboBox::activated, c->guard, [report](int i) { report(DLGM_UPDATE, i); });
    } else if (auto* list = qobject_cast<QListWidget*>(control.object)) {
        QObject::connect(
            list, &QListWidget::currentRowChanged, c->guard, [report](int row) { report(DLGM_UPDATE, row); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, c->guard,
            [report, list](QListWidgetItem* item) { report(DLGM_DBLCLK, list->row(item)); });
        list->setItemDelegate(
            new drelm::ListDelegate(control, list->property("ownerdraw").toBool(), c->guard));
    } else if (auto* table = qobject_cast<QTableWidget*>(control.object)) {
        // Reports only when the row changes; moving between columns of one row reports nothing.
        QObject::connect(
            table, &QTableWidget::currentCellChanged, c->guard, [report](int row, int, int previous, int) {
                if (row != previous)
                    report(DLGM_UPDATE, row);
            });
        QObject::connect(table, &QTableWidget::cellDoubleClicked, c->guard,
            [report](int row, int) { report(DLGM_DBLCLK, row); });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(control.object)) {
        QObject::connect(tree, &QTreeWidget::currentItemChanged, c->guard,
            [c, report](QTreeWidgetItem*, QTreeWidgetItem*) {
                // Reports the control's value rather than anything taken from the item itself.
                report(DLGM_UPDATE, static_cast<int>(c->getvalue()));
            });
        QObject::connect(
            tree, &QTreeWidget::itemDoubleClicked, c->guard, [report](QTreeWidgetItem* item, int) {
                // A double click reports the number stored under UserRole + 1 in the item's first
                // column.
                report(DLGM_DBLCLK, item->data(0, Qt::UserRole + 1).toInt());
            });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control.object)) {
        QObject::connect(
            tabs, &QTabWidget::currentChanged, c->guard, [report](int i) { report(DLGM_PAGE, i); });
    }
}

// Loads the named layout as a page form inside tab. The page form is given the top form's owner, a
// callback from the factory, and this form as its parent. It is stored in form.pages before its
// own build, so it stays owned even when that build fails, and the failure is passed on through
// error.
void FORMBUILDER::page(QWidget* tab, const QString& pagename)
{
    const QByteArray name = pagename.toUtf8();
    if (depth >= MAXPAGEDEPTH) {
        error = "page forms nest deeper than " + std::to_string(MAXPAGEDEPTH) + " levels at '"
            + name.toStdString() + "'";
        return;
    }
    HINSTANCE pagemodule = nullptr;
    // On failure loadlayout leaves a null root, and this function returns with error as loadlayout
    // left it.
    QWidget* pageroot = drelm::loadlayout(name.constData(), pagemodule, error);
    if (!pageroot)
        return;
    IFORMFACTORY* factory = getformfactory();
    auto pageform = std::make_unique<FORM>(
        top.owner, name.constData(), factory ? factory->getdialogcbf(name.constData()) : nullptr);
    pageform->parentform = &form;
    pageform->root = pageroot;
    // Making the root a plain widget and filling the tab with no margins turns the layout's
    // top-level window into the tab's content.
    pageroot->setWindowFlags(Qt::Widget);
    auto* fill = new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(pageroot);
    FORM* made = pageform.get();
    form.pages.push_back(std::move(pageform));
    if (std::string failed = FORMBUILDER(*made, pagemodule, depth + 1).build(); !failed.empty())
        error = failed;
}

// Without a top window handle or a form factory, the widget is skipped with only a debug message.
void FORMBUILDER::placeholder(QWidget* widget, int type)
{
    const QByteArray name = widget->objectName().toUtf8();
    IFORMFACTORY* factory = getformfactory();
    if (!top.gethwnd() || !factory) {
        qDebug("form '%s': no form factory makes the control '%s' of type %d", form.getname(),
            name.constData(), type);
        return;
    }
    const int id = widget->property("id").isValid() ? widget->property("id").toInt() : top.autoid++;
    const QByteArray text = widget->property("text").toString().toUtf8();
    // The window starts hidden and 1×1 as a child of the top window, with the id passed as its
    // child id; the tracker gives it its real place, size and visibility.
    HWND window = CreateWindowExA(0, drelm::CONTROLCLASS, text.constData(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
        1, 1, top.gethwnd(), reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    CONTROL* control = factory->getdialogctrl(form, type, window, name.constData());
    if (!control) {
        qDebug("form '%s': the form factory has no control type %d (%s) for '%s'", form.getname(), type,
            factory->getdialogctrltypename(type), name.constData());
        // The window is destroyed here because no control took it.
        DestroyWindow(window);
        return;
    }
    control->name = name.toStdString();
    // form.controls takes ownership of the factory's control; the tracker is owned by the
    // control's guard.
    form.controls.emplace_back(control);
    top.followwidget(window, widget, control->guard);
}

void FORM::followwidget(HWND window, QWidget* widget, QObject* owner)
{
    // Coordinates are taken relative to the outermost root, which is the top window's content,
    // even when the placeholder sits on a page form.
    FORM& outer = outermost(*this);
    new PlaceholderTracker(widget, outer.root, window, owner);
}

void FORMBUILDER::translate(QWidget* widget)
{
    // Only the form's own root has its window title translated.
    if (widget == form.root)
        widget->setWindowTitle(translated(widget->windowTitle()));
    // Covers label text, button text (including check and radio buttons), group box titles and tab
    // texts; other widgets keep their text.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(translated(label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(translated(button->text()));
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(translated(box->title()));
    else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, translated(tabs->tabText(i)));
}

QString FORMBUILDER::translated(const QString& text) const
{
    IFORMFACTORY* factory = getformfactory();
    // The factory's translator wins over the default form translator; empty text or no translator
    // returns the text unchanged.
    ITRANSLATE* translator = factory && factory->getstringtranslator() ? factory->getstringtranslator()
                                                                       : drelm::getformtranslator();
    if (!translator || text.isEmpty())
        return text;
    // Without a context from the factory, each form uses its own name, so page forms translate
    // under their page name.
    const char* context
        = factory && factory->getstringcontext() ? factory->getstringcontext() : form.getname();
    const QByteArray source = text.toUtf8();
    // A null result keeps the original; otherwise the returned buffer is copied and then released
    // with free.
    char* translation = translator->translate(source.constData(), context);
    if (!translation)
        return text;
    QString result = QString::fromUtf8(translation);
    std::free(translation);
    return result;
}
