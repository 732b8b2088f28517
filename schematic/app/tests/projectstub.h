#pragma once

// A stand-in of the program's project (interface 2 of the process) and a process that offers it.

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "framework/bars/combobar.h"
#include "shell/project/ivktproject.h"

// The program's project as the module reaches it; the board choice and the clip files answer,
// each call recorded.
class PROJECTSTUB final : public IVKTPROJECT {
public:
    virtual ~PROJECTSTUB() = default;
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    void init() override { }
    void touch(int) override { }
    int load(const char*) override { return 0; }
    int save(const char*) override { return 0; }
    int importdesign(const char*) override { return 0; }
    int importlayout(const char*) override { return 0; }
    int importfirmware(const char*) override { return 0; }
    void setdirty(int) override { }
    void onmodified(APPLNDOCUMENT*) override { }
    void onrestore(UNDOFRAME*) override { }
    int getsnippetthumb(const char*, QImage&) override { return 0; }
    int importsnippet(const char* file, IDOCSERVER* server, SHEET* sheet) override
    {
        snippets.push_back({ "import", file, server, sheet });
        return 1;
    }
    int exportsnippet(const char* file, IDOCSERVER* server, SHEET* sheet) override
    {
        snippets.push_back({ "export", file, server, sheet });
        return 1;
    }
    int deletesnippet(SNIPPET*) override { return 0; }
    int getproperty(const char*, QString&) override { return 0; }
    const char* getproperty(const char*) override { return nullptr; }
    void setproperty(const char*, const QString&) override { }
    void setproperty(const char*, const char*) override { }
    int getscript(const char*, QString&) override { return 0; }
    const char* getscript(const char*) override { return nullptr; }
    void setscript(const char*, const QString&) override { }
    void setscript(const char*, const char*) override { }
    COMBOBAR* createvariantselector(APPLNWINDOW* window) override { return selector(window); }
    int hasvariants() override { return 0; }
    // A fixed variant letter, while hasvariants still reports none.
    char currentvariant() override { return 'b'; }
    void selectvariant(char) override { }
    void getvariants(QStringList&) override { }
    void getvariants(STRINGLIST&) override { }
    void setvariants(const QStringList&) override { }
    COMBOBAR* createboardselector(APPLNWINDOW* window) override { return selector(window); }
    unsigned long currentboard() override { return 0; }
    // Reports several boards, yet currentboard stays 0 and createboard and selectboard change
    // nothing.
    int ismultiboard() override { return 1; }
    int createboard(int) override { return 0; }
    int selectboard(unsigned long) override { return 0; }
    // There is no XML tree to hand out, so reaching this aborts the whole test process.
    XML::ELEMENT& getxmlroot() override { std::abort(); }
    const char* getcwd() override { return ""; }
    IMODULE* getnetlistmaster() override { return nullptr; }
    QObject* getbroadcaster() override { return nullptr; }
    APPLNWINDOW* opendesign(int) override { return nullptr; }
    APPLNWINDOW* openlayout(int) override { return nullptr; }
    // Building firmware always reports success and does no work.
    int buildfirmware() override { return 1; }
    int hasflowchart() override { return 0; }
    const char* getapplnname() override { return ""; }
    const char* getapplntitle() override { return ""; }
    MODULECONTEXT* getapplncontext() override { return nullptr; }
    CMDINFOTABLE* getcmdinfotable() override { return nullptr; }
    KEYTRANSLATOR* getkeytranslator() override { return nullptr; }
    HINSTANCE getmoduleinstance() override { return nullptr; }
    // Every index is accepted with 1 and kept in call order. For example, choosing 2 and then 0
    // leaves chosen as {2, 0}.
    int chooseboard(int index) override
    {
        chosen.push_back(index);
        return 1;
    }
    // A selector bar for the window when the project offers bars; none otherwise.
    COMBOBAR* selector(APPLNWINDOW* window)
    {
        if (!offersbars)
            return nullptr;
        // Ids start at 0x3000 and rise by one for each bar made by either selector, so the second
        // bar gets 0x3001.
        bars.push_back(new COMBOBAR(window, 0, 0x3000 + unsigned(bars.size()), nullptr));
        return bars.back();
    }
    // While this is 0, both createvariantselector and createboardselector return null.
    int offersbars = 0;
    std::vector<COMBOBAR*> bars; // owned by their window
    std::vector<int> chosen;
    // One record per snippet import or export. The field what is "import" or "export".
    struct SNIPPETCALL {
        std::string what;
        std::string file;
        // Server and sheet are stored as given and never dereferenced here.
        IDOCSERVER* server;
        SHEET* sheet;
    };
    std::vector<SNIPPETCALL> snippets;
};

// A test process that hands out the stub as the program's project.
class PROJECTPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        // Only an unnamed request for IID_VKTPROJECT gets the stub. A named request with the same
        // id goes to TESTPROCESS.
        if (!name && id == IID_VKTPROJECT)
            return &project;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
    // The stub lives as long as the process, so its records outlast the module's run.
    PROJECTSTUB project;
};
