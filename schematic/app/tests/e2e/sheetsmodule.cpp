// SHEETSE2E, a module the sheet tree's end-to-end test starts the program with ({SHEETSE2E STEP
// REPORT [PROJECT]} on its command line). Inside the running program it works the schematic's
// sheets and writes the design's sheet tree to REPORT, one "sheet.N=..." line per sheet of a walk
// over the whole design (id, parent sheet, module, circuit, title and the circuit's objects):
//   build REPORT PROJECT  a new project's schematic gets a second root sheet, a sub-circuit on the
//                         first whose child sheet holds a junction dot, dots on the second root
//                         sheet and the master sheet; then the project is saved as PROJECT
//   dump REPORT [PROJECT] the project the program opened: its tree, then, with PROJECT, the
//                         project saved as PROJECT
//   edit REPORT           the project the program opened gets one more dot on the sheet shown; the
//                         autosave is made due and, once its copy is checked, the program is
//                         killed as a crash does (the tree written just before)
// The steps that do not kill close the frame when done.

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/stepmodule.h"
#include "schematic/design/design.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "shell/project/ivktproject.h"

namespace {

constexpr int G = 254000; // a tenth of an inch
constexpr unsigned short CMD_NEWSCHEMATIC = 0x213F; // a new project's schematic button

class SHEETSMODULE : public e2e::STEPMODULE {
public:
    explicit SHEETSMODULE(APPLNPROCESS* owner)
        : STEPMODULE(owner, "SHEETSE2E", "Sheet tree end to end")
    {
    }

private:
    void tick() override
    {
        APPLNFRAME* shown = frame();
        if (!shown || !IsWindowVisible(shown->hwnd))
            return;
        if (waitingforcheck) {
            std::error_code error;
            if (!std::filesystem::exists(toposixpath(process->getcheckedpath()), error))
                return;
            std::ofstream(reportpath) << out.str();
            std::raise(SIGKILL);
        }
        TAVIAPP* editor = tavi();
        if (++turns == 2 && !editor && step == "build")
            PostMessageA(shown->hwnd, WM_COMMAND, CMD_NEWSCHEMATIC, 0);
        if (!editor || !editor->getmaindevice() || ++settled < 5)
            return;
        if (step == "build")
            build();
        if (step == "edit") {
            edit();
            return;
        }
        dumptree();
        if (!projectpath.empty())
            out << "saved=" << project()->save(projectpath.c_str()) << '\n';
        timer.stop();
        std::ofstream(reportpath) << out.str();
        PostMessageA(shown->hwnd, WM_CLOSE, 0, 0);
    }

    static void dropdot(POINT at)
    {
        getobjectlist()->add(new DOT(at), 1);
        getdesign().setdirty(1);
    }

    static void build()
    {
        DESIGN& design = getdesign();
        auto* sub = new SUBCIRCUIT(BOX(-10 * G, -5 * G, 10 * G, 5 * G));
        sub->getcircuit().settext("FILTER");
        getobjectlist()->add(sub, 1);
        design.syncsheet(0, nullptr);
        design.gotochildsheet(sub);
        dropdot(POINT(2 * G, 0));
        design.setmastersheet(1);
        dropdot(POINT(-30 * G, 20 * G));
        design.addrootsheet();
        design.getcurrentsheet()->title = "Power supply";
        dropdot(POINT(4 * G, 4 * G));
        dropdot(POINT(6 * G, 4 * G));
    }

    void edit()
    {
        timer.stop();
        dropdot(POINT(8 * G, 8 * G));
        dumptree();
        // A day further on, the user counted active: the autosave is due at the next check.
        process->setclock([] { return static_cast<long long>(std::time(nullptr)) + 24 * 3600; });
        process->setactive();
        waitingforcheck = true;
        timer.start(50);
    }

    void dumptree()
    {
        DESIGN& design = getdesign();
        CDBCORE* cdb = design.getcdb();
        CDBWALKQ queue;
        int n = 0;
        for (SHEET* sheet = cdb->walkfirstsheet(queue, 1, 1, nullptr); sheet;
             sheet = cdb->walknextsheet(queue)) {
            const CCT_ENTRY* circuit = design.findcct(sheet->id);
            const SHEET* parent = sheet->module ? sheet->module->parent : nullptr;
            out << "sheet." << n++ << "=id:" << sheet->id << " parent:" << (parent ? parent->id : 0)
                << " module:" << (sheet->module ? sheet->module->name : "-")
                << " circuit:" << (circuit ? circuit->name : "(none)") << " title:" << sheet->title
                << " objects:" << (circuit ? circuit->objects.count() : -1) << '\n';
        }
        out << "sheets=" << n << '\n';
    }

    bool waitingforcheck = false;
};

} // namespace

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    return new SHEETSMODULE(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}
