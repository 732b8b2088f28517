/*
 * Lists template files for a new design and remembers the one chosen. start takes the folders, the
 * pattern and the result buffer from the form's arguments, fills the list from findtemplates, and
 * selects the last template used or else the default one. As a wizard page it then fills the
 * wizard's page area; as a dialog of its own it sizes the list instead. The arguments and found
 * paths live in the file-wide page from DLGM_START until DLGM_DESTROY resets it. When the form
 * closes other than with Cancel, take copies the chosen path into result and stores it in the
 * registry as the last template; an optional CREATE check box turns the choice off and clears
 * result.
 */
#include "schematic/dialogs/templatepage.h"

#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "core/windows/registry.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"

namespace {

// Passed as the mask colour of each entry's image.
constexpr COLORREF IMAGEMASK = 0xC0C0C0;

// The page's arguments and the templates it lists, while it is open.
struct PAGE {
    const char* folders = nullptr;
    const char* pattern = nullptr;
    char* result = nullptr;
    std::vector<std::string> paths;
};
PAGE page;

// The file name without its extension.
std::string entryname(const std::string& path)
{
    char name[PATHBUFFER];
    return stripext(name, filename(path.c_str()));
}

// A wizard's page: a child window of the wizard's page area, without OK and Cancel of its own.
bool ispage(FORM& form)
{
    return (GetWindowLongA(form.gethwnd(), GWL_STYLE) & WS_CHILD) != 0;
}

// The page fills the wizard's page area (a pixel over each way, hiding the form's own border).
void fillarea(FORM& form)
{
    form.getctrl("OK")->show(0);
    form.getctrl("CANCEL")->show(0);
    RECT area {};
    GetClientRect(GetParent(form.gethwnd()), &area);
    MoveWindow(form.gethwnd(), 0, 0, area.right + 1, area.bottom + 1, TRUE);
}

bool creating(FORM& form)
{
    CONTROL* create = form.getctrl("CREATE");
    // Without a CREATE box the page is always creating.
    return !create || create->getvalue() == 1;
}

void showcreate(FORM& form)
{
    const int on = creating(form);
    form.getctrl("FILES")->enable(on);
    form.getctrl("STATUS")->enable(on);
    if (on)
        form.getctrl("FILES")->setfocus();
    else if (page.result)
        page.result[0] = 0;
}

// The user reads the file's own path on this disk, not the design's stored form of it.
void showselected(FORM& form)
{
    const long chosen = form.getctrl("FILES")->getvalue();
    form.setctrltext("STATUS",
        chosen >= 0 && size_t(chosen) < page.paths.size() ? findexistingpath(page.paths[size_t(chosen)].c_str())
                                                           : std::string());
}

// The list as tall as its entries need, up to eight rows.
void fitlist(FORM& form)
{
    auto* list = qobject_cast<QListWidget*>(form.getctrl("FILES")->getwidget());
    if (!list || page.paths.empty())
        return;
    const QSize cell = list->gridSize();
    // The column count comes from the viewport width divided by the cell width plus 4; 10 paths in
    // 3 columns give 4 rows, and a cell 60 high gives (60+6)*4+6 = 270.
    const int columns = std::max(1, list->viewport()->width() / (cell.width() + 4));
    const int rows = (int(page.paths.size()) + columns - 1) / columns;
    const int height = (cell.height() + 6) * std::min(rows, 8) + 6;
    // Only ever grows the list; a list already taller keeps its height.
    if (height > list->height())
        list->setMinimumHeight(height);
}

void start(FORM& form)
{
    page.folders = static_cast<const char*>(form.nextarg());
    page.pattern = static_cast<const char*>(form.nextarg());
    page.result = static_cast<char*>(form.nextarg());
    // A non-empty result on entry checks CREATE; without the box, result is cleared until take
    // fills it.
    if (CONTROL* create = form.getctrl("CREATE"))
        create->setvalue(page.result && page.result[0] ? 1 : 0);
    else if (page.result)
        page.result[0] = 0;
    page.paths = findtemplates(page.folders, page.pattern ? page.pattern : "*.dtf");
    CONTROL* files = form.getctrl("FILES");
    HANDLE images
        = LoadImageA(getapplngraphicsinstance(), "NEW_APPLN_DOC", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    for (size_t i = 0; i < page.paths.size(); ++i) {
        files->additem(entryname(page.paths[i]).c_str(), intptr_t(i));
        files->setitemimage(int(i), static_cast<HBITMAP>(images), 0, 0, IMAGEMASK);
    }
    if (images)
        DeleteObject(images);
    char last[TEMPLATEPATHSIZE] = "";
    reg_getstr(LASTTEMPLATEKEY, LASTTEMPLATE, last, sizeof last);
    // -1 when no template was found.
    files->setvalue(initialtemplate(page.paths, last));
    showselected(form);
    if (ispage(form))
        fillarea(form);
    else
        fitlist(form);
    showcreate(form);
}

void take(FORM& form)
{
    const long chosen = form.getctrl("FILES")->getvalue();
    // Nothing is written when there is no buffer, CREATE is off or no entry is chosen, so result
    // keeps what start or showcreate left in it.
    if (!page.result || !creating(form) || chosen < 0 || size_t(chosen) >= page.paths.size())
        return;
    strnzcpy(page.result, page.paths[size_t(chosen)].c_str(), TEMPLATEPATHSIZE);
    reg_putstr(LASTTEMPLATEKEY, LASTTEMPLATE, page.result);
}

} // namespace

std::vector<std::string> findtemplates(const char* folders, const char* pattern)
{
    std::vector<std::string> found;
    // folders is a ';'-separated list; blanks around each entry are trimmed and empty entries
    // skipped.
    const std::string list = folders ? folders : "";
    // The bound includes the end so the entry after the last ';' is read: "A;B" reads A then B.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string::npos)
            end = list.size();
        std::string folder = trimmed(list.substr(at, end - at));
        at = end + 1;
        if (folder.empty())
            continue;
        // The folder is listed through its path on this disk, but the paths returned keep the
        // folder as given.
        const std::string disk = findexistingpath(folder.c_str());
        std::error_code error;
        if (disk.empty() || !std::filesystem::is_directory(disk, error))
            continue;
        // A backslash is added when the folder has no separator at its end: folder T and file
        // A.DTF give "T\A.DTF".
        if (folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk, error)) {
            const std::string name = entry.path().filename().string();
            // The pattern matches without regard to case; directories, unreadable files and paths
            // that would not fit in result with its terminator are skipped.
            if (fnmatch(pattern, name.c_str(), FNM_CASEFOLD) != 0 || entry.is_directory(error)
                || access(entry.path().c_str(), R_OK) != 0 || folder.size() + name.size() >= TEMPLATEPATHSIZE)
                continue;
            names.push_back(name);
        }
        // Sorted within each folder; the folders keep the order they were listed in.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            found.push_back(folder + name);
    }
    return found;
}

int initialtemplate(const std::vector<std::string>& paths, const std::string& last)
{
    // First the last template, matched without regard to case; then a file named default in any
    // case; else the first entry; -1 for an empty list.
    for (size_t i = 0; i < paths.size() && !last.empty(); ++i)
        if (strcasecmp(paths[i].c_str(), last.c_str()) == 0)
            return int(i);
    for (size_t i = 0; i < paths.size(); ++i)
        if (strcasecmp(entryname(paths[i]).c_str(), "default") == 0)
            return int(i);
    return paths.empty() ? -1 : 0;
}

DLGCODES newtemplate_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        start(form);
        return DLG_DEFAULT;
    case DLGM_UPDATE:
        if (int(wparam) == form.getctrlid("FILES"))
            showselected(form);
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        if (CONTROL* create = form.getctrl("CREATE"); create && int(wparam) == create->getid())
            showcreate(form);
        return DLG_DEFAULT;
    case DLGM_DBLCLK:
        // A double-click ends the form with OK only as a dialog of its own and only with a result
        // buffer; as a wizard page it does nothing.
        if (int(wparam) == form.getctrlid("FILES") && !ispage(form) && page.result && lparam >= 0
            && size_t(lparam) < page.paths.size()) {
            form.getctrl("FILES")->setvalue(lparam);
            form.end(IDOK);
        }
        return DLG_DEFAULT;
    case DLGM_CLOSING:
        // Any closing code other than IDCANCEL takes the choice.
        if (wparam != IDCANCEL)
            take(form);
        return DLG_DEFAULT;
    case DLGM_DESTROY:
        // The reset keeps a later page from seeing this one's buffer or paths.
        page = PAGE();
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

int choosetemplate(const char* folders, const char* pattern, char* result)
{
    FORM form(nullptr, "newproject_template", newtemplate_hlr);
    // The three arguments reach start through nextarg, in this order.
    return form.open(DLG_MODAL, LT_VARARGS, folders, pattern, result);
}
