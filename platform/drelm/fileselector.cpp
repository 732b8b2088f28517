/*
 * Asks for files to open, a file to save or a folder through the toolkit's own, non-native file
 * dialog. The setters keep the caller's title, filter, default extension, start and check box as
 * strings, with null taken as "". open, save and folder all go through ask, which builds the
 * dialog, runs it modally and, only when the user accepts, replaces the chosen paths, the check
 * state and the filter index. Paths are turned into POSIX form on the way in and into Windows form
 * on the way out.
 */
#include "platform/drelm/fileselector.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <strings.h>

#include "platform/drelm/filefilter.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace {

enum Mode { opening, saving, choosingfolder };

// Each parsed filter becomes a toolkit name filter "Name (patterns)"; for example
// "Projects|*.vktprj;*.*" gives "Projects (*.vktprj *)".
QStringList namefilters(const std::string& filter)
{
    QStringList filters;
    for (const FILEFILTER& f : parsefilefilter(filter.c_str())) {
        QStringList patterns;
        for (const std::string& p : f.patterns)
            patterns << QString::fromUtf8(p == "*.*" ? "*" : p.c_str()); // every file, as on Windows
        filters << QString::fromUtf8(f.name.c_str()) + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

} // namespace

// Traces with defext "vktprj": "a" and "a." both give "a.vktprj"; "A.VKTPRJ" gives "A.vktprj";
// "a.txt" stays; "d.x/a" has its point before the slash, so it counts as having no extension and
// gives "d.x/a.vktprj".
std::string withdefaultextension(const std::string& name, const std::string& defext)
{
    if (defext.empty())
        return name;
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    const bool hasextension
        = dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
    if (!hasextension)
        return (dot + 1 == name.size() ? name : name + ".") + defext;
    if (strcasecmp(name.c_str() + dot + 1, defext.c_str()) == 0)
        return name.substr(0, dot + 1) + defext;
    return name;
}

FILESELECTOR::FILESELECTOR(const char* title, const char* filter, const char* defext, const char* initial)
{
    settitle(title);
    setfilter(filter);
    setdefext(defext);
    setinitial(initial);
}

void FILESELECTOR::settitle(const char* text)
{
    title = text ? text : "";
}

void FILESELECTOR::setfilter(const char* text)
{
    filter = text ? text : "";
}

void FILESELECTOR::setdefext(const char* extension)
{
    defext = extension ? extension : "";
    // The leading point is dropped so that ".vktprj" and "vktprj" behave alike;
    // withdefaultextension adds its own point.
    if (!defext.empty() && defext[0] == '.')
        defext.erase(0, 1);
}

void FILESELECTOR::setinitial(const char* path)
{
    initial = path ? path : "";
}

void FILESELECTOR::setmultiselect(int on)
{
    multiselect = on != 0;
}

void FILESELECTOR::setcheck(const char* caption, int on)
{
    checkcaption = caption ? caption : "";
    checked = on != 0;
}

int FILESELECTOR::open(HWND owner)
{
    return ask(owner, opening);
}

int FILESELECTOR::save(HWND owner)
{
    return ask(owner, saving);
}

int FILESELECTOR::folder(HWND owner)
{
    return ask(owner, choosingfolder);
}

const char* FILESELECTOR::getpath(int index) const
{
    return index >= 0 && index < count() ? paths[static_cast<size_t>(index)].c_str() : "";
}

int FILESELECTOR::ask(HWND owner, int mode)
{
    // The dialog's parent is what winqt::widgetof gives for the owner's top-level window, which is
    // null when there is no owner.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    QFileDialog dialog(winqt::widgetof(root), QString::fromUtf8(title.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Clearing CaseSensitive lets the name filters match without regard to case, so "*.vktprj"
    // also lists "A.VKTPRJ".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = namefilters(filter);
    if (mode == choosingfolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(mode == saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setDefaultSuffix(QString::fromUtf8(defext.c_str())); // added before the overwrite question
        dialog.setFileMode(mode == saving ? QFileDialog::AnyFile
                : multiselect             ? QFileDialog::ExistingFiles
                                          : QFileDialog::ExistingFile);
    }
    // Without a start of the caller's, or with a name without a folder, the working folder (the
    // project's): the toolkit would start where its last dialog in this process went, whichever
    // project that was.
    if (initial.empty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        // A relative start is resolved against the working folder after toposixpath. An existing
        // folder becomes the start directory; anything else is preselected as a file name.
        const QString start = QDir::current().absoluteFilePath(QString::fromUtf8(toposixpath(initial.c_str()).c_str()));
        if (QFileInfo(start).isDir())
            dialog.setDirectory(start);
        else
            dialog.selectFile(start);
    }
    QCheckBox* check = nullptr;
    if (!checkcaption.empty()) {
        // The toolkit's own dialog lays itself out on a grid: the box takes a row of its own below.
        check = new QCheckBox(QString::fromUtf8(checkcaption.c_str()), &dialog);
        check->setObjectName("selectorCheck");
        check->setChecked(checked);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(check, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // On cancel, or on accept with nothing selected, the answer is 0 and the paths, the check
    // state and the filter index are all left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    if (check)
        checked = check->isChecked();
    paths.clear();
    for (const QString& chosen : dialog.selectedFiles()) {
        std::string path = chosen.toUtf8().toStdString();
        // Passing the name through withdefaultextension gives the extension the caller's case, so
        // "A.VKTPRJ" becomes "A.vktprj".
        if (mode == saving)
            path = withdefaultextension(path, defext);
        paths.push_back(towindowspath(path));
    }
    // indexOf answers -1 when the selected filter is not in the list (folder mode sets none), and
    // that is clamped to 0.
    filterindex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return 1;
}
