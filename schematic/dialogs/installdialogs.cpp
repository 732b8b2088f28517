// The module's dialogs as the objects' edit sees them.
#include "framework/appln/applnprocess.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/dialogs/kelmardialogs.h"
#include "platform/kelmar/primitive.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/proptransfer.h"
#include "schematic/objects/objectdialogs.h"
#include "shell/project/idocserver.h"

namespace {

// Implements IOBJECTDIALOGS by forwarding each request to the module's form functions. One static
// instance serves every caller.
class MODULEDIALOGS final : public IOBJECTDIALOGS {
public:
    int editlabel(const char* title, int kind, LABEL* label, std::string* text, WIRE* wire) override
    {
        return ::editlabel(title, kind, label, text, wire);
    }
    int editblock(const char* title, TEXTBLOCK* block) override { return ::editblock(title, block); }
    int editcomponent(COMPONENT& component, COMPONENTEDIT& values) override
    {
        std::vector<PROPDEF> defaults;
        std::string error;
        // Default definitions are added only when the preference pointer is set, points at a
        // non-zero value, and loading succeeds. A load error is dropped, and the form opens on the
        // values as they are.
        if (usedefaultdefs && *usedefaultdefs && load_defaultdefs(defaults, error))
            adddefaultdefs(values.definitions, defaults, values.properties);
        return editcomponentform(values);
    }
    int editsubcircuit(std::string& name, std::string& circuit, std::string& properties) override
    {
        return editsubcircuitform(name, circuit, properties);
    }
    int editpin(PINOBJ& pin) override { return editpinform(pin); }
    int editgstyle(const char* title, GSTYLE& style) override { return ::editgstyle(title, style); }
    int editprimitive(PRIMITIVE& primitive) override { return primitive.edit(); }
    int openfirmware(uint32_t elementid) override
    {
        // The firmware builder is looked up on each call. When its module is absent, the user is
        // told and 0 is returned.
        auto* firmware = static_cast<IFIRMWAREBUILDER*>(getmoduleinterface("ZMVSTUDIO", IID_FIRMWAREBUILDER));
        if (!firmware) {
            reportmissingmodule("ZMVSTUDIO");
            return 0;
        }
        return firmware->openelement(elementid);
    }
    const int* usedefaultdefs = nullptr; // the module's preference; not owned

    int tell(unsigned long id, const char* text, int question) override
    {
        // A non-zero id selects the application's stored message and ignores text. With question
        // set, the yes/no answer is returned; otherwise an error box shows and 0 comes back.
        const char* shown = id ? getapplnmessage(id) : text;
        return question ? yesno(shown) : (errbox(shown), 0);
    }
};

} // namespace

IOBJECTDIALOGS* objectdialogforms(const int* usedefaultdefs)
{
    static MODULEDIALOGS dialogs;
    // The instance is shared, so each call replaces the preference pointer for everyone holding an
    // earlier result.
    dialogs.usedefaultdefs = usedefaultdefs;
    return &dialogs;
}
