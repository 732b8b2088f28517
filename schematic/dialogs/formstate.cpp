/*
 * Helpers that the object edit dialogs share. keepstate saves the form's next open argument as a
 * property of the root widget, where stateof reads it back, so keepstate must run at DLGM_START
 * before any state lookup. The remaining functions check net names and move a placed text's
 * direction, justification and style between the text and the form's controls.
 */
#include "schematic/dialogs/formstate.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <QVariant>
#include <QWidget>

#include "platform/casq/styles.h"
#include "platform/drelm/control.h"
#include "platform/kelmar/placedtext.h"
#include "schematic/objects/styletables.h"

namespace objectdialogs {
namespace {

constexpr const char* STATEPROPERTY = "objectdialogstate";
constexpr int HCODES[] = { JUSTIFY_LEFT, JUSTIFY_CENTRE, JUSTIFY_RIGHT };
constexpr int VCODES3[] = { JUSTIFY_TOP, JUSTIFY_MIDDLE, JUSTIFY_BOTTOM };
constexpr int VCODES2[] = { JUSTIFY_TOP, JUSTIFY_BOTTOM };

} // namespace

bool isnetname(const std::string& text)
{
    // An empty text passes, since all_of finds nothing to refuse.
    if (text.size() > NAMEMAX)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        // The c check is needed because strchr also finds the terminating zero byte, which would
        // let '\0' pass.
        return std::isalnum(static_cast<unsigned char>(c)) || (c && std::strchr(NAMEPUNCTUATION, c));
    });
}

void keepstate(FORM& form)
{
    form.getroot()->setProperty(STATEPROPERTY, QVariant::fromValue(form.nextarg()));
}

void* stateof(FORM& form)
{
    // A form with no root widget gives null.
    return form.getroot() ? form.getroot()->property(STATEPROPERTY).value<void*>() : nullptr;
}

// Only the low two bits hold the horizontal code; a code matching none of the three gives index 0.
int hjustindex(int code)
{
    for (int i = 0; i < 3; ++i) {
        if ((code & 3) == HCODES[i])
            return i;
    }
    return 0;
}

// Only bits 4 and 8 hold the vertical code. With two choices, a code matching neither top nor
// bottom gives choices - 1, the last entry.
int vjustindex(int code, int choices)
{
    const int* codes = choices == 3 ? VCODES3 : VCODES2;
    for (int i = 0; i < choices; ++i) {
        if ((code & 12) == codes[i])
            return i;
    }
    return choices - 1;
}

int justification(int hindex, int vindex, int choices)
{
    const int* codes = choices == 3 ? VCODES3 : VCODES2;
    // An index out of range falls back to left, or to the first vertical code.
    const int h = hindex >= 0 && hindex < 3 ? HCODES[hindex] : JUSTIFY_LEFT;
    const int v = vindex >= 0 && vindex < choices ? codes[vindex] : codes[0];
    return h | v;
}

void showplacement(FORM& form, const PLACEDTEXT& text, int vchoices)
{
    // VERTICAL is checked for any angle other than 0, and takeplacement stores 900 when it is
    // checked.
    form.getctrl("VERTICAL")->check(text.getcts().angle != 0);
    form.getctrl("HJUST")->setvalue(hjustindex(text.getjustification()));
    form.getctrl("VJUST")->setvalue(vjustindex(text.getjustification(), vchoices));
    CONTROL* styles = form.getctrl("TEXTSTYLE");
    const XSTYLE_MANAGER<TSTYLE>& table = textstyles();
    // Deleted styles are left out, and each entry keeps its index in the table as its item data.
    for (int i = 0; i < table.count; ++i) {
        const TSTYLE_ENTRY* entry = table.get(i);
        if (entry && !(entry->flags & XS_DELETED))
            styles->additem(entry->name, i);
    }
    styles->settext(text.getstyle().name);
}

void takeplacement(FORM& form, PLACEDTEXT& text, int vchoices)
{
    CTS at = text.getcts();
    at.angle = form.getctrl("VERTICAL")->ischecked() ? 900 : 0;
    text.setcts(at,
        justification(int(form.getctrl("HJUST")->getvalue()), int(form.getctrl("VJUST")->getvalue()), vchoices));
    const std::string style = form.getctrl("TEXTSTYLE")->text();
    // The style changes only when a name was chosen and it differs from the current one.
    if (!style.empty() && style != text.getstyle().name)
        text.setstyle(textstyle(style.c_str()));
}

} // namespace objectdialogs
