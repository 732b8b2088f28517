/*
 * Runs two modal forms built from the library's layouts. Each is driven by a handler object whose
 * callback fills the form on DLGM_START and copies the user's result into a public member on
 * DLGM_VALIDATE. The public functions open the form and copy that member back into the caller's
 * name or names only when the form ends with IDOK. A cancelled form therefore leaves the caller's
 * data untouched.
 */
#include "platform/drelm/nameforms.h"

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "core/text/strutil.h"
#include "platform/drelm/allowedchars.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messagebox.h"

namespace {

constexpr int ID_UP = 101;
constexpr int ID_DOWN = 102;

class NAMEFORM final : public IFORMHANDLER {
public:
    NAMEFORM(std::string& name, const char* title, const char* label, const char* prompt, const char* pattern,
        int maxlength)
        : name(name)
        , title(title ? title : "")
        , label(label ? label : "")
        , prompt(prompt ? prompt : "")
        , pattern(pattern)
        , maxlength(maxlength)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        if (msg == DLGM_START) {
            form.caption("%s", title.c_str());
            form.setctrltext("PROMPT", prompt);
            form.setctrltext("LABEL", label);
            auto* edit = qobject_cast<QLineEdit*>(form.getctrl("NAME")->getwidget());
            // Zero or a negative maxlength means no limit from the caller, so the edit gets 32767.
            edit->setMaxLength(maxlength > 0 ? maxlength : 32767);
            edit->setValidator(allowedcharsvalidator(pattern, edit));
            edit->setText(QString::fromUtf8(name.c_str()));
            edit->selectAll();
            edit->setFocus();
            return DLG_DEFAULT;
        }
        if (msg == DLGM_VALIDATE) {
            // A name that is empty once trimmed beeps and answers DLG_HANDLED, and entered is left
            // unset. A name such as "  R1 " is stored as "R1".
            if (trimmed(form.ctrltext("NAME")).empty()) {
                MessageBeep(0);
                return DLG_HANDLED;
            }
            entered = trimmed(form.ctrltext("NAME"));
        }
        return DLG_DEFAULT;
    }

    std::string& name;
    std::string entered;

private:
    std::string title;
    std::string label;
    std::string prompt;
    const char* pattern;
    int maxlength;
};

class ORDERFORM final : public IFORMHANDLER {
public:
    ORDERFORM(std::vector<std::string>& names, const char* title)
        : names(names)
        , title(title ? title : "")
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        if (msg == DLGM_START) {
            form.caption("%s", title.c_str());
            list = qobject_cast<QListWidget*>(form.getctrl("NAMES")->getwidget());
            for (const std::string& name : names)
                list->addItem(QString::fromUtf8(name.c_str()));
            list->setCurrentRow(0);
            return DLG_DEFAULT;
        }
        if (msg == DLGM_COMMAND && (wparam == ID_UP || wparam == ID_DOWN)) {
            const int row = list->currentRow();
            const int to = wparam == ID_UP ? row - 1 : row + 1;
            // Moves are ignored when there is no current row or the row is at an end. With rows A,
            // B, C, Up on A gives -1 and Down on C gives 3, both out of range.
            if (row < 0 || to < 0 || to >= list->count())
                return DLG_HANDLED;
            // takeItem removes the row first, so inserting at to lands it beside its old
            // neighbour. B in A, B, C moved Up gives B, A, C; moved Down it gives A, C, B.
            list->insertItem(to, list->takeItem(row));
            list->setCurrentRow(to);
            return DLG_HANDLED;
        }
        if (msg == DLGM_VALIDATE) {
            // Cleared first, so a validation that runs more than once keeps only the list's latest
            // order.
            ordered.clear();
            for (int i = 0; i < list->count(); ++i)
                ordered.push_back(list->item(i)->text().toStdString());
        }
        return DLG_DEFAULT;
    }

    std::vector<std::string>& names;
    std::vector<std::string> ordered;

private:
    std::string title;
    QListWidget* list = nullptr;
};

} // namespace

int df_getname(std::string& name, const char* title, const char* label, const char* prompt, const char* pattern,
    int maxlength)
{
    NAMEFORM handler(name, title, label, prompt, pattern, maxlength);
    FORM form(nullptr, "GETNAME", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    // Reached only on IDOK; the trimmed text saved at validation replaces the caller's name.
    name = handler.entered;
    return 1;
}

int order_names(std::vector<std::string>& names, const char* title)
{
    ORDERFORM handler(names, title);
    FORM form(nullptr, "ORDER_NAMES", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    // Reached only on IDOK; the order read from the list at validation replaces the caller's
    // vector.
    names = handler.ordered;
    return 1;
}
