// The editor base in a real window, through the demo editor: its commands run in undo frames of
// the project, redraw what they changed, and its view answers through the editor.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "framework/tests/demoeditor/demofixture.h"
#include "platform/casq/outputfile.h"
#include "platform/win/paint.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

using demotest::runwithdemo;

TEST(DemoEditor, CommandsRunInUndoFramesOfTheProjectAndRedrawWhatTheyChanged)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        // Paints now so that the repaint mode starts at 0; the check below then shows the new box
        // was painted at once rather than left for later.
        UpdateWindow(device.gethwnd());
        ASSERT_EQ(device.getrepaintmode(), 0);
        APPLNPROJECT* project = demo.getdocument().getproject();
        EXPECT_EQ(demo.docommand(DEMO_ADDBOX), 1);
        EXPECT_EQ(demo.numboxes(), 1);
        EXPECT_EQ(device.getrepaintmode(), 0) << "the new box is repainted at once";
        EXPECT_TRUE(project->canundo(UNDO_UNDOING));
        EXPECT_TRUE(demo.getdocument().isdirty());

        UpdateWindow(device.gethwnd());
        EXPECT_EQ(demo.docommand(DEMO_SELECTALL), 1);
        EXPECT_EQ(demo.geteditstatus().tags.count(), 1);
        EXPECT_EQ(demo.getctxobj(), &demo.geteditstatus().tags) << "the view asks its editor";
        BOX before = demo.geteditstatus().tags.getarea(AREA_SELECT);
        EXPECT_EQ(demo.docommand(DEMO_MOVERIGHT), 1);
        // DEMO_MOVERIGHT moves the selection 254000 units to the right.
        EXPECT_EQ(demo.geteditstatus().tags.getarea(AREA_SELECT).x1, before.x1 + 254000);

        // Two undos are expected to remove the move and the new box, leaving no boxes and nothing
        // more to undo.
        EXPECT_EQ(demo.docommand(EDITCMD_UNDO), 1);
        EXPECT_EQ(demo.docommand(EDITCMD_UNDO), 1);
        EXPECT_EQ(demo.numboxes(), 0) << "both edits undone";
        EXPECT_FALSE(project->canundo(UNDO_UNDOING));

        // With nothing tagged the move is refused. It still answers 1 but leaves no undo step.
        demo.geteditstatus().tags.reset();
        EXPECT_EQ(demo.docommand(DEMO_MOVERIGHT), 1) << "a refused move counts as handled";
        EXPECT_FALSE(project->canundo(UNDO_UNDOING)) << "a command that failed leaves no step";
    });
}

TEST(DemoEditor, TheViewCountsModalEditsOnTheEditorAndItsModule)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNVIEWHOST* host = device.gethost();
        // The view host's modal flag is kept on the editor's status and is seen through the
        // APPLNMODULE base too.
        host->setmodal(1);
        EXPECT_EQ(demo.geteditstatus().modal, 1);
        EXPECT_EQ(host->ismodal(), 1);
        EXPECT_EQ(demo.APPLNMODULE::ismodal(), 1);
        host->setmodal(0);
        EXPECT_EQ(host->ismodal(), 0);
        EXPECT_EQ(demo.APPLNMODULE::ismodal(), 0);
    });
}

TEST(DemoEditor, PrintsAndExportsThroughItsOwnOutputSettingsAndDrawing)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        ASSERT_EQ(demo.docommand(DEMO_ADDBOX), 1);
        demo.op_initocs(demo.ocs);
        EXPECT_EQ(demo.ocs.initialised, 1);
        fs::path file = vkt::test::makeTempSubfolder("demo-output") / "demo.png";
        demo.ocs.tofile = 1;
        // colour_bpp 3 keeps the drawing's colours, so the box's fill, QColor(250, 200, 120), can
        // be found pixel by pixel in the PNG.
        demo.ocs.colour_bpp = 3; // the display's depth: the colours as they are
        copyoutputname(demo.ocs.filename, file.c_str());
        ASSERT_EQ(demo.op_bitmap(), FDI_OK);
        QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull());
        bool boxshown = false;
        for (int y = 0; y < image.height() && !boxshown; ++y)
            for (int x = 0; x < image.width() && !boxshown; ++x)
                boxshown = image.pixelColor(x, y) == QColor(250, 200, 120);
        EXPECT_TRUE(boxshown) << "the box drawn with the drawing";

        // Loads the default printer into APPLNPRINT's statics first, so the reset has something to
        // clear.
        ASSERT_TRUE(APPLNPRINT::getdefprinter(&APPLNPRINT::devnames, &APPLNPRINT::devmode));
        EXPECT_EQ(demo.docommand(DEMO_PRINTERRESET), 1);
        EXPECT_EQ(APPLNPRINT::devnames, nullptr) << "the printer forgotten";
        EXPECT_EQ(APPLNPRINT::devmode, nullptr);
    });
}
