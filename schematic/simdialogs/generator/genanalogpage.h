#pragma once

// What the analog pages share: the amplitude group (amplitude, peak-peak, RMS), the timing group
// (frequency, period, cycles per graph) and the delay and phase pair. Switching a group's mode
// enables only that mode's field and works the others out from the field that was active.

#include "schematic/simdialogs/generator/genpage.h"
#include "schematic/simdialogs/generator/genvalues.h"

class ANALOGPAGE : public GENPAGE {
public:
    void changed(FORM& form, int id, long value) override;

protected:
    // The amplitude group over its fields (AMPLITUDE, PEAK and with modes 3 RMS).
    bool initamplitude(FORM& form, const PROPLIST& current, const PROPLIST& defaults, int modes);
    void storeamplitude(FORM& form, PROPLIST& list);
    bool inittiming(FORM& form, const PROPLIST& current, const PROPLIST& defaults);
    // cycles: the PER text of cycles mode from the cycles field.
    void storetiming(FORM& form, PROPLIST& list, const std::string& cycles);
    // The period the timing group gives now (1 in cycles mode, or when unreadable).
    double period(FORM& form) const;
    // Another control of the page reported a change.
    virtual void modechanged(FORM& form, int id, int value) { }
    // A value changed: the page's own greyed fields follow it (the groups' follow before).
    virtual void followed(FORM& form) { }

    int ampmode = AMP_AMPLITUDE;
    int timemode = TIME_FREQUENCY;

private:
    // The greyed fields of a group worked out again from the field of its mode.
    void followamplitude(FORM& form);
    void followtiming(FORM& form);
    void enablefields(FORM& form, const char* const* fields, int count, int mode);
};
