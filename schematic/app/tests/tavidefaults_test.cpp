// The design defaults' commands driven through their forms while they run: the design's colours,
// the graph and trace colours, the style tables and the defaults of new 2D text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/drelm/controltext.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/designdefaults.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/styletables.h"

namespace {

// As the user picks a colour with the button.
void pickcolour(QWidget& form, const char* button, COLORREF colour)
{
    // The colour is stored as a qlonglong in the button's value property, the same property that
    // shown() reads back. No dialog is opened.
    child<QPushButton>(form, button).setProperty(drelm::VALUEPROPERTY, QVariant::fromValue<qlonglong>(colour));
}

COLORREF shown(QWidget& form, const char* button)
{
    // Reads back the colour the form currently holds for the button. Before any pick, this is the
    // value the form was filled with.
    return COLORREF(child<QPushButton>(form, button).property(drelm::VALUEPROPERTY).toLongLong());
}

// Returns the combo's item texts top to bottom, so a test can check the list's order and contents.
std::vector<std::string> items(QComboBox& combo)
{
    std::vector<std::string> names;
    for (int i = 0; i < combo.count(); ++i)
        names.push_back(combo.itemText(i).toStdString());
    return names;
}

// Selects the row whose text matches. ASSERT_GE returns only from this helper when the text is
// missing, and the failure message names the text. activated is emitted by hand because
// setCurrentIndex in Qt emits only currentIndexChanged, and the form may react to activated alone.
void choose(QComboBox& combo, const char* text)
{
    const int row = combo.findText(text);
    ASSERT_GE(row, 0) << text;
    combo.setCurrentIndex(row);
    emit combo.activated(row);
}

// A fresh design before and after the script.
void run(const std::function<void(TAVIAPP&)>& script)
{
    // The first newdocument gives the script a fresh design. The second runs after the script, so
    // the design it changed is replaced before withtavi returns.
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        script(tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

} // namespace

TEST(DesignDefaultsForms, TheDesignColoursReachTheEditorTheDrawingAndTheDefaultFont)
{
    run([](TAVIAPP& tavi) {
        // The RDS setting before the form. The RDS box is clicked once, which toggles it, so the
        // check after OK expects the opposite value.
        const int rds = tavi.getrds();
        // The lambda runs while the design-colours form is open. Its first two checks are the
        // values shown before anything is picked.
        ASSERT_TRUE(withform(tavi, CMD_DESIGNCOLOURS, "PAPER", [](QWidget& form) {
            EXPECT_EQ(shown(form, "PAPER"), 0xD0E0E0u);
            EXPECT_EQ(shown(form, "LOGICUNDEFINED"), 0x808080u);
            auto& fonts = child<QComboBox>(form, "FONT");
            EXPECT_EQ(fonts.currentText().toStdString(), "Arial");
            // The design's face joins the list at its end when the system lacks it.
            std::vector<std::string> names = items(fonts);
            // A face missing from the system is appended once, after the sorted list. It is
            // dropped here so that only the system's faces are checked for order. When the
            // system's own Arial happens to sort last, dropping it leaves the order check
            // unchanged.
            if (std::count(names.begin(), names.end(), "Arial") == 1 && names.back() == "Arial")
                names.pop_back();
            EXPECT_NE(std::find(names.begin(), names.end(), "Vector Font"), names.end());
            for (size_t i = 1; i < names.size(); ++i)
                EXPECT_LE(QString::fromStdString(names[i - 1]).compare(QString::fromStdString(names[i]), Qt::CaseInsensitive), 0)
                    << "sorted without regard to case";
            // Four colour buttons are picked, then checked after OK in the design defaults, the
            // application colour, the drawing settings and the grid.
            pickcolour(form, "PAPER", 0x202020);
            pickcolour(form, "GRID", 0x00FF00);
            pickcolour(form, "HIDDEN", 0x123456);
            pickcolour(form, "POSITIVE", 0x0000AA);
            child<QCheckBox>(form, "SHOWHIDDENTEXT").setChecked(true);
            child<QCheckBox>(form, "RDS").click();
            choose(fonts, "Vector Font");
            // Under a real X server (VKT_SCREENSHOT_PATH set) the form as it stands is kept.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                // Pending paint events are processed first, so the grab captures the form with the
                // picks just made.
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            // OK applies everything picked above. The checks below read the results from outside
            // the form.
            child<QPushButton>(form, "OK").click();
        }));
        const DESIGNDEFAULTS& defaults = designdefaults();
        EXPECT_EQ(defaults.colours[COLOUR_PAPER], 0x202020u);
        // The paper colour also becomes the application's background colour, not just the design
        // default.
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), 0x202020u);
        EXPECT_EQ(defaults.grid.colour(), 0x00FF00u);
        EXPECT_EQ(defaults.showhiddentext, 1);
        EXPECT_EQ(drawsettings().hiddencolour, 0x123456u) << "hidden text shown in the hidden colour";
        EXPECT_EQ(drawsettings().positive, 0x0000AAu);
        EXPECT_EQ(graphcolours().outline[3], 0xC0C0C0u) << "outlines contrast with a dark paper";
        EXPECT_STREQ(defaults.fontface, "Vector Font");
        // The chosen face reaches both the defaults and the design's default font.
        EXPECT_STREQ(getdesign().defaultfont(), "Vector Font");
        EXPECT_EQ(tavi.getrds(), !rds);

        // Reopening the form shows the face saved by the first pass. A paper colour is then picked
        // and cancelled, and the check below proves the cancel discarded it.
        ASSERT_TRUE(withform(tavi, CMD_DESIGNCOLOURS, "PAPER", [](QWidget& form) {
            EXPECT_EQ(child<QComboBox>(form, "FONT").currentText().toStdString(), "Vector Font");
            pickcolour(form, "PAPER", 0xFFFFFF);
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x202020u) << "cancelled";
    });
}

TEST(DesignDefaultsForms, AFaceTheSystemLacksIsOfferedAndKept)
{
    run([](TAVIAPP& tavi) {
        // A face name the system cannot have is written straight into the defaults. The form must
        // still show it and keep it through OK rather than fall back to another face.
        std::strcpy(designdefaults().fontface, "No Such Face 9");
        ASSERT_TRUE(withform(tavi, CMD_DESIGNCOLOURS, "FONT", [](QWidget& form) {
            EXPECT_EQ(child<QComboBox>(form, "FONT").currentText().toStdString(), "No Such Face 9");
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_STREQ(designdefaults().fontface, "No Such Face 9");
    });
}

TEST(DesignDefaultsForms, GraphColoursReachTheGraphsAndTheTracesByTheirPlace)
{
    run([](TAVIAPP& tavi) {
        // The two shown() checks read the form's initial values. The four picks then cover the
        // background, a trace set, the bus colour and the tagged (highlight) colour.
        ASSERT_TRUE(withform(tavi, CMD_GRAPHCOLOURS, "TRACE2", [](QWidget& form) {
            EXPECT_EQ(shown(form, "BACKGROUND"), 0x002000u);
            EXPECT_EQ(shown(form, "TRACE2"), 0x0000FFu);
            pickcolour(form, "BACKGROUND", 0x101010);
            pickcolour(form, "TRACE2", 0x00AAFF);
            pickcolour(form, "BUS", 0x445566);
            pickcolour(form, "TAGGED", 0x00FFFF);
            child<QPushButton>(form, "OK").click();
        }));
        const DESIGNDEFAULTS& defaults = designdefaults();
        // TRACE2 is stored at index 1 of the design's trace table.
        EXPECT_EQ(defaults.traces[1].colour(), 0x00AAFFu);
        EXPECT_EQ(graphcolours().background[0], 0x101010u);
        // The graph background is also written into the analog records, not only
        // graphcolours().background.
        EXPECT_EQ(graphcolours().analog[0][1], 0x101010u) << "the records' background word";

        // A live graph is built to check that traces read the new colours, not merely that the
        // table holds them.
        tavi::TRANSIENT graph(BOX(0, 0, 2540000, 2540000), 1, 0);
        TRACE* second = graph.addtrace("B", "P1", nullptr, TRACETYPE_ANALOG, 0);
        ASSERT_NE(second, nullptr);
        second->setordinal(7);
        EXPECT_EQ(second->getcolour(TRACECOLOUR_NORMAL), 0x00AAFFu) << "ordinal 7 takes the second set";
        EXPECT_EQ(second->getcolour(TRACECOLOUR_HIGHLIGHT), 0x00FFFFu) << "tagged";
        // The bus trace has no custom colour, so it takes the BUS colour picked in the form.
        DTRACE bus(&graph, 8);
        EXPECT_EQ(bus.getcolour(TRACECOLOUR_NORMAL), 0x445566u);
        // A custom colour overrides the set chosen by ordinal.
        second->setcustomcolour(0x010203);
        EXPECT_EQ(second->getcolour(TRACECOLOUR_NORMAL), 0x010203u) << "a trace's own colour stays";

        ASSERT_TRUE(withform(tavi, CMD_GRAPHCOLOURS, "TRACE2", [](QWidget& form) {
            pickcolour(form, "TRACE2", 0xFFFFFF);
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(designdefaults().traces[1].colour(), 0x00AAFFu) << "cancelled";
    });
}

TEST(DesignDefaultsForms, TwoDTextDefaultsTakeFaceJustificationEffectsAndSize)
{
    run([](TAVIAPP& tavi) {
        designdefaults().texteffects = 0x40 | TS_ITALIC;
        ASSERT_TRUE(withform(tavi, CMD_GRAPHICSDEFAULTS, "FACE", [](QWidget& form) {
            auto& faces = child<QComboBox>(form, "FACE");
            EXPECT_EQ(faces.itemText(0).toStdString(), "Default Font");
            EXPECT_EQ(faces.itemText(1).toStdString(), "Vector Font");
            // Index 0, "Default Font", is the choice shown while no text face is set.
            EXPECT_EQ(faces.currentIndex(), 0);
            EXPECT_TRUE(child<QRadioButton>(form, "hjustify1").isChecked()) << "left";
            EXPECT_TRUE(child<QRadioButton>(form, "vjustify1").isChecked()) << "top";
            EXPECT_TRUE(child<QCheckBox>(form, "ITALIC").isChecked());
            EXPECT_EQ(child<QSpinBox>(form, "HEIGHT").value(), 100);
            EXPECT_EQ(child<QSpinBox>(form, "WIDTH").value(), 80);
            choose(faces, "Vector Font");
            child<QRadioButton>(form, "hjustify2").click();
            child<QRadioButton>(form, "vjustify3").click();
            child<QCheckBox>(form, "BOLD").click();
            child<QCheckBox>(form, "ITALIC").click();
            // The spin boxes count in units of 2540, so HEIGHT 150 becomes textheight 381000 (150
            // × 2540) and the untouched WIDTH 80 stays 203200 (80 × 2540).
            child<QSpinBox>(form, "HEIGHT").setValue(150);
            child<QPushButton>(form, "OK").click();
        }));
        const DESIGNDEFAULTS& defaults = designdefaults();
        EXPECT_STREQ(defaults.textfont, "Vector Font");
        // The 0x1000 bit is carried through the form unchanged. hjustify2 and vjustify3 give
        // JUSTIFY_CENTRE and JUSTIFY_BOTTOM.
        EXPECT_EQ(defaults.textjustify, 0x1000 | JUSTIFY_BOTTOM | JUSTIFY_CENTRE);
        EXPECT_EQ(defaults.texteffects, 0x40 | TS_BOLD) << "the switches act on their own bits";
        EXPECT_EQ(defaults.textheight, 381000);
        EXPECT_EQ(defaults.textwidth, 203200);

        // Codes the form does not offer start at its first choices.
        designdefaults().textjustify = 0x1003 | 0xC;
        // With codes the radio buttons cannot show, the first button of each group is checked.
        // CANCEL then leaves the stored value alone.
        ASSERT_TRUE(withform(tavi, CMD_GRAPHICSDEFAULTS, "FACE", [](QWidget& form) {
            EXPECT_TRUE(child<QRadioButton>(form, "hjustify1").isChecked());
            EXPECT_TRUE(child<QRadioButton>(form, "vjustify1").isChecked());
            child<QPushButton>(form, "CANCEL").click();
        }));
        // 0x1003 | 0xC is 0x100F, the value written before the form opened.
        EXPECT_EQ(designdefaults().textjustify, 0x100F) << "cancelled";
    });
}

TEST(DesignDefaultsForms, TheStyleCommandsEditTheirTableAndRefreshTheDrawing)
{
    run([](TAVIAPP& tavi) {
        const std::string first = textstyles().get(0)->name;
        // The text-styles form opens with the first style selected, so the height edited here is
        // that style's height.
        ASSERT_TRUE(withform(tavi, CMD_TEXTSTYLES, "STYLES", [&](QWidget& form) {
            auto& height = child<QLineEdit>(form, "HEIGHT");
            height.setText("150");
            // In Qt, setText clears the modified flag and does not emit editingFinished. Both are
            // set by hand to act like a user's edit.
            height.setModified(true);
            emit height.editingFinished();
            child<QPushButton>(form, "OK").click();
        }));
        // 150 is stored as 381000, the same scale of 2540 per unit used by the 2D text height.
        EXPECT_EQ(textstyles().get(first.c_str())->style.height, 381000) << "the first style was shown and changed";

        // The graphic-styles form is opened and cancelled; the number of styles must be unchanged
        // afterwards.
        const int count = graphicstyles().count;
        ASSERT_TRUE(withform(tavi, CMD_GRAPHICSTYLES, "STYLES", [](QWidget& form) {
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(graphicstyles().count, count);
    });
}
