#include "schematic/simdialogs/generator/bitpatternform.h"

#include "platform/drelm/form.h"
#include "platform/win/messagebox.h"
#include "schematic/simdialogs/generator/bitedit.h"

namespace {

// Hands the pattern to the editor as the form starts and takes it back when confirmed.
class BITPATTERNFORM final : public IFORMHANDLER {
public:
    BITPATTERNFORM(std::string& bits, int limit)
        : bits(bits)
        , limit(limit)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        auto* editor = dynamic_cast<BITEDIT*>(form.getctrl("BITEDIT"));
        if (editor && msg == DLGM_START)
            editor->setpattern(bits.c_str(), limit);
        if (editor && msg == DLGM_CLOSING && wparam == IDOK)
            bits = editor->getpattern();
        return DLG_DEFAULT;
    }

private:
    std::string& bits;
    int limit;
};

} // namespace

bool editbitpattern(std::string& bits, int limit)
{
    std::string edited = bits;
    BITPATTERNFORM handler(edited, limit);
    FORM form(nullptr, "cfg_bitedit", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return false;
    bits = edited;
    return true;
}
