// The label dialog and its page: the text (or a net name chosen among the sheet's), the lock, the
// synchronisation of the net's wire labels, and the label's placement.
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "platform/drelm/control.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/label.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/objects/namequery.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

using namespace objectdialogs;

namespace {

// Compared directly with the command's wparam, unlike SYNC and LOCKED, whose ids are looked up by
// name.
constexpr int ID_SHOW = 180;

// The form's state holds the label being edited and an optional outside string that holds its text
// in place of the label's. It also holds the wire whose net the label names (null for a loose
// label) and the LABELOPT_* flags derived from its kind.
struct LABELEDIT {
    LABEL* label;
    std::string* text;
    WIRE* wire;
    int options;
};

// Net name labels get upper case, the net name combo and the character check. Part names get the
// same without the combo. Other kinds get no options.
int optionsof(int kind)
{
    if (kind == LABELKIND_NETNAME)
        return LABELOPT_UPPERCASE | LABELOPT_NETNAMES | LABELOPT_NAMECHARS;
    if (kind == LABELKIND_PARTNAME)
        return LABELOPT_UPPERCASE | LABELOPT_NAMECHARS;
    return 0;
}

// The net names the labels of the wires and terminals of one sheet's lists give.
void addnetnames(OBJECTLIST* wires, OBJECTLIST* objects, std::set<QString>& names)
{
    // Only wire labels and terminal labels count. Empty ones are skipped, and the set drops
    // duplicates.
    for (BASE* item = wires ? wires->first() : nullptr; item; item = item->getnext()) {
        if (auto* wire = dynamic_cast<WIRE*>(item)) {
            for (LABEL& label : wire->getlabels()) {
                if (!label.isempty())
                    names.insert(QString::fromUtf8(label.gettext()));
            }
        }
    }
    for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
        auto* terminal = dynamic_cast<TERMINAL*>(item);
        if (terminal && !terminal->getlabel().isempty())
            names.insert(QString::fromUtf8(terminal->getlabel().gettext()));
    }
}

// The net names of the design (the sheet being edited and every circuit), in alphanumeric order.
QStringList netnames()
{
    std::set<QString> names;
    // The sheet being edited comes from the current lists and the others from the design's
    // circuits, so a name used on several sheets appears once.
    addnetnames(getwirelist(), getobjectlist(), names);
    for (CCT_ENTRY* circuit : getdesign().getcircuits())
        addnetnames(&circuit->wires, &circuit->objects, names);
    QStringList sorted(names.begin(), names.end());
    QCollator order;
    // Numeric, case-blind order puts N2 before N10 and a before B.
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(sorted.begin(), sorted.end(), order);
    return sorted;
}

CONTROL* textcontrol(FORM& form, const LABELEDIT& edit)
{
    return form.getctrl(edit.options & LABELOPT_NETNAMES ? "NAMECBX" : "NAMETXT");
}

void settextof(FORM& form, const LABELEDIT& edit, const std::string& text)
{
    CONTROL* control = textcontrol(form, edit);
    if (edit.options & LABELOPT_NETNAMES) {
        auto* combo = qobject_cast<QComboBox*>(control->getwidget());
        // A text not already in the list is inserted at the top, so the combo can show it as
        // current.
        if (combo->findText(QString::fromStdString(text)) < 0)
            combo->insertItem(0, QString::fromStdString(text));
        combo->setCurrentText(QString::fromStdString(text));
    } else {
        control->settext(text.c_str());
    }
    // Selecting everything lets typing replace the whole text.
    control->selectall();
}

// The text of the net's synchronised labels; empty when it has none.
std::string nettext(WIRE* wire)
{
    // A read pass over the wire's net collects its synchronised labels' text into reader.text.
    SUBNET_SYNCHRONIZER reader(SYNC_READ, "");
    reader.visit(wire);
    return reader.text;
}

void enablecontrols(FORM& form, const LABELEDIT& edit)
{
    // A locked label's text can't be edited, and sync and show need a wire.
    textcontrol(form, edit)->enable(!form.getctrl("LOCKED")->ischecked());
    form.getctrl("SYNC")->enable(edit.wire != nullptr);
    form.getctrl("SHOW")->enable(edit.wire != nullptr);
}

// The edit shows what is typed in upper case, as the label will hold it.
void typeuppercase(QLineEdit* edit)
{
    // textEdited fires only for user edits, so the setText inside does not retrigger it. The
    // cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        const int cursor = edit->cursorPosition();
        edit->setText(typed.toUpper());
        edit->setCursorPosition(cursor);
    });
}

void start(FORM& form, LABELEDIT& edit)
{
    const bool combo = edit.options & LABELOPT_NETNAMES;
    form.getctrl("NAMETXT")->show(!combo);
    form.getctrl("NAMECBX")->show(combo);
    auto* names = qobject_cast<QComboBox*>(form.getctrl("NAMECBX")->getwidget());
    if (combo) {
        names->addItems(netnames());
        names->lineEdit()->setMaxLength(int(NAMEMAX));
    }
    if (edit.options & LABELOPT_UPPERCASE)
        typeuppercase(combo ? names->lineEdit() : qobject_cast<QLineEdit*>(form.getctrl("NAMETXT")->getwidget()));
    form.getctrl("LOCKED")->check((edit.label->flags & LABEL_LOCKED) != 0);
    form.getctrl("SYNC")->check((edit.label->flags & LABEL_SYNCHRONISED) != 0);
    // 3 selects the label's three vertical choices: top, middle and bottom.
    showplacement(form, *edit.label, 3);
    std::string text = edit.text ? *edit.text : edit.label->gettext();
    // Only a new, empty label on a wire takes the net's existing text. Sync is then ticked so that
    // commit renames along with the net.
    if (edit.wire && edit.label->isempty()) {
        // A new label on a wire takes the net's name.
        const std::string existing = nettext(edit.wire);
        if (!existing.empty()) {
            text = existing;
            form.getctrl("SYNC")->check(1);
        }
    }
    settextof(form, edit, text);
    enablecontrols(form, edit);
}

std::string textof(FORM& form, const LABELEDIT& edit)
{
    std::string text = textcontrol(form, edit)->text();
    if (edit.options & LABELOPT_UPPERCASE)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

void commit(FORM& form, LABELEDIT& edit)
{
    const std::string text = textof(form, edit);
    if (edit.text)
        *edit.text = text;
    else
        edit.label->settext(text.c_str());
    takeplacement(form, *edit.label, 3);
    const int sync = form.getctrl("SYNC")->ischecked();
    // Only the lock and sync bits are replaced; the label's other flags are kept.
    edit.label->flags = uint8_t((edit.label->flags & ~(LABEL_LOCKED | LABEL_SYNCHRONISED))
        | (form.getctrl("LOCKED")->ischecked() ? LABEL_LOCKED : 0) | (sync ? LABEL_SYNCHRONISED : 0));
    // With sync on and a wire present, the new text is written into the net's synchronised labels.
    if (sync && edit.wire) {
        SUBNET_SYNCHRONIZER writer(SYNC_WRITE, text.c_str());
        writer.visit(edit.wire);
    }
}

} // namespace

DLGCODES labelpageproc(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* edit = state<LABELEDIT>(form))
            start(form, *edit);
        return DLG_DEFAULT;
    }
    auto* edit = state<LABELEDIT>(form);
    if (!edit)
        return DLG_DEFAULT;
    if (msg == DLGM_COMMAND) {
        // With a wire, a SYNC command carrying a non-zero lparam replaces the text with the net's
        // synchronised text, when the net has one.
        if (int(wparam) == form.getctrlid("SYNC") && lparam && edit->wire) {
            const std::string existing = nettext(edit->wire);
            if (!existing.empty())
                settextof(form, *edit, existing);
        } else if (int(wparam) == form.getctrlid("LOCKED")) {
            enablecontrols(form, *edit);
        } else if (wparam == ID_SHOW && edit->wire) {
            SUBNET_SYNCHRONIZER shower(SYNC_SHOW, "");
            shower.visit(edit->wire);
        }
    } else if (msg == DLGM_VALIDATE) {
        // Only kinds with the name character option are checked. A bad name keeps the form open
        // and puts focus on the text.
        if ((edit->options & LABELOPT_NAMECHARS) && !isnetname(textof(form, *edit))) {
            errbox(MSG_BADNAME);
            textcontrol(form, *edit)->setfocus();
            return DLG_HANDLED;
        }
    } else if (msg == DLGM_CLOSING && wparam == IDOK) {
        commit(form, *edit);
    }
    return DLG_DEFAULT;
}

int editlabel(const char* title, int kind, LABEL* label, std::string* text, WIRE* wire)
{
    // Without a label the function returns 0 at once, as if cancelled.
    if (!label)
        return 0;
    LABELEDIT edit { label, text, wire, optionsof(kind) };
    // A label on a wire gets the tabbed wire form and a loose one gets the label form. Both run
    // labelpageproc.
    FORM form(nullptr, wire ? "tabbed_wire_edit" : "tabbed_label_edit", labelpageproc);
    // The title comes before the state's address in the form's arguments.
    const int answer = form.open(DLG_MODAL, LT_VARARGS, title, &edit);
    return answer == IDOK ? answer : 0;
}
