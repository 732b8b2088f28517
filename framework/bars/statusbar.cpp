/*
 * Keeps the status bar's texts, colours and time-out state, while statusbarpaint.cpp draws them.
 * message, sethint, setdeftext, reset and expire change the state under the recursive lock,
 * release it, then call changed. changed runs on the user-interface thread, at once or through a
 * queued call, starting or stopping timer 1 as pendingtimer asks and repainting when told to. A
 * message with a time-out arms that timer, whose WM_TIMER reaches expire, which removes an
 * unprotected message or only ends the shielding of a protected one.
 */
#include "framework/bars/statusbar.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/text/strutil.h"
#include "framework/bars/screendpi.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

constexpr UINT_PTR messagetimer = 1;
constexpr int maxboxes = 10;

// Without a Qt application there is nowhere to queue work, so the caller counts as the
// user-interface thread and the work runs at once.
bool onuithread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

} // namespace

// Both fonts copy the dialog library's button font, or the stock GUI font when there is none;
// digitwidth is the mean width of the ten digits, so digits 70 pixels wide in all give 7, and it
// stays 6 if no DC is obtained.
STATUSBAR::STATUSBAR(BASEHWND* parent, unsigned id)
    : CTRLBAR(parent, id, 0)
    , background(dlg_bkcolour)
{
    messagebackground = background;
    LOGFONTA font {};
    GetObjectA(dlg_buttonfont ? static_cast<HGDIOBJ>(dlg_buttonfont) : GetStockObject(DEFAULT_GUI_FONT),
        sizeof font, &font);
    normalfont = CreateFontIndirectA(&font);
    font.lfWeight = FW_HEAVY;
    boldfont = CreateFontIndirectA(&font);
    if (HDC dc = GetDC(hwnd)) {
        HGDIOBJ old = SelectObject(dc, normalfont);
        SIZE digits {};
        GetTextExtentPoint32A(dc, "0123456789", 10, &digits);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        digitwidth = std::max<int>(1, digits.cx / 10);
    }
}

STATUSBAR::~STATUSBAR()
{
    DeleteObject(normalfont);
    DeleteObject(boldfont);
}

void STATUSBAR::starttimer(unsigned milliseconds)
{
    SetTimer(hwnd, messagetimer, milliseconds, nullptr);
}

void STATUSBAR::stoptimer()
{
    KillTimer(hwnd, messagetimer);
}

// Swapping in -1 takes each request exactly once, so of several changes made before this runs only
// the latest is carried out.
void STATUSBAR::synctimer()
{
    long pending = -1;
    {
        std::lock_guard guard(lock);
        std::swap(pending, pendingtimer);
    }
    if (pending > 0)
        starttimer(static_cast<unsigned>(pending));
    else if (pending == 0)
        stoptimer();
}

void STATUSBAR::changed(bool repaint)
{
    HWND window = hwnd;
    // The lambda holds the window handle rather than this and finds the bar again through
    // BASEWIN::fromhandle, doing nothing when that yields no status bar.
    auto apply = [window, repaint] {
        auto* bar = dynamic_cast<STATUSBAR*>(BASEWIN::fromhandle(window));
        if (!bar)
            return;
        bar->synctimer();
        if (repaint) {
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
    };
    if (onuithread())
        apply();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), apply, Qt::QueuedConnection);
}

// Under the lock.
void STATUSBAR::removemessage()
{
    if (!messagetext)
        return;
    // A stop is queued only for a running timer; message may queue a new start right after, and
    // the later value is the one synctimer sees.
    if (timerrunning) {
        timerrunning = 0;
        pendingtimer = 0;
    }
    messagetext.reset();
    messagebackground = background;
    kind = 0;
}

void STATUSBAR::message(char newkind, const char* newtext, int newbold, unsigned flags, COLORREF textcolour,
    COLORREF back, int timeout)
{
    {
        std::lock_guard guard(lock);
        removemessage();
        if (newtext) {
            messagetext = newtext;
            messageflags = flags;
            bold = newbold;
            kind = newkind;
            if (textcolour != STATUSBAR_KEEPCOLOUR)
                messagecolour = textcolour;
            // KEEPCOLOUR acts differently for the two colours: the text keeps the previous message
            // colour, while the background falls back to the bar's own.
            messagebackground = back == STATUSBAR_KEEPCOLOUR ? background : back;
            tabbed = std::strchr(newtext, '\t') != nullptr;
            timerexpired = 0;
            // Any non-zero time-out runs the timer for its magnitude: 3 gives 3000 ms and removal,
            // -5 gives 5000 ms and protection.
            protect = timeout < 0;
            if (timeout != 0) {
                timerrunning = 1;
                pendingtimer = 1000L * (timeout < 0 ? -timeout : timeout);
            }
        }
    }
    changed(true);
}

char STATUSBAR::message()
{
    std::lock_guard guard(lock);
    return kind;
}

void STATUSBAR::sethint(const char* text)
{
    bool repaint = false;
    {
        std::lock_guard guard(lock);
        if (!text && !hint)
            return;
        if (text)
            hint = text;
        else
            hint.reset();
        // The hint is stored even while a message hides it, but only a visible hint needs a
        // repaint.
        repaint = !messagetext;
    }
    changed(repaint);
}

void STATUSBAR::setdeftext(unsigned flags, COLORREF colour, const char* format, ...)
{
    std::optional<std::string> text;
    if (format) {
        char formatted[4096];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(formatted, sizeof formatted, format, arguments);
        va_end(arguments);
        text = formatted;
    }
    bool repaint = false;
    {
        std::lock_guard guard(lock);
        // Editors set their text on every idle turn: the same text must not repaint the bar.
        if (flags == defaultflags && colour == defaultcolour && text == defaulttext)
            return;
        defaultflags = flags;
        defaultcolour = colour;
        defaulttext = std::move(text);
        repaint = !messagetext && !hint;
    }
    changed(repaint);
}

void STATUSBAR::reset(int clearhint)
{
    if (clearhint)
        sethint(nullptr);
    bool shielded = false;
    {
        std::lock_guard guard(lock);
        // Any running time-out that has not expired shields the message, whatever its sign, so a
        // message given 3 seconds also survives reset until then.
        shielded = timerrunning && !timerexpired;
    }
    if (!shielded)
        message(0, nullptr, 0, 0, STATUSBAR_KEEPCOLOUR, STATUSBAR_KEEPCOLOUR, 0);
}

// The time-out ran out: a message it does not shield goes; a shielded one now waits for reset.
void STATUSBAR::expire()
{
    // Unprotected, the message is removed and removemessage queues the stop; protected, the
    // message stays and the timer is stopped here, and with timerrunning cleared the next reset
    // removes it.
    bool remove = false;
    {
        std::lock_guard guard(lock);
        timerexpired = 1;
        remove = messagetext && !protect;
        if (!remove) {
            timerrunning = 0;
            pendingtimer = 0;
        }
    }
    if (remove)
        message(0, nullptr, 0, 0, STATUSBAR_KEEPCOLOUR, STATUSBAR_KEEPCOLOUR, 0);
    else
        changed(false);
}

void STATUSBAR::settabboxes(const char* letters, const int* widths)
{
    std::lock_guard guard(lock);
    boxcount = 0;
    if (!letters || !*letters)
        return;
    sunken = letters[0] == 'S';
    // One width is read per letter after the first, so widths needs at least that many entries;
    // 'L' or any unknown letter gives a left-aligned box, and the widths are converted now through
    // tabwidth.
    for (const char* letter = letters + 1; *letter && boxcount < maxboxes; ++letter) {
        TABBOX& box = boxes[boxcount];
        box.type = *letter == 'C' ? 1 : *letter == 'R' ? 2 : *letter == 'P' ? 0x80 : 0;
        box.text[0] = 0;
        box.width = static_cast<short>(tabwidth(widths[boxcount]));
        ++boxcount;
    }
}

// At 96 dots per inch with digits 7 pixels wide the factor is 672/576, so 120 becomes 140; at 144
// dots per inch with 6-pixel digits it is 864/576, and 120 becomes 180.
int STATUSBAR::tabwidth(int width) const
{
    // A font with wider digits widens the boxes too, so that the coordinates they were laid out
    // for still fit.
    return width * std::max(screendpi() * 6, 96 * digitwidth) / (96 * 6);
}

int STATUSBAR::istabbed()
{
    std::lock_guard guard(lock);
    return tabbed;
}

int STATUSBAR::showmessage()
{
    std::lock_guard guard(lock);
    return messagetext.has_value();
}

int STATUSBAR::showhint()
{
    std::lock_guard guard(lock);
    return !messagetext && hint;
}

int STATUSBAR::showdefault()
{
    std::lock_guard guard(lock);
    return !messagetext && !hint;
}

const char* STATUSBAR::text()
{
    std::lock_guard guard(lock);
    return messagetext ? messagetext->c_str() : nullptr;
}

void STATUSBAR::setbkcolour(COLORREF colour)
{
    std::lock_guard guard(lock);
    background = colour;
}

void STATUSBAR::setmsgcolour(COLORREF colour)
{
    std::lock_guard guard(lock);
    messagecolour = colour;
}

void STATUSBAR::sethintcolour(COLORREF colour)
{
    std::lock_guard guard(lock);
    hintcolour = colour;
}

LRESULT STATUSBAR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        // Only timer 1 means expiry; other timers go on to CTRLBAR, as does WM_SIZE after show(1),
        // while a click reportclick reports is answered with 0 here.
        if (wParam == messagetimer) {
            expire();
            return 0;
        }
        break;
    case WM_SIZE:
        show(1);
        break;
    default:
        if (reportclick(message, STATUSBAR_LBUTTONDOWN))
            return 0;
        break;
    }
    return CTRLBAR::msghlr(window, message, wParam, lParam);
}
