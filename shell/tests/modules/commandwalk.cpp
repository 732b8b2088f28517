/*
 * Sends commands one at a time to the first frame and returns one line per command with its id,
 * whether it was enabled and what it visibly did. Before and after each command it samples the
 * message boxes shown, the file URLs handed to the desktop, the frame's window count and the
 * project's path name, then reports the differences. A timer notes and closes any dialog a command
 * opens, so that commands which wait on a dialog can return. The URL handler is installed for the
 * walk and removed at its end.
 */
#include "shell/tests/modules/commandwalk.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

#include "framework/appln/applnprocess.h"
#include "framework/context/windowmessages.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"
#include "shell/project/ivktproject.h"

namespace {

// What the desktop is asked to open, kept in place of opening it.
class URLKEEPER : public QObject {
    Q_OBJECT

public:
    // Holds every file URL in the order requested; the walk reads the entries added during each
    // command by index.
    std::vector<std::string> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

// Counters sampled around each command; the differences between the two samples make up the
// outcome.
struct STATE {
    size_t boxes;
    size_t urls;
    int windows;
    std::string path;
};

} // namespace

std::vector<std::string> walkcommands(APPLNPROCESS* process, const std::function<size_t()>& boxesshown,
    const std::function<std::string(size_t)>& boxtext, const std::vector<unsigned short>& only)
{
    URLKEEPER urls;
    // From here on, Qt calls the named slot for file URLs, so a command that opens a file is
    // recorded rather than launched.
    QDesktopServices::setUrlHandler("file", &urls, "open");
    // Dialogs a command opens are noted and closed, as a user who looked and cancelled.
    std::vector<std::string> dialogs;
    QTimer closer;
    // Fires every 50 ms, including inside the modal loops a command runs while SendMessageA waits,
    // which is what lets those commands return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::string seen = modal->windowTitle().toStdString();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                seen += " in " + files->directory().absolutePath().toStdString();
                const auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                if (name && !name->text().isEmpty())
                    seen += " named " + name->text().toStdString();
            }
            dialogs.push_back(seen);
            modal->close();
            return;
        }
        // A resource form runs its own loop in a window of its own.
        APPLNFRAME* shown = process->getframe(0);
        HWND active = GetActiveWindow();
        // Any active window whose root is not the frame is taken as such a form; WM_CLOSE ends it
        // as a cancel would.
        if (active && shown && GetAncestor(active, GA_ROOT) != shown->hwnd) {
            char title[256] = "";
            GetWindowTextA(active, title, sizeof title);
            dialogs.push_back(title);
            SendMessageA(active, WM_CLOSE, 0, 0);
        }
    });
    closer.start(50);

    APPLNFRAME* frame = process->getframe(0);
    auto* project = static_cast<IVKTPROJECT*>(process->getmoduleinterface(nullptr, 2));
    const auto state = [&] {
        return STATE { boxesshown(), urls.opened.size(), frame ? frame->numwindows() : 0,
            project->getproperty("PATHNAME") };
    };

    std::vector<unsigned short> commands = only;
    CMDINFOTABLE* table = process->getcmdinfotable();
    // With no list given, every command of contexts 0x100 to 0x105 that is not a separator is
    // walked, with 315 held back and appended last.
    for (int i = 0; only.empty() && i < table->count(); ++i) {
        const CMDINFO* info = table->item(i);
        if (info->id && info->context >= 0x100 && info->context <= 0x105 && !info->isseparator() && info->id != 315)
            commands.push_back(info->id);
    }
    if (only.empty())
        commands.push_back(315);

    std::vector<std::string> lines;
    for (unsigned short id : commands) {
        UISTATE ui { 1, 0 };
        process->getuistate(id, &ui);
        const STATE before = state();
        dialogs.clear();
        // SendMessageA returns only after the frame has handled the command, so the state read
        // next is the command's result.
        SendMessageA(frame->hwnd, WM_FRAMECOMMAND, id, 0);
        std::string outcome;
        const auto add = [&](const std::string& what) { outcome += (outcome.empty() ? "" : " | ") + what; };
        // After a quit, or with no frame left, the state is not sampled again and the outcome is
        // just quit.
        if (process->isquitpending() || !process->numframes()) {
            add("quit");
        } else {
            const STATE after = state();
            for (size_t b = before.boxes; b < after.boxes; ++b)
                add("box:" + boxtext(b));
            for (const std::string& title : dialogs)
                add("dialog:" + title);
            for (size_t u = before.urls; u < after.urls; ++u)
                add("url:" + urls.opened[u]);
            if (after.windows != before.windows)
                add("windows:" + std::to_string(after.windows));
            if (after.path != before.path)
                add("path:" + after.path);
        }
        char head[32];
        std::snprintf(head, sizeof head, "%04X %d ", id, ui.enabled ? 1 : 0);
        lines.push_back(head + (outcome.empty() ? std::string("none") : outcome));
    }
    QDesktopServices::unsetUrlHandler("file");
    return lines;
}

#include "commandwalk.moc"
