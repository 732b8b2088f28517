#pragma once

// The schematic's printing and exports: the File menu's print, export and printer information
// commands, the output settings filled for what the editor shows, and the design (the marked area,
// the current sheet, every sheet) or the current graph drawn onto the device the framework opened,
// a page a sheet. The module owns it and forwards the framework's output calls to it.

#include <memory>

#include "schematic/design/circuit.h"

class FILESELECTOR;
class ITAVIMODULE;
class VGDVC;
struct OCS;

class TAVIOUTPUT {
public:
    explicit TAVIOUTPUT(ITAVIMODULE& module);
    ~TAVIOUTPUT();
    TAVIOUTPUT(const TAVIOUTPUT&) = delete;
    TAVIOUTPUT& operator=(const TAVIOUTPUT&) = delete;

    // The settings for what the editor shows: the graph in a graph window, else the marked area or
    // the current sheet, with the scopes allowed.
    void op_initocs(OCS& settings);
    // The scope drawn onto the device, a page a sheet (every sheet: the current one selected again
    // after); 0 for success or the user's abort, else the device's fault code, told once.
    int op_drawocs(OCS& settings, VGDVC* device, char* filename);
    // The print, export and printer information commands; the output forms' scope group offers
    // what op_initocs allows. Printer information is 0 without a printer.
    int file_print();
    int file_export();
    int file_printerinformation();
    // The graph window's sheet (graphsheet), else what the graph's window shows, else its box.
    SHEETSIZE graphpage();

    // The graph window's sheet: the page a graph prints and exports on, as the Sheet Size form
    // shown over a graph window sets it; none (0 wide) until then, when the window's view is the
    // page.
    SHEETSIZE graphsheet {};

private:
    // The output's pages: the current graph (there is one) in its window's size, or the sheets of
    // the scope (design/sheetpages.h), the master sheet behind while it shows behind on the screen.
    void plotgraph(VGDVC& device);
    void plotsheets(const OCS& settings, VGDVC& device);

    ITAVIMODULE& module;
    std::unique_ptr<FILESELECTOR> reportselector; // the printer report is saved through it
};
