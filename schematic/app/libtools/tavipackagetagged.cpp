// Package Tool on tagged components: the components checked to form one device, their packagings
// and pins handed to the package tool, and the packaged devices stored into one writable library.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/textblock.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/libraryforms.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libdialogs/packagetool.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/packagetagged.h"
#include "schematic/libtools/packagetaggedmessages.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/libtools/pieces.h"
#include "schematic/libtools/taggedset.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"

namespace {

// Turns the tagged components into packaged devices. lib_packagetagged needs a writable device
// library, gathers the tagged items, stops on any gathering error, and shows warnings and tips. It
// then runs the package tool on a local copy of the default name. Each OK hands the gathered state
// to storepackageddevices, and the tool reopens while storing returns 0. Storing lets the user
// pick one writable library and asks once whether existing design devices are replaced. For each
// distinct device name, it rebuilds one tagged component's device with its packagings into that
// library and the design.
constexpr const char* INTROTIPS = "PKGTOOL_INTRO_TIPS";
constexpr const char* LIBRARYDISCIPLINE = "PKGTOOL_LIB_DISCIPLINE";
// This caps the length of the single-problem library warning.
constexpr size_t LIBRARYPROBLEMMAX = 4096;

// One problem as it is, several under the heading.
std::string problemtext(const MODELMESSAGE& heading, const std::vector<PACKAGEMESSAGE>& problems)
{
    // One problem shows its own text without the heading. Two or more show the heading, a blank
    // line, and then the joined problems.
    if (problems.size() == 1)
        return problems.front().text;
    return std::string(heading.text) + "\n\n" + joined(problems);
}

// The writable libraries, the proposed one chosen.
class SELECTLIBRARYFORM final : public IFORMHANDLER {
public:
    SELECTLIBRARYFORM(MLIB& libraries, int library)
        : libraries(libraries)
        , library(library)
    {
    }
    // Without a LIBRARY control the form changes nothing, and library keeps the proposed index.
    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        CONTROL* list = form.getctrl("LIBRARY");
        if (!list)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            listlibraries(*list, libraries.wrlibnames(), libraries.wrcount(), library);
            return DLG_HANDLED;
        }
        if (msg == DLGM_CLOSING)
            library = int(list->getvalue());
        return DLG_DEFAULT;
    }

    MLIB& libraries;
    int library;
};

// The device of the component made anew from its pieces with the packagings written into its
// property text.
std::unique_ptr<DEVICE> packageddevice(COMPONENT& component, const TAGGEDPACKAGE& gathered)
{
    PIECES pieces(getdesign());
    pieces.take(component);
    // Only the first text block's properties are kept, or none when the component has no text
    // block. The COMPONENT block is then cleared from them.
    PROPTEXT text(pieces.texts.count ? pieces.texts.ptr(0)->gettext() : "");
    text.cleanblock("COMPONENT");
    const std::string properties
        = builddevicepackagings(text.text ? text.text : "", gathered.packagings, gathered.defaultname, 1);
    const SYMBOLINDEX symbols(pieces.symbols.begin(), pieces.symbols.end());
    // The new device keeps the name of the component's current device, so storing matches it by
    // name against the design's device.
    return std::make_unique<DEVICE>(component.getdevice()->name, pieces.origin(), pieces.primitives,
        pieces.pins, symbols, properties.c_str());
}

} // namespace

int TAVILIBRARYTOOLS::lib_packagetagged()
{
    if (!devicelibraries().wrcount()) {
        errbox(MSG_PKGLIBRARIESREADONLY.text);
        return 0;
    }
    TAGGEDPACKAGE gathered = gathertagged(taggeditems());
    if (!gathered.errors.empty()) {
        // The alert flag chooses the box. Without it, only the first error shows in an error box;
        // with it, every error goes into one alert.
        if (!gathered.alert)
            errbox(gathered.errors.front().text.c_str());
        else
            alert(ALERT_ERROR, "+OK", problemtext(MSG_PKGERRORS, gathered.errors).c_str());
        return 0;
    }
    // The package tool edits this copy, which is written back to gathered only after an OK.
    std::string defaultname = gathered.defaultname;
    PACKAGETOOLARGS args;
    args.devicepinout = gathered.devicepinout;
    args.swaptext = gathered.swaptext;
    args.packagings = &gathered.packagings;
    args.entries = &gathered.entries;
    args.defaultname = &defaultname;
    args.elements = int(gathered.components.size());
    args.elementsfixed = gathered.heterogeneous;
    APPLNPROCESS* process = module.editor().getprocess();
    // The preview comes from the layout module when that module answers IID_PACKAGEPREVIEW;
    // otherwise the tool gets null.
    args.preview = process
        ? dynamic_cast<IPACKAGEPREVIEW*>(process->getmoduleinterface(LAYOUTMODULE, IID_PACKAGEPREVIEW))
        : nullptr;
    if (gathered.warnings.size() == 1)
        infbox(gathered.warnings.front().text.c_str());
    else if (!gathered.warnings.empty())
        infbox(problemtext(MSG_PKGWARNINGS, gathered.warnings).c_str());
    keyedbox(INTROTIPS, ALERT_INFORMATION, "TAVI Information", "+&OK", MSG_PKGINTROTIPS.text);
    // When storing returns 0, for example because the library choice was cancelled, the package
    // tool opens again with the user's settings.
    while (packagetool(module.editor().gethwnd(), args) == IDOK) {
        gathered.defaultname = defaultname;
        if (storepackageddevices(gathered))
            return 1;
    }
    return 0;
}

int TAVILIBRARYTOOLS::storepackageddevices(const TAGGEDPACKAGE& gathered)
{
    MLIB& libraries = devicelibraries();
    const std::vector<std::string> names = distinctdevices(gathered.components);
    const LIBRARYPROPOSAL proposal = proposelibrary(libraries, names);
    if (proposal.problems.size() == 1) {
        std::string problem = proposal.problems.front().text;
        // The problem is set into the middle of a sentence, so its first letter is lowered.
        problem[0] = char(std::tolower(static_cast<unsigned char>(problem[0])));
        std::string text = formatmessage(MSG_PKGLIBRARYPROBLEM, { problem }).text;
        // The formatted warning is cut to LIBRARYPROBLEMMAX characters.
        text.resize(std::min(text.size(), LIBRARYPROBLEMMAX));
        keyedbox(LIBRARYDISCIPLINE, ALERT_WARNING, "TAVI Warning", "+&OK", text.c_str());
    } else if (!proposal.problems.empty()) {
        const std::string text = std::string(MSG_PKGLIBRARYPROBLEMS.text) + "\n" + joined(proposal.problems);
        keyedbox(LIBRARYDISCIPLINE, ALERT_WARNING, "TAVI Warning", "+&OK", text.c_str());
    }
    SELECTLIBRARYFORM handler(libraries, proposal.writable);
    FORM form(module.editor().gethwnd(), "EDIT_SELECTLIBRARY", &handler);
    DLIB* library = form.open(DLG_MODAL, LT_NONE) == IDOK ? libraries.wrlib(handler.library) : nullptr;
    if (!library)
        return 0;
    // This one answer covers every name: it decides whether devices already in the design are
    // swapped for the new ones.
    const int update = yesno(MSG_PKGUPDATEDESIGN.text);
    RLIB_BASE& devices = *getdesign().devices;
    for (const std::string& name : names) {
        COMPONENT* component = nullptr;
        // The first tagged component using the name supplies the device, and later components with
        // the same name are passed over.
        for (COMPONENT* tagged : gathered.components)
            if (!component && tagged->getdevice() && name == tagged->getdevice()->name)
                component = tagged;
        if (!component)
            continue;
        std::unique_ptr<DEVICE> device = packageddevice(*component, gathered);
        // A device the library refuses leaves its design as it was.
        if (!storeentry(*library, *device, MSG_DEVICELIBRARYERROR))
            continue;
        // A name new to the design is added. An existing name is replaced only when the user
        // agreed; otherwise the unique_ptr drops the new device while the library keeps its copy.
        if (auto* old = static_cast<DEVICE*>(devices[name.c_str()]); !old) {
            devices.add(device.release());
        } else if (update) {
            getdesign().replacedevice(old, device.release());
            delete old;
        }
        if (APPLNTOOLBOX* box = module.editor().gettoolbox())
            box->refresh(&devices);
        if (LIBSELECTOR* selector = module.getdeviceselector())
            selector->set(name.c_str(), 0);
        component->mappins(nullptr);
    }
    module.editor().view_redraw();
    return 1;
}
