// The exports: a form of the calling module with the shared handler, then the kind's device drawn
// by the editor.

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVariant>
#include <cstring>
#include <memory>

#include "framework/context/applncontext.h"
#include "framework/output/applnprint.h"
#include "framework/output/outputform.h"
#include "framework/output/outputmessages.h"
#include "platform/casq/devices.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/input.h"
#include "platform/win/pathboundary.h"

namespace {

// 2540000 units per inch is 100000 per millimetre; every export device here is created with this
// unit.
constexpr long UNITSPERINCH = 2540000;
// Resolutions chosen through rsln in the bitmap form; an out-of-range index falls back through
// choice() to 100.
constexpr int bitmapdpi[] = { 100, 200, 300, 400, 600 };
// Bit depths indexed by colour_bpp in the bitmap form; index 0 gives 1 bit.
constexpr int bitmapdepth[] = { 1, 4, 8, 0 };
constexpr int vectordevices = 4; // HPGL, HPGL (CTO), HI-80, DPML

// An index the user's settings hold, kept inside its table.
int choice(int index, int count)
{
    // choice(7, 5) and choice(-1, 5) both give 0, while choice(3, 5) gives 3.
    return index >= 0 && index < count ? index : 0;
}

// A compensation of 0 (settings never set) means none.
double compensation(float factor)
{
    // Any factor that is not positive, zero or negative, gives 1.0.
    return factor > 0 ? factor : 1.0;
}

// What every export does first: the settings filled and the file proposed.
void prepareexport(APPLNPRINT& print, const char* docname, const char* ext)
{
    print.op_initocs(print.ocs);
    print.setoutputfilename(print.ocs.filename, docname, ext);
}

// The kind's form run with the values it binds (listed) before the handler's arguments (no
// printer, no preview); whether it ended with OK. The background is the document's paper until
// the user chooses another.
template <typename... LISTED>
bool runexportform(APPLNPRINT& print, const char* formname, const char* filter, FORMPROC callback, LISTED... listed)
{
    // Unless the user chose a background of their own on an earlier OK, bkcolour follows the
    // document's paper on each run.
    const COLORREF paper = getapplncolour(0);
    if (!print.ownbackground)
        print.bkcolour = paper;
    FORM form(GetActiveWindow(), formname, printdlghlr);
    // The three nulls land in the handler's devnames, devmode and print (see start in
    // outputform.cpp), so the form runs with no printer and no page preview; ocs, filter and
    // callback follow in the order start reads them.
    if (form.open(DLG_MODAL, LT_VARARGS, listed..., nullptr, nullptr, nullptr, &print.ocs, filter, callback) != IDOK)
        return false;
    // The background counts as the user's own only when it differs from the paper, so choosing the
    // paper colour again hands it back to the paper. Cancel leaves ownbackground unchanged.
    print.ownbackground = print.bkcolour != paper;
    return true;
}

} // namespace

COLORREF outputbackground(COLORREF chosen, const OCS& settings)
{
    // Monochrome output (colour_bpp 0) always gets white; invert then flips every RGB bit, so
    // white becomes black and RGB(255, 255, 0) becomes RGB(0, 0, 255).
    COLORREF colour = settings.colour_bpp == 0 ? RGB(255, 255, 255) : chosen;
    return settings.invert ? colour ^ 0xFFFFFF : colour;
}

int APPLNPRINT::op_fdierror(char* text)
{
    // Installed by drawexport as the drawing error handler: each error is shown in a box and 0
    // goes back to the drawing code.
    errbox(text);
    return 0;
}

int APPLNPRINT::drawexport(VGDVC& device, char* filename)
{
    // The handler stays in place through the drawing and closeoutput, then the previous one is
    // restored, so errors while finishing the file also reach the user; the result is
    // closeoutput's code.
    FDIERRORHANDLER previous = fdi_seterrorhandler(op_fdierror);
    op_drawocs(ocs, &device, filename);
    int code = device.closeoutput();
    fdi_seterrorhandler(previous);
    return code;
}

int APPLNPRINT::op_bitmap()
{
    ocs.colour_set = -1;
    // With tofile off no file name is passed and the second argument is set instead. Depth and
    // resolution come from the tables by the settings' indices, each kept in range by choice().
    BMDVC device(ocs.tofile ? ocs.filename : nullptr, !ocs.tofile,
        bitmapdepth[choice(ocs.colour_bpp, std::size(bitmapdepth))], outputbackground(bkcolour, ocs), UNITSPERINCH,
        bitmapdpi[choice(rsln, std::size(bitmapdpi))]);
    device.setcompensation(compensation(ocs.xcomp), compensation(ocs.ycomp));
    prompt(MSG_GENBITMAP);
    return drawexport(device, nullptr);
}

int APPLNPRINT::op_metafile()
{
    // The background comes from the document's paper rather than bkcolour; the metafile form binds
    // only erasebkgnd.
    MFDVC device(ocs.tofile ? ocs.filename : nullptr, nullptr, erasebkgnd,
        outputbackground(getapplncolour(0), ocs), UNITSPERINCH);
    device.setcompensation(compensation(ocs.xcomp), compensation(ocs.ycomp));
    status(MSG_GENMETAFILE);
    return drawexport(device, nullptr);
}

int APPLNPRINT::op_pdf(int option)
{
    erasebkgnd = 1;
    PDFDVC device(ocs.filename, showdoc, outputbackground(bkcolour, ocs), UNITSPERINCH, option);
    status(MSG_GENPDF);
    return drawexport(device, nullptr);
}

int APPLNPRINT::op_svg(int option)
{
    erasebkgnd = 1;
    SVGDVC device(ocs.filename, showdoc, outputbackground(bkcolour, ocs), UNITSPERINCH, option);
    status(MSG_GENSVG);
    return drawexport(device, nullptr);
}

int APPLNPRINT::op_dxf(const char* devicetext)
{
    // DXF, EPS and vector devices get the file name through drawexport and op_drawocs, not through
    // their constructor.
    DXDVC device(devicetext, UNITSPERINCH, ocs.dxfoption);
    prompt(MSG_GENDXF);
    return drawexport(device, ocs.filename);
}

int APPLNPRINT::op_eps(const char* devicetext, const char* docname, int option)
{
    // The document name reaches the device in POSIX form.
    PSDVC device(devicetext, toposixpath(docname).c_str(), 1, UNITSPERINCH, option);
    prompt(MSG_GENEPS);
    return drawexport(device, ocs.filename);
}

int APPLNPRINT::op_vector()
{
    // The device code is PLOTTER_HPGL offset by the chosen one of the four vector devices; an
    // out-of-range choice gives the first.
    PPDVC device(PLOTTER_HPGL + choice(vectordevice, vectordevices), plotunits, nullptr, plotoption, UNITSPERINCH);
    prompt(MSG_GENVECTOR);
    return drawexport(device, ocs.filename);
}

int APPLNPRINT::op_bitmap_setup(const char* docname, FORMPROC callback)
{
    prepareexport(*this, docname, "png");
    // The other forms' colour is a switch, this form's a depth: colour here is the depth chosen
    // here last, monochrome stays monochrome.
    ocs.colour_bpp = ocs.colour_bpp ? choice(bitmapcolours, std::size(bitmapdepth)) : 0;
    // Resolution and background are bound ahead of the handler's arguments; -1 reports a cancelled
    // form, apart from the drawing codes returned otherwise.
    if (!runexportform(*this, "OP_BITMAP", "PNG Images/*.png/Bitmap Files/*.bmp;*.dib/All Files/*.*", callback,
            &rsln, &bkcolour))
        return -1;
    // Only a colour depth is remembered, so a monochrome run keeps the last colour depth for the
    // next one.
    if (ocs.colour_bpp)
        bitmapcolours = ocs.colour_bpp;
    return op_bitmap();
}

int APPLNPRINT::op_metafile_setup(const char* docname, FORMPROC callback)
{
    prepareexport(*this, docname, "emf");
    return runexportform(*this, "OP_METAFILE", "Enhanced Metafiles/*.emf/All Files/*.*", callback,
               &erasebkgnd)
        ? op_metafile()
        : -1;
}

int APPLNPRINT::op_pdf_setup(const char*, const char* docname, FORMPROC callback, int option)
{
    prepareexport(*this, docname, "pdf");
    return runexportform(*this, "OP_PDF", "PDF Files/*.pdf/All Files/*.*", callback, &bkcolour,
               &showdoc)
        ? op_pdf(option)
        : -1;
}

int APPLNPRINT::op_svg_setup(const char*, const char* docname, FORMPROC callback, int option)
{
    prepareexport(*this, docname, "svg");
    return runexportform(*this, "OP_SVG", "SVG Files/*.svg/All Files/*.*", callback, &bkcolour,
               &showdoc)
        ? op_svg(option)
        : -1;
}

int APPLNPRINT::op_dxf_setup(const char* devicetext, const char* docname, FORMPROC callback)
{
    prepareexport(*this, docname, "dxf");
    // The DXF and EPS forms share OP_SPECIAL and are told apart by the title passed as the first
    // bound value.
    return runexportform(*this, "OP_SPECIAL", "DXF Files/*.dxf/All Files/*.*", callback,
               "Export DXF", &ocs.scale, &ocs.rot, &ocs.mir, &ocs.tofile)
        ? op_dxf(devicetext)
        : -1;
}

int APPLNPRINT::op_eps_setup(const char* devicetext, const char* docname, FORMPROC callback, int option)
{
    prepareexport(*this, docname, "eps");
    return runexportform(*this, "OP_SPECIAL", "EPS Files/*.eps/Postscript Files/*.ps/All Files/*.*",
               callback, "Export Postscript", &ocs.scale, &ocs.rot, &ocs.mir, &ocs.tofile)
        ? op_eps(devicetext, docname, option)
        : -1;
}

int APPLNPRINT::op_vector_setup(const char*, const char* docname, FORMPROC callback)
{
    prepareexport(*this, docname, "hgl");
    return runexportform(*this, "OP_VECTOR", "HPGL Files/*.hgl/Plotter Files/*.plt/All Files/*.*",
               callback, &vectordevice, &ocs.scale, &ocs.rot, &ocs.mir)
        ? op_vector()
        : -1;
}

int APPLNPRINT::op_svg2_setup(const char*, const char* docname, FORMPROC, int option, char* result)
{
    // Runs no form: drawing mode 0, separate output and colour are fixed, and the name is made
    // unique rather than proposed.
    op_initocs(ocs);
    ocs.dm = 0;
    ocs.separate = 1;
    ocs.colour_bpp = 1;
    uniqueoutputname(ocs.filename, docname, "svg");
    erasebkgnd = 1;
    SSVGDVC device(QString::fromUtf8(ocs.filename), showdoc, outputbackground(getapplncolour(0), ocs), UNITSPERINCH,
        option);
    status(MSG_GENSVG);
    FDIERRORHANDLER previous = fdi_seterrorhandler(op_fdierror);
    op_generatesvg(ocs, &device, nullptr);
    int code = device.closeoutput();
    fdi_seterrorhandler(previous);
    // A caller that passes result gets the file name and no message; otherwise a box names the
    // file, and only when generation succeeded.
    if (result)
        copyoutputname(result, ocs.filename);
    else if (code == FDI_OK)
        infbox(QString("SVG created:\n\n%1").arg(QString::fromUtf8(ocs.filename)).toUtf8().constData());
    return code;
}

QByteArray APPLNPRINT::op_data_setup(QVariant& settings, FORMPROC callback, int option)
{
    op_initocs(ocs);
    QMap<QString, QVariant> map = settings.toMap();
    // The form is shown on a first run (no stored "ocs") or when the caller asks with
    // "reloadSettings", which remove() also takes out of the map so it is not stored back.
    bool showform = !map.contains("ocs");
    if (!showform)
        extractOcs(map.value("ocs"), ocs);
    if (map.remove("reloadSettings"))
        showform = true;
    // A map without "bkcolour" gives white.
    COLORREF background = map.contains("bkcolour") ? COLORREF(map.value("bkcolour").toULongLong()) : RGB(255, 255, 255);
    // The name from stored or fresh settings is cleared before drawing.
    ocs.filename[0] = 0;
    QString caption = QCoreApplication::translate("APPLNPRINT", "Export Project Data - %1").arg(map.value("Name").toString());
    if (showform) {
        QByteArray title = caption.toUtf8();
        FORM form(GetActiveWindow(), "OP_DATA", printdlghlr);
        if (form.open(DLG_MODAL, LT_VARARGS, title.constData(), &background, nullptr, nullptr, nullptr, &ocs,
                nullptr, callback)
            != IDOK)
            return {};
        // The stored bkcolour already has monochrome and invert applied, and later runs without
        // the form use it as stored.
        background = outputbackground(background, ocs);
    }
    erasebkgnd = 1;
    PCDVC device(background, UNITSPERINCH, option, nullptr);
    prompt(MSG_GENOUTPUT);
    drawexport(device, nullptr);
    map.insert("ocs", storeOcs(ocs));
    map.insert("bkcolour", qulonglong(background));
    // Writing the map back lets the next call skip the form unless it asks for it again.
    settings = map;
    return device.getdata();
}
