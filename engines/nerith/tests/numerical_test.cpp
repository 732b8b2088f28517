// The description of a numerical device as its model card gives it: the cards found in the joined
// text, the mesh they lay out and what a description that cannot be built says.
#include "engines/nerith/devices/numerical/description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using nerith::numerical::readdescription;
using nerith::numerical::Structure;

namespace {

// A p+ n diode of one silicon domain on an even mesh of 11 nodes over 1 um.
const char* const Diode = "level=1 x.mesh loc=0.0 n=1 x.mesh loc=1.0 n=11 domain num=1 material=1"
                          " material num=1 silicon doping unif p.type conc=1e18 x.h=0.3"
                          " doping unif n.type conc=1e16 models srh bgn";

} // namespace

// The card names and keywords read in any unique prefix and any case, lines of comments and the
// text of a title left out, '^' turning a flag off and the last setting standing.
TEST(NumericalDescription, ReadsTheCardsOfTheJoinedText)
{
    struct Row {
        const char* text;
        bool srh;
        bool avalanche;
        bool fieldmobility;
    };
    const Row rows[] = {
        { Diode, true, false, false },
        { "TITLE One-Dimensional Numerical Diode *** p+ n *** X.MESH LOC=0 N=1 X.MESH LOC=1 N=11"
          " REGION NUM=1 MAT=1 MATERIAL NUM=1 SILICON DOPING UNIF P.TYPE CONC=1E18 X.H=0.3"
          " DOPING UNIF N.TYPE CONC=1E16 MODELS SRH AVAL FIELDMOB ^FIELDMOB",
            true, true, false },
        { "x.m loc=0 n=1 x.m loc=1 n=11 dom num=1 mat=1 mat num=1 silicon mob mat=1 concmod=sg"
          " dop unif p.type conc=1e18 x.h=0.3 dop unif n.type conc=1e16 models srh=0 aval fieldmob",
            false, true, true },
    };
    for (const Row& row : rows) {
        std::string error;
        const auto s = readdescription(row.text, error);
        ASSERT_TRUE(s) << row.text << ": " << error;
        EXPECT_EQ(s->positions.size(), 11u) << row.text;
        EXPECT_NEAR(s->positions.back(), 1e-4, 1e-15) << row.text;
        ASSERT_EQ(s->dopings.size(), 2u) << row.text;
        EXPECT_LT(s->dopings[0].concentration, 0) << row.text;
        EXPECT_NEAR(s->dopings[0].high, 0.3e-4, 1e-15) << row.text;
        EXPECT_EQ(s->models.srh, row.srh) << row.text;
        EXPECT_EQ(s->models.avalanche, row.avalanche) << row.text;
        EXPECT_EQ(s->models.fieldmobility, row.fieldmobility) << row.text;
        EXPECT_TRUE(s->warnings.empty()) << row.text << ": " << s->warnings.front();
    }
}

// A keyword the card does not have is left out with a warning; the rest of the card stands.
TEST(NumericalDescription, WarnsOfKeywordsItLeavesOut)
{
    std::string error;
    const auto s = readdescription(std::string(Diode) + " method devtol=1e-10 colour=red", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->warnings.size(), 1u);
    EXPECT_NE(s->warnings[0].find("colour"), std::string::npos) << s->warnings[0];
    EXPECT_DOUBLE_EQ(s->abstol, 1e-10);
}

// Spans graded from a fine spacing at one end to a largest one, as the reference's polysilicon
// emitter transistor lays them out: its base contact at 0.15 um falls on node 104.
TEST(NumericalDescription, GradesSpansBetweenTheirSpacings)
{
    std::string error;
    const auto s
        = readdescription("x.mesh loc=-0.2 n=1 x.mesh loc=0.0 n=51"
                          " x.mesh wid=0.15 h.e=0.0001 h.m=.004 r=1.2"
                          " x.mesh wid=1.15 h.s=0.0001 h.m=.004 r=1.2"
                          " domain num=1 material=1 material num=1 silicon doping unif n.type conc=1e16",
            error);
    ASSERT_TRUE(s) << error;
    const std::vector<double>& x = s->positions;
    EXPECT_EQ(s->locate(0.15e-4), 103);
    EXPECT_NEAR(x[103], 0.15e-4, 1e-12);
    // The last space of a span takes up what the grading leaves of it.
    EXPECT_NEAR(x[103] - x[102], 1e-8, 1e-10);
    EXPECT_NEAR(x[104] - x[103], 1e-8, 1e-12);
    EXPECT_NEAR(x.back(), 1.3e-4, 1e-12);
    double widest = 0;
    for (std::size_t k = 1; k < x.size(); ++k) {
        EXPECT_GT(x[k], x[k - 1]) << k;
        widest = std::max(widest, x[k] - x[k - 1]);
    }
    EXPECT_LE(widest, 0.004e-4 * (1 + 1e-9));
}

// Boundary and interface cards: their domains, bounds (locations in microns or indices from 1,
// the mesh's ends where left out), charge, recombination velocities and layer width (microns).
TEST(NumericalDescription, ReadsBoundaryAndInterfaceCards)
{
    const std::string text = std::string(Diode)
        + " domain num=2 material=1 x.l=0.3 interface dom=1 nei=2 x.l=0.2 x.h=0.5 qf=1e11 sn=1e4"
          " boundary domain=2 ix.l=3 srvp=2e3 layer.width=0.01";
    std::string error;
    const auto s = readdescription(text, error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->boundaries.size(), 2u);
    const auto& interface = s->boundaries[0];
    EXPECT_EQ(interface.domain, 1);
    EXPECT_EQ(interface.neighbor, 2);
    EXPECT_EQ(interface.first, 2);
    EXPECT_EQ(interface.last, 5);
    EXPECT_DOUBLE_EQ(interface.charge, 1e11);
    EXPECT_EQ(interface.electronvelocity, 1e4);
    EXPECT_FALSE(interface.holevelocity);
    EXPECT_FALSE(interface.layer);
    const auto& boundary = s->boundaries[1];
    EXPECT_FALSE(boundary.neighbor);
    EXPECT_EQ(boundary.first, 2);
    EXPECT_EQ(boundary.last, 10);
    EXPECT_EQ(boundary.holevelocity, 2e3);
    EXPECT_DOUBLE_EQ(boundary.layer.value_or(0), 0.01e-4);
}

// What a description that cannot be built says.
TEST(NumericalDescription, RefusesWhatItCannotBuild)
{
    const std::string domain = " domain num=1 material=1 material num=1 silicon";
    const std::string mesh = "x.mesh loc=0 n=1 x.mesh loc=1 n=11";
    struct Row {
        std::string text;
        const char* problem;
    };
    const Row rows[] = {
        { domain, "no x.mesh card" },
        { mesh, "no domain" },
        { mesh + " domain num=1 material=2 material num=1 silicon", "names material 2" },
        { mesh + " domain num=1 material=1 material num=1 oxide", "insulating domains" },
        { mesh + domain + " doping ascii infile=profile.dat", "doping read from a file" },
        { mesh + domain + " boundary qf=1e10", "boundary card 1 has no domain" },
        { mesh + domain + " interface dom=1 nei=2 sn=1e4", "boundary card 1 names domain 2" },
        { mesh + domain + " boundary dom=1 qf=1 boundary dom=3", "boundary card 2 names domain 3" },
        { mesh + domain + " boundary dom=1 x.l=0.8 x.h=0.2", "ends before it starts" },
        { mesh + domain + " doping conc=1e16", "no profile" },
        { "x.mesh loc=0 n=1 x.mesh loc=1 h.s=2" + domain, "finds no spacing" },
        { "x.mesh loc=1 n=1 x.mesh loc=0 n=11" + domain, "goes backwards" },
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_FALSE(readdescription(row.text, error)) << row.text;
        EXPECT_NE(error.find(row.problem), std::string::npos) << row.text << ": " << error;
    }
}
