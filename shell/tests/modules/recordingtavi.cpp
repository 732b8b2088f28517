// The recording stand-in of the schematic module (recordingtavi.h).

#include <QImage>
#include <cstring>
#include <sstream>
#include <string>

#include "framework/appln/applnprocess.h"
#include "framework/documents/applnarchive.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/files.h"
#include "platform/win/qt/winqt.h"
#include "shell/tests/modules/recordingtavi.h"

namespace {

// Hands out the clip calls of the server it is built with, appending each to that server's calls;
// the selection text stands in for a clip's contents.
class CLIPS final : public ICLIPSERVER {
public:
    explicit CLIPS(RECORDINGSERVER& recorder)
        : server(recorder)
    {
    }

    // Offers no further interface for any id.
    IMODULE* queryinterface(unsigned id) override { return nullptr; }
    // The elements named in the selection are tagged, and the clip gets a picture.
    int selectclip(CDBCORE& cdb, SNIPPET* clip) override
    {
        server.calls.push_back("select clip");
        // An empty selection is no clip: the call is still recorded, nothing is tagged and 0 is
        // returned.
        if (server.clipselection.empty())
            return 0;
        // Names are split on whitespace; a name the database does not find is skipped, so a
        // selection of two names of which one exists tags just that one.
        std::istringstream names(server.clipselection);
        for (std::string name; names >> name;)
            if (ELEMENT* element = cdb.findelement(nullptr, name.c_str()))
                cdb.tagelement(element->id);
        // A fixed 32 by 16 fill, so that every selected clip carries a thumbnail.
        QImage picture(32, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        clip->thumbnail = winqt::tobitmap(picture);
        return 1;
    }
    int loadclip(const char* entry, APPLNARCHIVE& archive, SNIPPET*) override
    {
        server.calls.push_back(std::string("load clip ") + entry);
        // A missing entry leaves clipread empty and returns 0; a found one returns 1.
        const char* text = archive.getfiletext(entry, nullptr);
        server.clipread = text ? text : "";
        return text != nullptr;
    }
    int saveclip(const char* entry, APPLNARCHIVE& archive, SNIPPET*) override
    {
        server.calls.push_back(std::string("save clip ") + entry);
        // Writes the current selection text, so loading the clip back makes clipread equal to the
        // selection as it was when saved; the result is that of closefile.
        VFILE& file = archive.openfile(entry, nullptr);
        file.write(server.clipselection.data(), static_cast<int>(server.clipselection.size()));
        return archive.closefile(file, 0);
    }
    int placeclip(SNIPPET*, CDBCORE&, int flag) override
    {
        server.calls.push_back("place clip " + std::to_string(flag));
        // The flag is only recorded; placement fails only while failplace is nonzero.
        return !server.failplace;
    }
    int deleteclip(SNIPPET*, CDBCORE&) override
    {
        server.calls.push_back("delete clip");
        return 1;
    }

private:
    RECORDINGSERVER& server;
};

class PAGES final : public IWIZARDPAGES {
public:
    explicit PAGES(RECORDINGSERVER& recorder)
        : server(recorder)
    {
    }

    bool showpage(IPROJECTWIZARD*, int step) override
    {
        // Records the step and returns false, so no page is ever shown.
        server.calls.push_back("pages " + std::to_string(step));
        return false;
    }
    int getsummary(IPROJECTWIZARD*, std::ostream& summary) override
    {
        summary << "Schematic: recorded\n";
        return 1;
    }

private:
    RECORDINGSERVER& server;
};

class SERVER : public RECORDINGSERVER {
public:
    explicit SERVER(APPLNMODULE* owner)
        : module(owner)
    {
    }

    IMODULE* queryinterface(unsigned id) override
    {
        // Id 0 goes to the owning module's own interface, the clip id to the clips member, any
        // other id to null.
        return id == 0 ? module->queryinterface(0) : id == IID_CLIPSERVER ? &clips : nullptr;
    }
    APPLNDOCUMENT* getdocument() override { return &document; }
    void newdocument(const char* entry) override
    {
        calls.push_back(std::string("new ") + entry);
        // A new design starts empty.
        document.text.clear();
    }
    int loaddocument(const char* entry, APPLNARCHIVE& archive) override
    {
        calls.push_back(std::string("load ") + entry);
        const char* text = archive.getfiletext(entry, nullptr);
        // The text read is kept even when the load then reports failure, so a report still shows
        // it.
        document.text = text ? text : "";
        return !failload && document.text != "UNLOADABLE";
    }
    int importfile(const char* path) override
    {
        calls.push_back(std::string("import ") + path);
        // The text becomes "imported" even when failimport makes the call return 0.
        document.text = "imported";
        return failimport ? 0 : 1;
    }
    int savedocument(const char* entry, APPLNARCHIVE& archive) override
    {
        calls.push_back(std::string("save ") + entry);
        // Returns before opening the entry, so a failed save writes nothing into the archive.
        if (failsave)
            return 0;
        VFILE& file = archive.openfile(entry, nullptr);
        file.write(document.text.data(), static_cast<int>(document.text.size()));
        return archive.closefile(file, 0);
    }
    void closedocument() override
    {
        calls.push_back("close");
        // Detaching the document from its project comes before the closing hook, which the probe's
        // report reads as no design.
        document.setproject(nullptr);
        if (closing)
            closing();
    }
    void onmodified(APPLNDOCUMENT* changed) override
    {
        // Tells this server's own document apart from any other document it is told of.
        calls.push_back(changed == &document ? "modified design" : "modified other");
    }
    void onrestore(UNDOFRAME*) override { calls.push_back("restore"); }
    IWIZARDPAGES* getwizardpages() override { return &pages; }

private:
    APPLNMODULE* module;
    // Both hold a reference to this server and, as members, never outlive it.
    CLIPS clips { *this };
    PAGES pages { *this };
};

class TAVI : public APPLNMODULE {
public:
    explicit TAVI(APPLNPROCESS* process)
        : APPLNMODULE(process)
        , server(this)
    {
        setapplnname("TAVI", "Schematic Capture");
        // Registered in the constructor, so the document server is there as soon as
        // createmoduleinstance returns.
        setinterface(IID_DOCSERVER, &server);
    }

    using APPLNMODULE::getprimarywindow;
    // The design's window, made in the frame on first demand.
    APPLNWINDOW* getprimarywindow(APPLNFRAME* frame) override
    {
        // Made once on first demand; when createwindow fails the pointer stays null and the next
        // call tries again, and a null frame only returns what exists.
        if (!primarywindow && frame) {
            window.setowner(this);
            if (window.createwindow(frame))
                primarywindow = &window;
        }
        return primarywindow;
    }

private:
    SERVER server;
    APPLNWINDOW window;
};

} // namespace

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    // The string argument is not used; every call makes a fresh module, freed by
    // deletemoduleinstance through its base pointer.
    return new TAVI(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}
