// The library tools' commands over what is placed: compiling it into a library and its sub-circuits
// into their model files (also for the module's command line), checking its packagings; and their
// reports.

#include <sstream>
#include <string>

#include "core/files/paths.h"
#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/libraryforms.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libtools/librarycompile.h"
#include "schematic/libtools/packagemessages.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/packagingverify.h"

namespace {

constexpr const char* NOLAYOUT = "BRIX PCB Layout is not installed: packagings cannot be verified.";
constexpr const char* NOPACKAGINGERRORS = "No packaging errors found.";
constexpr const char* PACKAGINGERRORS = "PACKAGING ERRORS";
constexpr const char* PINOUTERRORS = "PINOUT COMPILER ERRORS";
constexpr const char* NETLISTERRORS = "NETLIST ERRORS";

// The compile-to-library form: the writable libraries with the chosen one, and the three flags.
class COMPILEFORM final : public IFORMHANDLER {
public:
    // Holds the chosen library's index and the flags, which the command reads after the form has
    // closed.
    COMPILEFORM(MLIB& libraries, int library)
        : libraries(libraries)
        , library(library)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        CONTROL* list = form.getctrl("LIBRARY");
        CONTROL* allsheets = form.getctrl("ALLSHEETS");
        CONTROL* hideproperties = form.getctrl("HIDEPROPS");
        CONTROL* hidepins = form.getctrl("HIDEPINS");
        // With any control missing the form is left to default handling, and library and options
        // keep their starting values.
        if (!list || !allsheets || !hideproperties || !hidepins)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            listlibraries(*list, libraries.wrlibnames(), libraries.wrcount(), library);
            allsheets->check(options.allsheets);
            hideproperties->check(options.hideproperties);
            hidepins->check(options.hidepins);
            return DLG_HANDLED;
        }
        if (msg == DLGM_CLOSING) {
            // No selection (a negative value) falls back to the first writable library.
            library = list->getvalue() < 0 ? 0 : int(list->getvalue());
            options = { allsheets->ischecked(), hideproperties->ischecked(), hidepins->ischecked() };
        }
        return DLG_DEFAULT;
    }

    MLIB& libraries;
    int library;
    LIBRARYCOMPILEOPTIONS options;
};

} // namespace

// The pinout log goes to the report viewer first, then each library error gets its own box, then
// the summary. Returns 1 unless the result reports a failure.
int TAVILIBRARYTOOLS::compiledevice(DLIB& library, const LIBRARYCOMPILEOPTIONS& options)
{
    const LIBRARYCOMPILE result = compiletolibrary(getdesign(), library, options);
    if (!result.pinoutlog.empty())
        module.reports().showreport(PINOUTERRORS, result.pinoutlog.c_str(), nullptr, nullptr, 1);
    for (const std::string& error : result.libraryerrors)
        errbox(messagetext(getapplnmessage(MSG_DEVICELIBRARYERROR), error.c_str()).c_str());
    char stem[PATHBUFFER];
    filestem(stem, library.path);
    // Repeats are appended to the summary: 1 gives "1 more placed component was … of its own.", 3
    // gives "3 more placed components were … of their own."
    std::string told
        = messagetext(getapplnmessage(MSG_LIBRARYCOMPILED), result.devices, result.scripts, stem);
    // Each placed component makes its device again: the library keeps each name once.
    if (result.repeated)
        told += "\n" + std::to_string(result.repeated) + " more placed component"
            + (result.repeated == 1 ? " was" : "s were")
            + " of a device already compiled, and made no entry of "
            + (result.repeated == 1 ? "its" : "their") + " own.";
    infbox(told.c_str());
    return !result.failed();
}

// A fault with a netlist log is shown in the report viewer; any other fault gets a box naming its
// file and reference. Returns 1 only when there were no faults.
int TAVILIBRARYTOOLS::compilemodels(const char* folder, int allsheets)
{
    const MODELCOMPILE result = ::compilemodels(getdesign(), folder, allsheets);
    for (const MODELCOMPILEFAULT& fault : result.faults) {
        if (!fault.netlistlog.empty())
            module.reports().showreport(NETLISTERRORS, fault.netlistlog.c_str(), nullptr, nullptr, 1);
        else
            errbox(
                messagetext(getapplnmessage(MSG_CANNOTOPENMODEL), fault.path.c_str(), fault.reference.c_str())
                    .c_str());
    }
    return result.faults.empty();
}

int TAVILIBRARYTOOLS::rememberedlibrary()
{
    // A value outside the writable libraries falls back to 0: 5 when only 3 are writable, or a
    // stored DWORD large enough to turn negative as an int.
    const int remembered = int(reg_getdw(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, 0));
    return remembered >= 0 && remembered < devicelibraries().wrcount() ? remembered : 0;
}

int TAVILIBRARYTOOLS::lib_compiletolibrary()
{
    MLIB& libraries = devicelibraries();
    // With no writable library the form is never opened.
    if (!libraries.wrcount()) {
        errbox(getapplnmessage(MSG_DEVICELIBRARIESREADONLY));
        return 0;
    }
    COMPILEFORM handler(libraries, rememberedlibrary());
    FORM form(module.editor().gethwnd(), "EDIT_LCF", &handler);
    const int result = form.open(DLG_MODAL, LT_NONE);
    // The choice is stored whatever the form's result, so a cancelled form still updates the
    // remembered library.
    reg_putval(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, DWORD(handler.library));
    // A null library from wrlib is handled like a cancel and returns 0.
    DLIB* library = libraries.wrlib(handler.library);
    if (result != IDOK || !library)
        return 0;
    return compiledevice(*library, handler.options);
}

int TAVILIBRARYTOOLS::lib_verifypackagings()
{
    APPLNPROCESS* process = module.editor().getprocess();
    // The layout module is reached through the editor's process; without a process, or when the
    // module does not give the package-preview interface, the cast yields null.
    IMODULE* layout = process ? process->getmoduleinterface(LAYOUTMODULE, IID_PACKAGEPREVIEW) : nullptr;
    auto* packages = dynamic_cast<IPACKAGEPREVIEW*>(layout);
    if (!packages) {
        errbox(NOLAYOUT);
        return 0;
    }
    std::ostringstream report;
    // The report is shown only when errors were counted. The return value is the error count,
    // which is also 0 when the layout module is missing.
    const PACKAGINGCOUNTS counts = verifypackagings(getdesign(), *packages, 1, report);
    if (counts.errors)
        module.reports().showreport(PACKAGINGERRORS, report.str().c_str(), nullptr, nullptr, 1);
    else
        errbox(NOPACKAGINGERRORS);
    return counts.errors;
}
