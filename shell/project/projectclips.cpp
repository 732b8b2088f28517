// Project clips: a piece of the project saved in a clip file of its own (a zip with the extension
// "VKTCLIP"), read back into this or another project. The design and the layout each write and
// read their part through their clip interface; the database groups the clip's elements and keeps
// the map of their names to ids; the firmware may make the clip a peripheral block, whose
// descriptor names schematic elements that must be in the clip.
//
// Entries of a clip file: "DESIGN.SEC" (the schematic part), "LAYOUT.RGN" (the layout part),
// "BINDINGS.DAT" (the element map, with both parts or a descriptor), "THUMB.BMP" (a 24-bit picture).

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <sstream>

#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/gdi.h"
#include "platform/win/qt/winqt.h"
#include "shell/project/projectmessages.h"
#include "shell/project/vktproject.h"

namespace {

constexpr const char* CLIPEXTENSION = "VKTCLIP";
constexpr const char* SECTIONENTRY = "DESIGN.SEC";
constexpr const char* REGIONENTRY = "LAYOUT.RGN";
constexpr const char* BINDINGSENTRY = "BINDINGS.DAT";
constexpr const char* THUMBENTRY = "THUMB.BMP";
constexpr unsigned long MSG_CLIPNOTPLACED = 22;

ICLIPSERVER* clipserverof(IDOCSERVER* server)
{
    // Null for a null server or for a server without the clip interface.
    return server ? static_cast<ICLIPSERVER*>(server->queryinterface(IID_CLIPSERVER)) : nullptr;
}

QByteArray contents(const RAMFILE& file)
{
    return QByteArray(reinterpret_cast<const char*>(file.buffer), file.length);
}

// Rewinds before and after writing, so the next reader starts at offset 0. Empty bytes leave the
// file empty.
void replace(RAMFILE& file, const QByteArray& bytes)
{
    file.seek(0, SEEK_SET);
    file.length = 0;
    file.write(bytes.constData(), static_cast<int>(bytes.size()));
    file.seek(0, SEEK_SET);
}

void copyfile(const RAMFILE& from, RAMFILE& to)
{
    replace(to, contents(from));
}

int writeentry(VKTARCHIVE& archive, const char* entry, const QByteArray& bytes)
{
    VFILE& file = archive.openfile(entry, nullptr);
    file.write(bytes.constData(), static_cast<int>(bytes.size()));
    // Returns closefile's result.
    return archive.closefile(file, 0);
}

// The picture as a 24-bit BMP; the bitmap is deleted.
QByteArray thumbnailbmp(HBITMAP bitmap)
{
    // The bitmap is converted before it is deleted, so the caller must not use its handle
    // afterwards.
    const QImage image = winqt::toimage(bitmap).convertToFormat(QImage::Format_RGB888);
    DeleteObject(bitmap);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// Walks the whole element tree. Each element with an ELEMENT attribute gets, as UID, the id of the
// first binding with that name. A missing name writes one line to errors and makes the result 0,
// but the walk goes on so that every missing name is reported. Example: names U1 and X9 with only
// U1 bound gives U1 its id, one error line for X9, and 0.
int VKTPROJECT::bindelements(SNIPPET* clip, XML::ELEMENT element, std::ostream& errors)
{
    int bound = 1;
    if (element.hasAttribute(QStringLiteral("ELEMENT"))) {
        const std::string name = element.attribute(QStringLiteral("ELEMENT")).toStdString();
        const auto at = std::find_if(clip->bindings.begin(), clip->bindings.end(),
            [&name](const std::pair<std::string, uint32_t>& entry) { return entry.first == name; });
        if (at != clip->bindings.end()) {
            element.setdword("UID", at->second);
        } else {
            errors << "Project clip does not contain element '" << name << "' referenced in descriptor." << '\n';
            bound = 0;
        }
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        bound &= bindelements(clip, child, errors);
    return bound;
}

// Parses, binds, stamps SOURCE with the file's complete base name ("uart.v2.vktclip" gives
// "uart.v2"), then serialises. Only a full success replaces clip->descriptor. Any failure shows
// its box and leaves the descriptor untouched.
int VKTPROJECT::binddescriptor(SNIPPET* clip, const char* file, const char* invalid, const char* inconsistent)
{
    XML::DOCUMENT descriptor("ROOT");
    QString message;
    if (!XML::parsedocument(descriptor, contents(clip->descriptor), &message, nullptr, nullptr)) {
        errorbox(invalid, message.toLocal8Bit().constData());
        return 0;
    }
    std::ostringstream errors;
    XML::ELEMENT root = descriptor.documentElement();
    if (!bindelements(clip, root, errors)) {
        errorbox(inconsistent, errors.str().c_str());
        return 0;
    }
    root.setattribute("SOURCE", QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toUtf8().constData());
    std::string refusal;
    const QByteArray text = descriptor.writabletext(&refusal);
    if (text.isEmpty()) {
        errorbox(invalid, refusal.c_str());
        return 0;
    }
    replace(clip->descriptor, text);
    return 1;
}

// Returns 0 so that each failing path can drop the clip and fail in one statement.
int VKTPROJECT::dropclip(SNIPPET* clip)
{
    if (clip->thumbnail)
        DeleteObject(clip->thumbnail);
    cdb->removesnippet(clip, 0);
    return 0;
}

int VKTPROJECT::exportsnippet(const char* file, IDOCSERVER* server, SHEET* sheet)
{
    // The clip enters the database first. Every failure below removes it again through dropclip.
    SNIPPET* clip = cdb->addsnippet(sheet);
    cdb->cleartags();
    ICLIPSERVER* design = clipserverof(designserver);
    ICLIPSERVER* layout = clipserverof(layoutserver);
    // A side without a server or clip interface counts as not selected.
    const int schematic = design && design->selectclip(*cdb, clip);
    const int pcb = layout && layout->selectclip(*cdb, clip);
    IFIRMWAREBUILDER* builder = firmwarebuilder();
    // When the builder takes the clip as a peripheral and the user declines, the descriptor is
    // emptied, so the clip is exported as a plain clip.
    if (builder && builder->peripheral(file, clip) && !yesno("Create this project clip as a Peripheral Block?"))
        replace(clip->descriptor, QByteArray());
    if (!schematic && !pcb) {
        errbox("You must select a schematic and/or PCB section of the project to export");
        return dropclip(clip);
    }
    if (!schematic && !confirm("This project clip will contain only a PCB layout."))
        return dropclip(clip);
    if (!pcb && !confirm("This project clip will contain only a schematic."))
        return dropclip(clip);
    std::ostringstream errors;
    if (!cdb->bindsnippet(clip, schematic, pcb, errors)) {
        errorbox("The selections of the schematic and PCB are not consistent.\n%s", errors.str().c_str());
        return dropclip(clip);
    }

    const int described = clip->descriptor.length > 0;
    VKTARCHIVE archive;
    archive.setextension(CLIPEXTENSION);
    if (!archive.beginsave(file))
        return dropclip(clip);
    // The bindings entry is written for a two-sided clip or a described clip. A one-sided clip
    // without a descriptor has none.
    if ((schematic && pcb) || described) {
        VFILE& bindings = archive.openfile(BINDINGSENTRY, nullptr);
        cdb->savebindings(clip, bindings);
        archive.closefile(bindings, 0);
    }
    if (schematic)
        design->saveclip(SECTIONENTRY, archive, clip);
    if (pcb)
        layout->saveclip(REGIONENTRY, archive, clip);
    // thumbnailbmp deletes the bitmap, so the handle is cleared to keep dropclip from deleting it
    // again.
    if (clip->thumbnail) {
        writeentry(archive, THUMBENTRY, thumbnailbmp(clip->thumbnail));
        clip->thumbnail = nullptr;
    }
    // A clip whose file was not written is no clip: its elements go back to the design.
    if (!archive.endsave())
        return dropclip(clip);
    // The descriptor is bound only once the file has been saved. If binding fails, its box is
    // shown and the peripheral is not installed, but the export still returns 1.
    if (described && builder
        && binddescriptor(clip, file, "The Project Clip Descriptor contains invalid XML.\n%s",
            "The Project Clip Descriptor is inconsistent with the selection in the schematic.\n%s"))
        builder->installperipheral(clip);
    return 1;
}

int VKTPROJECT::importsnippet(const char* file, IDOCSERVER* server, SHEET* sheet)
{
    // The clip enters the database before the file is opened. Every path that does not place it
    // ends in dropclip.
    SNIPPET* clip = cdb->addsnippet(sheet);
    VKTARCHIVE archive;
    archive.setextension(CLIPEXTENSION);
    if (!archive.beginload(file, 1)) {
        errorbox("Cannot open project snippet '%s'", file);
        return dropclip(clip);
    }
    // The importing server picks the target. With a server that is none of the three, nothing is
    // placed and the clip is dropped at the end.
    const bool fromdesign = server && server == designserver;
    const bool fromlayout = server && server == layoutserver;
    const bool fromfirmware = server && server == firmwareserver;
    const int schematic = archive.exists(SECTIONENTRY, nullptr);
    // An import for the firmware ignores the clip's layout part.
    const int pcb = archive.exists(REGIONENTRY, nullptr) && !fromfirmware;
    const int bound = archive.exists(BINDINGSENTRY, nullptr);

    int placed = 0;
    // A clip with bindings must go into the schematic first and cannot be imported into the
    // layout.
    if (bound && fromlayout) {
        errbox("This snippet must be imported into TAVI first.");
    } else if (fromdesign && !schematic) {
        errbox("This snippet does not contain a schematic clip.");
    } else if (fromlayout && !pcb) {
        errbox("This snippet does not contain a layout clip.");
    } else {
        // Each part is loaded only when its module window opens and has a clip interface.
        if (schematic && opendesign(1))
            if (ICLIPSERVER* design = clipserverof(designserver))
                design->loadclip(SECTIONENTRY, archive, clip);
        if (pcb && openlayout(1))
            if (ICLIPSERVER* layout = clipserverof(layoutserver))
                layout->loadclip(REGIONENTRY, archive, clip);
        if (bound) {
            VFILE& bindings = archive.openfile(BINDINGSENTRY, nullptr);
            cdb->loadbindings(clip, bindings);
            archive.closefile(bindings, 0);
        }
        // Snippets the database groups with this one receive copies of its section and region.
        if (!fromfirmware) {
            std::vector<SNIPPET*> siblings;
            cdb->getsiblings(clip, siblings);
            for (SNIPPET* sibling : siblings) {
                copyfile(clip->section, sibling->section);
                copyfile(clip->region, sibling->region);
            }
        }
        IFIRMWAREBUILDER* builder = firmwarebuilder();
        // Whether to install is decided, and the descriptor bound, before placing, so an invalid
        // descriptor is reported even when placement then fails.
        const int install = builder && builder->peripheral(file, clip)
            && binddescriptor(clip, file, "The Peripheral Descriptor contains invalid XML.\n%s",
                "The Peripheral Descriptor is inconsistent with the Project Clip.\n%s");

        ICLIPSERVER* placer = nullptr;
        int flag = 0;
        // The design places the clip for design and firmware imports that have a schematic part,
        // with flag 1 for firmware. The layout places it only for layout imports with a layout
        // part.
        if ((fromdesign || fromfirmware) && schematic) {
            placer = clipserverof(designserver);
            flag = fromfirmware ? 1 : 0;
        } else if (fromlayout && pcb) {
            placer = clipserverof(layoutserver);
        }
        placed = placer && placer->placeclip(clip, *cdb, flag);
        if (!placed && placer && fromfirmware)
            showmessage(MSG_CLIPNOTPLACED);
        // The peripheral is installed only after a successful placement, and only once the
        // firmware has been opened.
        if (placed && install && openfirmware(0))
            if (IFIRMWAREBUILDER* installer = firmwarebuilder())
                installer->installperipheral(clip);
    }
    archive.endload();
    return placed ? 1 : dropclip(clip);
}

int VKTPROJECT::deletesnippet(SNIPPET* clip)
{
    int deleted = 0;
    // Both modules are asked to delete their part, and the clip leaves the database when at least
    // one of them did.
    for (IDOCSERVER* server : { designserver, layoutserver })
        if (ICLIPSERVER* clips = clipserverof(server))
            deleted |= clips->deleteclip(clip, *cdb) ? 1 : 0;
    if (deleted) {
        cdb->removesnippet(clip, 0);
        cdb->setmodified(1);
    }
    return deleted;
}

// Returns 0 when the file cannot be opened, holds no thumbnail, or the thumbnail is not a readable
// BMP. The entry is read in 4096-byte blocks.
int VKTPROJECT::getsnippetthumb(const char* file, QImage& image)
{
    VKTARCHIVE scratch;
    scratch.setextension(CLIPEXTENSION);
    if (!scratch.beginload(file, 1))
        return 0;
    int loaded = 0;
    if (scratch.exists(THUMBENTRY, nullptr)) {
        VFILE& entry = scratch.openfile(THUMBENTRY, nullptr);
        QByteArray bytes;
        char block[4096];
        for (int read; (read = entry.read(block, sizeof block)) > 0;)
            bytes.append(block, read);
        scratch.closefile(entry, 0);
        loaded = image.loadFromData(bytes, "BMP");
    }
    scratch.endload();
    return loaded;
}
