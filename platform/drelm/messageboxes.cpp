/*
 * Shows the library's message boxes in two ways. The fixed-button boxes call MessageBoxA with the
 * active window as owner and turn its answer into a flag or an ID. alert and keyedbox instead
 * build a winqt::MESSAGELOOK from an alert type and a backslash-separated button string, then show
 * it through showbox, which returns the chosen button's index. showbox also serves
 * drelm::messagebox: it takes the pending corner and strips the left-align mark. The thread-local
 * corner is state shared between infboxat and showbox; infboxat sets it just before its
 * MessageBoxA call and clears it after.
 */
#include "platform/drelm/messageboxes.h"

#include <QStringList>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/windows/registry.h"
#include "platform/drelm/alerts.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/qt/messagedialog.h"
#include "platform/win/window.h"

namespace {

// Where keyed boxes the user stopped showing are kept, a value for each.
constexpr const char* KEYEDBOXES = "Message Boxes";

// Kept as UTF-8 bytes. As a QString the mark is three characters, which is why showbox removes
// exactly three.
const char* const LEFTMARK = "\xC2\xAB"
                             "L\xC2\xBB"; // «L»

// Where the library's next box shows (infboxat); none: over its owner.
thread_local std::optional<QPoint> nextcorner;

// Shows the box; a text that starts with the mark is left-aligned, any other centred.
size_t showbox(HWND owner, winqt::MESSAGELOOK look)
{
    // Taking the corner with exchange makes it place only this one box; the next box on the same
    // thread shows over its owner again.
    look.at = std::exchange(nextcorner, std::nullopt);
    const bool left = look.text.startsWith(QString::fromUtf8(LEFTMARK));
    if (left)
        look.text.remove(0, 3);
    look.alignment = left ? Qt::AlignLeft : Qt::AlignHCenter;
    return winqt::showmessage(owner, look);
}

int ask(const char* text, const char* caption, UINT style)
{
    return MessageBoxA(GetActiveWindow(), text, caption, style);
}

} // namespace

int errbox(const char* text)
{
    return ask(text, "Error", MB_OK | MB_ICONERROR);
}

int infbox(const char* text)
{
    return ask(text, "Information", MB_OK | MB_ICONINFORMATION);
}

int infboxat(HWND window, int x, int y, const char* title, const char* text)
{
    tagPOINT corner { x, y };
    if (window)
        ClientToScreen(window, &corner);
    nextcorner = QPoint(corner.x, corner.y);
    // The box goes through MessageBoxA as the others do; whatever answers it instead leaves the
    // corner unused.
    const int answer = MessageBoxA(window, text, title, MB_OK | MB_ICONINFORMATION);
    // Clears a corner the box did not consume, so it cannot place the next box.
    nextcorner.reset();
    return answer;
}

int confirm(const char* text)
{
    return ask(text, "Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

int yesno(const char* text)
{
    return ask(text, "Question", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int noyes(const char* text)
{
    return ask(text, "Question", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

int yesnocancel(const char* text)
{
    return ask(text, "Question", MB_YESNOCANCEL | MB_ICONQUESTION);
}

namespace {

// An alert's box: the type's icon and caption, the buttons of the string.
winqt::MESSAGELOOK alertlook(int type, const char* buttons, const char* text)
{
    static const struct {
        const char* caption;
        QMessageBox::Icon icon;
    } types[] = { { "Information", QMessageBox::Information }, { "Question", QMessageBox::Question },
        { "Warning", QMessageBox::Warning }, { "Error", QMessageBox::Critical } };
    // The table's order follows ALERT_INFORMATION to ALERT_ERROR, so the type indexes it directly.
    // A type outside 0..ALERT_ERROR, such as 7 or -1, gets the information icon and caption.
    const auto& look = types[type >= 0 && type <= ALERT_ERROR ? type : ALERT_INFORMATION];
    winqt::MESSAGELOOK box { look.icon, QString::fromUtf8(look.caption), QString::fromUtf8(text ? text : ""),
        {}, 0 };
    // Example: "+&Replace\&New" splits into "+&Replace" and "&New". The first loses its '+' and
    // becomes preferred 0. If several labels carry '+', the last one wins.
    const QStringList labels = QString::fromUtf8(buttons && *buttons ? buttons : "&OK").split('\\');
    for (QString label : labels) {
        if (label.startsWith('+')) {
            box.preferred = box.labels.size();
            label.remove(0, 1);
        }
        box.labels.push_back(label);
    }
    return box;
}

} // namespace

int alert(int type, const char* buttons, const char* text)
{
    const winqt::MESSAGELOOK box = alertlook(type, buttons, text);
    if (alertsdisabled()) {
        // With alerts off nothing is shown: the caption and text go to standard error, and the
        // default button's index is the answer.
        std::fprintf(stderr, "%s: %s\n", box.caption.toUtf8().constData(), text ? text : "");
        return static_cast<int>(box.preferred);
    }
    return static_cast<int>(showbox(GetActiveWindow(), box));
}

int keyedbox(const char* key, int type, const char* caption, const char* buttons, const char* text)
{
    winqt::MESSAGELOOK box = alertlook(type, buttons, text);
    // A non-zero value under the key means the box was ticked before, so the default button's
    // index is answered without showing anything.
    if (reg_getdw(KEYEDBOXES, key, 0) || alertsdisabled())
        return static_cast<int>(box.preferred);
    box.caption = QString::fromUtf8(caption ? caption : "");
    bool again = false;
    box.checkbox = QStringLiteral("&Don't show this message again");
    // The box writes the tick through this pointer. Only a tick stores 1 under the key, so an
    // unticked box leaves the registry as it was.
    box.checked = &again;
    const int answer = static_cast<int>(showbox(GetActiveWindow(), box));
    if (again)
        reg_putval(KEYEDBOXES, key, 1);
    return answer;
}

namespace drelm {

int messagebox(HWND owner, const char* text, const char* caption, UINT style)
{
    // The style decides the box's look. winqt::messageanswer gets that same style together with
    // showbox's index to form the answer.
    return winqt::messageanswer(style, showbox(owner, winqt::messagelook(text, caption, style)));
}

void reportformerror(const std::string& text)
{
    errbox(text.c_str());
}

} // namespace drelm
