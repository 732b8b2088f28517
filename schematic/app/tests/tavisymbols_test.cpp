// Decompose and Make Symbol in the module: several tagged objects are taken apart only when the
// user agrees; a tagged drawing becomes a terminal stored in the writable symbol library and chosen
// on its page, an entry of the name is replaced only when the user says so, and nothing tagged is
// told.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "core/text/strutil.h"
#include "framework/libraries/objselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/kelmar/primitives.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "testsupport/temp_folder.h"

namespace {

// One inch in the coordinates the boxes take. The two boxes below span 0 to INCH and 2*INCH to
// 3*INCH, so they sit an inch apart.
constexpr int INCH = 2540000;

// The next alert's text, answered with the button of that index.
void answeralert(int button, std::string& text)
{
    // The zero-delay timer runs the lookup from the event loop once the command's modal box is up,
    // so it must be armed before the command starts. The text is captured by reference, so the
    // string must outlive the answer.
    QTimer::singleShot(0, [button, &text] {
        // Only the first visible message box among the top-level widgets is read and answered.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                text = box->text().toStdString();
                // The index counts in the order of the box's buttons() list.
                box->buttons().at(button)->click();
                return;
            }
        // If no box is showing yet, the lookup queues itself again for the next turn of the loop.
        // It keeps doing this until a box appears.
        answeralert(button, text);
    });
}

// Wraps a box primitive in a GRAPHIC, adds it to the current object list and sets OBJ_TAGGED, so
// the tag-based commands see it.
GRAPHIC* tagged(const BOX& box, const GSTYLE_ENTRY& style)
{
    auto* drawing = new GRAPHIC(new PR_BOX(box, style));
    getobjectlist()->add(drawing, 1);
    drawing->setflags(OBJ_TAGGED);
    return drawing;
}

TEST(TaviDecompose, SeveralTaggedObjectsAreTakenApartOnlyWhenTheUserAgrees)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        // The window answers each message box with window.answer and records its text in
        // window.messages.
        tavitest::WINDOWED window(process, tavi);
        tagged(BOX(0, 0, INCH, INCH), symbols.style);
        tagged(BOX(2 * INCH, 0, 3 * INCH, INCH), symbols.style);
        // The first run is refused. The question must still be asked, and both objects must stay
        // as they were, still tagged.
        window.answer = IDNO;
        tavi.editor_docommand(CMD_DECOMPOSE);
        EXPECT_EQ(window.messages, std::vector<std::string> { "Decompose multiple objects?" });
        EXPECT_EQ(getobjectlist()->count(), 2);
        EXPECT_NE(getobjectlist()->first()->getflags() & OBJ_TAGGED, 0u) << "left as it was";
        window.answer = IDYES;
        tavi.editor_docommand(CMD_DECOMPOSE);
        int graphics = 0;
        // The bool converts to 0 or 1, so only untagged GRAPHIC items are counted.
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            graphics += dynamic_cast<GRAPHIC*>(item) && !item->istagged();
        EXPECT_EQ(graphics, 2) << "each drawing again, untagged";
    });
}

TEST(TaviMakeSymbol, TheTaggedDrawingIsStoredAsATerminalAndReplacedOnlyWhenAsked)
{
    schematictest::SYMBOLFIXTURE symbols;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("makesymbol");
    const std::string path = towindowspath((folder / "MYSYM.LIB").string());
    std::string error;
    // Creates the empty library file that Make Symbol will write into. The error text explains a
    // failed creation.
    ASSERT_TRUE(DLIB::create(path.c_str(), "SYMBOL LIBRARY", 16, error)) << error;
    // Makes the temporary folder the library path, bounded to the buffer. It is emptied again
    // after the session.
    strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        // Fills the Make Symbol form once it shows its NAME field, picks TYPE1 and presses OK.
        const auto makesymbol = [&](const char* name) {
            return withform(tavi, CMD_MAKESYMBOL, "NAME", [name](QWidget& form) {
                child<QLineEdit>(form, "NAME").setText(name);
                child<QRadioButton>(form, "TYPE1").click();
                child<QPushButton>(form, "OK").click();
            });
        };
        // With nothing tagged, the command refuses and gives its reason.
        ASSERT_TRUE(makesymbol("ARROW"));
        EXPECT_EQ(window.messages, std::vector<std::string> { "Cannot make symbol - no primitives." });

        tagged(BOX(0, 0, INCH, 2 * INCH), symbols.style);
        // Cleared so that only the next command's messages are checked.
        window.messages.clear();
        ASSERT_TRUE(makesymbol("ARROW"));
        EXPECT_TRUE(window.messages.empty());
        // A fresh DLIB on the same file reads what the command wrote to disk.
        DLIB stored(path.c_str(), 0, nullptr);
        ASSERT_EQ(stored.open("SYMBOL LIBRARY", "", error), DLIB::OPENED) << error;
        // The stored entry is the symbol's name with $TER in front of it.
        ASSERT_NE(stored.entry("$TERARROW"), nullptr);
        // Kept so the declined replace below can be seen to leave the entry unchanged.
        const uint32_t length = stored.entry("$TERARROW")->length;
        EXPECT_EQ(tavi.getmode(), 16) << "the terminal mode";
        OBJSELECTOR* terminals = tavi.getselector(16);
        ASSERT_NE(terminals, nullptr);
        ASSERT_GE(terminals->selecteditem(), 0);
        EXPECT_STREQ(terminals->itemname(terminals->selecteditem()), "ARROW");

        // A second box would make a longer record.
        tagged(BOX(2 * INCH, 0, 3 * INCH, INCH), symbols.style);
        std::string asked;
        // Armed before the command; button 1 declines the replace question.
        answeralert(1, asked);
        ASSERT_TRUE(makesymbol("ARROW"));
        EXPECT_EQ(asked, "Replace symbol ARROW in disk library");
        DLIB again(path.c_str(), 0, nullptr);
        ASSERT_EQ(again.open("SYMBOL LIBRARY", "", error), DLIB::OPENED) << error;
        EXPECT_EQ(again.entry("$TERARROW")->length, length) << "declined: the entry stays";
    });
    // Empties the library path so later tests do not use the removed temporary folder.
    library_paths[0] = 0;
}

} // namespace
