// The print command and one print job, with its status form.

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/text/strutil.h"
#include "framework/context/applncontext.h"
#include "framework/output/applnprint.h"
#include "framework/output/outputform.h"
#include "framework/output/outputmessages.h"
#include "platform/casq/devices.h"
#include "platform/casq/printing.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/globalmemory.h"
#include "platform/win/input.h"
#include "platform/win/pathboundary.h"
#include "platform/win/winerror.h"

// The modeless status form of the running job and its TEXT control. Both are null when no status
// form is open.
FORM* APPLNPRINT::printmsgbox = nullptr;
CONTROL* APPLNPRINT::printstatus = nullptr;

namespace {

// Device units per inch handed to the output devices, which makes one unit 10 nm (100000 to the
// millimetre).
constexpr long UNITSPERINCH = 2540000;

// Lets the user interface go on (and the status form's Cancel be pressed) during a job.
void dispatchpending()
{
    // Runs queued events, so that status text is painted and clicks on the status form reach it
    // mid-job.
    QCoreApplication::processEvents();
}

} // namespace

void APPLNPRINT::op_print_setup(const char* docname, FORMPROC callback)
{
    // Looks the printer up only when either handle is missing. If that fails, it reports and
    // returns without showing the form.
    if ((!devnames || !devmode) && !getqjprinter(&devnames, &devmode)) {
        error(MSG_NOPRINTER);
        return;
    }
    op_initocs(ocs);
    // Every printer of the system prints into a file as a PDF.
    setoutputfilename(ocs.filename, docname, "pdf");
    FORM form(GetActiveWindow(), "OP_PRINT", printdlghlr);
    // The form edits `ocs` in place, so on OK the job prints with exactly what the user chose.
    if (form.open(DLG_MODAL, LT_VARARGS, &devnames, &devmode, this, &ocs, "PDF Files/*.pdf/All Files/*.*",
            callback)
        == IDOK)
        op_print(docname, ocs);
}

int APPLNPRINT::op_print(const char* docname, OCS& settings)
{
    if ((!devnames || !devmode) && !getqjprinter(&devnames, &devmode)) {
        error(MSG_NOPRINTER);
        return 0;
    }
    HDC dc = getcontext(0, 1);
    if (!dc) {
        // The device name lies inside the locked DEVNAMES block at `wDeviceOffset`. The block is
        // unlocked again before returning.
        auto* names = static_cast<const DEVNAMES*>(GlobalLock(devnames));
        errorbox(getapplnmessage(MSG_NOPRINTERCONTEXT), reinterpret_cast<const char*>(names) + names->wDeviceOffset,
            (unsigned long)GetLastError());
        GlobalUnlock(devnames);
        return 0;
    }
    char title[1024];
    std::snprintf(title, sizeof title, "%s - %s", getapplntitle() ? getapplntitle() : "", toposixpath(docname).c_str());
    // Cuts the title at the byte count `utf8prefix` gives for 255.
    title[utf8prefix(title, 255)] = 0;
    DOCINFOA document {};
    document.cbSize = sizeof document;
    document.lpszDocName = title;
    // A null output sends the job to the printer; otherwise it goes to the chosen file.
    document.lpszOutput = settings.tofile ? settings.filename : nullptr;
    int job = StartDocA(dc, &document);
    // `StartDoc` gives a positive job id on success. On failure the context is deleted here,
    // because nothing below runs.
    if (job <= 0) {
        errorbox(getapplnmessage(MSG_STARTDOCFAILED), job, (unsigned long)GetLastError());
        DeleteDC(dc);
        return 0;
    }
    std::unique_ptr<VGDVC> device;
    if (settings.qjplotter)
        device = std::make_unique<PPDVC>(PLOTTER_HPGL, plotunits, dc, plotoption, UNITSPERINCH);
    else
        device = std::make_unique<WPDVC>(dc, settings.invert ? RGB(0, 0, 0) : RGB(255, 255, 255), UNITSPERINCH);
    // The printable area in device pixels, with the output centred on the settings' `ocx`/`ocy`
    // point.
    RECT area { 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES) };
    device->setarea(area, tagPOINT { LONG(settings.ocx), LONG(settings.ocy) });
    // A compensation of zero or less is taken as 1, meaning no stretch on that axis.
    device->setcompensation(settings.xcomp > 0 ? settings.xcomp : 1, settings.ycomp > 0 ? settings.ycomp : 1);
    prompt(MSG_PRINTING);
    openprintstatus(GetActiveWindow(), dc);
    setprintstatus(getapplnmessage(MSG_GENOUTPUT));
    // The drawing error handler is swapped in for the drawing and put back only after the document
    // has been ended or aborted.
    FDIERRORHANDLER previous = fdi_seterrorhandler(op_fdierror);
    op_drawocs(settings, device.get(), nullptr);
    setprintstatus(getapplnmessage(MSG_ENDOFDOCUMENT));
    // A job the user cancelled, or whose drawing failed, is dropped rather than half printed.
    bool cancelled = printmsgbox && printmsgbox->getstate() != FS_RUNNING;
    int code = device->closeoutput();
    int ended = code == FDI_OK && !cancelled ? EndDoc(dc) : AbortDoc(dc);
    fdi_seterrorhandler(previous);
    bool printed = code == FDI_OK && !cancelled && ended > 0;
    if (printed)
        setprintstatus(getapplnmessage(MSG_PRINTCOMPLETE));
    closeprintstatus();
    // Reports only a failed `EndDoc`. A cancelled job or failed drawing ends without a message
    // from this function.
    if (code == FDI_OK && !cancelled && ended <= 0)
        errorbox(getapplnmessage(MSG_ENDDOCFAILED), ended);
    // The device was built on `dc`, so it is released before the context is deleted.
    device.reset();
    DeleteDC(dc);
    return printed ? 1 : 0;
}

void APPLNPRINT::openprintstatus(HWND owner, HDC)
{
    // Closes any earlier status form first. If `open` fails, the `unique_ptr` deletes the form and
    // the statics stay null, so status calls then do nothing.
    closeprintstatus();
    auto form = std::make_unique<FORM>(owner, "PRINTMSG");
    if (!form->open(DLG_MODELESS, LT_NONE))
        return;
    printmsgbox = form.release();
    printstatus = printmsgbox->getctrl("TEXT");
}

void APPLNPRINT::setprintstatus(const char* text)
{
    if (!printmsgbox)
        return;
    if (printstatus)
        printstatus->settext(text);
    dispatchpending();
}

void APPLNPRINT::closeprintstatus()
{
    delete printmsgbox;
    printmsgbox = nullptr;
    printstatus = nullptr;
}

// Abort callback for the job: it returns 1 (go on) when the code is 0 or `SP_OUTOFDISK` and the
// status form is still running, and 0 otherwise, including when no status form is open.
int APPLNPRINT::printcbf(HDC, int code)
{
    dispatchpending();
    return (code == 0 || code == SP_OUTOFDISK) && printmsgbox && printmsgbox->getstate() == FS_RUNNING ? 1 : 0;
}
