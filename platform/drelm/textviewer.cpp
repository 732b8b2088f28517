/*
 * Hosts a read-only QPlainTextEdit in a hidden Win32 form window subclassed by TEXTVIEWER, sized
 * from the font to the columns asked for. msghlr keeps the edit fitted and turns WM_CLOSE into
 * hiding. On WM_DESTROY it drops the edit pointer, so the methods that check lines then do
 * nothing. Ctrl+S and the context menu save through a borrowed FILESELECTOR.
 */
#include "platform/drelm/textviewer.h"

#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/drelm/fileselector.h"
#include "platform/drelm/formregistry.h"
#include "platform/drelm/hosting.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/messagequeue.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "platform/win/window.h"

TEXTVIEWER::TEXTVIEWER(const char* title, int columns)
{
    drelm::registerformclasses();
    // Created without WS_VISIBLE, so the window stays hidden until open().
    HWND window = CreateWindowExA(0, drelm::FORMCLASS, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto* shown = new QPlainTextEdit;
    // If hosting fails, the window is destroyed and lines stays null, so the text methods do
    // nothing.
    if (!drelm::host(shown, window)) {
        delete shown;
        DestroyWindow(window);
        return;
    }
    subclass(window);
    lines = shown;
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        lines, &QWidget::customContextMenuRequested, lines, [this](const QPoint& at) { showmenu(at); });
    auto* saving = new QShortcut(QKeySequence::Save, lines);
    QObject::connect(saving, &QShortcut::activated, lines, [this] { save(); });
    // As wide as the columns with the frame and a vertical scroll bar.
    const int width = lines->fontMetrics().horizontalAdvance(QString(columns > 0 ? columns : 80, 'M'))
        + 2 * lines->frameWidth() + lines->verticalScrollBar()->sizeHint().width() + 8;
    // Outer size is the wanted client size plus the frame, taken as outer minus client of the 400
    // by 300 window. Height is 24 lines, and zero or negative columns count as 80. Example: a
    // wanted width of 660 with outer 416 around client 400 sets 676.
    RECT outer {}, client {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
        lines->fontMetrics().lineSpacing() * 24 + (outer.bottom - outer.top) - client.bottom,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEXTVIEWER::~TEXTVIEWER()
{
    // Destroying sends WM_DESTROY through msghlr, which clears lines as the widget goes.
    if (hwnd)
        DestroyWindow(hwnd);
}

void TEXTVIEWER::append(const char* text)
{
    if (lines)
        lines->appendPlainText(QString::fromUtf8(text ? text : ""));
}

void TEXTVIEWER::settext(const char* text)
{
    if (lines)
        lines->setPlainText(QString::fromUtf8(text ? text : ""));
}

void TEXTVIEWER::settitle(const char* title)
{
    if (hwnd)
        SetWindowTextA(hwnd, title ? title : "");
}

void TEXTVIEWER::setsaving(FILESELECTOR* chooser, const char* name)
{
    selector = chooser;
    // Only the pointer is kept; the selector must outlive its use by save and the menu.
    savename = name ? name : "";
}

int TEXTVIEWER::save()
{
    if (!selector || !lines)
        return 0;
    selector->setinitial(savename.c_str());
    if (!selector->save(hwnd))
        return 0;
    // A text file's last line ends as every other does.
    std::string text = lines->toPlainText().toStdString();
    // An empty text is written as an empty file, with no line feed added.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    if (replacefilewith(pathforwriting(selector->getpath(0)), text.data(), text.size()))
        return 1;
    // errno is read at once, before building the message and showing the box, either of which may
    // change it.
    const char* reason = std::strerror(errno);
    const std::string message
        = std::string("Cannot save the text to '") + selector->getpath(0) + "': " + reason + ".";
    errbox(message.c_str());
    return 0;
}

void TEXTVIEWER::showmenu(const QPoint& at)
{
    if (!lines)
        return;
    // exec blocks until the menu closes, so the Save action lives long enough; the menu is deleted
    // on return.
    std::unique_ptr<QMenu> menu(lines->createStandardContextMenu());
    if (selector) {
        menu->addSeparator();
        QAction* saving = menu->addAction(QObject::tr("&Save..."));
        saving->setShortcut(QKeySequence::Save);
        QObject::connect(saving, &QAction::triggered, lines, [this] { save(); });
    }
    menu->exec(lines->mapToGlobal(at));
}

void TEXTVIEWER::open()
{
    if (!hwnd)
        return;
    ShowWindow(hwnd, SW_SHOW);
    BringWindowToTop(hwnd);
}

int TEXTVIEWER::isvisible() const
{
    return hwnd && IsWindowVisible(hwnd);
}

std::string TEXTVIEWER::text() const
{
    return lines ? lines->toPlainText().toStdString() : std::string();
}

int TEXTVIEWER::select(const char* text)
{
    if (!lines || !text || !*text)
        return 0;
    // Searching from the start makes the first occurrence win, not the next one after a previous
    // selection. find selects the match and returns false when there is none.
    lines->moveCursor(QTextCursor::Start);
    return lines->find(QString::fromUtf8(text), QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
}

std::string TEXTVIEWER::selection() const
{
    return lines ? lines->textCursor().selectedText().toStdString() : std::string();
}

LRESULT TEXTVIEWER::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (lines)
            drelm::fitclient(lines, window);
        break;
    case WM_CLOSE:
        // Returning without chaining keeps the default handling, which would destroy the window,
        // from running.
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_DESTROY: {
        // Chained first so the hosted widget goes with the window before the pointer is cleared
        // and the handle is unbound.
        const LRESULT answer = chainsubclass(window, message, wParam, lParam);
        lines = nullptr; // goes with the window's widget
        unbind();
        return answer;
    }
    default:
        break;
    }
    return chainsubclass(window, message, wParam, lParam);
}
