/*
 * Builds dialogs and child forms from named layouts and runs them. build loads the widgets, hosts
 * them in a window of the window layer, binds the controls through FORMBUILDER and sizes the
 * window; open then starts the form and, when modal, runs a local message loop until end. The
 * callback (handler if set, else proc) sees events through notify. A tab-page form passes ending
 * and argument reads to its parent form. end writes bound values back only for IDOK and destroys
 * the window, whose WM_DESTROY calls teardown to release the controls, the pages and the widgets.
 */
#include "platform/drelm/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <strings.h>

#include "platform/drelm/control.h"
#include "platform/drelm/formbuilder.h"
#include "platform/drelm/formfactory.h"
#include "platform/drelm/formregistry.h"
#include "platform/drelm/formtemplate.h"
#include "platform/drelm/hosting.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD DIALOGSTYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD CHILDSTYLE = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The width a dialog needs for its caption, which a window manager elides in a narrower window
// ("Animated Circu... Configuration"): the title in a caption face (bold, a size larger than the
// dialog's), the icon and the window's buttons beside it.
int captionwidth(const QWidget& root)
{
    QFont face = root.font();
    face.setBold(true);
    if (face.pointSizeF() > 0)
        face.setPointSizeF(face.pointSizeF() * 1.25);
    const QFontMetrics metrics(face);
    // Eight line heights of the caption face leave room for the icon and the caption buttons.
    return metrics.horizontalAdvance(root.windowTitle()) + 8 * metrics.height();
}

// Sizes a window so that its client area is width by height; a dialog is centred over the owner
// (the primary work area without one).
void fit(HWND window, HWND owner, bool child, int width, int height)
{
    RECT outer {}, client {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // The frame's share is the outer size less the client size: an outer width of 420 with a
    // client width of 400 gives 20, so a client width of 300 needs a window 320 wide.
    const int w = width + (outer.right - outer.left) - client.right;
    const int h = height + (outer.bottom - outer.top) - client.bottom;
    if (child) {
        SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT over {};
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // SPI_GETWORKAREA gives the primary monitor's work area, which is used for centring when there
    // is no owner or its rectangle cannot be read.
    if (!root || !GetWindowRect(root, &over))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &over, 0);
    // Centred on the owner, but kept on the owner's monitor (its top-left corner wins).
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    RECT work = over;
    if (GetMonitorInfoA(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
    int x = over.left + ((over.right - over.left) - w) / 2;
    int y = over.top + ((over.bottom - over.top) - h) / 2;
    // The right edge is clamped first, then the left: a window wider than the work area gets x =
    // work.left, so its top-left corner stays visible.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

FORM::FORM(HWND owner, const char* name, IFORMHANDLER* handler)
    : name(name ? name : "")
    , owner(owner)
    , handler(handler)
{
}

FORM::FORM(HWND owner, const char* name, FORMPROC proc)
    : name(name ? name : "")
    , owner(owner)
    , proc(proc)
{
}

FORM::~FORM()
{
    // A running top-level form is first ended as cancelled, so the callback still sees
    // DLGM_CLOSING; a page form leaves ending to its parent.
    if (state == FS_RUNNING && !parentform)
        end(IDCANCEL);
    if (hwnd)
        DestroyWindow(hwnd); // tears the form down through WM_DESTROY
    // This also runs for a form that was never built and so has no window to get WM_DESTROY. After
    // a destroyed window it finds root null and only clears what is left.
    teardown();
    dropsarglist();
}

int FORM::load(HWND parent, int child)
{
    return root ? 1 : build(parent, child);
}

int FORM::build(HWND parent, int child)
{
    HINSTANCE module = nullptr;
    std::string error;
    QWidget* widgets = drelm::loadlayout(name.c_str(), module, error);
    if (!widgets) {
        drelm::reportformerror(error);
        return 0;
    }
    drelm::registerformclasses();
    // A layout that stores no size opens at its natural one, not at a new widget's default size.
    const QSize size = widgets->testAttribute(Qt::WA_Resized) && !widgets->size().isEmpty() ? widgets->size() : widgets->sizeHint();
    HWND window = CreateWindowExA(0, drelm::FORMCLASS, "", child ? CHILDSTYLE : DIALOGSTYLE, 0, 0,
        size.width(), size.height(), parent, nullptr, nullptr, nullptr);
    if (!drelm::host(widgets, window)) {
        delete widgets;
        DestroyWindow(window);
        drelm::reportformerror("The form '" + name + "' has no window: the window layer is not installed.");
        return 0;
    }
    subclass(window);
    if (!child)
        owner = parent;
    root = widgets;
    root->setAutoFillBackground(true);
    // FORMBUILDER fills controls and pages and binds the controls. On failure, destroying the
    // window tears the partly built form down through WM_DESTROY.
    if (std::string failed = FORMBUILDER(*this, module, 0).build(); !failed.empty()) {
        DestroyWindow(window);
        drelm::reportformerror("The form '" + name + "' cannot be built: " + failed);
        return 0;
    }
    SetWindowTextA(window, root->windowTitle().toUtf8().constData());
    // A layout's own minimum wins over a stored size too small for it, whose rows would overlap; a
    // dialog is as wide as its caption.
    QSize fitted = size.expandedTo(root->minimumSizeHint());
    if (!child)
        fitted.setWidth(std::max(fitted.width(), captionwidth(*root)));
    fit(window, owner, child, fitted.width(), fitted.height());
    return 1;
}

void FORM::setarglist(va_list list)
{
    dropsarglist();
    // va_copy keeps the list usable after the caller's va_end; dropsarglist first ends any earlier
    // copy, so each va_copy is paired with one va_end.
    va_copy(arguments, list);
    hasarguments = true;
}

void FORM::takearglist(LISTTYPE kind, va_list* own)
{
    // LT_VALIST reads the first further argument as a va_list* and copies that list; LT_NONE and
    // any other value leave the kept list as it is.
    if (kind == LT_VARARGS)
        setarglist(*own);
    else if (kind == LT_VALIST)
        setarglist(*va_arg(*own, va_list*));
}

void FORM::dropsarglist()
{
    if (hasarguments)
        va_end(arguments);
    hasarguments = false;
}

void* FORM::nextarg()
{
    // A page form reads from its parent's list, so its bound controls draw on the same sequence of
    // pointers as the parent's.
    if (parentform)
        return parentform->nextarg();
    // Every entry is read as void*, so each further argument must be a pointer.
    return hasarguments ? va_arg(arguments, void*) : nullptr;
}

int FORM::open(int mode, int kind, ...)
{
    va_list own;
    va_start(own, kind);
    takearglist(static_cast<LISTTYPE>(kind), &own);
    va_end(own);
    const bool modalrun = mode == DLG_MODAL;
    if (state == FS_RUNNING) {
        ShowWindow(hwnd, SW_SHOW);
        return modalrun ? runmodal() : 1;
    }
    // Without an owner, the window active now becomes the owner.
    if (!root && !build(owner ? owner : GetActiveWindow(), 0)) {
        dropsarglist();
        return modalrun ? -1 : 0;
    }
    start();
    // A start handler may call end; a modal open then answers the code end stored instead of
    // entering the loop.
    if (state != FS_RUNNING)
        return modalrun ? result : 1; // ended while starting
    return modalrun ? runmodal() : 1;
}

void FORM::start()
{
    state = FS_RUNNING;
    result = 0;
    drelm::formopened(this);
    ShowWindow(hwnd, SW_SHOW);
    notify(DLGM_START, 0, 0);
    for (const auto& page : pages)
        page->notify(DLGM_START, 0, 0);
    // The list is dropped once the start messages have been sent, so nextarg answers null after
    // start returns.
    dropsarglist();
    growtofit();
}

// Rows a start handler laid out in code would otherwise be cut off by the size fitted at build.
void FORM::growtofit()
{
    // Only a shown top-level form grows; a child window keeps the size its parent gives it.
    if (state != FS_RUNNING || !root || !IsWindow(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        return;
    RECT client {};
    GetClientRect(hwnd, &client);
    // Measured once the shown widgets are polished and laid out in the fonts they show with: a
    // form measured before then is cut off at its right.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize needed = root->minimumSizeHint();
    // The window only grows, to the larger size in each direction: a need of 300x500 over a
    // 400x450 client gives 400x500.
    if (needed.width() <= client.right && needed.height() <= client.bottom)
        return;
    fit(hwnd, owner, false, std::max<int>(needed.width(), client.right),
        std::max<int>(needed.height(), client.bottom));
}

int FORM::runmodal()
{
    modal = true;
    // The owner's top-level window is disabled only if it was enabled, and it is remembered so
    // that end enables exactly that window again.
    HWND ownerroot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (ownerroot && IsWindowEnabled(ownerroot)) {
        EnableWindow(ownerroot, FALSE);
        disabledowner = ownerroot;
    }
    while (state == FS_RUNNING && IsWindow(hwnd)) {
        MSG message {};
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // On WM_QUIT, ending the form cancelled stops this loop; a return of -1 is skipped and the
        // loop waits again.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // the loop above ours quits too
            end(IDCANCEL);
        } else if (got > 0) {
            win::deliver(message);
        }
    }
    modal = false;
    return result;
}

bool FORM::validate()
{
    // The order is: numeric value edits of the form and its pages, then each page's callback, then
    // the form's own. The first failure keeps the form open.
    if (!valuesarenumbers())
        return false;
    for (const auto& page : pages)
        if (page->notify(DLGM_VALIDATE, IDOK, 0) == DLG_HANDLED)
            return false;
    return notify(DLGM_VALIDATE, IDOK, 0) != DLG_HANDLED;
}

bool FORM::valuesarenumbers()
{
    for (const auto& c : controls) {
        int valid = 1;
        // Only bound value edits are checked: getreal reports through valid, and focus moves to
        // the first edit that fails.
        if (c->bound && c->getkind() == CK_VALUEEDIT && (c->getreal(&valid), !valid)) {
            drelm::reportformerror("'" + c->text() + "' is not a number.");
            c->setfocus();
            return false;
        }
    }
    for (const auto& page : pages)
        if (!page->valuesarenumbers())
            return false;
    return true;
}

void FORM::commit()
{
    for (const auto& c : controls)
        c->writeback();
}

void FORM::end(int code)
{
    if (parentform) {
        parentform->end(code);
        return;
    }
    // Only a running form ends, so a second end, or one after the window went, does nothing.
    if (state != FS_RUNNING)
        return;
    result = code;
    // Pages see DLGM_CLOSING before the form does. For IDOK, each page whose callback did not
    // answer DLG_HANDLED writes back its own controls, whatever the other pages answered.
    for (const auto& page : pages)
        if (page->notify(DLGM_CLOSING, code, 0) != DLG_HANDLED && code == IDOK)
            page->commit();
    if (notify(DLGM_CLOSING, code, 0) != DLG_HANDLED && code == IDOK)
        commit();
    state = code == IDOK ? FS_CONFIRMED : FS_CANCELLED;
    drelm::formclosed(this);
    // The owner is enabled before the form goes, so that it is the window activated next.
    if (disabledowner && IsWindow(disabledowner))
        EnableWindow(disabledowner, TRUE);
    disabledowner = nullptr;
    if (modal)
        PostThreadMessageA(WM_NULL, 0, 0); // the modal loop may be waiting for a message
    // DestroyWindow sends WM_DESTROY, so teardown runs within end and the controls are cleared by
    // the time end returns.
    if (hwnd)
        DestroyWindow(hwnd);
}

void FORM::teardown()
{
    if (state == FS_RUNNING && !parentform) {
        // The window went without the form ending: its parent or owner was destroyed.
        state = FS_CANCELLED;
        result = IDCANCEL;
        drelm::formclosed(this);
    }
    // DLGM_DESTROY goes only to a form that was built, pages before the form.
    if (root) {
        for (const auto& page : pages)
            page->notify(DLGM_DESTROY, 0, 0);
        notify(DLGM_DESTROY, 0, 0);
    }
    pages.clear();
    controls.clear();
    delete guard;
    guard = nullptr;
    if (root && !parentform)
        root->deleteLater(); // with the window's widget, or at once when it is gone
    root = nullptr;
    unbind();
}

int FORM::pressbutton(int id)
{
    CONTROL* c = getctrl(id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->getwidget()) : nullptr;
    if (!button || !button->isEnabled())
        return 0;
    button->click();
    return 1;
}

CONTROL* FORM::getctrl(const char* controlname) const
{
    if (!controlname)
        return nullptr;
    // Own controls are searched before pages and the first match wins, so a page control named
    // like one of the form's own is never found by name.
    for (const auto& c : controls)
        if (strcasecmp(c->getname(), controlname) == 0)
            return c.get();
    for (const auto& page : pages)
        if (CONTROL* c = page->getctrl(controlname))
            return c;
    return nullptr;
}

CONTROL* FORM::getctrl(int id) const
{
    for (const auto& c : controls)
        if (c->getid() == id)
            return c.get();
    for (const auto& page : pages)
        if (CONTROL* c = page->getctrl(id))
            return c;
    return nullptr;
}

CONTROL* FORM::ctrlofwidget(const QWidget* widget) const
{
    if (!widget)
        return nullptr;
    for (const auto& c : controls)
        if (c->getwidget() == widget)
            return c.get();
    for (const auto& page : pages)
        if (CONTROL* c = page->ctrlofwidget(widget))
            return c;
    return nullptr;
}

std::string FORM::ctrltext(const char* controlname) const
{
    const CONTROL* control = getctrl(controlname);
    return control ? control->text() : std::string();
}

void FORM::setctrltext(const char* controlname, const std::string& text)
{
    if (CONTROL* control = getctrl(controlname))
        control->settext(text.c_str());
}

int FORM::getctrlid(const char* controlname) const
{
    CONTROL* c = getctrl(controlname);
    return c ? c->getid() : 0;
}

int FORM::enable(int id, int on)
{
    CONTROL* c = getctrl(id);
    if (c)
        c->enable(on);
    return c != nullptr;
}

int FORM::show(int id, int on)
{
    CONTROL* c = getctrl(id);
    if (c)
        c->show(on);
    return c != nullptr;
}

DLGCODES FORM::notify(unsigned msg, unsigned wparam, long lparam)
{
    if (handler)
        return handler->callback(*this, msg, wparam, lparam);
    if (proc)
        return proc(*this, msg, wparam, lparam);
    return DLG_DEFAULT;
}

LRESULT FORM::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (root && !parentform)
            drelm::fitclient(root, window);
        break;
    case WM_CLOSE:
        end(IDCANCEL);
        return 0;
    // Focus given to the form's window passes to the first widget, in findChildren order, that
    // takes Tab focus and is enabled and visible.
    case WM_SETFOCUS:
        if (root)
            for (QWidget* w : root->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        return 0;
    case WM_DESTROY: {
        const LRESULT answer = chainsubclass(window, message, wParam, lParam);
        teardown();
        return answer;
    }
    default:
        // Messages from WM_USER up, the DLGM_ codes among them, go to the callback, and its
        // DLGCODES answer becomes the result.
        if (message >= WM_USER)
            return notify(message, static_cast<unsigned>(wParam), static_cast<long>(lParam));
        break;
    }
    return chainsubclass(window, message, wParam, lParam);
}

int rm_get(const char* name, ...)
{
    IFORMFACTORY* factory = getformfactory();
    FORM form(GetActiveWindow(), name, factory ? factory->getdialogcbf(name) : nullptr);
    va_list arguments;
    va_start(arguments, name);
    // With LT_VALIST, open takes &arguments as its first further argument and copies that list,
    // which stays valid until the va_end below, after the modal run.
    const int code = form.open(DLG_MODAL, LT_VALIST, &arguments);
    va_end(arguments);
    return code;
}
