#pragma once

// What the wizards' tests share: a started process whose design modules are fakes offering the
// page groups a test gives, an untitled project, and message boxes recorded and answered.

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QStringList>

#include "framework/appln/tests/testprocess.h"
#include "shell/project/idocserver.h"
#include "shell/project/iprojectwizard.h"

class VKTPROJECT;

namespace wizardtest {

// A module's group: pages it shows itself (none for 0), and the summary line it writes with
// whether it makes its document.
class MODULEPAGES final : public IWIZARDPAGES {
public:
    MODULEPAGES(int pages, std::string line, int creates)
        : count(pages)
        , summary(std::move(line))
        , result(creates)
    {
    }
    bool showpage(IPROJECTWIZARD* wizard, int step) override
    {
        if (step == 0) {
            index = -1;
            return true;
        }
        index += step;
        if (index < 0 || index >= count)
            return false;
        wizard->settitle("Module page");
        wizard->setnavigation(index == 0, index == count - 1);
        return true;
    }
    int getsummary(IPROJECTWIZARD*, std::ostream& out) override
    {
        out << summary << '\n';
        return result;
    }

    int count;
    std::string summary;
    int result;
    int index = -1;
};

// A module's document server that only offers its group.
class FAKESERVER final : public IDOCSERVER {
public:
    explicit FAKESERVER(IWIZARDPAGES* group)
        : pages(group)
    {
    }
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    APPLNDOCUMENT* getdocument() override { return nullptr; }
    void newdocument(const char*) override { }
    int loaddocument(const char*, APPLNARCHIVE&) override { return 0; }
    int importfile(const char*) override { return 0; }
    int savedocument(const char*, APPLNARCHIVE&) override { return 0; }
    void closedocument() override { }
    void onmodified(APPLNDOCUMENT*) override { }
    void onrestore(UNDOFRAME*) override { }
    IWIZARDPAGES* getwizardpages() override { return pages; }

    IWIZARDPAGES* pages;
};

// A process whose modules of those names are the fakes; the others are loaded as the program
// loads them. It notes every module asked for its document server. Its Save Project command
// saves the project under its own name.
class WIZARDPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override;
    int docommand(unsigned short id) override;
    // The data folder (a Windows path) in place of the one the settings give.
    void setdatapath(const char* path) { strnzcpy(datapath, path, PATHBUFFER - 1); }

    std::map<std::string, IDOCSERVER*> servers;
    IMODULE* legacyinfo = nullptr; // the schematic's interface 30 when set
    std::vector<std::string> asked;
    VKTPROJECT* project = nullptr;
};

struct BOXES {
    BOXES();
    ~BOXES();
    // "caption: text" of each box shown.
    std::vector<std::string> shown;
    int answer = 1; // IDOK
};

// A development board's project file: a readme, PROJECT.XML with the title and description (none
// when title is null) and FIRMWARE.XML with the controller of the family (none when family is
// null).
void makeboard(
    const std::filesystem::path& file, const char* title, const char* description, const char* family);

// A sample project of a fixture tree.
struct FIXTURESAMPLE {
    const char* file; // below the samples folder
    const char* title; // null: no TITLE
    const char* description;
    QStringList keywords;
    const char* family = nullptr; // FIRMWARE.XML's when given
};

// A project file holding the sample's PROJECT.XML (and FIRMWARE.XML when a family is given).
void writeproject(const std::filesystem::path& path, const FIXTURESAMPLE& sample);

// Runs body in a started process (the fakes given) with an untitled project and boxes recorded.
void withproject(const std::map<std::string, IDOCSERVER*>& servers,
    const std::function<void(VKTPROJECT&, WIZARDPROCESS&, BOXES&)>& body);

} // namespace wizardtest
