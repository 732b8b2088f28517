// Manage Changes and Import Parts in the module: the library manager's comparer is handed the
// placed devices a library holds and the ones it selects are replaced throughout the design by
// the library's version; the design-import module's command answers for Import Parts; without
// either module the command names it and does nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "framework/context/igreshold.h"
#include "framework/libraries/iitemcomparer.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"
#include "testsupport/temp_folder.h"

namespace {

class FAKECOMPARER final : public IITEMCOMPARER {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int selectchanges(std::vector<LibChange>& changes) override
    {
        for (LibChange& change : changes) {
            // Records each offered change as "name in library" and selects every one, so the test
            // sees what was offered and all of it is applied.
            offered.push_back(std::string(change.libitem.name) + " in " + change.libitem.library->name);
            change.selected = 1;
        }
        return 1;
    }
    std::vector<std::string> offered;
};

class FAKEIMPORTER final : public IGRESHOLD {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int importproject(const char*) override { return 0; }
    int importparts(const char* argument) override
    {
        // Records the argument of each call; returning 1 reports the import done.
        arguments.push_back(argument);
        return 1;
    }
    int keepalive() override { return 0; }
    QObject* importserver() override { return nullptr; }
    std::vector<std::string> arguments;
};

class OUTSIDEPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        // Both fakes answer only while installed is set and only for their own module name and
        // interface id; anything else goes to the base process.
        if (installed && name && !std::strcmp(name, "LIBMAN") && id == IITEMCOMPARER::IID)
            return &comparer;
        if (installed && name && !std::strcmp(name, "GRESHOLD") && id == IGRESHOLD::IID)
            return &importer;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
    FAKECOMPARER comparer;
    FAKEIMPORTER importer;
    bool installed = true;
};

TEST(TaviLibraryUpdate, TheComparersChoiceReplacesThePlacedDevicesAndMissingModulesAreNamed)
{
    schematictest::SYMBOLFIXTURE symbols;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("update");
    std::vector<std::unique_ptr<RLIB_ENTRY>> newer;
    // The library's AMP carries VALUE=NEW, so a placed AMP with VALUE=OLD shows in its properties
    // whether it was replaced.
    newer.emplace_back(schematictest::makedevice(
        symbols, "AMP", { { "PIN900", "IN", "1", POINT(0, 0) } }, "*COMPONENT\nVALUE=NEW\n"));
    std::string error;
    ASSERT_TRUE(entrylibrary(folder / "UPDATE.LIB", "DEVICE LIBRARY", newer, error)) << error;
    // Points the library search at the temporary folder, so UPDATE.LIB is the library the command
    // compares against; it is emptied again once the run ends.
    strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    OUTSIDEPROCESS process;
    tavitest::withtavi<OUTSIDEPROCESS>(process, [&](OUTSIDEPROCESS&, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        DEVICE* old = schematictest::makedevice(
            symbols, "AMP", { { "PIN900", "IN", "1", POINT(0, 0) } }, "*COMPONENT\nVALUE=OLD\n");
        tavi.getdevices().add(old);
        // MINE is in no library, so the comparer is never offered it and its part keeps its
        // device.
        DEVICE* unlisted = schematictest::makedevice(
            symbols, "MINE", { { "PIN900", "A", "1", POINT(0, 0) } }, "*COMPONENT\n");
        tavi.getdevices().add(unlisted);
        auto* part = new COMPONENT(CTS(), old, 0);
        getobjectlist()->add(part, 1);
        auto* own = new COMPONENT(CTS(POINT(2540000, 0)), unlisted, 0);
        getobjectlist()->add(own, 1);

        tavi.editor_docommand(CMD_MANAGECHANGES);
        // Only AMP is offered, named with its library, which takes its name from UPDATE.LIB.
        EXPECT_EQ(process.comparer.offered, std::vector<std::string> { "AMP in UPDATE" });
        ASSERT_NE(part->getdevice(), nullptr);
        EXPECT_NE(std::string(part->getdevice()->getproperties().text).find("VALUE=NEW"), std::string::npos);
        EXPECT_EQ(own->getdevice(), unlisted) << "a device no library holds stays";

        tavi.editor_docommand(CMD_IMPORTPARTS);
        // Import Parts passes an empty argument to the import module.
        EXPECT_EQ(process.importer.arguments, std::vector<std::string> { "" });

        process.installed = false;
        // Cleared so that only the two missing-module messages that follow are compared.
        window.messages.clear();
        tavi.editor_docommand(CMD_MANAGECHANGES);
        tavi.editor_docommand(CMD_IMPORTPARTS);
        EXPECT_EQ(window.messages,
            (std::vector<std::string> {
                "The library manager module 'LIBMAN' is not installed: the command does nothing.",
                "The design import module 'GRESHOLD' is not installed: the command does nothing." }));
    });
    // Empties the search path, so the temporary folder does not reach later tests.
    library_paths[0] = 0;
}

} // namespace
