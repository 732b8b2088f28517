/*
 * Tests boxfaults, which reports, for the given folders, each source that reaches a message box or
 * dialog header, together with the chain of includes that leads there. The first test builds a
 * small tree in a temporary folder and compares the faults as "file: chain" lines. The second runs
 * the check over the real tree's schematic model folders.
 */
#include "tree/boxfree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "testsupport/temp_folder.h"

namespace {

using vkt::tree::boxfaults;

void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A set makes the comparison ignore the order of the faults and any duplicates.
std::set<std::string> describe(const std::vector<vkt::tree::BOXFAULT>& faults)
{
    std::set<std::string> lines;
    for (const auto& fault : faults)
        lines.insert(fault.file + ": " + fault.chain);
    return lines;
}

TEST(BoxFree, ABoxOrDialogHeaderReachedFromTheFoldersIsFoundWithItsChain)
{
    const std::filesystem::path top = vkt::test::makeTempSubfolder("boxes");
    write(top / "lib/plain.h", "#pragma once\n#include <vector>\n");
    write(top / "lib/shows.h",
        "#pragma once\n#include \"lib/plain.h\"\n#include \"platform/tirsk/reporting.h\"\n");
    // lib/cycle.h and model/quiet.h include each other, and quiet.h includes a file that does not
    // exist. Neither is expected to give a fault or to stop the walk.
    write(top / "lib/cycle.h", "#pragma once\n#include \"model/quiet.h\"\n");
    write(top / "model/quiet.h",
        "#pragma once\n#include \"lib/plain.h\"\n#include \"lib/cycle.h\"\n#include \"missing.h\"\n");
    write(top / "model/quiet.cpp", "#include \"model/quiet.h\"\n#include <string>\n");
    write(top / "model/direct.cpp", "#include \"platform/win/messagebox.h\"\n");
    // through.cpp is expected to report its chain through lib/shows.h to the box header, written
    // as "lib/shows.h > platform/tirsk/reporting.h".
    write(top / "model/through.cpp", "#include \"model/quiet.h\"\n#include \"lib/shows.h\"\n");
    write(top / "model/deep/qt.cpp", "#include <QtWidgets/QMessageBox>\n");
    write(top / "model/forms.cpp", "#include \"platform/drelm/form.h\"\n");
    // formfactory.h is not among the expected faults, while forms.cpp's form.h is.
    write(top / "model/factory.cpp", "#include \"platform/drelm/formfactory.h\"\n");
    write(top / "model/dialog.h", "#include <QDialog>\n");
    // These two files are outside the expected faults: one sits in a tests folder, the other
    // outside the folders passed in.
    write(top / "model/tests/boxes_test.cpp", "#include <QMessageBox>\n");
    write(top / "app/app.cpp", "#include <QMessageBox>\n");
    EXPECT_EQ(describe(boxfaults(top, { "model/" })),
        (std::set<std::string> { "model/deep/qt.cpp: <QtWidgets/QMessageBox>", "model/dialog.h: <QDialog>",
            "model/direct.cpp: platform/win/messagebox.h", "model/forms.cpp: platform/drelm/form.h",
            "model/through.cpp: lib/shows.h > platform/tirsk/reporting.h" }));
}

TEST(BoxFree, TheSchematicsModelOpensNoBox)
{
    std::vector<vkt::tree::BOXFAULT> faults = boxfaults(VKT_SOURCE_TOP,
        { "schematic/objects/", "schematic/design/", "schematic/graphs/", "schematic/sim/",
            "schematic/libtools/" });
    // The graphs' window and its dialogs are the window layer beside the graphs' model.
    std::erase_if(faults,
        [](const vkt::tree::BOXFAULT& fault) { return fault.file.starts_with("schematic/graphs/window/"); });
    // Only the graphs' window folder is removed, so the rest of the graphs folder must still be
    // free of boxes.
    EXPECT_EQ(describe(faults), std::set<std::string> {});
}

} // namespace
