// The library tools' commands over what is placed: compiling it into a library, checking its
// packagings; and their reports.

#include <sstream>
#include <string>

#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libraryforms.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/libraries.h"
#include "schematic/libtools/librarycompile.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/packagingverify.h"

namespace {

// Shown by lib_verifypackagings when the layout module gives no package preview interface;
// verification then stops and returns 0.
constexpr const char* NOLAYOUT = "BRIX PCB Layout is not installed: packagings cannot be verified.";
constexpr const char* NOPACKAGINGERRORS = "No packaging errors found.";
constexpr const char* PACKAGINGERRORS = "PACKAGING ERRORS";

// The compile-to-library form: the writable libraries with the chosen one, and the three flags.
class COMPILEFORM final : public IFORMHANDLER {
public:
    // The library index is the writable library the list starts on; the flags start from a
    // default-made LIBRARYCOMPILEOPTIONS, so the form opens with those defaults each time.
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
        // When any of the four controls is missing, every message gets the default handling, and
        // library and options keep the values they started with.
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
            // A negative list value means nothing is chosen and falls back to library 0; for
            // example -1 gives 0.
            library = list->getvalue() < 0 ? 0 : int(list->getvalue());
            // The values are given in the order allsheets, hideproperties, hidepins, so they must
            // follow the declaration order of LIBRARYCOMPILEOPTIONS.
            options = { allsheets->ischecked(), hideproperties->ischecked(), hidepins->ischecked() };
        }
        return DLG_DEFAULT;
    }

    // Read back by lib_compiletolibrary once the form has closed.
    MLIB& libraries;
    int library;
    LIBRARYCOMPILEOPTIONS options;
};

} // namespace

int TAVIAPP::rememberedlibrary()
{
    // The registry value is a DWORD that defaults to 0; cast to int, a large value wraps to a
    // negative one (0xFFFFFFFF gives -1), and the range check rejects it.
    const int remembered = int(reg_getdw(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, 0));
    // Any index outside the writable libraries falls back to 0; for example, a stored 5 with 3
    // writable libraries gives 0.
    return remembered >= 0 && remembered < devicelibraries().wrcount() ? remembered : 0;
}

int TAVIAPP::lib_compiletolibrary()
{
    MLIB& libraries = devicelibraries();
    // With no writable library there is nothing to list or compile into, so the form never opens.
    if (!libraries.wrcount()) {
        errbox(getapplnmessage(MSG_DEVICELIBRARIESREADONLY));
        return 0;
    }
    COMPILEFORM handler(libraries, rememberedlibrary());
    FORM form(gethwnd(), "EDIT_LCF", &handler);
    const int result = form.open(DLG_MODAL, LT_NONE);
    // The choice is stored whatever the form's result, and the next rememberedlibrary call starts
    // from it.
    reg_putval(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, DWORD(handler.library));
    DLIB* library = libraries.wrlib(handler.library);
    // Both a cancelled form and an index with no library give 0 without compiling.
    if (result != IDOK || !library)
        return 0;
    return compiledevice(*library, handler.options);
}

int TAVIAPP::lib_verifypackagings()
{
    // Without a process there is no module to ask, and the null pointer leads to the same message
    // as a missing layout module.
    IMODULE* layout
        = getprocess() ? getprocess()->getmoduleinterface(LAYOUTMODULE, IID_PACKAGEPREVIEW) : nullptr;
    auto* packages = dynamic_cast<IPACKAGEPREVIEW*>(layout);
    if (!packages) {
        errbox(NOLAYOUT);
        return 0;
    }
    std::ostringstream report;
    const PACKAGINGCOUNTS counts = verifypackagings(getdesign(), *packages, 1, report);
    // The report viewer opens only when there are errors; otherwise a message box says none were
    // found.
    if (counts.errors)
        reportviewer->showreport(PACKAGINGERRORS, report.str().c_str(), nullptr, nullptr, 1);
    else
        errbox(NOPACKAGINGERRORS);
    // 0 means no packaging errors; a missing layout module also returns 0.
    return counts.errors;
}
