// The animation settings of the design (Set Animation Options): how fast an interactive run goes,
// what it shows on the sheet, and the interactive simulator options behind its button.

#include "framework/editor/applneditor.h"
#include "platform/drelm/form.h"
#include "platform/drelm/formcallback.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/simsettings.h"
#include "schematic/simdialogs/simoptionsdialog.h"

namespace {

constexpr unsigned OPTIONSBUTTON = 100;

// The form's button opens the design's interactive simulator options; a change is noted in the
// settings' flags, which the form's check boxes leave alone.
class ANIMATEFORM final : public IFORMHANDLER {
public:
    explicit ANIMATEFORM(DESIGN& design)
        : design(design)
    {
    }
    DLGCODES callback(FORM&, unsigned msg, unsigned wparam, long) override
    {
        if (msg != DLGM_COMMAND || wparam != OPTIONSBUTTON)
            return DLG_DEFAULT;
        if (editsimoptions(nullptr, "Interactive Simulator Options", design.simoptions))
            design.animation.flags |= ANIM_OPTIONSCHANGED;
        return DLG_HANDLED;
    }

private:
    DESIGN& design;
};

struct FLAGCHECK {
    int32_t bit;
    int checked;
};

} // namespace

int TAVIRUN::cfg_animate()
{
    APPLNEDITOR& editor = module.editor();
    // Only its own command opens the form, never another that reaches the handler.
    if (editor.geteditstatus().command != CMD_ANIMATIONOPTIONS)
        return 0;
    DESIGN& design = getdesign();
    ANIMSETTINGS settings = design.animation;
    FLAGCHECK checks[] = { { ANIM_PROBEVALUES, 0 }, { ANIM_PINSTATES, 0 }, { ANIM_WIRECOLOURS, 0 },
        { ANIM_WIREARROWS, 0 } };
    for (FLAGCHECK& check : checks)
        check.checked = (settings.flags & check.bit) != 0;
    int framespersecond = settings.framespersecond;
    int steprate = settings.steprate;
    ANIMATEFORM handler(design);
    FORM form(editor.gethwnd(), "CFG_ANIMATE", &handler);
    if (form.open(DLG_MODAL, LT_VARARGS, &framespersecond, &settings.timestep, &settings.singlestep,
            &settings.maxspicestep, &steprate, &settings.maxvoltage, &settings.currentthreshold, &checks[0].checked,
            &checks[1].checked, &checks[2].checked, &checks[3].checked)
        != IDOK)
        return 0;
    settings.framespersecond = framespersecond;
    settings.steprate = steprate;
    // The options button may have set its flag while the form was open.
    settings.flags = design.animation.flags;
    for (const FLAGCHECK& check : checks)
        settings.flags = check.checked ? settings.flags | check.bit : settings.flags & ~check.bit;
    design.animation = settings;
    return 1;
}
