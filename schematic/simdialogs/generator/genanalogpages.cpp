// The pages of the analog waveforms: DC, sine, pulse, exponential and SFFM.

#include <cstdio>
#include <cstring>

#include "core/containers/proplist.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/simdialogs/generator/genanalogpage.h"
#include "schematic/simdialogs/generator/genpagekinds.h"

namespace {

// Reads DC or VALUE into its one field and writes it back as VALUE; an unreadable value leaves the
// page to PAGE_MANUAL.
class DCPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        return shownumber(form, "VALUE", current, defaults, "DC,VALUE") ? PAGE_READ : PAGE_MANUAL;
    }
    void store(FORM& form, PROPLIST& list) override { storenumber(form, list, "VALUE", "VALUE", "DC,VALUE"); }
};

// Delay and phase: one of them is given, the other follows with the period.
class SINEPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        // Any unreadable field sends the page to PAGE_MANUAL. Timing is read before the delay pair
        // because that pair's follow uses the period.
        if (!shownumber(form, "OFFSET", current, defaults, "VO,OFFSET")
            || !shownumber(form, "THETA", current, defaults, "THETA")
            || !initamplitude(form, current, defaults, 3) || !inittiming(form, current, defaults))
            return PAGE_MANUAL;
        // Delay mode when TD or DELAY is in either list, otherwise phase mode.
        const bool delay = genlookup(current, defaults, "TD,DELAY") != nullptr;
        if (!shownumber(form, delay ? "DELAY" : "PHASE", current, defaults, delay ? "TD,DELAY" : "PHASE"))
            return PAGE_MANUAL;
        delaymode = delay ? 0 : 1;
        // Runs after delaymode is set, to fill the greyed field of the pair.
        followed(form);
        form.getctrl("DPMODE")->setvalue(delaymode);
        enabledelay(form);
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        storenumber(form, list, "OFFSET", "OFFSET", "VO,OFFSET");
        storeamplitude(form, list);
        // In cycles mode a cycles field of "4" gives the text "TSTOP/4".
        storetiming(form, list, "TSTOP/" + textof(form, "CYCLES"));
        if (delaymode == 0)
            storenumber(form, list, "DELAY", "TD", "TD,DELAY,PHASE");
        else
            storenumber(form, list, "PHASE", "PHASE", "TD,DELAY,PHASE");
        storenumber(form, list, "THETA", "THETA");
    }

protected:
    void modechanged(FORM& form, int id, int value) override
    {
        // Only the delay mode control matters here. The greyed field is recomputed with the old
        // mode before switching, as the groups do.
        if (id != ID_DELAYMODE || value == delaymode)
            return;
        followed(form);
        delaymode = value;
        enabledelay(form);
    }
    void followed(FORM& form) override
    {
        // With period 0.02 (50 Hz), delay 0.005 gives phase 0.005 / 0.02 * 360 = 90; phase 90
        // gives back delay 90 / 360 * 0.02 = 0.005.
        const double cycle = period(form);
        double shownvalue = 0;
        if (delaymode == 0 && getnumber(form, "DELAY", shownvalue))
            setnumber(form, "PHASE", round6(shownvalue / cycle * 360));
        else if (delaymode == 1 && getnumber(form, "PHASE", shownvalue))
            setnumber(form, "DELAY", round6(shownvalue / 360 * cycle));
    }

private:
    void enabledelay(FORM& form)
    {
        form.getctrl("DELAY")->enable(delaymode == 0);
        form.getctrl("PHASE")->enable(delaymode == 1);
    }

    int delaymode = 0;
};

// A width ending in '%' is a percentage of the period.
class PULSEPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        if (!shownumber(form, "LOW", current, defaults, "V1,LOW")
            || !shownumber(form, "HIGH", current, defaults, "V2,HIGH")
            || !shownumber(form, "START", current, defaults, "TD")
            || !shownumber(form, "RISE", current, defaults, "TR")
            || !shownumber(form, "FALL", current, defaults, "TF") || !inittiming(form, current, defaults))
            return PAGE_MANUAL;
        std::string key;
        // key is the name found in the generator's own list. A width taken from the defaults
        // leaves it empty, and no width at all shows "0".
        const char* width = genfind(current, "PW,WIDTH", &key);
        if (!width)
            width = genfind(defaults, "PW,WIDTH");
        std::string text = width ? width : "0";
        // A trailing '%' selects percent mode and is stripped: "25%" shows 25 with WIDTHMODE 1.
        widthmode = !text.empty() && text.back() == '%' ? 1 : 0;
        if (widthmode)
            text.pop_back();
        double value;
        // The stripped text must still read as a number.
        if (!readgenvalue(text.c_str(), value)) {
            badproperty = "PW";
            return PAGE_MANUAL;
        }
        showtext(form, "WIDTH", text, key);
        form.getctrl("WIDTHMODE")->setvalue(widthmode);
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        storenumber(form, list, "LOW", "V1", "V1,LOW");
        storenumber(form, list, "HIGH", "V2", "V2,HIGH");
        storenumber(form, list, "START", "TD");
        storenumber(form, list, "RISE", "TR");
        storenumber(form, list, "FALL", "TF");
        // Unlike on the sine page, the cycles field is read as a number and reformatted; it is 1
        // when unreadable.
        double cycles = 1;
        getnumber(form, "CYCLES", cycles);
        storetiming(form, list, "TSTOP/" + genformat(cycles));
        double width = 0;
        // The width is left as stored when keeps returns true or when the field does not read.
        if (keeps(form, list, "WIDTH") || !getnumber(form, "WIDTH", width))
            return;
        genwrite(list, "PW", widthmode ? genformat(width) + "%" : genformat(width), "PW,WIDTH");
    }

protected:
    void modechanged(FORM& form, int id, int value) override
    {
        if (id != ID_WIDTHMODE || value == widthmode)
            return;
        double width = 0;
        if (getnumber(form, "WIDTH", width))
            setnumber(form, "WIDTH", round6(value ? width / period(form) * 100 : width / 100 * period(form)));
        widthmode = value;
    }

private:
    int widthmode = 0;
};

class EXPONENTPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        for (const auto& field : fields)
            if (!shownumber(form, field.control, current, defaults, field.keys))
                return PAGE_MANUAL;
        return PAGE_READ;
    }

    // The base checks run first. Fields that do not read count as 0 in the two order checks below.
    int validate(FORM& form) override
    {
        if (GENPAGE::validate(form) == PAGE_REFUSE)
            return PAGE_REFUSE;
        double low = 0, high = 0, risestart = 0, fallstart = 0;
        getnumber(form, "LOW", low);
        getnumber(form, "HIGH", high);
        getnumber(form, "TD1", risestart);
        getnumber(form, "TD2", fallstart);
        if (low > high) {
            // The message names the source kind twice, both times from currentsource.
            const char* what = currentsource ? "current" : "voltage";
            char text[128];
            std::snprintf(text, sizeof text, MSG_GENLOWHIGH, what, what);
            errbox(text);
            form.getctrl("LOW")->setfocus();
            return PAGE_REFUSE;
        }
        // The fall must start strictly after the rise, so equal delays are refused too.
        if (fallstart <= risestart) {
            errbox(MSG_GENSTOPSTART);
            form.getctrl("TD2")->setfocus();
            return PAGE_REFUSE;
        }
        return 1;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        for (const auto& field : fields)
            storenumber(form, list, field.control, field.name, field.keys);
    }

    void setcurrentsource(FORM& form, int on) override
    {
        // Kept for the wording of the low-high message.
        currentsource = on;
        GENPAGE::setcurrentsource(form, on);
    }

private:
    struct FIELD {
        const char* control;
        const char* keys;
        const char* name;
    };
    // Each row gives the control, the keys it is read from, and the name store writes.
    static constexpr FIELD fields[] = {
        { "LOW", "V1,LOW", "LOW" },
        { "HIGH", "V2,HIGH", "HIGH" },
        { "TD1", "TD1", "TD1" },
        { "TAU1", "TAU1", "TAU1" },
        { "TD2", "TD2", "TD2" },
        { "TAU2", "TAU2", "TAU2" },
    };
    int currentsource = 0;
};

class SFFMPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        // Amplitude is read first; any unreadable field gives PAGE_MANUAL. This page has no timing
        // group, so changed follows only the amplitude.
        if (!initamplitude(form, current, defaults, 3)
            || !shownumber(form, "OFFSET", current, defaults, "VO,OFFSET")
            || !shownumber(form, "FC", current, defaults, "FC")
            || !shownumber(form, "MDI", current, defaults, "MDI")
            || !shownumber(form, "FS", current, defaults, "FS"))
            return PAGE_MANUAL;
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        storeamplitude(form, list);
        storenumber(form, list, "OFFSET", "OFFSET", "VO,OFFSET");
        storenumber(form, list, "FC", "FC");
        storenumber(form, list, "MDI", "MDI");
        storenumber(form, list, "FS", "FS");
    }
};

} // namespace

// Picks the page class by form name; any other name gives nullptr.
std::unique_ptr<GENPAGE> makeanalogpage(const char* formname)
{
    if (std::strcmp(formname, "cfg_dc") == 0)
        return std::make_unique<DCPAGE>();
    if (std::strcmp(formname, "cfg_sine") == 0)
        return std::make_unique<SINEPAGE>();
    if (std::strcmp(formname, "cfg_pulse") == 0)
        return std::make_unique<PULSEPAGE>();
    if (std::strcmp(formname, "cfg_exponent") == 0)
        return std::make_unique<EXPONENTPAGE>();
    if (std::strcmp(formname, "cfg_sffm") == 0)
        return std::make_unique<SFFMPAGE>();
    return nullptr;
}
