// Set Display Options: how the view draws (the graphics mode and its multisampling), how it pans
// at its edges and how the highlight under the pointer fades in and out.

#include "schematic/app/settings/tavisettingsforms.h"

#include <algorithm>
#include <vector>

#include "framework/context/applncontext.h"
#include "framework/editor/applneditor.h"
#include "framework/views/applnviewdvc.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/formcallback.h"
#include "schematic/app/displayoptions.h"
#include "schematic/app/tavimodule.h"

namespace {

// Bit i of the supported mask enables choice i; mask 5 (binary 101) enables modes 0 and 2.
constexpr int GRAPHICSMODES = 4;

// Offers the modes the view supports and keeps the controls a mode cannot use disabled; the
// multisampling list is its own, read when the form ends with OK.
class DISPLAYFORM final : public IFORMHANDLER {
public:
    DISPLAYFORM(int supported, int opengl, unsigned samplemask, int samples)
        : supported(supported)
        , opengl(opengl)
        , counts(multisamplecounts(samplemask))
        , samples(samples)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        CONTROL* mode = form.getctrl("MODE");
        if (msg == DLGM_START) {
            for (int i = 0; i < GRAPHICSMODES; ++i)
                mode->enablechoice(i, (supported & (1 << i)) != 0);
            // Shows STR_OPENGLTEST or the string after it, depending on whether the OpenGL test
            // passed; nothing is shown when no mode is supported.
            if (supported)
                form.setctrltext("STATUS", getapplnstring(STR_OPENGLTEST + (opengl != 0)));
            CONTROL* list = form.getctrl("MSAA");
            // Each count serves as both the item's label source and its value.
            for (int count : counts)
                list->additem(multisamplename(count).c_str(), count);
            const auto current = std::find(counts.begin(), counts.end(), samples);
            // The current count is selected by its position in counts, or position 0 when it is
            // absent.
            list->setvalue(current == counts.end() ? 0 : long(current - counts.begin()));
            // The enables start out matching the mode the form opens with.
            follow(form, int(mode->getvalue()));
        } else if (msg == DLGM_COMMAND && int(wparam) == mode->getid()) {
            // On a change of mode, lparam carries the newly chosen mode.
            follow(form, int(lparam));
        } else if (msg == DLGM_CLOSING && wparam == IDOK) {
            const long chosen = form.getctrl("MSAA")->getvalue();
            // Position 0 and any position out of range both give 0 samples; any other position
            // takes counts at that position.
            samples = chosen > 0 && size_t(chosen) < counts.size() ? counts[size_t(chosen)] : 0;
        }
        return DLG_DEFAULT;
    }
    int getsamples() const { return samples; }

private:
    void follow(FORM& form, int mode)
    {
        // displayenables decides from the mode and the supported mask which groups stay usable.
        const DISPLAYENABLES enables = displayenables(mode, supported);
        for (const char* name : { "HLINTVL", "ATTACK", "RELEASE" })
            form.getctrl(name)->enable(enables.highlight);
        form.getctrl("MSAA")->enable(enables.multisampling);
    }

    int supported;
    int opengl;
    std::vector<int> counts;
    int samples;
};

} // namespace

int TAVISETTINGSFORMS::cfg_display()
{
    APPLNEDITOR& editor = module.editor();
    APPLNVIEWDVC* maindevice = editor.getmaindevice();
    DISPLAYSETTINGS chosen = module.getdisplaysettings();
    int mode = editor.getcurrentgraphicsmode();
    DISPLAYFORM handler(editor.getsupportedgraphicsmodes(), maindevice && maindevice->testopenglsupport(),
        maindevice ? unsigned(maindevice->getmultisamplingmask()) : 0u, chosen.multisampling);
    FORM form(editor.gethwnd(), "CFG_DISPLAY", &handler);
    if (form.open(DLG_MODAL, LT_VARARGS, &mode, &chosen.apdistance, &chosen.apsteps, &chosen.aptime,
            &chosen.hainterval, &chosen.haattack, &chosen.harelease)
        != IDOK)
        return 0;
    // The samples come from the handler, since the form's varargs do not include the multisampling
    // list.
    chosen.multisampling = handler.getsamples();
    module.setdisplaysettings(chosen);
    // The settings are stored before the mode is switched and the colours applied, and the redraw
    // comes last.
    editor.setgraphicsmode(mode);
    module.applydesigncolours();
    redrawview();
    return 1;
}
