// The edit of each kind of object but components: the dialog of the object or of one of its
// labels, and what the object does with the answer.
#include "platform/kelmar/primitive.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace {

// The label dialog; 1 when confirmed.
int labeldialog(const char* title, int kind, LABEL* label, WIRE* wire = nullptr)
{
    // With no dialogs service installed the label is left as it was and the answer is 0, just as a
    // cancel would give; the wire, when given, goes to the dialog along with the label.
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    return dialogs && dialogs->editlabel(title, kind, label, nullptr, wire) ? 1 : 0;
}

// Edits the text block in place through the dialogs service; 0 when no service is installed or the
// dialog is cancelled.
int blockdialog(const char* title, TEXTBLOCK* block)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    return dialogs && dialogs->editblock(title, block) ? 1 : 0;
}

} // namespace

// Kinds without an edit of their own report that they have no properties and return 0, so their
// callers mark nothing changed.
int BASE::edit(POINT at, LABEL* label)
{
    tellmessage(MSG_NOPROPERTIES);
    return 0;
}

// A hit label opens the label dialog and no label opens the style dialog; 1 only after a confirmed
// edit, once the wire is marked changed.
int WIRE::edit(POINT at, LABEL* label)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    if (label) {
        // A label left empty (a new one cancelled too) goes.
        const int done = labeldialog("EDIT WIRE LABEL", LABELKIND_NETNAME, label, this);
        if (label->isempty())
            removelabel(label);
        // The empty-label check above runs before this one, so a cancelled dialog can still remove
        // the label while returning 0 and leaving the wire unmarked.
        if (!done)
            return 0;
    } else if (!dialogs || !dialogs->editgstyle("Edit Wire Style", style)) {
        return 0;
    }
    changed();
    return 1;
}

int TERMINAL::isimplicit() const
{
    // A terminal with no symbol, or whose symbol has no $MKRLABEL marker, counts as implicit, and
    // its label cannot be edited.
    return !symbol || !symbol->getmarker("$MKRLABEL", nullptr, nullptr);
}

int TERMINAL::edit(POINT at, LABEL* which)
{
    // The hit label passed in is ignored: the edit always goes to the terminal's own label, and an
    // implicit terminal returns 0 without opening a dialog.
    if (isimplicit() || !labeldialog("EDIT TERMINAL LABEL", LABELKIND_NETNAME, &label))
        return 0;
    changed();
    return 1;
}

// The label that was hit picks the dialog: the name, the circuit, any other label for the property
// block, and no label for the dialog of the whole subcircuit.
int SUBCIRCUIT::edit(POINT at, LABEL* label)
{
    int done = 0;
    if (label == &name)
        done = labeldialog("EDIT SUBCIRCUIT NAME", LABELKIND_PARTNAME, &name);
    else if (label == &circuit)
        done = labeldialog("EDIT SUBCIRCUIT CIRCUIT", LABELKIND_PARTNAME, &circuit);
    else if (label)
        done = blockdialog("EDIT SUBCIRCUIT PROPERTIES", &props);
    else if (IOBJECTDIALOGS* dialogs = modelservices().objectdialogs) {
        // The dialog works on copies, so a cancel leaves all three labels untouched; they are
        // written back only when it is confirmed.
        std::string newname = name.gettext();
        std::string newcircuit = circuit.gettext();
        std::string text = props.gettext();
        if (dialogs->editsubcircuit(newname, newcircuit, text)) {
            name.settext(newname.c_str());
            circuit.settext(newcircuit.c_str());
            props.settext(text.c_str());
            done = 1;
        }
    }
    if (done)
        changed();
    return done;
}

int SCRIPT::edit(POINT at, LABEL* label)
{
    if (!blockdialog("EDIT SCRIPT BLOCK", &block))
        return 0;
    changed();
    // A block emptied by the edit is unlinked after being marked changed, and only while it is on
    // a list; the edit still answers 1.
    if (!*block.gettext() && getlist())
        unlink(0);
    return 1;
}

int GRAPHIC::edit(POINT at, LABEL* label)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    if (!dialogs || !primitive)
        return 0;
    // The dialog shows the primitive where it stands on the sheet.
    primitive->map(placement);
    if (!dialogs->editprimitive(*primitive)) {
        // On a cancel the inverse mapping takes the primitive back to the coordinates it had
        // before the dialog.
        primitive->map(placement.inverse());
        return 0;
    }
    changed();
    // After a confirmed edit normalise gives the primitive a new transform, and that transform
    // replaces the placement.
    CTS now;
    primitive->normalise(now);
    placement = now;
    // A graphic whose primitive the edit left empty is unlinked while it is on a list; the answer
    // is still 1.
    if (primitive->isempty() && getlist())
        unlink(0);
    return 1;
}

int PINOBJ::edit(POINT at, LABEL* label)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    // The dialog edits the pin object itself; 0 when no service is installed or the dialog is
    // cancelled.
    if (!dialogs || !dialogs->editpin(*this))
        return 0;
    changed();
    return 1;
}
