// The main program's sample commands: the sample browser, whose chosen sample opens as an untitled copy,
// the description editor of the open project, and the cache's build in the background at the first
// start of a version.

#include "core/windows/registry.h"
#include "framework/appln/applnframe.h"
#include "platform/win/input.h"
#include "platform/win/pathboundary.h"
#include "shell/main/vktprocess.h"
#include "shell/wizards/descriptioneditor.h"
#include "shell/wizards/samplebrowser.h"

namespace {

constexpr const char* SAMPLETOOLS = "Sample Tools";

QString posix(const char* path)
{
    return QString::fromLocal8Bit(toposixpath(path).c_str());
}

} // namespace

SampleProjectBrowser* VKTPROCESS::makesamplebrowser()
{
    const QString samples = posix(getsubpath("SAMPLES"));
    return new SampleProjectBrowser(samples, posix(getcachepath()));
}

void VKTPROCESS::onfirstrun(unsigned long, unsigned long)
{
    showsplashmessage("Configuring this version for first use");
    SampleCacheFile(posix(getcachepath())).remove();
    // Never shown: it deletes itself once its build is stored.
    makesamplebrowser()->beginConstructSearchCache(true);
}

void VKTPROCESS::opensample()
{
    if (!APPLNPROCESS::queryclose(nullptr) || !project.closequery(isquitpending()))
        return;
    APPLNFRAME* frame = getactiveframe();
    if (!frame)
        return;
    std::unique_ptr<SampleProjectBrowser> browser(makesamplebrowser());
    browser->setSampleTools(reg_getbool(getregistrykey(), SAMPLETOOLS, 0));
    frame->showstatusbox("%s", "Initialising the sample browser...");
    browser->initialise();
    frame->hidestatusbox();
    if (frame->showdialog(browser.get(), this) != QDialog::Accepted)
        return;
    const std::string path = towindowspath(browser->selectedPath().toLocal8Bit().toStdString());
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // A copy: the shipped samples stay as they are, and their folder may well be read-only.
    project.opencopy(path.c_str());
    SetCursor(previous);
    updateframecaptions();
}

void VKTPROCESS::editdescription()
{
    ProjectDescriptionEditor editor(nullptr);
    editor.readDescription();
    if (APPLNFRAME* frame = getactiveframe())
        frame->showdialog(&editor, this);
    updateframecaptions();
}
