/*
 * Tests how device text fields are split into structures and written back. Reading takes a
 * `PROPTEXT` apart into `DEVICEFIELDS`, `DATAFIELDS` or `INDEXFIELDS`; the test edits them, writes
 * them back and reads single values again through `valueof`. The packaging list is built from a
 * device text's `PACKAGE` definition and the component's chosen packaging, and a name with a colon
 * counts as one element.
 */
#include "schematic/libtools/makedevicefields.h"

#include <gtest/gtest.h>

#include "core/text/proptext.h"
#include "schematic/libtools/makedevicemessages.h"
#include "schematic/libtools/makedevicepackagings.h"

namespace {

// A missing property reads as the string "(absent)", so absence can be compared like any value.
std::string valueof(const PROPTEXT& text, const char* block, const char* name)
{
    const char* value = text.get(block, name);
    return value ? value : "(absent)";
}

TEST(MakeDeviceFields, DevicePropertiesReadAndWriteActive)
{
    // `ACTIVE=LAMP,2,DLL` reads as symbol stem LAMP, two states and the DLL flag, with no
    // `BITWISE` word.
    PROPTEXT text("{*DEVICE}\n{NAME=LAMP}\n{PREFIX=L}\n{ACTIVE=LAMP,2,DLL}\n");
    DEVICEFIELDS fields = readdevicefields(text);
    EXPECT_EQ(fields.symbolstem, "LAMP");
    EXPECT_EQ(fields.numstates, 2);
    EXPECT_TRUE(fields.dll);
    EXPECT_FALSE(fields.bitwise);
    // With a stem and two states `deviceenables` allows the bitwise choice even though it is not
    // set.
    EXPECT_TRUE(deviceenables(fields).bitwise);

    fields.bitwise = true;
    // A prefix of only blanks removes `PREFIX`. `BITWISE` is written between the state count and
    // `DLL`.
    fields.prefix = "  ";
    fields.module = "LAMP.so";
    writedevicefields(text, fields);
    EXPECT_EQ(valueof(text, "DEVICE", "ACTIVE"), "LAMP,2,BITWISE,DLL");
    EXPECT_EQ(valueof(text, "DEVICE", "PREFIX"), "(absent)");
    EXPECT_EQ(valueof(text, "DEVICE", "MODULE"), "LAMP.so");

    fields.symbolstem.clear();
    writedevicefields(text, fields);
    // An empty stem removes `ACTIVE` and disables the state count. A zero state count disables
    // bitwise even when a stem is present.
    EXPECT_EQ(valueof(text, "DEVICE", "ACTIVE"), "(absent)");
    EXPECT_FALSE(deviceenables(fields).numstates);
    fields.symbolstem = "X";
    fields.numstates = 0;
    EXPECT_FALSE(deviceenables(fields).bitwise);
}

TEST(MakeDeviceFields, DataSheetAndHelpSplitAndJoin)
{
    PROPTEXT text("{*DEVICE}\n{NAME=U}\n{DATA=7400.pdf,ftp.example.org,/pub,me,secret}\n{HELP=U.HLP,12}\n");
    DATAFIELDS fields = readdatafields(text);
    EXPECT_EQ(fields.file, "7400.pdf");
    EXPECT_EQ(fields.site, "ftp.example.org");
    EXPECT_EQ(fields.password, "secret");
    EXPECT_EQ(fields.helpfile, "U.HLP");
    EXPECT_EQ(fields.context, "12");

    // The user is trimmed before being joined into `DATA`.
    fields.user = " you ";
    writedatafields(text, fields);
    EXPECT_EQ(valueof(text, "DEVICE", "DATA"), "7400.pdf,ftp.example.org,/pub,you,secret");
    // Without a site, `DATA` keeps only the file name. A context that is not a number is written
    // as 0 in `HELP`.
    fields.site.clear();
    fields.context = "x";
    writedatafields(text, fields);
    EXPECT_EQ(valueof(text, "DEVICE", "DATA"), "7400.pdf");
    EXPECT_EQ(valueof(text, "DEVICE", "HELP"), "U.HLP,0");
    // A file name of blanks removes `DATA`, and an empty help file removes `HELP`.
    fields.file = " ";
    fields.helpfile.clear();
    writedatafields(text, fields);
    EXPECT_EQ(valueof(text, "DEVICE", "DATA"), "(absent)");
    EXPECT_EQ(valueof(text, "DEVICE", "HELP"), "(absent)");

    // A backslash or a drive colon means the data file names a folder; a bare name does not.
    EXPECT_TRUE(datafilehasfolder("docs\\7400.pdf"));
    EXPECT_TRUE(datafilehasfolder("C:7400.pdf"));
    EXPECT_FALSE(datafilehasfolder("7400.pdf"));
}

TEST(MakeDeviceFields, IndexingKeepsNotesAndTellsAdvancedMode)
{
    PROPTEXT text("{*DEVICE}\n{NAME=U}\n{NOTES=one\\ntwo}\n*INDEX\nCAT=TTL 74 Series\nMFR=Acme, Inc\n");
    INDEXFIELDS fields = readindexfields(text);
    // The `\n` escape in `NOTES` is turned into a real line break on reading.
    EXPECT_EQ(fields.notes, "one\ntwo");
    // The manufacturer value read from the text makes `forcesadvancedmode` true. With the value
    // changed to a single plain word, it is false.
    EXPECT_TRUE(forcesadvancedmode(fields));
    fields.manufacturer = "Acme";
    EXPECT_FALSE(forcesadvancedmode(fields));

    fields.code = std::string(300, 'c');
    fields.notes = "three\nfour ";
    fields.category = " ";
    // On writing, a blank category is removed, a code longer than 256 characters is cut to 256,
    // and the notes' trailing blank is trimmed before the line break is escaped again.
    writeindexfields(text, fields);
    EXPECT_EQ(valueof(text, "INDEX", "CAT"), "(absent)");
    EXPECT_EQ(valueof(text, "INDEX", "CODE").size(), 256u);
    EXPECT_EQ(valueof(text, "DEVICE", "NOTES"), "three\\nfour");
}

TEST(MakeDevicePackagings, TheDevicesPackagingsAreListedOnce)
{
    const std::string text = "{*DEVICE}\n{NAME=7400}\n*PROPDEFS\n"
                             "PACKAGE=\"PCB Package\",PACKAGE,2,DIL14,SO14\n*COMPONENT\nPACKAGE=dil14\n";
    PACKAGINGS packagings;
    // The packagings come from the `PACKAGE` definition's list. The component's lower-case `dil14`
    // takes the place of `DIL14` rather than being added, so two are listed, not three.
    makedevicepackagings("7400", text, packagings);
    ASSERT_EQ(packagings.size(), 2u);
    EXPECT_EQ(packagings[0]->name, "dil14");
    EXPECT_EQ(packagings[1]->name, "SO14");

    // A device name with a colon names one element. Its packagings are not editable, and the
    // explanation says so whatever the count.
    EXPECT_EQ(packagingexplanation("7400:A", 2), MSG_MAKEDEVICE_ONEELEMENT);
    EXPECT_FALSE(packagingseditable("7400:A"));
    EXPECT_EQ(packagingexplanation("7400", 2), MSG_MAKEDEVICE_HASPACKAGINGS);
    EXPECT_EQ(packagingexplanation("7400", 0), MSG_MAKEDEVICE_NOPACKAGINGS);
}

} // namespace
