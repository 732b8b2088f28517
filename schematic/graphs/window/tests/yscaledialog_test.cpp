/*
 * Tests the y-scale form that edityscales runs over a graph with a trace on its left axis only.
 * later queues the form-driving code so it runs while edityscales holds the modal form. YSCALEFORM
 * waits for the visible YSCALE_EDIT widget and types into its fields the way a user's edit would
 * finish. The checks then read the return value of edityscales (1 on OK, 0 on cancel) and the
 * graph's locks and y limits.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/yscaledialog.h"

using namespace drelmtest;

namespace {

constexpr int INCH = 2540000;

// The y-scale form once it is open.
struct YSCALEFORM {
    QWidget* root = nullptr;
    YSCALEFORM()
    {
        wintest::turnuntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == "YSCALE_EDIT" && w->isVisible())
                    root = w;
            return root != nullptr;
        });
    }
    // Gives null when the form was never found, so callers assert on root first.
    template <class W> W* get(const char* name) const { return root ? root->findChild<W*>(name) : nullptr; }
    // setText alone is not a user edit. Marking the field modified and emitting editingFinished
    // makes the form take the text as if it were typed.
    void type(const char* name, const char* text) const
    {
        auto* edit = get<QLineEdit>(name);
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
};

// A graph with a trace on the left axis only, from 0 to 10.
struct LEFTGRAPH {
    tavi::TRANSIENT graph { BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0 };
    LEFTGRAPH()
    {
        OPERAND none[4];
        TRACE* v = graph.addtrace("V", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
        // Two (x, y) points, (0, 0) and (1, 10), so autoscaling shows at least 0..10 on the left
        // axis.
        const double samples[] = { 0, 0, 1, 10 };
        v->setrun(0, samples, 2);
        graph.setrange(0, 1);
        graph.autoscale();
    }
};

} // namespace

TEST(YScaleDialog, OpensOnTheShownRangeWithTheFieldsFollowingTheLocks)
{
    Started started;
    LEFTGRAPH g;
    later([&g] {
        YSCALEFORM form;
        ASSERT_TRUE(form.root);
        EXPECT_EQ(form.root->windowTitle(), "Set Y-Axis Scaling");
        EXPECT_FALSE(form.get<QLineEdit>("LMIN")->isEnabled()) << "not locked";
        // The shown range, with its margin above the trace's 10.
        const double shownmax = g.graph.getyaxis(AXIS_LEFT).shownmax;
        EXPECT_GT(shownmax, 10);
        EXPECT_DOUBLE_EQ(form.get<QLineEdit>("LMAX")->text().toDouble(), shownmax);
        EXPECT_FALSE(form.get<QCheckBox>("RIGHT")->isEnabled()) << "no traces on the right";
        EXPECT_EQ(form.get<QLineEdit>("RMIN")->text(), "");
        form.get<QCheckBox>("LEFT")->click();
        EXPECT_TRUE(form.get<QLineEdit>("LMIN")->isEnabled());
        form.type("LMIN", "-2");
        form.type("LMAX", "4");
        form.get<QPushButton>("OK")->click();
    });
    // OK gives 1 and leaves the left axis locked at -2..4, while the right axis, never ticked,
    // stays unlocked.
    ASSERT_EQ(edityscales(g.graph), 1);
    EXPECT_TRUE(g.graph.islocked(AXIS_LEFT));
    EXPECT_EQ(g.graph.ymin(AXIS_LEFT), -2);
    EXPECT_EQ(g.graph.ymax(AXIS_LEFT), 4);
    EXPECT_FALSE(g.graph.islocked(AXIS_RIGHT));

    // Cancelling gives 0. Reopened, the locked axis shows its own limits and keeps them.
    later([] { YSCALEFORM().get<QPushButton>("CANCEL")->click(); });
    EXPECT_EQ(edityscales(g.graph), 0);
    EXPECT_EQ(g.graph.ymax(AXIS_LEFT), 4) << "a locked axis opens on its own range and keeps it";
}

TEST(YScaleDialog, AnInvertedLockedAxisKeepsTheFormOpen)
{
    Started started;
    // Message boxes are collected through RecordedBoxes, so their text can be read from boxes().
    RecordedBoxes recorded;
    LEFTGRAPH g;
    later([] {
        YSCALEFORM form;
        ASSERT_TRUE(form.root);
        form.get<QCheckBox>("LEFT")->click();
        form.type("LMIN", "5");
        form.type("LMAX", "1");
        // Minimum 5 above maximum 1 is refused. One message box is shown and the form stays open,
        // so only the cancel ends it.
        form.get<QPushButton>("OK")->click();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "Left axis minimum value is greater than maximum value.");
        EXPECT_TRUE(form.root->isVisible());
        form.get<QPushButton>("CANCEL")->click();
    });
    // Nothing was applied: the axis is still unlocked and keeps its autoscaled maximum of 10.
    EXPECT_EQ(edityscales(g.graph), 0);
    EXPECT_FALSE(g.graph.islocked(AXIS_LEFT));
    EXPECT_EQ(g.graph.ymax(AXIS_LEFT), 10);
}
