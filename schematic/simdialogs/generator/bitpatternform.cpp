#include "schematic/simdialogs/generator/bitpatternform.h"

#include "platform/drelm/form.h"
#include "platform/win/messagebox.h"
#include "schematic/simdialogs/generator/bitedit.h"

namespace {

// Takes the pattern back from the editor when the form is confirmed; the editor takes its limit and
// the pattern from the form's arguments.
class BITPATTERNFORM final : public IFORMHANDLER {
public:
    explicit BITPATTERNFORM(std::string& bits)
        : bits(bits)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        auto* editor = dynamic_cast<BITEDIT*>(form.getctrl("BITEDIT"));
        if (editor && msg == DLGM_CLOSING && wparam == IDOK)
            bits = editor->getpattern();
        return DLG_DEFAULT;
    }

private:
    std::string& bits;
};

} // namespace

bool editbitpattern(std::string& bits, int limit)
{
    std::string edited = bits;
    BITPATTERNFORM handler(edited);
    FORM form(nullptr, "cfg_bitedit", &handler);
    if (form.open(DLG_MODAL, LT_VARARGS, &limit, bits.c_str()) != IDOK)
        return false;
    bits = edited;
    return true;
}
