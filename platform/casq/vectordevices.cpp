// The devices of the formats written by the suite's own writers: DXF, PostScript and the
// pen-plotter languages.

#include "platform/casq/devices.h"
#include "platform/casq/dxfwriter.h"
#include "platform/casq/epswriter.h"
#include "platform/casq/plotterwriter.h"
#include "platform/casq/printerdc.h"

namespace {

constexpr double POINTSPERINCH = 72;

double plotterresolution(int language)
{
    if (language == PLOTTER_HI80) {
        return 200;
    }
    if (language == PLOTTER_DMPL) {
        return 1000;
    }
    return 1016; // HP-GL's 0.025 mm step
}

} // namespace

DXDVC::DXDVC(const char* devicetext, long upi, int option)
    : VGDVC(upi, option & 1 ? 1.0 : 25.4, RGB(255, 255, 255), 0)
    , writer(std::make_unique<casq::DXFWRITER>(option & 1 ? 1.0 : 25.4))
{
}

DXDVC::~DXDVC() = default;

unsigned DXDVC::getcaps() const
{
    return DC_FILLS;
}

casq::RENDERER* DXDVC::startpage(double width, double height)
{
    writer->setfile(&pagefile(getpage()));
    return writer.get();
}

PSDVC::PSDVC(const char* devicetext, const char* title, int eps, long upi, int deviceoption)
    : VGDVC(upi, POINTSPERINCH, RGB(255, 255, 255), 0)
    , writer(std::make_unique<casq::EPSWRITER>(
          title ? title : "", eps != 0, !(deviceoption & DEVICEOPTION_TEXT)))
    , encapsulated(eps != 0)
{
}

PSDVC::~PSDVC() = default;

unsigned PSDVC::getcaps() const
{
    return DC_FILLS | DC_BITMAPS;
}

casq::RENDERER* PSDVC::startpage(double width, double height)
{
    writer->setfile(&pagefile(encapsulated ? getpage() : 1));
    return writer.get();
}

void PSDVC::finishdocument()
{
    writer->finishdocument();
}

PPDVC::PPDVC(int code, int penwidth, HDC dc, int circlestep, long upi)
    : VGDVC(upi, plotterresolution(code), RGB(255, 255, 255), 0)
    , writer(std::make_unique<casq::PLOTTERWRITER>(
          code, plotterresolution(code), double(penwidth) * plotterresolution(code) / double(upi), circlestep))
    , printer(dc)
{
    if (!dc) {
        return;
    }
    // On a printer the plot goes into the job's file; a queue takes no plotter language.
    casq::PRINTERDC* context = casq::PRINTERDC::of(dc);
    std::string file = context ? context->takefile() : std::string();
    if (file.empty()) {
        output.fail(FDI_UNSUPPORTED,
            "A pen plotter's language cannot be sent to a printer queue.\nPrint to a file and send the file "
            "to the plotter.");
        return;
    }
    output.settarget(file);
}

PPDVC::~PPDVC() = default;

unsigned PPDVC::getcaps() const
{
    // A pen fills an area stroke by stroke, dark over everything drawn in it: what fills where it
    // can choose (a graph's background) is left to outlines on every plotter.
    return 0;
}

int PPDVC::needspaperchange()
{
    return printer != nullptr;
}

casq::RENDERER* PPDVC::startpage(double width, double height)
{
    writer->setfile(&output);
    return writer.get();
}

void PPDVC::finishdocument()
{
    writer->finishdocument();
}
