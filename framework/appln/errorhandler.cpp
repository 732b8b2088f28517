/*
 * Sends each kind of text either to the status bar, tagged with its kind letter, or to the
 * window's caption when there is no bar. Every show method first formats its arguments through
 * FORMATTEDTEXT and only then chooses the route. attach must run first: until then both pointers
 * are null, hints are dropped and every other text reaches towindow, which then does nothing. The
 * prompt asked for last is kept, so a later status text can move it to the caption rather than
 * lose it.
 */
#include "framework/appln/errorhandler.h"

#include <cstdarg>
#include <cstdio>

#include "core/windows/registry.h"
#include "framework/bars/statusbar.h"
#include "framework/context/formattedtext.h"
#include "framework/errors/internalerrors.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/basewin.h"
#include "platform/win/messagebox.h"

void APPLNERRORHANDLER::attach(BASEWIN* owner, STATUSBAR* bar)
{
    window = owner;
    statusbar = bar;
    errortext = reg_getrgb(SECTION, "Error Text Colour", 0);
    errorbackground = reg_getrgb(SECTION, "Error Background Colour", 0x00FFFF);
    delay = static_cast<int>(reg_getdw(SECTION, "Error Message Delay", 5));
    bold = reg_getbool(SECTION, "Error Message Bold", 1);
}

void APPLNERRORHANDLER::towindow(const std::string& text)
{
    if (window)
        window->caption("%s", text.c_str());
}

void APPLNERRORHANDLER::showhint(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    if (statusbar)
        statusbar->message('H', text.c_str(), 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
}

void APPLNERRORHANDLER::showprompt(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    prompt = text;
    // message() with no arguments reads the kind letter the bar shows now, 0 when it shows
    // nothing. A prompt goes on the bar when the bar is empty or already holds a prompt; over any
    // other kind, such as an 'E' error still within its delay, it goes to the caption.
    const char shown = statusbar ? statusbar->message() : 0;
    if (!statusbar || (shown && shown != 'P')) {
        towindow(text);
        return;
    }
    statusbar->message('P', text.c_str(), 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
}

void APPLNERRORHANDLER::showinfo(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    if (!statusbar) {
        towindow(text);
        return;
    }
    statusbar->message('I', text.c_str(), 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
}

void APPLNERRORHANDLER::showstatus(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    if (!statusbar) {
        towindow(text);
        return;
    }
    if (statusbar->message() == 'P' && !prompt.empty())
        towindow(prompt);
    statusbar->message('S', text.c_str(), 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
}

void APPLNERRORHANDLER::showerror(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    MessageBeep(MB_OK);
    ++errorcount;
    if (!statusbar) {
        towindow(text);
        return;
    }
    // Only errors pass the user's bold setting, colours and delay; the other kinds pass 0 and
    // STATUSBAR_KEEPCOLOUR in their place.
    statusbar->message('E', text.c_str(), bold, 0, errortext, errorbackground, delay);
}

void APPLNERRORHANDLER::showierror(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    // One trailing newline is cut, so "a\n" becomes "a" but "a\n\n" keeps its first newline; an
    // empty text is passed on unchanged.
    showinternalerror(!text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text);
}

// Each Qt overload converts to the local 8-bit encoding and passes the buffer to the char*
// overload of the same name; the temporary byte array lives until that call returns.
int confirm(const QString& text)
{
    return confirm(text.toLocal8Bit().constData());
}

int yesno(const QString& text)
{
    return yesno(text.toLocal8Bit().constData());
}

int errbox(const QString& text)
{
    return errbox(text.toLocal8Bit().constData());
}

int infbox(const QString& text)
{
    return infbox(text.toLocal8Bit().constData());
}
