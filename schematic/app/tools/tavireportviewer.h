#pragma once

// The module's report viewer: one window that stays open between reports, and the reports and logs
// of the debugger, which the simulation host's viewer shows while the host is installed. The module
// owns it; its operations are virtual, so that tests and other modules reach them through the
// object and need no symbol of the module.

#include <iosfwd>
#include <memory>

class APPLNEDITOR;
class FILESELECTOR;
class IGRAPH;
class ISIMVIEWER;
class TEXTVIEWER;

class TAVIREPORTVIEWER {
public:
    explicit TAVIREPORTVIEWER(APPLNEDITOR& editor);
    virtual ~TAVIREPORTVIEWER();
    TAVIREPORTVIEWER(const TAVIREPORTVIEWER&) = delete;
    TAVIREPORTVIEWER& operator=(const TAVIREPORTVIEWER&) = delete;

    // A report (text not null) replaces the one before with its title, its text and the selector
    // the viewer saves through (borrowed, null: not saved), proposing the project's folder and the
    // design's name with the extension (null: "TXT"); an untitled project's report is proposed in
    // the documents folder. The open flag shows the viewer, and says "No text to view!" when it
    // holds no report yet. closereport deletes it.
    virtual void showreport(
        const char* title, const char* text, FILESELECTOR* selector, const char* extension, int open);
    virtual void showreportstream(const char* title, const std::ostringstream& stream, FILESELECTOR* selector,
        const char* extension, int open);
    virtual void closereport();
    // The viewer; null before the first report and after closereport.
    const TEXTVIEWER* getviewer() const { return viewer.get(); }
    // A report or a graph's log of the debugger, shown by the simulation host's viewer (its answer
    // returned); without the host, in the module's viewer (1 when it was shown there).
    virtual int showdebugreport(const char* title, const char* data, int flag);
    virtual int showdebuglog(const char* title, IGRAPH* graph, int flag);
    // The Text Viewer command (System menu): the last report, else the simulation host's; without
    // either it says that there is no text to view (0).
    int edit_textviewer();

private:
    // The simulation host's report and log viewer; null without the host.
    ISIMVIEWER* hostviewer() const;
    // Without the simulation host its reports are the module's own.
    int showinmodule(const char* title, const char* data);

    APPLNEDITOR& editor;
    std::unique_ptr<TEXTVIEWER> viewer; // none before a report
};
