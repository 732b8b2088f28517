#pragma once

// The library tools of the schematic module: the Library menu's commands that make devices and
// symbols from the sheet (Make Device, Make Symbol, Decompose, the Package Tool), store them,
// compile the design into a library, check its packagings, place a whole library, and pick parts
// from the libraries and the outside modules. The module owns it and the table routes the commands
// to it; its entry points others reach through the object are virtual, so that they need no symbol
// of the module.

// The module's registry key of the writable device library chosen last, by its place among them.
constexpr const char* DEVICELIBRARYKEY = "Device Library";
constexpr const char* DEVICELIBRARYVALUE = "Default";

class DEVICE;
class DLIB;
class ITAVIMODULE;
class QObject;
struct LIBRARYCOMPILEOPTIONS;
struct TAGGEDPACKAGE;

class TAVILIBRARYTOOLS {
public:
    explicit TAVILIBRARYTOOLS(ITAVIMODULE& module);
    virtual ~TAVILIBRARYTOOLS();
    TAVILIBRARYTOOLS(const TAVILIBRARYTOOLS&) = delete;
    TAVILIBRARYTOOLS& operator=(const TAVILIBRARYTOOLS&) = delete;

    // The placed parts compiled into the library, the counts told in a box (a pinout script that
    // did not compile in the report viewer first); 1 when everything went in.
    int compiledevice(DLIB& library, const LIBRARYCOMPILEOPTIONS& options);
    // The sub-circuits' models compiled into their files in folder (null or empty: the default),
    // every fault told; 1 when every file was written.
    int compilemodels(const char* folder, int allsheets);
    // Compile To Library (217): the form chooses a writable device library (remembered, also when
    // cancelled) and the flags, then compiledevice; 0 when cancelled.
    int lib_compiletolibrary();
    // Make Device (210): the tagged graphics, pins, markers and script of the current sheet
    // checked, completed in the Make Device dialog and stored into the writable device library
    // chosen there (remembered, also when cancelled). 1 when a device was stored.
    int lib_makedevice();
    // The writable device library chosen last, by its place among them (0 for one out of range).
    int rememberedlibrary();
    // Verify Packagings (218): the report of every part's packagings checked against the layout
    // module's packages in the report viewer, else "No packaging errors found."; without the
    // layout module it says so and checks nothing. The number of errors.
    int lib_verifypackagings();
    // Quick Pick (209): a part found by name across the libraries of its type, previewed, and
    // picked through its type's selector page, whose mode becomes current; the search settings are
    // kept when the form closes. 1 when a part was picked.
    int lib_quickpick();
    // Decompose (215): the tagged objects taken apart into graphics, loose pins, scripts and
    // symbols (asked first when several are tagged); 1 when any was.
    int lib_decompose();
    // Make Symbol (214): the tagged drawing stored as a graphic, terminal, port or pin symbol in a
    // writable symbol library (asked before an entry is replaced), drawn anew wherever the design
    // uses it and chosen on its page, whose mode becomes current.
    int lib_makesymbol();
    // Place Library (219): once every window agreed to close, every entry of a device library
    // placed on the sheets of a new design; the number placed.
    int lib_placelibrary();
    // Package Tool (216): the tagged components checked to form one device (what stops the command
    // told in a box), their packagings and pins handed to the package tool; each time it assigns,
    // storepackageddevices; 1 when that stored.
    int lib_packagetagged();
    // The packaged devices stored into the writable library the user chooses (the one they came
    // from proposed, and why it could not be told said first), the design's devices replaced when
    // the user wishes and the tagged components numbered again; a device the library refuses is
    // told and left as it was. 0 when the choice was cancelled.
    int storepackageddevices(const TAGGEDPACKAGE& gathered);
    // The pick commands (208, 224 to 228): the command's page (208: the device page unless the
    // symbol page is current) picks through its pick dialog; 1 when its choice changed.
    int lib_pick();
    // Manage Changes (220): the loaded devices a library holds handed to the library manager's
    // comparer; those the user selects replaced throughout the design by the libraries' newest.
    // Without the library manager it says so. 1 when a device was replaced.
    int lib_managechanges();
    // Import Parts (223): the design-import module's command, its result; without the module it
    // says so and answers 0.
    int lib_importparts();
    // The design-import module's import server, which takes the parts the device pick dialog
    // downloads; null, without a word, when the module is not installed.
    QObject* partimportserver();
    // Stores a device made into library (null: the loaded devices alone), asking before an entry
    // of its name is replaced unless replace is set; the loaded devices, the device selector and
    // the other windows follow. 1 unless the user declined or the library failed (told); *device
    // set to null when the module kept it, else the caller's.
    virtual int storedevice(DEVICE** device, DLIB* library, int replace);

private:
    ITAVIMODULE& module;
};
