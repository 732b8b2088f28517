#pragma once

// The Tools menu and the reports the module serves: Search and Tag, the property assignment tool,
// the annotator, the ASCII data import, the electrical rules check and the netlist and model
// compilers, each dialog opening with the choices made last; the grid-reference report (id 41),
// library entries drawn from their packed form (id 38) and the ASCII data import of other modules
// (id 21), servers the module hands out. The module owns it.

#include <iosfwd>
#include <memory>

#include "schematic/app/taviinterfaces.h"
#include "schematic/design/searchtag.h"

class FILESELECTOR;
class ITAVIMODULE;

class TAVITOOLS : public IADISERVER, public IITEMRENDERER, public IREPORTGENERATOR {
public:
    explicit TAVITOOLS(ITAVIMODULE& module);
    virtual ~TAVITOOLS();
    TAVITOOLS(const TAVITOOLS&) = delete;
    TAVITOOLS& operator=(const TAVITOOLS&) = delete;

    // Search and Tag (51, 52, 53): the named objects of the board searched by a property and
    // tagged; a double-clicked result shown on its sheet. The property assignment tool (50): armed
    // for clicks (scope 0), or applied at once to the tagged objects of the sheet or of the design,
    // or to every object. The annotator (55); ASCII data import of a file (56); the electrical
    // rules check of the current board into the report viewer (57); the netlist in a format, into
    // the viewer or a file (59); the model compiler into a model file (60). 0 when cancelled.
    int tool_searchtag();
    int tool_propertytool();
    int tool_annotator();
    int tool_adiimport();
    int tool_erc();
    int tool_netlistcompiler();
    int tool_modelcompiler();

    // Every other id as the module answers it.
    IMODULE* queryinterface(unsigned id) override;
    // The import as one undo step of the design, the view redrawn; the sections applied.
    int import(std::istream& input) override;
    int import(std::istream& input, std::ostream& errors) override;
    // The report of the number (the grid-reference report), else an empty result.
    void report(QVariant& result, int number, const QVariant& options) override;
    // The library entry drawn from its packed form; 1 when it was.
    int render(const LIBRARYITEM& item, CTS& cts, VGDVC* device) override;

    SEARCHSETTINGS searchsettings;
    // Annotator: scope 0 current board, 1 current branch, 2 current sheet; mode 0 total, 1
    // incremental; the initial count.
    int annotatorscope = 0;
    int annotatormode = 1;
    int annotatorstart = 1;
    // Netlist compiler: output 0 the viewer, 1 a file; mode 0 physical, 1 logical; scope 0 the
    // current sheet, 1 the current board, 2 the whole design; depth 0 this level, 1 flattened; the
    // format's index. Logical at first: the one format written is the simulator's, and parts
    // without packagings (the starter libraries') have no pin numbers for a physical netlist.
    struct NETLISTCHOICES {
        int output = 0;
        int mode = 1;
        int scope = 0;
        int depth = 1;
        int format = 0;
    } netlistchoices;

private:
    ITAVIMODULE& module;
    // The selectors the reports are saved through, each made with its first report; the report
    // viewer borrows them.
    std::unique_ptr<FILESELECTOR> ercselector;
    std::unique_ptr<FILESELECTOR> netlistselector;
};
