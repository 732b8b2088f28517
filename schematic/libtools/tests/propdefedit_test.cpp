/*
 * Tests the property-definition editor's rules. applypropdef turns the edited fields into a stored
 * definition, or into a fault with its message id, its filled text and the control it points to.
 * showpropdef fills fields from a stored definition, and propdefenables says which fields can be
 * used. messagetext supplies the message formats, so the expected texts below are those formats
 * filled in. Names are checked against both the other definitions and the defaults.
 */
#include "schematic/libtools/propdefedit.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The formats of the messages the rules fill, as the module's resources hold them.
std::string messagetext(unsigned long id)
{
    // Format per message id, with printf-style fields; an id without a format here comes back as
    // "message " and its number, and no case checks such a text.
    static const std::map<unsigned long, std::string> texts = {
        { MSG_MAKEDEVICE_INDEXNAME, "%s is the name of an index property and cannot be used." },
        { MSG_MAKEDEVICE_NAMETAKEN, "A property with the name '%s' already exists!" },
        { MSG_MAKEDEVICE_NOTAKEYWORD, "Initial value '%s' is not in keyword list." },
        { MSG_MAKEDEVICE_INTRANGE, "Integer value (%d) is not in the range %d to %d (inclusive)." },
        { MSG_MAKEDEVICE_INTSIGN, "Integer (%d) is not '%s'." },
        { MSG_MAKEDEVICE_FLOATRANGE, "Value (%g) is not in the range %g to %g (inclusive)." },
        { MSG_MAKEDEVICE_BADINTLOWER, "Lower limit '%s' is not a valid integer." },
        { MSG_MAKEDEVICE_BADFLOAT, "Value '%s' is not a valid floating point value." },
    };
    const auto found = texts.find(id);
    return found == texts.end() ? "message " + std::to_string(id) : found->second;
}

// Fields for a new definition of the given name and type, with everything else left at its
// default.
PROPDEFFIELDS named(const char* name, int type)
{
    PROPDEFFIELDS fields;
    fields.name = name;
    fields.type = type;
    return fields;
}

// A stored definition with only its name and edit mode set; 0 is the default mode.
PROPDEF defined(const char* name, int editmode = 0)
{
    PROPDEF def;
    def.name = name;
    def.editmode = editmode;
    return def;
}

TEST(PropDefEdit, ApplyingTheFieldsGivesTheDefinitionOrItsFault)
{
    // CODE is an index property among the defaults, so no definition may take its name.
    const std::vector<PROPDEF> defaults = { defined("CODE", PROPDEF::INDEXMODE), defined("VALUE") };
    // The other definitions; TOL is the name the collision case runs into.
    const std::vector<PROPDEF> defs = { defined("VALUE"), defined("TOL") };
    struct CASE {
        const char* what;
        PROPDEFFIELDS fields;
        // Index in defs of the definition the fields came from, or -1 for a new one.
        int shown;
        unsigned long message; // 0: applied
        const char* text; // the fault's text, or the stored arguments
        const char* value; // the stored default
        // Name of the control the fault points to, empty when applied.
        const char* control;
    };
    // Copies the fields, lets the case edit the copy and returns it, so each case starts from
    // named().
    auto with = [](PROPDEFFIELDS fields, auto edit) {
        edit(fields);
        return fields;
    };
    const CASE cases[] = {
        { "keywords: repeated dropped, values quoted",
            with(named("GATE", PROPDEF::KEYEDIT), [](auto& f) { f.keywords = "A, B=2, A"; }), -1, 0,
            "2,A,B=\"2\"", "", "" },
        { "a keyword holding a comma is quoted",
            with(named("GATE", PROPDEF::KEYEDIT),
                [](auto& f) {
                    // An empty keyword between commas is dropped, and surrounding blanks are
                    // trimmed, from the default too: " Z " is stored as Z. The leading 2 in the
                    // args matches the two keywords kept.
                    f.keywords = "\"X,Y\",, Z ";
                    f.editvalue = " Z ";
                }),
            -1, 0, "2,\"X,Y\",Z", "Z", "" },
        { "a non-editable keyword needs keywords",
            with(named("GATE", PROPDEF::KEYWORD), [](auto& f) { f.keywords = " , "; }), -1,
            MSG_MAKEDEVICE_NOKEYWORDS, nullptr, nullptr, "KWDS" },
        { "its choice takes the keyword's value",
            with(named("GATE", PROPDEF::KEYWORD),
                [](auto& f) {
                    f.keywords = "A,B=2";
                    f.choice = 1;
                    // Choice 1 picks B, and the stored default is B's value 2 from choicetext, not
                    // the keyword's name.
                    f.choicetext = "2";
                }),
            -1, 0, "2,A,B=\"2\"", "2", "" },
        { "a choice of an older keyword list is refused",
            with(named("GATE", PROPDEF::KEYWORD),
                [](auto& f) {
                    f.keywords = "A";
                    f.choice = 1;
                    // Choice text C names no keyword in the list A, so the default is refused.
                    f.choicetext = "C";
                }),
            -1, MSG_MAKEDEVICE_NOTAKEYWORD, "Initial value 'C' is not in keyword list.", nullptr,
            "KVALUELIST" },
        { "0 is not positive, non-zero",
            with(named("STAGES", PROPDEF::INTEGER),
                [](auto& f) {
                    f.value = "0";
                    // PL_PNZ refuses 0, while PL_POZ in the next case accepts it.
                    f.limit = PL_PNZ;
                }),
            -1, MSG_MAKEDEVICE_INTSIGN, "Integer (0) is not 'positive, non-zero'.", nullptr, "TVALUE" },
        { "0 is positive or zero",
            with(named("STAGES", PROPDEF::INTEGER),
                [](auto& f) {
                    f.value = "0";
                    // A sign limit stores only its name in the args, here POZ.
                    f.limit = PL_POZ;
                }),
            -1, 0, "POZ", "0", "" },
        { "specific limits typed high first are stored low first",
            with(named("STAGES", PROPDEF::INTEGER),
                [](auto& f) {
                    f.value = "5";
                    f.limit = PL_SPECIFIC;
                    f.lower = "10";
                    // Limits typed as 10 and 1 are stored as "1,10", and the default 5 lies
                    // between them.
                    f.upper = "1";
                }),
            -1, 0, "1,10", "5", "" },
        { "a default outside specific limits",
            with(named("STAGES", PROPDEF::INTEGER),
                [](auto& f) {
                    f.value = "11";
                    f.limit = PL_SPECIFIC;
                    f.lower = "1";
                    // 11 is one past the upper limit of 10, so the default is refused at TVALUE.
                    f.upper = "10";
                }),
            -1, MSG_MAKEDEVICE_INTRANGE, "Integer value (11) is not in the range 1 to 10 (inclusive).",
            nullptr, "TVALUE" },
        { "a lower limit that is no integer",
            with(named("STAGES", PROPDEF::INTEGER),
                [](auto& f) {
                    f.limit = PL_SPECIFIC;
                    f.lower = "1.5";
                    // 1.5 is refused as an integer limit, and the fault points at LLIMIT.
                    f.upper = "3";
                }),
            -1, MSG_MAKEDEVICE_BADINTLOWER, "Lower limit '1.5' is not a valid integer.", nullptr, "LLIMIT" },
        { "a float outside its limits",
            with(named("GAIN", PROPDEF::FLOAT),
                [](auto& f) {
                    f.value = "0.5";
                    f.limit = PL_SPECIFIC;
                    f.lower = "2.5";
                    // Float limits are swapped too: the message reads 1 to 2.5, and 0.5 lies below
                    // both.
                    f.upper = "1";
                }),
            -1, MSG_MAKEDEVICE_FLOATRANGE, "Value (0.5) is not in the range 1 to 2.5 (inclusive).", nullptr,
            "TVALUE" },
        { "a float that is no number", with(named("GAIN", PROPDEF::FLOAT), [](auto& f) { f.value = "1k"; }),
            -1, MSG_MAKEDEVICE_BADFLOAT, "Value '1k' is not a valid floating point value.", nullptr,
            "TVALUE" },
        { "an extension without a wild card",
            with(named("FILE", PROPDEF::FILENAME),
                [](auto& f) {
                    f.filedescription = "Text Files";
                    // A bare TXT with no wild card is refused at FNEXTN.
                    f.extension = "TXT";
                }),
            -1, MSG_MAKEDEVICE_BADEXTENSION, nullptr, nullptr, "FNEXTN" },
        { "a file type needs its description",
            with(named("FILE", PROPDEF::FILENAME), [](auto& f) { f.extension = "*.TXT"; }), -1,
            MSG_MAKEDEVICE_NOFILEDESCRIPTION, nullptr, nullptr, "FNDESC" },
        { "a file type",
            with(named("FILE", PROPDEF::FILENAME),
                [](auto& f) {
                    f.filedescription = "Text Files";
                    f.extension = "*.TXT";
                    // The stored args are an empty first field followed by description/extension,
                    // and the chosen file becomes the default.
                    f.file = "a.txt";
                }),
            -1, 0, ",Text Files/*.TXT", "a.txt", "" },
        { "an index property's name", named("code ", PROPDEF::STRING), -1, MSG_MAKEDEVICE_INDEXNAME,
            "code is the name of an index property and cannot be used.", nullptr, "NAME" },
        { "another definition's name", named("tol", PROPDEF::STRING), 0, MSG_MAKEDEVICE_NAMETAKEN,
            "A property with the name 'tol' already exists!", nullptr, "NAME" },
        { "the shown definition keeps its name", named("VALUE", PROPDEF::STRING), 0, 0, "", "", "" },
        { "a Boolean's choice", with(named("ON", PROPDEF::YESNO), [](auto& f) { f.choice = 1; }), -1, 0, "",
            "1", "" },
        { "a logic state's choice", with(named("INIT", PROPDEF::STATE), [](auto& f) { f.choice = 6; }), -1, 0,
            "", "PHI", "" },
        { "a trace mode's choice", with(named("TRACE", PROPDEF::TRACE), [](auto& f) { f.choice = 0; }), -1, 0,
            "", "1", "" },
    };
    // Names are trimmed and then compared without regard to case: "code " hits the index property
    // CODE and "tol" the definition TOL. The message keeps the trimmed name as typed.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The fifth argument is true in these cases; with false, as the next test shows, an
        // unedited default is kept.
        const PROPDEFAPPLY result = applypropdef(c.fields, defs, c.shown, defaults, true, messagetext);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.control, c.control);
        // A refused case applies nothing. Its text is compared only where the case gives one; the
        // other refused cases check only the message id and control.
        if (c.message) {
            EXPECT_FALSE(result.applied);
            if (c.text) {
                EXPECT_EQ(result.text, c.text);
            }
            continue;
        }
        EXPECT_TRUE(result.applied);
        // On success the text column holds the expected args, and value the stored default, e.g.
        // choice 6 of a STATE is stored as PHI.
        EXPECT_EQ(result.definition.args, c.text);
        EXPECT_EQ(result.definition.value, c.value);
    }
}

TEST(PropDefEdit, ABlankNameAppliesNothingAndDefaultsNotEditedAreKept)
{
    std::vector<PROPDEF> defs = { defined("ON") };
    defs[0].type = PROPDEF::YESNO;
    defs[0].value = "1";
    // A name made only of blanks is refused, and no definition is made.
    EXPECT_FALSE(applypropdef(named("  ", PROPDEF::STRING), defs, -1, {}, true, messagetext).applied);

    // Fills the fields from the stored YESNO definition, whose default is 1.
    PROPDEFFIELDS fields = showpropdef(defs[0]);
    fields.choice = 0;
    // With false, the choice changed to 0 is ignored and the stored default 1 is kept.
    const PROPDEFAPPLY kept = applypropdef(fields, defs, 0, {}, false, messagetext);
    ASSERT_TRUE(kept.applied);
    EXPECT_EQ(kept.definition.value, "1");
}

TEST(PropDefEdit, ShownDefinitionsApplyBackUnchanged)
{
    std::vector<PROPDEF> defs;
    const char* text = "*PROPDEFS\n"
                       "TOL=\"Tolerance\",KEYEDIT:2:1,3,1%,5%,B=\"10%\"\n"
                       "GATES=\"Gates\",INTEGER,1,8\n"
                       "GAIN=\"Gain\",FLOAT,NNZ\n"
                       "FILE=\"Data\",FILENAME,DATA,Data Files/*.DAT\n"
                       "INIT=\"Initial\",STATE\n"
                       "PACKAGE=\"PCB Package\",PACKAGE,1,DIL14\n"
                       "*COMPONENT\n"
                       "TOL=B\nGATES=4\nGAIN=-2\nFILE=x.dat\nINIT=WLO\nPACKAGE=DIL14\n";
    // Six definitions of six types, with defaults from the *COMPONENT section; the test needs the
    // parse to return 1.
    ASSERT_EQ(parse_propdefs(text, "STRING", defs, nullptr), 1);
    for (size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(defs[i].name);
        const PROPDEFFIELDS fields = showpropdef(defs[i]);
        // Each definition is applied back by its own index, so its own name does not count as
        // taken.
        const PROPDEFAPPLY result = applypropdef(fields, defs, int(i), {}, true, messagetext);
        ASSERT_TRUE(result.applied) << result.text;
        EXPECT_EQ(result.definition.args, defs[i].args);
        // An editable keyword's default shows as its keyword's value.
        EXPECT_EQ(result.definition.value, defs[i].name == "TOL" ? "10%" : defs[i].value);
    }
}

TEST(PropDefEdit, TheFieldsEnabledFollowTheDefinition)
{
    PROPDEFFIELDS index = named("CODE", PROPDEF::STRING);
    index.editmode = PROPDEF::INDEXMODE;
    // An index property at index 1 of 3: its name, default and removal are locked, but it can
    // still move up and down.
    const PROPDEFENABLES locked = propdefenables(index, 1, 3, true);
    EXPECT_FALSE(locked.identity);
    EXPECT_FALSE(locked.defaultentry);
    EXPECT_FALSE(locked.remove);
    EXPECT_TRUE(locked.upwards);
    EXPECT_TRUE(locked.downwards);

    PROPDEFFIELDS limited = named("GATES", PROPDEF::INTEGER);
    limited.limit = PL_SPECIFIC;
    // The last of three cannot move down; specific limits show the limit fields, and a property
    // that is not an index can be removed.
    const PROPDEFENABLES last = propdefenables(limited, 2, 3, false);
    EXPECT_TRUE(last.limitsshown && last.specific && last.remove);
    EXPECT_FALSE(last.defaultentry);
    EXPECT_FALSE(last.downwards);
    // The first definition cannot move up.
    EXPECT_FALSE(propdefenables(named("A", PROPDEF::STRING), 0, 1, true).upwards);
}

} // namespace
