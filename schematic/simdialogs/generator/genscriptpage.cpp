// The script page of the script generators: a script block of the design chosen by name, or the
// generator's own script, edited in the page or in the desktop's editor through a watched file.

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryFile>
#include <QUrl>
#include <cstring>
#include <memory>

#include "core/containers/proplist.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/qt/desktopopen.h"
#include "schematic/simdialogs/generator/genedit.h"
#include "schematic/simdialogs/generator/genpage.h"
#include "schematic/simdialogs/generator/genpagekinds.h"
#include "schematic/simdialogs/generator/genvalues.h"

namespace {

constexpr const char* LOCAL = "<LOCAL>";
constexpr const char* EMPTYSCRIPT
    = "REM Enter the generator script here.\nREM N.B. The output is called 'OUT',\n";

class SCRIPTPAGE final : public GENPAGE {
public:
    explicit SCRIPTPAGE(std::string* edited)
        : script(edited)
    {
    }

    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        CONTROL* box = form.getctrl("SCRIPT");
        box->additem(LOCAL, 0);
        const char* named = genfind(current, "SCRIPT");
        int chosen = 0;
        for (const std::string& name : generatorscripts()) {
            const int index = box->additem(name.c_str(), 0);
            if (named && name == named)
                chosen = index;
        }
        // A script the design no longer lists stays on offer.
        if (named && chosen == 0)
            chosen = box->additem(named, 0);
        box->setvalue(chosen);
        form.getctrl("TEXT")->settext(script->empty() ? EMPTYSCRIPT : script->c_str());
        form.getctrl("DEBUG")->check(current.getbool("DEBUG"));
        enabletext(form);
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        const std::string name = form.getctrl("SCRIPT")->text();
        list.add("SCRIPT", name == LOCAL ? nullptr : name.c_str());
        list.add("DEBUG", form.getctrl("DEBUG")->ischecked() ? "TRUE" : nullptr);
        *script = form.getctrl("TEXT")->text();
    }

    void changed(FORM& form, int id, long value) override
    {
        if (id == ID_SCRIPT)
            enabletext(form);
        else if (id == ID_SCRIPTHELP && getapplnprocess())
            getapplnprocess()->launchhelp("TRIVOLA", 0, nullptr, form.gethwnd());
        else if (id == ID_SCRIPTEDIT)
            editoutside(form);
    }

    void close() override
    {
        watcher.reset();
        file.reset();
    }

private:
    void enabletext(FORM& form) { form.getctrl("TEXT")->enable(form.getctrl("SCRIPT")->getvalue() == 0); }

    // The text in a temporary file that the desktop's editor opens; each save comes back.
    void editoutside(FORM& form)
    {
        watcher.reset();
        file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/generator-XXXXXX.txt");
        const std::string text = form.getctrl("TEXT")->text();
        if (!file->open() || file->write(text.data(), qint64(text.size())) != qint64(text.size())
            || !file->flush()) {
            errbox("The script cannot be written for the editor.");
            file.reset();
            return;
        }
        const QString path = file->fileName();
        watcher = std::make_unique<QFileSystemWatcher>(QStringList { path });
        CONTROL* box = form.getctrl("TEXT");
        QObject::connect(watcher.get(), &QFileSystemWatcher::fileChanged, [box, path, this](const QString&) {
            QFile changed(path);
            if (changed.open(QIODevice::ReadOnly))
                box->settext(changed.readAll().constData());
            // Editors that save by replacing the file end the watch on the old one.
            if (watcher && !watcher->files().contains(path))
                watcher->addPath(path);
        });
        winqt::openondesktop(QUrl::fromLocalFile(path), nullptr);
    }

    std::string* script;
    std::unique_ptr<QTemporaryFile> file; // removed with the page
    std::unique_ptr<QFileSystemWatcher> watcher;
};

} // namespace

std::unique_ptr<GENPAGE> makescriptpage(const char* formname, std::string* script)
{
    if (std::strcmp(formname, "cfg_scriptgen") == 0)
        return std::make_unique<SCRIPTPAGE>(script);
    return nullptr;
}
