/*
 * Runs the modal trc_edit form over a TRACEFIELDS. The handler fills the controls when the form
 * starts and reads the name, expression and points box back on validation. edittraceform passes
 * the form a copy and copies it to the caller only on OK.
 */
#include "schematic/graphs/window/tracedialog.h"

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "schematic/graphs/trace.h"

namespace {

constexpr const char* OPERANDCONTROLS[4] = { "P1", "P2", "P3", "P4" };

class TRACEFORM final : public IFORMHANDLER {
public:
    explicit TRACEFORM(TRACEFIELDS& fields)
        : fields(fields)
    {
    }

    int run()
    {
        FORM form(nullptr, "trc_edit", this);
        // Gives 1 only for IDOK and 0 for any other way the form closes.
        return form.open(DLG_MODAL, LT_NONE) == IDOK;
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        switch (msg) {
        case DLGM_START:
            form.setctrltext("NAME", fields.name);
            form.setctrltext("EXPR", fields.expression);
            for (int i = 0; i < 4; ++i)
                form.setctrltext(OPERANDCONTROLS[i], fields.operands[i]);
            // Both controls are looked up, so a form without them is still filled. EXPR is
            // disabled when the trace's kind has no expression.
            if (CONTROL* expression = form.getctrl("EXPR"))
                expression->enable(fields.hasexpression);
            if (CONTROL* points = form.getctrl("SHOWPOINTS"))
                points->setvalue(fields.showpoints);
            return DLG_HANDLED;
        case DLGM_VALIDATE:
            // Only the name, expression and points box are read back. The operand fields are shown
            // but never taken from the form.
            fields.name = form.ctrltext("NAME");
            fields.expression = form.ctrltext("EXPR");
            if (CONTROL* points = form.getctrl("SHOWPOINTS"))
                fields.showpoints = points->getvalue() != 0;
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

private:
    TRACEFIELDS& fields;
};

} // namespace

int edittraceform(TRACEFIELDS& fields)
{
    // Validation writes into this copy, so a form that validates and is then cancelled still
    // leaves the caller's fields untouched.
    TRACEFIELDS edited = fields;
    if (!TRACEFORM(edited).run())
        return 0;
    fields = edited;
    return 1;
}
