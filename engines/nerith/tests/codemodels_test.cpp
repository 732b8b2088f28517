// The code models' catalogue against their behaviours, and the shapes they share: rounded corners
// and steps that join their straight pieces with a continuous slope, tables, and hysteresis loops.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nerith::codemodels;

// Every model of the catalogue has exactly one behaviour and fits the engine's parameter slots;
// every behaviour belongs to a model of the catalogue.
TEST(CodeModels, CatalogueAndBehavioursAgree)
{
    std::vector<const Behaviour*> all;
    for (auto group :
        { arithmeticbehaviours, limiterbehaviours, dynamicbehaviours, sourcebehaviours, devicebehaviours,
            gatebehaviours, bridgebehaviours, flipflopbehaviours, driverbehaviours, oscillatorbehaviours,
            dividerbehaviours, vectorsourcebehaviours, realblockbehaviours, realbridgebehaviours,
            statemachinebehaviours, genlutbehaviours, rambehaviours, bidibridgebehaviours,
            filesourcebehaviours, delaybehaviours, tablebehaviours, extradevicebehaviours }) {
        for (const Behaviour& b : group())
            all.push_back(&b);
    }
    for (const CodeModel& model : table::models) {
        int found = 0;
        for (const Behaviour* b : all)
            found += b->name == model.name;
        EXPECT_EQ(found, 1) << model.name;
        EXPECT_LE(model.parameters.size(), static_cast<std::size_t>(MaxParameters)) << model.name;
    }
    for (const Behaviour* b : all) {
        const CodeModel* model = findcodemodel(b->name);
        EXPECT_NE(model, nullptr) << b->name;
    }
    EXPECT_EQ(findcodemodel("GAIN"), findcodemodel("gain"));
    EXPECT_EQ(findcodemodel("gains"), nullptr);
    EXPECT_EQ(findparameter(*findcodemodel("pwl"), "X_ARRAY"), 0);
    EXPECT_EQ(findparameter(*findcodemodel("pwl"), "z_array"), -1);
}

namespace {

// The value and slope just either side of `x` agree.
void expectcontinuous(double x, const auto& shape, const char* what)
{
    constexpr double h = 1e-9;
    const Sloped below = shape(x - h), above = shape(x + h);
    EXPECT_NEAR(below.value, above.value, 1e-7) << what << " at " << x;
    EXPECT_NEAR(below.slope, above.slope, 1e-5 * (1 + std::fabs(below.slope))) << what << " at " << x;
}

} // namespace

TEST(CodeModels, CornersAndStepsJoinTheirPieces)
{
    struct Corner {
        double x, y, domain, lower, upper;
    };
    const Corner corners[] = { { 0, 0, 0.1, 0, 1 }, { 2, 3, 0.5, 2, -1 }, { -1, 4, 1e-3, -5, 5 } };
    for (const Corner& c : corners) {
        for (const double at : { c.x - c.domain, c.x + c.domain }) {
            const Sloped s = smoothcorner(at, c.x, c.y, c.domain, c.lower, c.upper);
            const double slope = at < c.x ? c.lower : c.upper;
            EXPECT_NEAR(s.value, c.y + slope * (at - c.x), 1e-12);
            EXPECT_NEAR(s.slope, slope, 1e-9);
        }
    }
    auto step = [](double x) { return smoothstep(x, 1, -2, 3, 4); };
    for (const double at : { 1.0, 2.0, 3.0 })
        expectcontinuous(at, step, "step");
    EXPECT_EQ(step(0.5).value, -2);
    EXPECT_EQ(step(3.5).value, 4);
    EXPECT_NEAR(step(2).value, 1, 1e-12);
    auto limited = [](double x) { return softlimit(x, -1, 2, 0.25); };
    for (const double at : { -1.25, -0.75, 1.75, 2.25 })
        expectcontinuous(at, limited, "limit");
    EXPECT_EQ(limited(0.5).slope, 1);
}

// A table's pieces and rounded corners join at every boundary; beyond its ends it goes on straight.
TEST(CodeModels, TablesAreSmoothAndStraightBeyondTheirEnds)
{
    const std::vector<double> x { 0, 1, 2, 4, 7 }, y { 0, 1, 3, 4, 4 };
    for (const bool fraction : { true, false }) {
        const double domain = fraction ? 0.1 : 0.05;
        auto table = [&](double at) { return tablevalue(x, y, at, domain, fraction); };
        for (std::size_t i = 1; i + 1 < x.size(); ++i) {
            const double half = fraction ? domain * std::min(x[i] - x[i - 1], x[i + 1] - x[i]) : domain;
            expectcontinuous(x[i] - half, table, "table");
            expectcontinuous(x[i] + half, table, "table");
            expectcontinuous((x[i] + x[i + 1]) / 2, table, "table");
        }
        EXPECT_NEAR(table(-2).value, -2, 1e-12);
        EXPECT_NEAR(table(10).value, 4, 1e-12);
        EXPECT_NEAR(table(1.5).value, 2, 1e-12);
    }
}

// Rising, the loop climbs late and flips to falling above its top; falling, it drops early and flips
// back below its bottom.
TEST(CodeModels, HysteresisFollowsItsBranch)
{
    const Loop loop { 0, 1, 0.2, -2, 2, 0.01 };
    struct Row {
        double before, input, value, after;
    };
    const Row rows[] = {
        { Rising, -1, -2, Rising },
        { Rising, 0.7, 0, Rising },
        { Rising, 1.5, 2, Falling },
        { Falling, 1.5, 2, Falling },
        { Falling, 0.3, 0, Falling },
        { Falling, -0.5, -2, Rising },
    };
    for (const Row& r : rows) {
        double after = -1;
        const Sloped s = hysteresis(loop, r.input, r.before, &after);
        EXPECT_NEAR(s.value, r.value, 1e-12) << r.before << " " << r.input;
        EXPECT_EQ(after, r.after) << r.before << " " << r.input;
    }
    EXPECT_EQ(startingbranch(loop, 0.5), Rising);
    EXPECT_EQ(startingbranch(loop, 1.5), Falling);
}
