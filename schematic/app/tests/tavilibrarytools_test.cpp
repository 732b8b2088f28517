// Verify Packagings in the module: without the layout module it says so and checks nothing; with
// its package preview the errors' report goes to the report viewer, and a clean design is told in
// a box.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/drelm/textviewer.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"

namespace {

// The layout module's package preview: one package of four pads.
class FAKELAYOUT final : public IMODULE, public IPACKAGEPREVIEW {
public:
    // Only the members the test leans on do anything: the preview knows just the package "TO92",
    // and a pad exists only when its name is a single digit from 1 to 4, so a pinout naming pad 5
    // fails and one naming pads 1 to 3 passes.
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int showpackage(const char* name) override { return !std::strcmp(name, "TO92"); }
    void clearmarks() override { }
    void markused(const char*) override { }
    void draw() override { }
    std::string padat(int, int) override { return {}; }
    int padexists(const char* pad) override { return std::strlen(pad) == 1 && *pad >= '1' && *pad <= '4'; }
};

class LAYOUTPROCESS : public tavitest::HOSTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        // The fake is handed out only while installed is set and the request names "BRIX" with
        // this id; every other request goes to the host, which is how clearing installed makes the
        // layout module absent.
        if (installed && name && !std::strcmp(name, "BRIX") && id == 19)
            return &layout;
        return HOSTPROCESS::getmoduleinterface(name, id);
    }
    FAKELAYOUT layout;
    bool installed = true;
};

TEST(TaviVerifyPackagings, ReportsErrorsInTheViewerAToldCleanDesignAndAMissingLayoutModule)
{
    schematictest::SYMBOLFIXTURE symbols;
    LAYOUTPROCESS process;
    tavitest::withtavi<LAYOUTPROCESS>(process, [&](LAYOUTPROCESS&, TAVIAPP& tavi) {
        // Pin B maps to pads 2 and 5, so the first check finds exactly one error: pad 5 is outside
        // the preview's 1 to 4.
        std::unique_ptr<DEVICE> npn(schematictest::makedevice(symbols, "NPN",
            { { "PIN900", "B", "1", POINT(0, 0) }, { "PIN900", "C", "2", POINT(0, 254000) } },
            "*COMPONENT\nPACKAGE=TO92\n*PINOUT TO92\n{PIN \"B\" = 2/5}\n{PIN \"C\" = 1}\n"));
        auto* part = new COMPONENT(CTS(), npn.get(), 0);
        part->getref().settext("Q1");
        getobjectlist()->add(part, 1);

        // Records the message boxes, so the test can tell a report in the viewer from a box.
        RECORDEDBOXES boxes;
        tavi.editor_docommand(CMD_VERIFYPACKAGINGS);
        const TEXTVIEWER* viewer = tavi.reports().getviewer();
        ASSERT_NE(viewer, nullptr);
        char title[80] = {};
        GetWindowTextA(viewer->gethwnd(), title, sizeof title);
        EXPECT_STREQ(title, "PACKAGING ERRORS");
        EXPECT_EQ(viewer->text(),
            "Packaging 'TO92' of device 'NPN' in component 'Q1'\n  Pin '5' not found.\n\n"
            "\nProcessed 1 devices and 1 packagings\n\n1 errors found\n");
        // Errors go to the viewer only, with no box alongside.
        EXPECT_TRUE(boxes.texts.empty());

        part->setprop(nullptr, "PACKAGE", "TO92", 0);
        // Pads 2/3 and 1 all exist in the preview, so the second run is clean and says so in a
        // box.
        npn->setproperties("*COMPONENT\nPACKAGE=TO92\n*PINOUT TO92\n{PIN \"B\" = 2/3}\n{PIN \"C\" = 1}\n");
        tavi.editor_docommand(CMD_VERIFYPACKAGINGS);
        EXPECT_EQ(boxes.texts, std::vector<std::string> { "No packaging errors found." });

        process.installed = false;
        boxes.texts.clear();
        // With the module gone, the command reports it in a box and checks nothing.
        tavi.editor_docommand(CMD_VERIFYPACKAGINGS);
        EXPECT_EQ(boxes.texts,
            std::vector<std::string> { "BRIX PCB Layout is not installed: packagings cannot be verified." });
        EXPECT_EQ(tavi.reports().getviewer(), viewer) << "nothing checked";
        // Empties the design inside the lambda, before npn is destroyed at its end, so no placed
        // part is left referring to a freed device.
        getobjectlist()->clear();
    });
}

} // namespace
