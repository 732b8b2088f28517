/*
 * Builds the package selector as a control holding an editable COMBOBOX and a find button, either
 * over a form's window or as a child made in code. makeparts creates both parts and places them,
 * and WM_SIZE places them again. The find button looks up the package picker interface and opens
 * it, keeping the picker until PACKAGESEL_PICKED arrives; a chosen name then becomes the edit text
 * and the picker is released. A bound string is loaded when it is bound and written back through
 * update.
 */
#include "schematic/dialogs/packagesel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "framework/appln/applnprocess.h"
#include "platform/drelm/combobox.h"
#include "platform/drelm/form.h"
#include "platform/win/window.h"
#include "schematic/dialogs/hostedcontrol.h"

namespace {

// The style of a selector made in code: a visible child "static".
constexpr DWORD SELECTORSTYLE = 0x50000006;

} // namespace

PACKAGESEL::PACKAGESEL(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    makeparts();
    if (text && (*text == 'T' || *text == 't'))
        bind(static_cast<std::string*>(form.nextarg()));
}

PACKAGESEL::PACKAGESEL(HWND parent, int id)
    : CONTROL(parent, SELECTORSTYLE, id, CK_WINDOW, new QWidget)
{
    makeparts();
}

PACKAGESEL::~PACKAGESEL()
{
    // A picker still open when the selector is destroyed is released.
    if (picker)
        picker->release();
}

void PACKAGESEL::makeparts()
{
    combo = std::make_unique<COMBOBOX>(hwnd, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, COMBOID);
    if (auto* list = qobject_cast<QComboBox*>(combo->getwidget()); list && list->lineEdit()) {
        list->lineEdit()->setMaxLength(MOSTNAME);
        list->lineEdit()->setPlaceholderText(NONETEXT);
        // NoInsert stops typed names from being added to the list.
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    auto* find = new QToolButton;
    find->setText("...");
    find->setToolTip("Find a package in the PCB libraries");
    button = std::make_unique<HOSTEDCONTROL>(hwnd, FINDID, CK_BUTTON, find);
    // Scoped to the button control's lifetime, so the connection ends when the button does.
    QObject::connect(find, &QToolButton::clicked, button->lifetime(), [this] { this->find(); });
    layout();
}

void PACKAGESEL::layout()
{
    RECT client {};
    GetClientRect(hwnd, &client);
    const int side = client.bottom;
    // In a client 200 wide and 20 tall, the combo is 181 wide from x 0 and the button is 20 square
    // at x 180. max(0, …) keeps the values from going negative when the client is narrower than it
    // is tall.
    MoveWindow(combo->gethwnd(), 0, 0, std::max(0, int(client.right - side + 1)), side, TRUE);
    MoveWindow(button->gethwnd(), std::max(0, int(client.right - side)), 0, side, side, TRUE);
}

void PACKAGESEL::addnames(const char* names)
{
    std::string list = names ? names : "";
    // at runs up to size inclusive so that the piece after the last comma is read. For example,
    // "a, ,b" adds a and b, and the blank piece is dropped.
    for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos)
            comma = list.size();
        std::string name = list.substr(at, comma - at);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty())
            combo->additem(name.c_str(), 0);
        at = comma + 1;
    }
}

void PACKAGESEL::bind(std::string* text)
{
    bound = text;
    update(1);
}

void PACKAGESEL::update(int direction)
{
    if (!bound)
        return;
    if (direction == 1)
        settext(bound->c_str());
    else
        *bound = gettext();
}

std::string PACKAGESEL::gettext() const
{
    return combo->text();
}

void PACKAGESEL::settext(const char* text)
{
    if (auto* list = qobject_cast<QComboBox*>(combo->getwidget()))
        list->setEditText(QString::fromUtf8(text ? text : ""));
}

void PACKAGESEL::find()
{
    // Only one picker at a time: a click while one is open does nothing.
    if (picker)
        return;
    auto* found
        = static_cast<IPACKAGEPICKER*>(getmoduleinterface(IPACKAGEPICKER::MODULE, IPACKAGEPICKER::ID));
    if (!found) {
        reportmissingmodule(IPACKAGEPICKER::MODULE);
        return;
    }
    picker = found;
    // When open fails, the picker is released at once and the button works again.
    if (!picker->open(hwnd, gettext().c_str())) {
        picker->release();
        picker = nullptr;
    }
}

LRESULT PACKAGESEL::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        layout();
        break;
    case WM_SETFOCUS:
        combo->setfocus();
        return 0;
    case WM_ENABLE:
        combo->enable(wParam != 0);
        button->enable(wParam != 0);
        break;
    case PACKAGESEL_PICKED:
        // A zero wParam, meaning nothing was chosen, leaves the text as it was. The picker is
        // released either way.
        if (wParam && lParam)
            settext(reinterpret_cast<const char*>(lParam));
        if (picker)
            picker->release();
        picker = nullptr;
        return 0;
    case DLGM_VALIDATE:
        // The form hears of the list through its own id in the high word.
        return report(DLGM_VALIDATE, MAKEWPARAM(LOWORD(wParam), WORD(getid())), lParam);
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}
