/*
 * Tests PROPLIST through its public operations: the replace flag, the case-insensitive
 * alphanumeric order, and parsing of list texts, keyword lists and property-text sections. Also
 * covered are formatted values, boolean and case-insensitive reads, copying, assignment and
 * merging, and the stored binary form, damaged input included. items() flattens a list into name
 * and value pairs in stored order, so every expectation states the exact order and contents.
 */
#include "core/containers/proplist.h"

#include "core/tests/file_fixtures.h"
#include "core/text/proptext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vkt::test::allBytes;
using vkt::test::ramFileWith;

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

Items items(const PROPLIST& list)
{
    Items out;
    for (int i = 0; i < list.count; ++i) {
        const char* name = static_cast<const char*>(list.items[i]);
        // The value starts just past the name's NUL in the same block.
        out.emplace_back(name, name + std::strlen(name) + 1);
    }
    return out;
}

} // namespace

TEST(PROPLIST, ReplaceFlagDecidesWhetherTheFirstValueStays)
{
    PROPLIST keep(0, 0);
    // The first item lands at index 0. "a" equals "A" when case is ignored, so with the replace
    // flag clear it is refused and "1" stays.
    EXPECT_EQ(keep.add("A", "1"), 0);
    EXPECT_EQ(keep.add("a", "2"), -1);
    EXPECT_EQ(items(keep), (Items { { "A", "1" } }));

    PROPLIST replace(0, 1);
    replace.add("B", "0");
    replace.add("A", "1");
    // The new block replaces the old one at index 0, so the stored name becomes the lower-case
    // "a".
    EXPECT_EQ(replace.add("a", "2"), 0);
    EXPECT_EQ(items(replace), (Items { { "a", "2" }, { "B", "0" } }));

    // A null value removes the name and answers -1, whether or not the name was present.
    EXPECT_EQ(replace.add("A", nullptr), -1);
    EXPECT_EQ(replace.add("ABSENT", nullptr), -1);
    EXPECT_EQ(items(replace), (Items { { "B", "0" } }));
    // Index 5 is beyond the single item, so nothing is removed.
    EXPECT_EQ(replace.remove(5), 0);
    EXPECT_EQ(replace.remove(0), 1);
    EXPECT_EQ(replace.count, 0);
}

TEST(PROPLIST, NamesSortWithNumbersByValueIgnoringCase)
{
    PROPLIST list(0, 1);
    for (const char* name : { "R10", "r2", "R1", "c1" })
        list.add(name, "x");
    // Digit runs compare by number and letters ignore case: c1, R1, r2, R10.
    EXPECT_EQ(items(list), (Items { { "c1", "x" }, { "R1", "x" }, { "r2", "x" }, { "R10", "x" } }));
    EXPECT_STREQ(list["R2"], "x");
    EXPECT_EQ(list["R3"], nullptr);
}

TEST(PROPLIST, ListTexts)
{
    // The text constructor sets the replace flag, so X=3 wins; the keep list holds X=1.
    EXPECT_EQ(items(PROPLIST("X=1,Y=2,X=3")), (Items { { "X", "3" }, { "Y", "2" } }));
    PROPLIST keep(0, 0);
    keep.addlist("X=1,Y=2,X=3");
    EXPECT_EQ(items(keep), (Items { { "X", "1" }, { "Y", "2" } }));
    // A value ended by a line feed resumes the list behind the next comma.
    EXPECT_EQ(items(PROPLIST("A=1\nB=2,C=3")), (Items { { "A", "1" }, { "C", "3" } }));
    // Spaces around the name and value are dropped, and the quotes keep the comma inside the
    // value.
    EXPECT_EQ(items(PROPLIST(" Q = \"a,b\" ,Z=9")), (Items { { "Q", "a,b" }, { "Z", "9" } }));
    EXPECT_EQ(PROPLIST(static_cast<const char*>(nullptr)).count, 0);
}

TEST(PROPLIST, KeywordListsKeepTheirOrderInTheLockedHead)
{
    PROPLIST all(0, 1);
    all.addkwdlist("FAST,LEVEL=3,SLOW", -1);
    EXPECT_EQ(items(all), (Items { { "FAST", "FAST" }, { "LEVEL", "3" }, { "SLOW", "SLOW" } }));
    // The three keyword entries form the locked head, kept in list order.
    EXPECT_EQ(all.locked, 3);
    all.add("AAA", "later");
    // "AAA" would sort first, but it lands at index 3, behind the locked head.
    EXPECT_EQ(all.idxn("AAA"), 3);
    EXPECT_EQ(all.islocked("SLOW"), 1);
    EXPECT_EQ(all.islocked("AAA"), 0);

    PROPLIST two(0, 1);
    // n=2 stops after two entries, leaving SLOW out.
    two.addkwdlist("FAST,LEVEL=3,SLOW", 2);
    EXPECT_EQ(items(two), (Items { { "FAST", "FAST" }, { "LEVEL", "3" } }));
}

TEST(PROPLIST, FormattedValues)
{
    PROPLIST list(0, 1);
    // The low 16 bits of 0x10000 are zero, so "No".
    EXPECT_EQ(list.format("B", "%b", 0x10000), 1);
    EXPECT_STREQ(list["B"], "No");
    list.format("B", "%b", 1);
    EXPECT_STREQ(list["B"], "Yes");
    // 255 sets only the low byte, which is red.
    list.format("H", "%rh", 255);
    EXPECT_STREQ(list["H"], "(0xFF,0x00,0x00)");
    list.format("I", "%ri", 0x00FF00);
    EXPECT_STREQ(list["I"], "(0,255,0)");
    EXPECT_EQ(list.format("N", "%d-%s", 7, "x"), 1);
    // The same text again changes nothing and answers 0.
    EXPECT_EQ(list.format("N", "%d-%s", 7, "x"), 0);
    EXPECT_STREQ(list["N"], "7-x");
    list.format("L", "%s", std::string(300, 'l').c_str());
    // The 300 characters are cut to the 255 the format buffer holds.
    EXPECT_EQ(std::strlen(list["L"]), 255u);

    const unsigned char bytes[] = { 0x01, 0xAB };
    EXPECT_EQ(list.addhex("X", bytes, 2), 1);
    EXPECT_STREQ(list["X"], "01AB");
    EXPECT_EQ(list.addhex("X", bytes, 2), 0);
}

TEST(PROPLIST, ReadingValues)
{
    // F=YES reads 0 because only a leading T, t or 1, or the whole "ON", counts.
    PROPLIST list("A=True,B=t,C=1,D=on,E=On,F=YES,G=0,H=,V=abc");
    for (const char* name : { "A", "B", "C", "D", "E" })
        EXPECT_EQ(list.getbool(name), 1) << name;
    for (const char* name : { "F", "G", "H", "ABSENT" })
        EXPECT_EQ(list.getbool(name), 0) << name;
    EXPECT_EQ(list.test("V", "ABC"), 1);
    // test compares the whole value, so "AB" does not match "abc".
    EXPECT_EQ(list.test("V", "AB"), 0);

    PROPLIST same("V=abc"), differentCase("V=ABC"), more("V=abc,W=1");
    // Names match ignoring case, while values must be byte-identical, so "ABC" differs from "abc".
    EXPECT_EQ(same.equals(PROPLIST("v=abc")), 1);
    EXPECT_EQ(same.equals(differentCase), 0);
    EXPECT_EQ(same.equals(more), 0);
}

TEST(PROPLIST, CopiesAndMerges)
{
    PROPLIST source("B=2,A=1");
    PROPLIST copy(source);
    EXPECT_EQ(items(copy), items(source));
    // The copy's step is the source's count, 2.
    EXPECT_EQ(copy.step, 2);
    copy.add("A", "changed");
    // The copy owns separate blocks, so changing it leaves the source alone.
    EXPECT_STREQ(source["A"], "1");

    PROPLIST& alias = copy;
    // Assignment through a reference to itself must leave the items intact.
    copy = alias;
    EXPECT_EQ(items(copy), (Items { { "A", "changed" }, { "B", "2" } }));
    copy = source;
    EXPECT_EQ(items(copy), items(source));

    PROPLIST keep(0, 0);
    keep.add("A", "old");
    keep.merge(source);
    // merge goes through add, so with the replace flag clear "old" stays and only B is added.
    EXPECT_EQ(items(keep), (Items { { "A", "old" }, { "B", "2" } }));
}

// A copy keeps the locked head: a list read in a text's order (or a keyword list) and copied
// still finds and replaces the names of its head, where the copy took the unsorted head for its
// sorted body and added a second item beside the first.
TEST(PROPLIST, ACopyKeepsTheLockedHeadSoThatItsNamesAreReplaced)
{
    PROPLIST read(0, 1);
    // The items stay in the text's order (AMP, OFFSET, FREQ, PHASE, THETA), not the sorted one,
    // and the expectations below keep that order.
    PROPTEXT("AMP=1\nOFFSET=0\nFREQ=1\nPHASE=0\nTHETA=0\n").getprops(nullptr, read, 0, 1);
    PROPLIST copy(read);
    PROPLIST assigned(0, 1);
    assigned = read;
    for (PROPLIST* list : { &copy, &assigned }) {
        EXPECT_EQ(list->locked, read.locked);
        list->add("OFFSET", "2");
        list->add("FREQ", "10");
        // Each replacement takes the place of the old item, leaving five items with no duplicate
        // names.
        EXPECT_EQ(items(*list),
            (Items { { "AMP", "1" }, { "OFFSET", "2" }, { "FREQ", "10" }, { "PHASE", "0" }, { "THETA", "0" } }));
    }
}

TEST(PROPLIST, SectionOfAPropertyText)
{
    // TOP lies above every header, "{B=}2" reads as B=2, and ";x" and the empty value are skipped.
    // The backslash joins JOINED into "a b", "*MAIN " does not name MAIN, and "{*Main}" reopens
    // MAIN ignoring case.
    const PROPTEXT text("TOP=1\n"
                        "*main\n"
                        "A=1\n"
                        "{B=}2\n"
                        ";x=1\n"
                        "EMPTY=\n"
                        "JOINED=a\\\n"
                        "b\n"
                        "*OTHER\n"
                        "C=3\n"
                        "*MAIN \n"
                        "D=4\n"
                        "{*Main}\n"
                        "E=5");
    struct Case {
        const char* section;
        Items expected;
    };
    // MAIN's items come out sorted by name, not in text order, since the list sorts them.
    const Case cases[] = {
        { nullptr, { { "TOP", "1" } } },
        { "MAIN", { { "A", "1" }, { "B", "2" }, { "E", "5" }, { "JOINED", "a b" } } },
        { "OTHER", { { "C", "3" } } }, // "*MAIN " has more than the name: it ends OTHER, starts nothing
        { "ABSENT", {} },
    };
    for (const auto& c : cases) {
        PROPLIST list(0, 1);
        list.add(text, c.section);
        EXPECT_EQ(items(list), c.expected) << (c.section ? c.section : "<null>");
    }
}

TEST(PROPLIST, StoredFormRoundTrips)
{
    // A= keeps its empty value. Block lengths are name plus value plus two: A 3, B 6, C 4. The
    // count and the three blocks with their length fields total 4 + 7 + 10 + 8 = 29 bytes, written
    // in sorted order.
    PROPLIST list("B=two,A=,C=3");
    RAMFILE f;
    EXPECT_EQ(list.write(f), 1);
    EXPECT_EQ(allBytes(f),
        std::string("\3\0\0\0"
                    "\3\0\0\0A\0\0"
                    "\6\0\0\0B\0two\0"
                    "\4\0\0\0C\0"
                    "3\0",
            29));

    f.seek(0, 0);
    PROPLIST back(0, 0);
    // STALE must vanish, because read replaces every item.
    back.add("STALE", "x");
    EXPECT_EQ(back.read(f), 1);
    EXPECT_EQ(items(back), items(list));

    PROPLIST empty(0, 1);
    RAMFILE none;
    empty.write(none);
    none.seek(0, 0);
    // An empty list stores only a zero count, which reads back as success with no items.
    EXPECT_EQ(back.read(none), 1);
    EXPECT_EQ(back.count, 0);
}

TEST(PROPLIST, DamagedStoredFormKeepsTheItemsBeforeTheDamage)
{
    // One well-formed item: length 4, then "A\0" and "1\0".
    const std::string good = std::string("\4\0\0\0A\0"
                                         "1\0",
        8);
    struct Case {
        const char* what;
        std::string file;
        Items kept;
    };
    // Two bytes cannot hold a count, and 0xFFFFFFFF is -1 as a signed count. 64 items promised
    // means only A is found. A length of 1 cannot hold the two NULs, 0x7FFFFFF0 runs past the
    // file, and the last two blocks lack a terminating NUL.
    const Case cases[] = {
        { "no count", std::string("\2\0", 2), {} },
        { "negative count", std::string("\xff\xff\xff\xff", 4), {} },
        { "count beyond the items", std::string("\x40\0\0\0", 4) + good, { { "A", "1" } } },
        { "length below two", std::string("\2\0\0\0", 4) + good + std::string("\1\0\0\0x", 5),
            { { "A", "1" } } },
        { "length beyond the file",
            std::string("\2\0\0\0", 4) + good
                + std::string("\xf0\xff\xff\x7f"
                              "B\0",
                    6),
            { { "A", "1" } } },
        { "name without its NUL", std::string("\2\0\0\0", 4) + good + std::string("\3\0\0\0BCD", 7),
            { { "A", "1" } } },
        { "value without its NUL", std::string("\2\0\0\0", 4) + good + std::string("\3\0\0\0B\0v", 7),
            { { "A", "1" } } },
    };
    for (const auto& c : cases) {
        auto f = ramFileWith(c.file);
        PROPLIST list(0, 1);
        // Each damaged file answers 0, yet keeps every item read before the damage.
        EXPECT_EQ(list.read(*f), 0) << c.what;
        EXPECT_EQ(items(list), c.kept) << c.what;
    }
}
