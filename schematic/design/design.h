#pragma once

// The design: the schematic module's one document. It ties the sheet hierarchy of the design
// database (CDBCORE: boards as root modules, their sheets, child modules and their sheets, the
// master sheet) to the circuits that hold the drawn objects and wires (CCT_INDEX, by name), and
// keeps one sheet current: its circuit's lists are the module's current object and wire lists.
// A sheet names its circuit by number, so one circuit can stand on many sheets. The current sheet
// changes only through selectsheet, which puts the old sheet away and brings the new one in,
// synchronised with the database and annotated.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/proplist.h"
#include "framework/documents/applndocument.h"
#include "platform/hulvane/annotator.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/box.h"
#include "schematic/design/circuit.h"
#include "schematic/design/designheader.h"
#include "schematic/design/simsettings.h"
#include "schematic/objects/loadedlibraries.h"

class DEVICE;
class DEVICELIBRARY;
class NETLIST;
class PROPTOOL;
struct NET_SCRIPT;
class OBJECT;

// An object with a name, as searches and reports list them.
constexpr size_t NAMEDOBJECTTEXTMAX = 50;
struct NAMEDOBJECT {
    SHEET* sheet;
    ELEMENT* element; // null when the object is bound to none
    OBJECT* object;
    std::string name; // "REF", else "NAME", "NET" or "PROBENAME", at most NAMEDOBJECTTEXTMAX characters
    std::string value; // "VAL", the same
    int tagged;
};

// A named object of the grid-reference report: where its body's centre lies in the grid of its
// sheet's frame, the bands counted from 0 (-1 outside the grid).
struct REPORTITEM : NAMEDOBJECT {
    int row = -1;
    int column = -1;
};

// The sheet of a new design: 10 by 7 inches, centred on the origin (2,540,000 units to the inch).
constexpr int32_t DEFAULTSHEETWIDTH = 25400000;
constexpr int32_t DEFAULTSHEETHEIGHT = 17780000;

constexpr const char* MASTERSHEETNAME = "Master Sheet";

class DESIGN : public APPLNDOCUMENT {
public:
    DESIGN();
    ~DESIGN() override;

    // Back to a new design: built-in styles and defaults, empty libraries and circuits, a new
    // database with the master sheet and one root sheet, that root sheet current.
    void reset();
    // The design as the module comes up: reset, unless the database holds sheets that no design has
    // taken (a project read them before the module came up, and reads its design next): the design
    // then waits for that design with no sheet current.
    void startup();
    // Clears the design without making sheets: circuits, libraries, model cache, header of a new
    // design (named "UNTITLED.DSN" unless path is given), the power-rail script, a new database.
    void initdesign(const char* path);

    DIDX* getgstyles() override;
    DIDX* gettstyles() override;
    // 0 the device library, 1 the symbol library, else null.
    RLIB_BASE* getlibrary(int which) override;
    // The design's own keywords (below), else the project's property.
    const char* getproperty(const char* name) override;

    // Sheet selection and walking.
    void selectsheet(SHEET* sheet);
    void storesheet();
    void releasesheet();
    SHEET* walkfirstsheet(int select, int option, int allboards);
    SHEET* walknextsheet();
    int syncsheet(int mode, SHEET* sheet);
    void syncall(int mode);
    void selectsheetbyindex(int n, int allboards);
    int getsheetindex(SHEET* sheet, int allboards);
    int countsheets();
    void selectrootof(SHEET* sheet);
    void rememberpage();

    // Sheets and circuits.
    void initmastersheet(int select);
    void addrootsheet();
    // Whether removerootsheet would remove the current sheet: it is a root sheet, and not the last
    // one of the last board.
    bool canremoverootsheet() const;
    // 0 (nothing changed) when the current sheet cannot be removed.
    int removerootsheet();
    void gotochildsheet(OBJECT* object);
    void gotoparentsheet();
    int gotoelement(const char* name);
    // The sheet's title, else its made name; valid until the next call.
    const char* getsheetname(SHEET* sheet);
    // Entries for menus and dialogs: with a module, its sheets and all below them in walk order,
    // each a depth byte and the name; without, the current board's root sheets. The index of the
    // sheet current on entry goes to current (-1 when not listed).
    void getsheetlist(MODULE* module, std::vector<std::string>& names, std::vector<SHEET*>& sheets, int& current);
    CCT_ENTRY* findcct(uint32_t sheetid);
    void tidycircuits();
    // Every circuit but "__DEFAULT__".
    void setsheetsize(int32_t width, int32_t height);
    int samesheetsize();
    // Rebuilds the root sheets from the database and selects the sheet it remembers, else the
    // first; adds a root sheet when there is none. The number of root sheets found.
    int loadsheets();
    // The database was replaced under the design (an undo put an image of it back): the sheets are
    // taken from it anew without putting away the sheet that was current. With an id, that sheet
    // is entered, fill puts its objects back into its lists, and it is bound as a selected sheet;
    // without one (or when it is gone) the sheets load as loadsheets does.
    void forgetsheets();
    void resumesheets(uint32_t sheetid, const std::function<void()>& fill);

    // Netlist compilation (netlistcompile.cpp). The kind and option words go to the netlist (the
    // schematic reads the bits of objects/netlistwords.h); nets builds the connectivity; finish
    // adds the power rails, resolves, pairs and validates.
    void compilenetlist(NETLIST* netlist, int kind, int options, int nets, int finish);
    // Every net name once (case ignored, in name order): with withpath each joined with its module
    // path, else those of the current module and, when the netlist options say power nets are
    // global, the power names of every module.
    void getnetnames(std::vector<std::string>& names, int withpath);
    // The script blocks of the design; with a keyword only those whose text begins with it and
    // goes on, each holding the text after it (blanks skipped).
    void getscripts(std::vector<NET_SCRIPT>& scripts, const char* keyword);

    // Annotation (designannotate.cpp): the annotator takes the references in use on the current
    // sheet's board and a prefix for new ones (null: each reference's own); an object with a
    // reference and annotation data has its reference rewritten in the mode (ANNOTATOR). Whether
    // the object's device counts its elements.
    void initannotator(const char* prefix);
    // The name of the next new part of the prefix on the current sheet's board ("U4:A"), the
    // sheet synchronised first; empty without a prefix.
    std::string nextfreename(const char* prefix);
    int annotateobject(OBJECT* object, int mode);
    void annotateobjects(const std::vector<OBJECT*>& objects, int mode);
    // The annotator over scope 0 the current board, 1 the current module, 2 the current sheet, in
    // mode 0 total or 1 incremental, counting from start (kept by a master or child sheet); the
    // references it changed.
    std::vector<ANNOTATOR::RENAMED> annotate(int scope, int mode, int start);

    // Design-wide operations (designwide.cpp); each leaves the sheet current on entry current.
    // The old entry replaced by the new one on every sheet of every board (the old one is then the
    // caller's), the wires following.
    void replacedevice(DEVICE* old, DEVICE* now);
    void replacesymbol(SYMBOL* old, SYMBOL* now);
    // Deletes the objects lying wholly outside their sheet and the library entries no object uses
    // (with keepall every device whose name does not begin with "$" stays, with its symbols).
    void purgelibrary(int keepall);
    // What the objects of every circuit use.
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles);
    // The database's tags and every circuit's objects and wires.
    void cleartags();
    // The tool applied to every object (or the tagged ones unless all) of the current sheet, or of
    // every sheet.
    void assignobjects(PROPTOOL& tool, int allsheets, int all);
    // The named objects of the current board's sheets (with includeempty those with empty names).
    void collectnamedobjects(std::vector<NAMEDOBJECT>& list, int includeempty);
    // The same walk for the grid-reference report: on each sheet whose frame carries grid markers
    // (else the master sheet's does) every object named by "REF", or by a "NET" holding ':', with
    // its row and column. Whether any sheet had a grid.
    int collectreportitems(std::vector<REPORTITEM>& list);

    // The current state.
    SHEET* getcurrentsheet() const { return cursheet; }
    // The id of the sheet entered last, known even after the database was replaced under it.
    uint32_t getcurrentsheetid() const { return cursheetid; }
    CCT_ENTRY* getcurrentcircuit() const { return curcircuit; }
    MODULE* getcurrentmodule() const { return curmodule; }
    SHEET* getmastersheet() const { return mastersheet; }
    const std::vector<SHEET*>& getrootsheets() const { return rootsheets; }
    CCT_INDEX& getcircuits() { return circuits; }
    CDBCORE* getcdb() const { return cdb; }
    // Whether the current sheet is the master sheet, which shows behind the others; setting it
    // selects the master sheet, clearing it the first root sheet.
    int ismastersheet() const { return cursheet && cursheet == mastersheet; }
    void setmastersheet(int on);
    // The current sheet's area.
    BOX getsheetbox() const;

    DESIGNHEADER header;
    PROPLIST properties { 0, 1 };
    ANIMSETTINGS animation;
    PROPLIST modelcache { 0, 1 };
    PROPLIST simoptions { 0, 1 };
    std::unique_ptr<DEVICELIBRARY> devices;
    std::unique_ptr<SYMBOLLIBRARY> symbols;

private:
    friend class DESIGNSTAGE;

    // initdesign without starting the database anew.
    void cleardesign(const char* path);
    // Makes the sheet current without storing the old one or synchronising: circuit found (a
    // missing one is made empty under the sheet's number) and loaded.
    void entersheet(SHEET* sheet);
    // Binds the entered sheet's objects to the database as a selected sheet, annotated.
    void bindsheet(SHEET* sheet);
    // The circuit of the sheet's number; made empty when the database names one the design lacks.
    CCT_ENTRY* circuitof(SHEET* sheet);
    // Every circuit reached by a walk of the whole design gets its in-use mark.
    void markcircuits();
    // The record of a named object of the sheet.
    NAMEDOBJECT namedobject(SHEET* sheet, OBJECT* object, const char* name) const;
    // Replaces a library entry on every sheet.
    template <class ITEM> void replaceeverywhere(RLIB_BASE& library, ITEM* old, ITEM* now);

    SHEET* mastersheet = nullptr;
    CCT_ENTRY* defaultcircuit = nullptr;
    SHEET* cursheet = nullptr;
    uint32_t cursheetid = 0;
    CCT_ENTRY* curcircuit = nullptr;
    MODULE* curmodule = nullptr;
    std::vector<SHEET*> rootsheets;
    CCT_INDEX circuits;
    CDBCORE* cdb = nullptr;
    CDBWALKQ walkq;
    int selectwalking = 0;
    ANNOTATOR annotator;
    std::string namebuffer;
};

// The module's design.
DESIGN& getdesign();
