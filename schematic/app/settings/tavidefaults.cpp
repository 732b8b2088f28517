// The design defaults' forms of the schematic editor: the design's colours, the graph and trace
// colours, the named style tables, the defaults of new 2D text and the junction dots.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <QString>

#include "core/text/strutil.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/objselector.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fontnames.h"
#include "platform/drelm/form.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/styletables.h"

namespace {

// The forms show sizes in thousandths of an inch.
constexpr int THOU = 2540;

// Justification codes in the order of the form's choices: left, centre, right; top, middle, bottom.
constexpr int HORIZONTAL[] = { JUSTIFY_LEFT, JUSTIFY_CENTRE, JUSTIFY_RIGHT };
constexpr int VERTICAL[] = { JUSTIFY_TOP, JUSTIFY_MIDDLE, JUSTIFY_BOTTOM };
// This bit is OR'd into every justification that cfg_sgtf writes.
constexpr uint16_t JUSTIFYFLAG = 0x1000;

int tothou(int32_t size)
{
    // Half a unit is added before dividing, so sizes round to the nearest thou: 3810 gives (3810 +
    // 1270) / 2540 = 2.
    return (size + THOU / 2) / THOU;
}

// The position of the code in the list; the first when it is not there.
template <size_t N> int codeindex(const int (&codes)[N], int code)
{
    // An unknown code maps to index 0, so the form shows the first choice (left or top), and OK
    // writes that choice back.
    const auto at = std::find(std::begin(codes), std::end(codes), code);
    return at == std::end(codes) ? 0 : int(at - std::begin(codes));
}

// A form whose list control offers font faces: the face in the buffer is chosen when it opens (a
// face the list lacks joins it, so that OK keeps it) and the chosen one goes back on OK.
class FONTFORM final : public IFORMHANDLER {
public:
    FONTFORM(const char* control, std::vector<std::string> faces, char* face)
        : control(control)
        , faces(std::move(faces))
        , face(face)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        // Without the list control, every message gets the default handling.
        CONTROL* list = form.getctrl(control);
        if (!list)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            int chosen = -1;
            // Faces are added in the vector's order, and the first match ignoring case becomes the
            // choice. The comparison goes through QString, so the names are compared as Unicode
            // rather than byte by byte.
            for (const std::string& name : faces) {
                const int index = list->additem(name.c_str(), 0);
                if (chosen < 0
                    && QString::fromStdString(name).compare(QString::fromUtf8(face), Qt::CaseInsensitive)
                        == 0)
                    chosen = index;
            }
            // A face the list lacks is appended at the end and chosen.
            list->setvalue(chosen >= 0 ? chosen : list->additem(face, 0));
        } else if (msg == DLGM_CLOSING && wparam == IDOK) {
            // OK copies the list's text into the caller's buffer, bounded by FONTFACESIZE, so that
            // buffer must hold at least that many bytes.
            strnzcpy(face, list->text().c_str(), FONTFACESIZE);
        }
        return DLG_DEFAULT;
    }

private:
    const char* control;
    std::vector<std::string> faces;
    char* face;
};

} // namespace

int TAVISETTINGSFORMS::cfg_escf()
{
    // The form works on a copy, so a cancelled form changes nothing; the copy is written back
    // whole only on OK.
    DESIGNDEFAULTS edited = designdefaults();
    uint32_t* colours = edited.colours;
    // The two flags pass through ints because the form writes ints; they are narrowed back to 0/1
    // bytes after OK.
    int showtext = edited.showhiddentext;
    int showpins = edited.showhiddenpins;
    int master = module.getrds();
    std::vector<std::string> faces = systemfontnames();
    // The vector font joins the system faces before the sort, so it takes its sorted place among
    // them.
    faces.push_back(VECTOR_FONT_FACE);
    sortfontnames(faces);
    FONTFORM fonts("FONT", std::move(faces), edited.fontface);
    FORM form(module.editor().gethwnd(), "CFG_ESCF", &fonts);
    // These pointers must follow the order of the CFG_ESCF form's controls.
    if (form.open(DLG_MODAL, LT_VARARGS, &colours[COLOUR_PAPER], &edited.grid.words[0],
            &colours[COLOUR_WORKAREA], &colours[COLOUR_WORLDBOX], &colours[COLOUR_HIGHLIGHT],
            &colours[COLOUR_DRAG], &showtext, &showpins, &edited.hidden.words[0], &colours[COLOUR_POSITIVE],
            &colours[COLOUR_GROUND], &colours[COLOUR_NEGATIVE], &colours[COLOUR_LOGIC1],
            &colours[COLOUR_LOGIC0], &colours[COLOUR_LOGICUNDEFINED], &master)
        != IDOK)
        return 0;
    edited.showhiddentext = uint8_t(showtext != 0);
    edited.showhiddenpins = uint8_t(showpins != 0);
    // The new defaults are in place before the styles are refreshed, the colours applied and the
    // view redrawn.
    designdefaults() = edited;
    module.setrds(master);
    refreshstyles(getdesign(), 2);
    module.applydesigncolours();
    redrawview();
    return 1;
}

int TAVISETTINGSFORMS::cfg_gccf()
{
    DESIGNDEFAULTS edited = designdefaults();
    COLOURRECORD* traces = edited.traces;
    // As in cfg_escf, the form edits a copy, and the pointers follow the CFG_GCCF form's order.
    if (rm_get("CFG_GCCF", &edited.graphs[0].words[0], &edited.graphs[1].words[0], &edited.graphs[2].words[0],
            &edited.graphs[3].words[0], &edited.colours[COLOUR_GRAPHTAGGED], &traces[0].words[0],
            &traces[1].words[0], &traces[2].words[0], &traces[3].words[0], &traces[4].words[0],
            &traces[5].words[0], &edited.digital[0].words[0], &edited.digital[1].words[0],
            &edited.control.words[0], &edited.shadow.words[0])
        != IDOK)
        return 0;
    designdefaults() = edited;
    refreshstyles(getdesign(), 0);
    // A current graph that has its own window is redrawn there; otherwise the whole view is
    // redrawn.
    if (GRAPH* graph = currentgraph(); graph && graph->getwindow())
        graph->redrawinwindow();
    else
        redrawview();
    return 1;
}

int TAVISETTINGSFORMS::cfg_styles()
{
    DIDX devices, symbols, gstyles, tstyles;
    // usedlist fills the four indexes with what the design uses, but only the graphics or text
    // styles' index reaches an editor.
    getdesign().usedlist(devices, symbols, gstyles, tstyles);
    int changed;
    // The low 12 bits of the running command select the text styles; every other command edits the
    // graphics styles.
    if ((module.editor().geteditstatus().command & 0xFFF) == CMD_TEXTSTYLES) {
        const TSTYLE_ENTRY* first = textstyles().get(0);
        // The text styles open on the table's first entry, or on none when the table is empty.
        changed = textstyles().edit(first ? first->name : nullptr, &tstyles);
    } else {
        const OBJSELECTOR* page = module.currentselector();
        // With a current page, its selected item's name is where the graphics styles edit starts;
        // with no page it starts on none.
        const char* current = page ? page->itemname(page->selecteditem()) : nullptr;
        changed = graphicstyles().edit(current, &gstyles);
    }
    if (!changed)
        return 0;
    refreshstyles(getdesign(), 2);
    purgestyles(graphicstyles());
    purgestyles(textstyles());
    // The graphics styles' page lists the table: styles deleted here leave it.
    if (APPLNTOOLBOX* box = module.editor().gettoolbox())
        box->refresh(&graphicstyles());
    redrawview();
    return 1;
}

int TAVISETTINGSFORMS::cfg_sgtf()
{
    // The defaults are referenced rather than copied, but nothing is written until the form
    // returns OK.
    DESIGNDEFAULTS& defaults = designdefaults();
    char face[FONTFACESIZE];
    strnzcpy(face, defaults.textfont, sizeof face);
    // Masking with 3 and with 12 splits the stored value into its horizontal and vertical codes,
    // each mapped to its position in the form's choices.
    int horizontal = codeindex(HORIZONTAL, defaults.textjustify & 3);
    int vertical = codeindex(VERTICAL, defaults.textjustify & 12);
    int bold = (defaults.texteffects & TS_BOLD) != 0;
    int italic = (defaults.texteffects & TS_ITALIC) != 0;
    int underline = (defaults.texteffects & TS_UNDERLINE) != 0;
    int strikeout = (defaults.texteffects & TS_STRIKEOUT) != 0;
    int height = tothou(defaults.textheight);
    int width = tothou(defaults.textwidth);
    // The default and vector faces lead the list, and the system faces follow in the order they
    // arrive.
    std::vector<std::string> faces { DEFAULT_FONT_FACE, VECTOR_FONT_FACE };
    for (std::string& name : systemfontnames())
        faces.push_back(std::move(name));
    FONTFORM fonts("FACE", std::move(faces), face);
    FORM form(module.editor().gethwnd(), "CFG_SGTF", &fonts);
    if (form.open(DLG_MODAL, LT_VARARGS, &horizontal, &vertical, &bold, &italic, &underline, &strikeout,
            &height, &width)
        != IDOK)
        return 0;
    strnzcpy(defaults.textfont, face, sizeof defaults.textfont);
    // Indexes map back through the same tables, so the form must leave each index in the range 0
    // to 2.
    defaults.textjustify = uint16_t(VERTICAL[vertical] | HORIZONTAL[horizontal] | JUSTIFYFLAG);
    // The four switches act on their own bits only.
    const uint16_t switches = TS_BOLD | TS_ITALIC | TS_UNDERLINE | TS_STRIKEOUT;
    defaults.texteffects = uint16_t((defaults.texteffects & ~switches) | (bold ? TS_BOLD : 0)
        | (italic ? TS_ITALIC : 0) | (underline ? TS_UNDERLINE : 0) | (strikeout ? TS_STRIKEOUT : 0));
    // Thou are turned back into internal units: 100 becomes 254000.
    defaults.textheight = height * THOU;
    defaults.textwidth = width * THOU;
    redrawview();
    return 1;
}

int TAVISETTINGSFORMS::cfg_jdcf()
{
    DESIGNDEFAULTS& defaults = designdefaults();
    // The size round-trips through thou, so on OK a stored size is rounded to a whole number of
    // thou.
    int size = tothou(defaults.dotsize);
    int shape = defaults.dotshape;
    FORM form(module.editor().gethwnd(), "CFG_JDCF");
    if (form.open(DLG_MODAL, LT_VARARGS, &size, &shape) != IDOK)
        return 0;
    defaults.dotsize = size * THOU;
    defaults.dotshape = static_cast<uint16_t>(shape);
    // The dots are drawn from the styles, so they are refreshed before the redraw.
    refreshstyles(getdesign(), 0);
    redrawview();
    return 1;
}
