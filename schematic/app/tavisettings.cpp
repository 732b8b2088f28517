// The module's preferences, kept in the registry under the module's "Settings" with the editor's
// own variables (graphics mode, grid, auto-pan, highlight animation), and the default simulator
// options under "Simulator Options"; the System menu's forms that edit them are the settings part's.

#include <algorithm>
#include <array>
#include <cstring>

#include "core/containers/proplist.h"
#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/keymapeditor.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/form.h"
#include "platform/drelm/textfont.h"
#include "schematic/app/displayoptions.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/design/simsettings.h"
#include "schematic/editing/editmodes.h"
#include "schematic/sim/simoptions.h"
#include "schematic/simdialogs/simoptionsdialog.h"

namespace {

constexpr const char* SHEETSIZESVALUE = "Sheet Sizes";

// A "Sheet Sizes" value cut short gives the entries it holds whole; the framework reads only a
// value of the full size.
void readshortsheetsizes(SHEETSIZES& sizes)
{
    const int size = reg_getsize(TAVISETTINGS, SHEETSIZESVALUE);
    constexpr int full = static_cast<int>(sizeof(SHEETSIZES));
    if (size <= 0 || size >= full)
        return;
    SHEETSIZES read = sizes;
    if (reg_getbin(TAVISETTINGS, SHEETSIZESVALUE, read.data(), size) != size)
        return;
    std::copy_n(read.begin(), static_cast<size_t>(size) / sizeof(int32_t), sizes.begin());
}

} // namespace

void TAVIAPP::loadconfig(int flag)
{
    if (!preferencesregistered) {
        register_applnvar("Auto Resync", APPLNVAR_BOOL, &autoresync, 0);
        register_applnvar("Save Context", APPLNVAR_BOOL, &savecontext, 0);
        register_applnvar("Tooltip Delay", APPLNVAR_WORD, &tooltipdelay, 0);
        register_applnvar("Use Default Propdefs", APPLNVAR_BOOL, &usedefaultpropdefs, 0);
        // The pen plotter's settings are those the print part hands its plotter device.
        register_applnvar("Plotter Penwidth", APPLNVAR_INT, &plotunits, 0);
        register_applnvar("Plotter Circle Step", APPLNVAR_DWORD, &plotoption, 0);
        register_applnvar(SHEETSIZESVALUE, APPLNVAR_BINARY, sheetsizes.data(), sizeof sheetsizes);
        preferencesregistered = 1;
    }
    settingsforms->locatedefaulttemplate();
    PROPLIST& options = defaultsimoptions();
    options = PROPLIST(0, 1);
    makesimoptions().store(options);
    if (!flag) {
        load_applnvars(TAVISETTINGS);
        settings.load_applnvars(TAVISETTINGS);
        readshortsheetsizes(sheetsizes);
        keepsheetsizes(sheetsizes);
        reg_getproplist(SIMULATOROPTIONS, options);
    }
    resetdocument(1);
}

void TAVIAPP::saveconfig()
{
    save_applnvars(TAVISETTINGS);
    settings.save_applnvars(TAVISETTINGS);
}

void TAVIAPP::loadcmdinfo()
{
    if (debughost)
        debughost->loadcmdinfo(*getcmdinfotable(), *getkeytranslator());
}

void TAVIAPP::restorepreferences()
{
    restore_applnvars();
    settings.restore_applnvars();
}

DISPLAYSETTINGS TAVIAPP::getdisplaysettings()
{
    return { apdistance, apsteps, aptime, hainterval, haattack, harelease, multisampling };
}

void TAVIAPP::setdisplaysettings(const DISPLAYSETTINGS& chosen)
{
    apdistance = chosen.apdistance;
    apsteps = chosen.apsteps;
    aptime = chosen.aptime;
    hainterval = chosen.hainterval;
    haattack = chosen.haattack;
    harelease = chosen.harelease;
    multisampling = chosen.multisampling;
}
