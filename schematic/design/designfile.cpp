/*
 * Saves and loads whole design files. writedesign writes the magic, the header, the defaults
 * section, the properties where the version places them, the libraries and the circuits, then a
 * circuit index whose offset is patched into a word written before the circuits, then the trailing
 * records. loaddesign checks the magic and version, converts a file below 400 in memory and loads
 * the result again, and otherwise reads everything into a DESIGNSTAGE; only a stage read to its
 * end is committed, and a refused one puts back the styles it kept. loaddesignfile and
 * reloaddesign wrap loaddesign for a file on disk and for an image in memory.
 */
#include "schematic/design/designfile.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "core/files/diskfile.h"
#include "core/files/littleendian.h"
#include "core/files/paths.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "core/text/strutil.h"
#include "framework/documents/applnproject.h"
#include "platform/win/files.h"
#include "schematic/design/converter.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designmessages.h"
#include "schematic/design/recordreader.h"
#include "schematic/design/sheetrecords.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/styletables.h"

namespace {

// The absolute offset readers seek to for the property list of a 620 file, which writedesign
// places right after the older header.
constexpr int PROPERTYLISTAT620 = 21 + OLDHEADERSIZE;
// The least bytes a circuit index entry takes: name length, flags, offset (and number from 800).
constexpr long INDEXENTRYMIN = 1 + 2 + 4;
// Bits of an index entry's flags word; readindex turns them back into the entry's external and
// store fields.
constexpr uint16_t INDEX_EXTERNAL = 1;
constexpr uint16_t INDEX_STORED = 2;

const char* projecttitle(DESIGN& design)
{
    APPLNPROJECT* project = design.getproject();
    // Without a project there is no title to take, and the header's own title stays.
    return project ? project->getproperty("TITLE") : nullptr;
}

// The header as it is written, the format's fields stamped: at 750 and later whole; before, the
// title cut to 31 characters and the document number, revision and author taken from the design
// properties.
DESIGNHEADER headerfor(DESIGN& design, int version)
{
    DESIGNHEADER written = design.header;
    written.stampformat(version);
    if (version >= 750)
        return written;
    written.settext(0, OLDTITLESIZE, design.header.title().c_str());
    // Older readers find these three properties in the header's fixed slots, so they are copied
    // there from the design's property list.
    written.settext(DOCNOOFFSET, DOCNOSIZE, design.properties["DOCNO"]);
    written.settext(REVOFFSET, REVSIZE, design.properties["REV"]);
    written.settext(AUTHOROFFSET, AUTHORSIZE, design.properties["AUTHOR"]);
    return written;
}

// The style tables and defaults as they were when kept (writedefaults).
void putbackstyles(RAMFILE& kept)
{
    // Styles are reset first because reading a table overwrites entries by name, so the result
    // holds the kept entries on the built-in ones.
    resetstyles();
    kept.rewind();
    std::string ignored;
    // The kept image begins with a defaults section, so reading it from offset 0 restores the
    // defaults and both tables; a failure here is not reported.
    readdefaults(kept, designdefaults(), &ignored);
}

int writeindex(VFILE& f, const std::vector<CCT_ENTRY*>& stored, int version)
{
    // Each entry goes out as number (from 800), name, flags and circuit offset, the order
    // readindex reads.
    int ok = vfputu16(static_cast<uint16_t>(stored.size()), f);
    for (CCT_ENTRY* circuit : stored) {
        ok = ok && (version < 800 || vfputu32(circuit->number, f));
        vfputstr(circuit->name, f);
        uint16_t flags = static_cast<uint16_t>((circuit->external ? INDEX_EXTERNAL : 0) | (circuit->store ? INDEX_STORED : 0));
        ok = ok && vfputu16(flags, f) && vfputu32(circuit->storedoffset, f);
    }
    return ok;
}

} // namespace

int savedesign(DESIGN& design, VFILE& f, int allcircuits, int version)
{
    // The save time and version are stamped into the header; writedesign alone leaves the stamp as
    // it was.
    design.header.stampsave(std::time(nullptr), version);
    return writedesign(design, f, allcircuits, version);
}

int writedesign(DESIGN& design, VFILE& f, int allcircuits, int version)
{
    f.version = version;
    if (const char* title = projecttitle(design))
        design.header.settitle(title);
    DESIGNHEADER header = headerfor(design, version);
    // Writing starts at offset 0 because the defaults offset and the index patch below are
    // absolute file positions.
    f.seek(0, 0);
    int ok = f.write(DESIGNMAGIC, DESIGNMAGICSIZE) == DESIGNMAGICSIZE;
    int headersize = version >= 750 ? HEADERSIZE : OLDHEADERSIZE;
    ok = ok && f.write(header.bytes, headersize) == headersize;
    // A 620 file holds the properties right after the header; every other version pads with zeros
    // up to DEFAULTSOFFSET, so the defaults always start there.
    if (version == 620) {
        ok = ok && design.properties.write(f);
    } else {
        while (ok && f.tell() < DEFAULTSOFFSET)
            ok = vfputu8(0, f);
    }
    ok = ok && writedefaults(f, designdefaults());
    // Between 620 and 800 the properties follow the defaults; from 800 this function writes no
    // property list.
    if (version > 620 && version < 800)
        ok = ok && design.properties.write(f);
    ok = ok && design.symbols->write(f, DPKB_WORD32) && design.devices->write(f, DPKB_WORD32);

    // The current circuit's stored size is taken from currentsheetsize before it is written.
    if (CCT_ENTRY* current = design.getcurrentcircuit()) {
        current->width = currentsheetsize().width;
        current->height = currentsheetsize().height;
    }
    std::vector<CCT_ENTRY*> stored;
    // Without allcircuits only the current circuit is written and indexed.
    for (CCT_ENTRY* circuit : design.getcircuits())
        if (allcircuits || circuit == design.getcurrentcircuit())
            stored.push_back(circuit);
    // A placeholder for the index offset: once the circuits are written their end is the index's
    // position, e.g. circuits ending at byte 5000 put 5000 here.
    long indexfield = f.tell();
    ok = ok && vfputu32(0, f);
    for (CCT_ENTRY* circuit : stored)
        ok = ok && circuit->write(f);
    long indexat = f.tell();
    // Seeks back to patch the placeholder, then returns to indexat so the index follows the
    // circuits.
    ok = ok && f.seek(indexfield, 0) >= 0 && vfputu32(static_cast<uint32_t>(indexat), f) && f.seek(indexat, 0) >= 0;
    ok = ok && writeindex(f, stored, version);
    // Before 800 the sheet hierarchy is written as separate records after the index.
    if (version < 800)
        ok = ok && writesheetrecords(*design.getcdb(), design.getcircuits(), f, version);
    // The model cache goes out only when the header's flag is set, which is also what decides
    // whether DESIGNSTAGE::read looks for it.
    if (design.header.modelcache())
        ok = ok && design.modelcache.write(f);
    ok = ok && design.animation.write(f, version);
    // Simulator options exist from 601; an older file is given the default options when read.
    if (version >= 601)
        ok = ok && design.simoptions.write(f);
    return ok;
}

// Everything a design file holds, read aside, so that a file refused half-way leaves the design as
// it was; committed whole once the file has been read to its end.
class DESIGNSTAGE {
public:
    // Starts from copies of the design's values, so anything the file does not carry keeps the
    // design's value through commit; e.g. a file from 800 on holds no property list here, so the
    // design's own properties survive.
    explicit DESIGNSTAGE(DESIGN& design)
        : design(design)
        , header(design.header)
        , properties(design.properties)
        , animation(design.animation)
        , modelcache(design.modelcache)
        , simoptions(design.simoptions)
        , devices(std::make_unique<DEVICELIBRARY>(design.devices->libraries))
        , symbols(std::make_unique<SYMBOLLIBRARY>(design.symbols->libraries))
        , objects(getobjectlist())
        , wires(getwirelist())
        , unit(fileunit)
    {
        // The styles and defaults as they stand are kept in a RAM image for restore to put back if
        // the read fails.
        writedefaults(styles, designdefaults());
        // The stage's fresh libraries are made the loaded ones for the read; the destructor points
        // back at the design's.
        setloadedlibraries(devices.get(), symbols.get());
    }
    ~DESIGNSTAGE()
    {
        // Frees any circuits the stage still holds; commit has moved them all out by then.
        circuits.zap();
        setloadedlibraries(design.devices.get(), design.symbols.get());
        // On failure the object and wire lists in force before the read are put back.
        if (!committed)
            setcurrentlists(objects, wires);
        // fileunit, which readheader changes, is restored on every exit.
        fileunit = unit;
    }
    DESIGNSTAGE(const DESIGNSTAGE&) = delete;
    DESIGNSTAGE& operator=(const DESIGNSTAGE&) = delete;

    int read(VFILE& f, std::string& fault);
    // The design takes what was read.
    void commit(int istemplate);
    // The styles and defaults as they were.
    void restore();

private:
    int readheader(RECORDREADER& in);
    int readindex(RECORDREADER& in);
    void oldproperties();

    DESIGN& design;
    // The header read from the file; it replaces the design's only on commit.
    DESIGNHEADER header;
    PROPLIST properties;
    ANIMSETTINGS animation;
    PROPLIST modelcache;
    PROPLIST simoptions;
    DESIGNDEFAULTS defaults = designdefaults();
    std::unique_ptr<DEVICELIBRARY> devices;
    std::unique_ptr<SYMBOLLIBRARY> symbols;
    CCT_INDEX circuits;
    RAMFILE styles;
    std::unique_ptr<CDBCORE> sheets; // the sheet hierarchy of a file older than 800
    OBJECTLIST* objects;
    OBJECTLIST* wires;
    // The file unit in force before the read.
    int32_t unit;
    int committed = 0;
};

int DESIGNSTAGE::readheader(RECORDREADER& in)
{
    if (!in.bytes(header.bytes, HEADERSIZE))
        return 0;
    // A unit of 0 or less is refused, since the rest of the file is read in that unit.
    if (header.unit() <= 0)
        return in.fail("the header gives no file unit");
    // Stays in force for the rest of the read; the destructor puts the previous unit back.
    fileunit = header.unit();
    // An older header is shorter: what was read past it is not a stamp.
    if (header.version() < 750)
        header.setadistamp(0);
    return 1;
}

int DESIGNSTAGE::readindex(RECORDREADER& in)
{
    uint32_t indexat;
    // The file's total size: the current position plus what remains.
    long size = in.file.tell() + vfremaining(in.file);
    if (!in.u32(indexat))
        return 0;
    // An offset at or past the end is refused before seeking, e.g. 4096 in a 4096-byte file.
    if (indexat >= static_cast<uint32_t>(size))
        return in.fail("the circuit index lies past the end of the file");
    in.file.seek(static_cast<long>(indexat), 0);
    uint16_t count;
    // The count is read with the least size of an entry: 7 bytes, or 11 from version 800 with the
    // number.
    if (!in.count(count, INDEXENTRYMIN + (in.version >= 800 ? 4 : 0)))
        return 0;
    for (int i = 0; i < count; ++i) {
        uint32_t number = 0;
        std::string name;
        uint16_t flags;
        uint32_t offset;
        if ((in.version >= 800 && !in.u32(number)) || !in.string(name, CIRCUITNAMEMAX) || !in.u16(flags) || !in.u32(offset))
            return 0;
        // Names must be unique, and so must nonzero numbers; a number of 0, as in files before
        // 800, is left for commit to assign.
        if (circuits[name.c_str()])
            return in.fail("two circuits have one name");
        if (number && circuits.find(number))
            return in.fail("two circuits have one number");
        // The entry holds only its index data here; its circuit is read later from offset.
        auto* circuit = new CCT_ENTRY();
        strnzcpy(circuit->name, name.c_str(), sizeof circuit->name);
        circuit->number = number;
        circuit->external = (flags & INDEX_EXTERNAL) != 0;
        circuit->store = (flags & INDEX_STORED) != 0;
        circuit->storedoffset = offset;
        circuits.add(circuit);
    }
    return 1;
}

// The document number, revision and author of an older header join the property list, and the
// project takes the title, those properties and the notes kept in the list.
void DESIGNSTAGE::oldproperties()
{
    if (header.version() < 750) {
        const struct {
            const char* name;
            int offset, size;
        } fields[] = { { "DOCNO", DOCNOOFFSET, DOCNOSIZE }, { "REV", REVOFFSET, REVSIZE }, { "AUTHOR", AUTHOROFFSET, AUTHORSIZE } };
        for (const auto& field : fields) {
            // Only slots that hold text become properties.
            std::string value = header.text(field.offset, field.size);
            if (!value.empty())
                properties.add(field.name, value.c_str());
        }
        // The older header's short title slot becomes the header's title.
        header.settitle(header.text(0, OLDTITLESIZE).c_str());
    }
    APPLNPROJECT* project = design.getproject();
    if (!project)
        return;
    project->setproperty("TITLE", header.title().c_str());
    for (const char* name : { "DOCNO", "REV", "AUTHOR" })
        if (const char* value = properties[name])
            project->setproperty(name, value);
    const struct {
        const char* property;
        const char* script;
    } scripts[] = { { "BOM", "BOMNOTES.TXT" }, { "NOTES", "DSNNOTES.TXT" }, { "PWRRAILS", "PWRRAILS.DAT" } };
    for (const auto& script : scripts)
        if (const char* text = properties[script.property])
            project->setscript(script.script, text);
}

int DESIGNSTAGE::read(VFILE& f, std::string& fault)
{
    // The header is read with version -1, since the file's version is only known once the header
    // is in.
    RECORDREADER top(f, -1, fault);
    if (!readheader(top))
        return 0;
    int version = header.version();
    f.version = version;
    // From here every record is read with the file's own version.
    RECORDREADER in(f, version, fault);
    if (version < 800) {
        // Before 800 the properties come from the file, so the staged copy of the design's is
        // cleared first.
        properties.zap();
        if (version == 620) {
            // A 620 file holds its properties before the defaults at a fixed offset; later
            // versions below 800 hold them right after the defaults section.
            f.seek(PROPERTYLISTAT620, 0);
            if (!properties.read(f))
                return in.fail("the design properties are damaged");
        } else {
            f.seek(DEFAULTSOFFSET, 0);
        }
        if (!readdefaults(f, defaults, &fault))
            return 0;
        if (version > 620 && !properties.read(f))
            return in.fail("the design properties are damaged");
        oldproperties();
    } else {
        // From 800 the project's title, when there is one, takes precedence over the header's.
        if (const char* title = projecttitle(design))
            header.settitle(title);
        f.seek(DEFAULTSOFFSET, 0);
        if (!readdefaults(f, defaults, &fault))
            return 0;
    }
    if (!symbols->read(f) || !devices->read(f)) {
        // The first library that set an error message gives the reason.
        std::string why = symbols->error.empty() ? devices->error : symbols->error;
        // The library's message is a sentence of its own; here it is a clause of the file's fault.
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        return in.fail(("the libraries are damaged: " + why).c_str());
    }
    if (!readindex(in))
        return 0;
    // Before 800 the sheet hierarchy is read into a separate database, which commit loads into the
    // design.
    if (version < 800) {
        sheets = std::make_unique<CDBCORE>();
        sheets->newdesign();
        if (!readsheetrecords(*sheets, circuits, f, version, fault))
            return 0;
    }
    // The position after the index is kept and returned to after the circuits are read, since the
    // trailing records follow the index.
    long trailer = f.tell();
    for (CCT_ENTRY* circuit : circuits)
        if (!circuit->read(f, &fault))
            return 0;
    f.seek(trailer, 0);
    // Files before 470 have neither model cache nor animation settings, so the design's own stay.
    if (version >= 470) {
        if (header.modelcache() && !modelcache.read(f))
            return in.fail("the model-file cache is damaged");
        if (!animation.read(f, version))
            return in.fail("the animation settings are cut short");
    }
    if (version >= 601) {
        if (!simoptions.read(f))
            return in.fail("the simulator options are damaged");
    } else {
        simoptions = defaultsimoptions();
    }
    return 1;
}

void DESIGNSTAGE::restore()
{
    putbackstyles(styles);
}

void DESIGNSTAGE::commit(int istemplate)
{
    // Every pointer into the old sheets and circuits is cleared before the old circuits are freed.
    design.cursheet = nullptr;
    design.curcircuit = nullptr;
    design.curmodule = nullptr;
    design.mastersheet = nullptr;
    design.defaultcircuit = nullptr;
    design.rootsheets.clear();
    design.circuits.zap();
    // An older file's hierarchy reaches the design's database through a saved image of the staged
    // one.
    if (sheets) {
        RAMFILE image;
        sheets->save(image);
        image.rewind();
        design.getcdb()->load(image);
    }
    // Removing from the back leaves the remaining indices in place, and the stage's index ends
    // empty.
    for (int i = circuits.count - 1; i >= 0; --i)
        design.circuits.add(circuits.remove(i));
    // Circuits without a number get fresh ones in turn: if nextnumber gives 5, two unnumbered
    // circuits become 5 and 6.
    uint32_t next = design.circuits.nextnumber();
    for (CCT_ENTRY* circuit : design.circuits)
        if (!circuit->number)
            circuit->number = next++;
    design.header = header;
    design.properties = properties;
    design.animation = animation;
    design.modelcache = modelcache;
    design.simoptions = simoptions;
    designdefaults() = defaults;
    design.setdefaultfont(defaults.fontface);
    // Swapped, so the design's previous libraries pass to the stage and are freed with it.
    std::swap(design.devices, devices);
    std::swap(design.symbols, symbols);
    committed = 1;
    setloadedlibraries(design.devices.get(), design.symbols.get());
    design.rootsheets.clear();
    design.getcdb()->getchildsheets(nullptr, design.rootsheets);
    // A design with no root sheet gets one for the lowest-numbered circuit not named
    // DEFAULTCIRCUIT; a template is left without one.
    if (design.rootsheets.empty() && !istemplate && design.circuits.count) {
        CCT_ENTRY* first = nullptr;
        for (CCT_ENTRY* circuit : design.circuits)
            if (strcasecmp(circuit->name, DEFAULTCIRCUIT) != 0 && (!first || circuit->number < first->number))
                first = circuit;
        if (first)
            design.getcdb()->addrootsheet(first->number, nullptr, 0);
    }
    design.initmastersheet(0);
    // A template with no root sheet opens on the master sheet.
    if (design.rootsheets.empty() && istemplate)
        design.selectsheet(design.mastersheet);
    else
        design.loadsheets();
}

int loaddesign(DESIGN& design, VFILE& file, std::string* fault, const char* filename)
{
    std::string reason;
    char magic[DESIGNMAGICSIZE];
    file.rewind();
    if (file.read(magic, DESIGNMAGICSIZE) != DESIGNMAGICSIZE || std::strcmp(magic, DESIGNMAGIC) != 0)
        return LOAD_NOTADESIGN;
    unsigned char header[HEADERSIZE];
    if (file.read(header, HEADERSIZE) != HEADERSIZE)
        return LOAD_NOTADESIGN;
    // The format version is read from its place in the header before any other field is trusted.
    int version = readle16(header + 148);
    if (version > DESIGNVERSION)
        return LOAD_TOONEW;
    if (version < 300)
        return LOAD_TOOOLD;
    // Versions 300 to 399 are converted into memory and loaded again; a result still claiming a
    // version in that range is refused, so the recursion cannot repeat.
    if (version < 400) {
        RAMFILE converted;
        if (!convertdesign(filename ? filename : design.name(), file, converted, version))
            return LOAD_CONVERSIONFAILED;
        converted.rewind();
        // A converted image too short to hold the magic and a header is refused before its version
        // is read.
        if (converted.length < DESIGNMAGICSIZE + HEADERSIZE)
            return LOAD_CONVERSIONFAILED;
        int newversion = readle16(converted.buffer + DESIGNMAGICSIZE + 148);
        if (newversion >= 300 && newversion < 400)
            return LOAD_CONVERSIONFAILED;
        return loaddesign(design, converted, fault, filename);
    }
    // Back to just after the magic, where the stage reads the header.
    file.seek(DESIGNMAGICSIZE, 0);
    DESIGNSTAGE stage(design);
    const char* extension = dotext(filename ? filename : design.name());
    // A .DTF name marks a template, which commit treats differently over root sheets.
    int istemplate = extension && strcasecmp(extension, ".DTF") == 0;
    if (!stage.read(file, reason)) {
        // A refused read puts back the styles and defaults here; the stage's destructor puts back
        // the lists, libraries and unit.
        stage.restore();
        if (fault)
            *fault = reason;
        return LOAD_DAMAGED;
    }
    stage.commit(istemplate);
    return LOAD_DONE;
}

const MODELMESSAGE& loadfailuremessage(int answer)
{
    switch (answer) {
    case LOAD_NOTADESIGN:
        return MSG_NOTADESIGN;
    case LOAD_TOOOLD:
        return MSG_TOOOLD;
    case LOAD_TOONEW:
        return MSG_TOONEW;
    default:
        return MSG_LOADFAILED;
    }
}

int loaddesignfile(DESIGN& design, const char* path, int istemplate)
{
    char name[PATHBUFFER];
    adddefext(name, path ? path : "", istemplate ? "DTF" : "DSN");
    FILE* stream = name[0] ? fopenpath(name, "rb") : nullptr;
    // An unopenable or empty path still leaves a usable design, new under that name with a master
    // and a root sheet, and gives 0.
    if (!stream) {
        design.initdesign(name);
        design.initmastersheet(0);
        design.addrootsheet();
        reportfault(MSG_NEWDESIGN.id, MSG_NEWDESIGN.text, name);
        return 0;
    }
    DISKFILE file(stream);
    std::string fault;
    int answer = loaddesign(design, file, &fault, name);
    // The stream is closed before any message is shown.
    fclose(stream);
    switch (answer) {
    case LOAD_DONE:
        break;
    case LOAD_DAMAGED: {
        char text[PATHBUFFER + 64];
        std::snprintf(text, sizeof text, MSG_LOADFAILED.text, name);
        reportfault(MSG_LOADFAILED.id, "%s\n\nThe file is damaged: %s.", text, fault.c_str());
        return 0;
    }
    default: {
        const MODELMESSAGE& told = loadfailuremessage(answer);
        reportfault(told.id, told.text, name);
        return 0;
    }
    }
    // A loaded template becomes an untitled design: two byte ranges of its header are taken from a
    // freshly initialised one and two words are set.
    if (istemplate) {
        design.setdocname("UNTITLED.DSN");
        time_t now = std::time(nullptr);
        DESIGNHEADER fresh;
        fresh.initnew(now);
        std::memcpy(design.header.bytes + 90, fresh.bytes + 90, 150 - 90);
        std::memcpy(design.header.bytes + 152, fresh.bytes + 152, 160 - 152);
        design.header.setu32(168, 1);
        design.header.setu32(172, 0);
    } else {
        design.setdocname(name);
    }
    // Every design loaded here ends with at least one root sheet.
    if (design.getrootsheets().empty())
        design.addrootsheet();
    return 1;
}

int reloaddesign(DESIGN& design, VFILE& file, std::string& fault)
{
    // The image's styles are read onto the built-in ones; the design's own come back on failure.
    RAMFILE kept;
    // The current styles and defaults are kept in memory for a failed load to restore.
    writedefaults(kept, designdefaults());
    resetstyles();
    const int answer = loaddesign(design, file, &fault);
    if (answer != LOAD_DONE) {
        putbackstyles(kept);
        // loaddesign fills fault only for a damaged file; other refusals are given a general
        // reason.
        if (fault.empty())
            fault = "it is not a design file of this version";
        return 0;
    }
    // Without the sheet's id the sheet the load chose stays current.
    uint16_t sheetid;
    // An image may end with a sheet id; when one is present and names a known sheet, that sheet
    // becomes current.
    if (vfgetu16(file, sheetid))
        if (SHEET* sheet = design.getcdb()->getsheet(sheetid))
            design.selectsheet(sheet);
    return 1;
}
