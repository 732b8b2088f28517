// The libraries the build ships (build/Library): the system library holds every symbol the program
// looks up by name; every device reads back from its library and is accepted by the simulator in
// a circuit of its own; the pick dialog's categories cover every family; and a sheet with one
// device of every family is drawn offscreen and kept as build/artifacts/library-sheet.png.
#include "platform/casq/devices.h"
#include "resources/libraries/tool/devicerun.h"
#include "resources/libraries/tool/tests/shipped.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using librariestest::SHIPPED;
namespace fs = std::filesystem;

// The families of the starter libraries, each the category of the pick dialog that holds it.
const char* const FAMILIES[] = { "Resistors", "Capacitors", "Inductors", "Sources", "Controlled Sources",
    "Switches & Relays", "Diodes", "Bipolar Transistors", "JFETs", "MOSFETs", "Operational Amplifiers",
    "Transmission Lines", "Logic Gates", "Flip-Flops & Latches", "Counters & Registers", "Data Converters",
    "Batteries", "Optoelectronics", "Real-time Instruments" };

bool isprobeorgenerator(const std::string& name)
{
    return name.find("GEN") != std::string::npos || name.find("PROBE") != std::string::npos || name == "$TAPE"
        || name.rfind("$D", 0) == 0 || name == "$HDLFEN";
}

TEST(ShippedLibraries, TheSystemLibraryHoldsEverySymbolLookedUpByName)
{
    SHIPPED shipped;
    const char* const required[]
        = { "$PINDEFAULT", "$SCPDEFAULT", "$TRMDEFAULT", "$TERNC", "$TERDYNAMIC", "$TERPOWER", "$TERGROUND",
              "$TERCHASSIS", "$NULLGEN", "$VPROBE", "$IPROBE", "$TAPE", "$DCGEN", "$SINEGEN", "$PULSEGEN",
              "$PWLINGEN", "$DIGGEN", "$FILEGEN", "$AUDIOGEN", "$EXPGEN", "$SFFMGEN", "$HDLGEN", "$HDLFEN",
              "$DSTATE0", "$DSTATE1", "$DEDGE0", "$DEDGE1", "$DPULSE0", "$DPULSE1", "$DCLOCK0", "$DCLOCK1",
              "$MKRNODE", "$MKRBUSNODE", "$MKRPINNAME", "$MKRPINNUM", "$MKRLABEL", "$MKRMODULE", "$MKRORIGIN",
              "$MKRDEVICEREF", "$MKRDEVICEVAL", "$MKRGRID", "$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE" };
    for (const char* name : required)
        EXPECT_TRUE(shipped.symbols.count(name)) << name;
    // A pin symbol or terminal that cannot be connected is useless: each has its node.
    for (const auto& [name, symbol] : shipped.symbols) {
        if (name.rfind("$PIN", 0) == 0 || name.rfind("$TER", 0) == 0 || name.rfind("$SCP", 0) == 0
            || name == "$TRMDEFAULT") {
            EXPECT_TRUE(symbol->getmarker("$MKRNODE", nullptr, nullptr)
                || symbol->getmarker("$MKRBUSNODE", nullptr, nullptr))
                << name;
        }
        // Probes and generators name themselves at their label marker.
        if (isprobeorgenerator(name)) {
            EXPECT_TRUE(symbol->getmarker("$MKRLABEL", nullptr, nullptr)) << name;
        }
    }
}

TEST(ShippedLibraries, AProbesOrGeneratorsNameStandsClearAboveItsDrawing)
{
    // The height of the probe and generator label styles; the name is centred on its marker.
    constexpr int LABELHEIGHT = 254000;
    SHIPPED shipped;
    int checked = 0;
    for (const auto& [name, symbol] : shipped.symbols) {
        CTS label;
        if (!isprobeorgenerator(name) || !symbol->getmarker("$MKRLABEL", &label, nullptr))
            continue;
        ++checked;
        BOX drawn;
        for (const PRIMITIVE* primitive : symbol->getprimitives())
            if (primitive->kind() != PK_MARKER)
                drawn |= primitive->occa(OCCA_DRAWN);
        EXPECT_GT(label.offset().y - LABELHEIGHT / 2, drawn.y2)
            << name << ": the name crosses the drawing's top";
    }
    EXPECT_GE(checked, 20);
}

TEST(ShippedLibraries, EveryDeviceIsAcceptedByTheSimulatorInACircuitOfItsOwn)
{
    SHIPPED shipped;
    ASSERT_FALSE(shipped.devices.empty());
    const std::string folder = vkt::test::makeTempSubfolder("runs").string();
    for (const auto& shippeddevice : shipped.devices) {
        const DEVICE& device = *shippeddevice.device;
        for (int i = 0; i < device.numpins(); ++i)
            EXPECT_NE(device.getpin(i)->getsymbol(), nullptr) << device.name << " pin " << i;
        DEVICERUN run = rundevice(device, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder);
        EXPECT_TRUE(run.accepted) << device.name << ":\n" << run.output;
    }
}

TEST(ShippedLibraries, APlacedDeviceShowsItsValueAloneOnTheSheet)
{
    // A component takes its device's COMPONENT section as it stands: what tells the simulator
    // which model to run, and the model's parameters, are kept there in their hidden form, so that
    // a placed part shows its value and nothing that runs into its neighbours.
    const char* const wiring[] = { "PRIMITIVE=", "PRIMTYPE=", "SPICEMODEL=", "SPICEPINS=", "MODFILE=", "MODDLL=" };
    SHIPPED shipped;
    for (const auto& shippeddevice : shipped.devices) {
        const DEVICE& device = *shippeddevice.device;
        std::istringstream text(device.getproperties().text ? device.getproperties().text : "");
        std::string section;
        for (std::string line; std::getline(text, line);) {
            if (line.rfind('*', 0) == 0)
                section = line;
            for (const char* key : wiring)
                EXPECT_NE(line.rfind(key, 0), 0u) << device.name << ": " << line;
            if (section == "*COMPONENT" && line != section && line.rfind('{', 0) != 0) {
                EXPECT_EQ(line.rfind("VALUE=", 0), 0u) << device.name << " shows " << line;
            }
        }
    }
}

TEST(ShippedLibraries, ThePickDialogsCategoriesCoverEveryFamily)
{
    SHIPPED shipped;
    std::set<std::string> categories;
    for (const auto& device : shipped.devices)
        categories.insert(device.category);
    for (const char* family : FAMILIES)
        EXPECT_TRUE(categories.count(family)) << family;
    for (const std::string& category : categories)
        EXPECT_NE(std::find_if(std::begin(FAMILIES), std::end(FAMILIES),
                      [&](const char* family) { return category == family; }),
            std::end(FAMILIES))
            << "a category outside the families: " << category;
}

// The pick dialog matches its keywords in the devices' names, descriptions and classes: the names
// users of simulators type find a device.
TEST(ShippedLibraries, TheCommonNamesOfPartsFindADevice)
{
    SHIPPED shipped;
    auto holds = [](std::string text, const char* word) {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text.find(word) != std::string::npos;
    };
    for (const char* word : { "bjt", "npn", "pnp", "mosfet", "comparator", "op-amp", "led", "lamp", "switch" }) {
        int found = 0;
        for (const auto& device : shipped.devices) {
            const char* description = device.device->description();
            found += holds(device.device->name, word) || holds(description ? description : "", word)
                || holds(device.category, word);
        }
        EXPECT_GT(found, 0) << word;
    }
}

TEST(ShippedLibraries, ASheetOfEveryFamilyIsDrawnOffscreen)
{
    constexpr int INCH = 2540000;
    constexpr int DPI = 150;
    constexpr int COLUMNS = 5;
    constexpr int CELL = 3 * INCH / 2;
    SHIPPED shipped;
    std::vector<const DEVICE*> chosen;
    std::vector<std::string> captions;
    for (const char* family : FAMILIES)
        for (const auto& device : shipped.devices)
            if (device.category == family) {
                chosen.push_back(device.device.get());
                captions.push_back(std::string(device.device->name) + " (" + family + ")");
                break;
            }
    const int rows = (static_cast<int>(chosen.size()) + COLUMNS - 1) / COLUMNS;
    const BOX page(0, 0, COLUMNS * CELL, rows * CELL);
    fs::create_directories(VKT_ARTIFACTS_DIR);
    const std::string file = (fs::path(VKT_ARTIFACTS_DIR) / "library-sheet.png").string();
    BMDVC sheet(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, DPI);
    sheet.openoutput(file.c_str());
    ASSERT_EQ(sheet.begin(), 1);
    sheet.setmapping(1, 1, 1, 0, 0);
    sheet.setwindow(page);
    const TSTYLE caption(DEFAULT_FONT_FACE, 190500, 152400, RGB(0, 0, 0), 0);
    const TSTYLE pinname(DEFAULT_FONT_FACE, 127000, 101600, RGB(0, 0, 128), 0);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const DEVICE& device = *chosen[i];
        const CTS at(POINT(static_cast<int>(i % COLUMNS) * CELL + CELL / 2,
            page.y2 - static_cast<int>(i / COLUMNS) * CELL - CELL / 2 + INCH / 5));
        device.getsymbol()->plot(at, &sheet, 0);
        for (int p = 0; p < device.numpins(); ++p) {
            PIN* pin = device.getpin(p);
            if (!(pin->flags & PIN_DRAWN))
                continue;
            pin->getsymbol()->plot(pin->gettransform(at), &sheet, 0);
            CTS label;
            if ((pin->flags & PIN_NAMESHOWN) && pin->getsymbol()->getmarker("$MKRPINNAME", &label, nullptr)) {
                // The name reads into the body from the side its pin leaves.
                const int angle = pin->getangle(at);
                const int justify = angle == 900 ? JUSTIFY_LEFT
                    : angle == 2700              ? JUSTIFY_RIGHT
                                                 : JUSTIFY_CENTRE;
                sheet.drawtext((label * pin->gettransform(at)).offset(), pin->getname(nullptr), 0,
                    justify | JUSTIFY_MIDDLE, pinname);
            }
        }
        sheet.drawtext(POINT(at.x, at.y - CELL / 2 + INCH / 20), captions[i].c_str(), 0,
            JUSTIFY_CENTRE | JUSTIFY_TOP, caption);
    }
    ASSERT_EQ(sheet.end(), 1);
    ASSERT_EQ(sheet.closeoutput(), FDI_OK);
    QImage image(QString::fromStdString(file), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), COLUMNS * 3 * DPI / 2);
    EXPECT_EQ(chosen.size(), std::size(FAMILIES)) << "one device of every family";
}

} // namespace
