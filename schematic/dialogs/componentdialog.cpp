// The component dialog: reference, value, element, the property text, and what shows on the sheet.
#include <QComboBox>
#include <QLineEdit>

#include <strings.h>

#include "core/text/proptext.h"
#include "platform/drelm/control.h"
#include "schematic/design/design.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/objects/objectdialogs.h"

using namespace objectdialogs;

namespace {

// The element name of a reference without a colon: the reference and the initial element's letter.
std::string elementname(const COMPONENTEDIT& values, const std::string& reference)
{
    const size_t colon = values.elements.empty() ? std::string::npos : values.elements.front().rfind(':');
    return colon == std::string::npos ? reference : reference + values.elements.front().substr(colon);
}

// The element chosen in ELEMENT (added first when missing); the reference edit keeps its part.
void chooseelement(FORM& form, COMPONENTEDIT& values, const std::string& element)
{
    values.element = element;
    auto* elements = qobject_cast<QComboBox*>(form.getctrl("ELEMENT")->getwidget());
    int index = elements->findText(QString::fromStdString(element), Qt::MatchFixedString);
    if (index < 0) {
        elements->insertItem(0, QString::fromStdString(element));
        index = 0;
    }
    elements->setCurrentIndex(index);
    form.getctrl("REF")->settext(element.substr(0, element.find(':')).c_str());
}

constexpr int ID_NEW = 171;

// The next free reference of the device's prefix on the board: the element of a part of several
// elements, else the reference alone.
void newreference(FORM& form, COMPONENTEDIT& values)
{
    const std::string text = getdesign().nextfreename(values.prefix.c_str());
    if (text.empty())
        return;
    if (!values.element.empty())
        chooseelement(form, values, text);
    else
        form.getctrl("REF")->settext(text.substr(0, text.find(':')).c_str());
}

void start(FORM& form, COMPONENTEDIT& values)
{
    const bool multi = !values.element.empty();
    CONTROL* ref = form.getctrl("REF");
    qobject_cast<QLineEdit*>(ref->getwidget())->setMaxLength(values.maxreference);
    ref->settext(values.reference.c_str());
    form.getctrl("HIDEREF")->check(values.refhidden);
    form.getctrl("VALUE")->settext(values.value.c_str());
    form.getctrl("HIDEVALUE")->check(values.valuehidden);
    CONTROL* elements = form.getctrl("ELEMENT");
    for (const std::string& element : values.elements)
        elements->additem(element.c_str(), 0);
    if (multi)
        elements->settext(values.element.c_str());
    elements->enable(multi);
    form.getctrl("NEW")->enable(!values.prefix.empty());
    form.getctrl("DEVICE")->settext(values.devicename.c_str());
    // The property rows of the device's definitions are not offered: everything is text.
    form.getctrl("MODE")->check(1);
    form.getctrl("MODE")->enable(0);
    form.getctrl("PROPS")->settext(values.properties.c_str());
    form.getctrl("HIDEPROPS")->check(values.propshidden);
    const PROPTEXT device(values.deviceproperties.c_str());
    form.getctrl("FIRMWARE")->enable(device.exists("PROPDEFS", "PROGRAM") || device.exists("PROPDEFS", "SRCFILE"));
}

} // namespace

DLGCODES componentproc(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* values = state<COMPONENTEDIT>(form))
            start(form, *values);
        return DLG_DEFAULT;
    }
    auto* values = state<COMPONENTEDIT>(form);
    if (!values)
        return DLG_DEFAULT;
    const bool multi = !values->element.empty();
    if (msg == DLGM_COMMAND && wparam == ID_NEW && !values->prefix.empty()) {
        newreference(form, *values);
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("ELEMENT") && multi) {
        chooseelement(form, *values, form.getctrl("ELEMENT")->text());
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("REF") && multi) {
        const std::string text = form.getctrl("REF")->text();
        chooseelement(form, *values, text.find(':') != std::string::npos ? text : elementname(*values, text));
    } else if (msg == DLGM_CLOSING && (wparam == IDOK || wparam == COMPEDIT_FIRMWARE)) {
        values->reference = form.getctrl("REF")->text();
        values->refhidden = form.getctrl("HIDEREF")->ischecked();
        values->value = form.getctrl("VALUE")->text();
        values->valuehidden = form.getctrl("HIDEVALUE")->ischecked();
        values->properties = form.getctrl("PROPS")->text();
        values->propshidden = form.getctrl("HIDEPROPS")->ischecked();
    }
    return DLG_DEFAULT;
}

int editcomponentform(COMPONENTEDIT& values)
{
    FORM form(nullptr, "comp_edit", componentproc);
    const int answer = form.open(DLG_MODAL, LT_VARARGS, &values);
    return answer == IDOK || answer == COMPEDIT_FIRMWARE ? answer : 0;
}
