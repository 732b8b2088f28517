// The component dialog ("comp_edit"): reference, value, element, a row per property the device
// defines with the rest of the property text under them (or all of it as text), and what shows on
// the sheet; the device's help, data, hidden power pins and notes behind its buttons.
#include <QComboBox>
#include <QLineEdit>

#include <strings.h>

#include "framework/appln/applnprocess.h"
#include "platform/drelm/control.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/design/design.h"
#include "schematic/dialogs/componentrows.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/dialogs/hiddenpins.h"
#include "schematic/objects/device.h"
#include "shell/project/idataviewer.h"

using namespace objectdialogs;

namespace {

// Button command ids; the MODE, ELEMENT and REF ids are asked of the form with getctrlid instead.
constexpr int ID_HELP = 166;
constexpr int ID_NEW = 171;
constexpr int ID_DATA = 181;
constexpr int ID_HIDDENPINS = 183;
constexpr int ID_NOTES = 192;
// The module's message 19713.
constexpr const char* MSG_DEVICENOTES = "The following notes were stored with the device:";

// The element name of a reference without a colon: the reference and the initial element's letter.
std::string elementname(const COMPONENTEDIT& values, const std::string& reference)
{
    // Example: elements "U1:A" and "U1:B" with reference "U7": the colon is found at 2, so the
    // result is "U7:A". With no elements, or no colon in the first one, the reference is returned
    // unchanged.
    const size_t colon = values.elements.empty() ? std::string::npos : values.elements.front().rfind(':');
    return colon == std::string::npos ? reference : reference + values.elements.front().substr(colon);
}

// The element chosen in ELEMENT (added first when missing); the reference edit keeps its part.
void chooseelement(FORM& form, COMPONENTEDIT& values, const std::string& element)
{
    values.element = element;
    auto* elements = qobject_cast<QComboBox*>(form.getctrl("ELEMENT")->getwidget());
    // Qt::MatchFixedString compares without regard to case, so "u7:a" picks "U7:A". A name not
    // found is inserted at the top and chosen.
    int index = elements->findText(QString::fromStdString(element), Qt::MatchFixedString);
    if (index < 0) {
        elements->insertItem(0, QString::fromStdString(element));
        index = 0;
    }
    elements->setCurrentIndex(index);
    // REF shows only the part before the colon: "U7:A" gives "U7", and a text with no colon is
    // kept whole.
    form.getctrl("REF")->settext(element.substr(0, element.find(':')).c_str());
}

// The next free reference of the device's prefix on the board: the element of a part of several
// elements, else the reference alone.
void newreference(FORM& form, COMPONENTEDIT& values)
{
    // An empty answer leaves both the reference and the element as they are.
    const std::string text = getdesign().nextfreename(values.prefix.c_str());
    if (text.empty())
        return;
    if (!values.element.empty())
        chooseelement(form, values, text);
    else
        form.getctrl("REF")->settext(text.substr(0, text.find(':')).c_str());
}

// MODE checked: the whole property text is in PROPS and the rows are hidden.
bool textmode(FORM& form)
{
    return form.getctrl("MODE")->ischecked() != 0;
}

// The whole property text as the dialog holds it now.
std::string currenttext(FORM& form, COMPDIALOG& dialog)
{
    return textmode(form) ? form.ctrltext("PROPS") : readprops(form, dialog);
}

void settext(FORM& form, COMPDIALOG& dialog, const std::string& text)
{
    if (textmode(form))
        form.setctrltext("PROPS", text);
    else
        writeprops(form, dialog, text);
}

void showmode(FORM& form, int text)
{
    showrows(form, !text);
    form.setctrltext("PROPSTEXT", text ? "All &Properties:" : "Other &Properties:");
}

// Runs after MODE has already toggled, so textmode gives the new mode. Checked now means the rows
// were showing until this point; unchecked means the rows take their properties out of PROPS, and
// writeprops leaves the rest there.
void switchmode(FORM& form, COMPDIALOG& dialog)
{
    if (textmode(form)) {
        // The rows were shown until now: their properties join the text.
        const std::string text = readprops(form, dialog);
        form.setctrltext("PROPS", text);
    } else {
        writeprops(form, dialog, form.ctrltext("PROPS"));
    }
    showmode(form, textmode(form));
}

// Names are compared without regard to case, so "program" matches PROGRAM.
bool defines(const COMPONENTEDIT& values, const char* name)
{
    for (const PROPDEF& def : values.definitions)
        if (strcasecmp(def.name.c_str(), name) == 0)
            return true;
    return false;
}

void start(FORM& form, COMPDIALOG& dialog)
{
    COMPONENTEDIT& values = dialog.values;
    // The hidden pin editor works on this copy, so a cancelled dialog leaves values.hiddenpins
    // untouched.
    dialog.hiddenpins = values.hiddenpins;
    // A part counts as having several elements when the device has more than one, or when an
    // element is already named.
    const bool multi = values.elementcount > 1 || !values.element.empty();
    CONTROL* ref = form.getctrl("REF");
    qobject_cast<QLineEdit*>(ref->getwidget())->setMaxLength(values.maxreference);
    ref->settext(values.reference.c_str());
    form.getctrl("HIDEREF")->check(values.refhidden);
    form.getctrl("VALUE")->settext(values.value.c_str());
    form.getctrl("HIDEVALUE")->check(values.valuehidden);
    CONTROL* elements = form.getctrl("ELEMENT");
    for (const std::string& element : values.elements)
        elements->additem(element.c_str(), 0);
    if (!values.element.empty())
        elements->settext(values.element.c_str());
    elements->enable(multi);
    form.getctrl("HIDECOMMON")->check(values.hidecommon);
    form.getctrl("HIDECOMMON")->enable(multi);
    form.getctrl("NEW")->enable(!values.prefix.empty());
    form.getctrl("DEVICE")->settext(values.devicename.c_str());
    form.getctrl("HIDEPROPS")->check(values.propshidden);
    // Firmware is offered only when the component allows it and the device defines PROGRAM or
    // SRCFILE.
    form.getctrl("FIRMWARE")
        ->enable(!values.nofirmware && (defines(values, "PROGRAM") || defines(values, "SRCFILE")));
    form.getctrl("HIDDENPINS")->enable(!values.hiddenpins.empty());
    form.getctrl("NOTES")->enable(!values.notes.empty());
    form.getctrl("DATA")->enable(!values.datasheet.empty());
    form.getctrl("HELP")->enable(!values.help.empty());

    // Must come before writeprops, which fills the rows made here.
    layoutprops(form, dialog);
    CONTROL* mode = form.getctrl("MODE");
    // A device with no definitions has no rows: MODE is forced on and disabled, so only the text
    // is shown.
    if (values.definitions.empty()) {
        mode->check(1);
        mode->enable(0);
        form.setctrltext("PROPS", values.properties);
    } else {
        writeprops(form, dialog, values.properties);
    }
    showmode(form, textmode(form));
}

void edithiddenpins(FORM& form, COMPDIALOG& dialog)
{
    // The current text comes from whichever mode is showing, and the edited result goes back in
    // the same mode.
    const std::string text = currenttext(form, dialog);
    preparehpp(text, dialog.hiddenpins);
    if (edithiddenpins(dialog.hiddenpins))
        settext(form, dialog, applyhpp(text, dialog.hiddenpins));
}

void showdata(const COMPONENTEDIT& values)
{
    // The data viewer is looked up at each press; when it is not there, the missing module is
    // reported and nothing opens.
    auto* viewer = static_cast<IDATAVIEWER*>(getmoduleinterface(IDATAVIEWER::MODULE, IDATAVIEWER::ID));
    if (!viewer) {
        reportmissingmodule(IDATAVIEWER::MODULE);
        return;
    }
    // Only the part before the first comma is passed: "sheet.pdf,3" gives "sheet.pdf".
    viewer->showdata(values.datasheet.substr(0, values.datasheet.find(',')).c_str());
}

// The device's help reference (file[>window][,context]) through the program's help launcher, as
// the part's Model Help opens it; the launcher tells when its pages are not installed.
void showhelp(const COMPONENTEDIT& values)
{
    const HELPREFERENCE reference = parsehelpreference(values.help);
    if (APPLNPROCESS* process = getapplnprocess())
        process->launchhelp(
            reference.file.c_str(), reference.context > 0 ? unsigned(reference.context) : 0u, nullptr, nullptr);
}

} // namespace

DLGCODES comp_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* dialog = state<COMPDIALOG>(form))
            start(form, *dialog);
        return DLG_DEFAULT;
    }
    auto* dialog = state<COMPDIALOG>(form);
    if (!dialog)
        return DLG_DEFAULT;
    COMPONENTEDIT& values = dialog->values;
    // Narrower than start's test: element edits are followed only when an element is named.
    const bool multi = !values.element.empty();
    if (msg == DLGM_COMMAND) {
        switch (wparam) {
        case ID_NEW:
            if (!values.prefix.empty())
                newreference(form, values);
            break;
        case ID_HELP:
            showhelp(values);
            break;
        case ID_DATA:
            showdata(values);
            break;
        case ID_HIDDENPINS:
            edithiddenpins(form, *dialog);
            break;
        case ID_NOTES:
            infbox((std::string(MSG_DEVICENOTES) + "\n\n" + values.notes).c_str());
            break;
        default:
            // MODE has no fixed id, so it is matched here against the form's id for it.
            if (int(wparam) == form.getctrlid("MODE"))
                switchmode(form, *dialog);
            break;
        }
    } else if (msg == DLGM_UPDATE && wparam == ID_ADVANCEDNAMES) {
        // lparam carries the index chosen in the list. When chooseadvanced refuses it, it puts the
        // list back on the previous choice.
        chooseadvanced(form, *dialog, int(lparam));
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("ELEMENT") && multi) {
        chooseelement(form, values, form.getctrl("ELEMENT")->text());
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("REF") && multi) {
        const std::string text = form.getctrl("REF")->text();
        // Example: typing "U9" with first element "U1:A" chooses "U9:A", and chooseelement then
        // sets REF back to "U9". A text holding a colon is taken as the element itself.
        chooseelement(form, values, text.find(':') != std::string::npos ? text : elementname(values, text));
    } else if (msg == DLGM_CLOSING && (wparam == IDOK || wparam == COMPEDIT_FIRMWARE)) {
        values.reference = form.getctrl("REF")->text();
        values.refhidden = form.getctrl("HIDEREF")->ischecked();
        values.value = valueof(form, *dialog);
        values.valuehidden = form.getctrl("HIDEVALUE")->ischecked();
        values.properties = currenttext(form, *dialog);
        values.propshidden = form.getctrl("HIDEPROPS")->ischecked();
        values.hidecommon = form.getctrl("HIDECOMMON")->ischecked();
    } else if (msg == DLGM_DESTROY) {
        // Drops the row controls and their area windows while the form still exists; the working
        // pin list is cleared too.
        droprows(*dialog);
        dialog->hiddenpins.clear();
    }
    return DLG_DEFAULT;
}

int editcomponentform(COMPONENTEDIT& values)
{
    // The dialog lives on this stack frame and is the open argument that keepstate picks up. Any
    // end code other than IDOK or COMPEDIT_FIRMWARE becomes 0.
    COMPDIALOG dialog(values);
    FORM form(nullptr, "comp_edit", comp_edit_hlr);
    const int answer = form.open(DLG_MODAL, LT_VARARGS, &dialog);
    return answer == IDOK || answer == COMPEDIT_FIRMWARE ? answer : 0;
}
