#pragma once

// The y-scale dialog ("YSCALE_EDIT", "Set Y-Axis Scaling"): per axis its minimum and maximum and
// "Lock values?". It opens on a locked axis's stored range, else on the range shown now; the
// values of an axis can be typed only while it is locked, and an axis without traces has them
// blank and its lock disabled. OK with a locked axis whose minimum lies above its maximum is
// refused with the axis's message and the dialog stays open; confirmed, the locked axes take the
// values and the graph scales itself anew.

#include "platform/drelm/formcallback.h"

class GRAPH;

// Control ids of the form: the locks and the four values.
constexpr int YSCALE_LEFT = 101;
constexpr int YSCALE_RIGHT = 102;

class YSCALEDIALOG final : public IFORMHANDLER {
public:
    explicit YSCALEDIALOG(GRAPH& graph);
    // 1 when the user confirmed (the graph then took the values), 0 when cancelled.
    int run();
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;

private:
    // The fields of an axis follow its lock; an axis without traces has blank fields.
    void showaxis(FORM& form, int axis);
    // The form's values; false, after telling the user, when a value of a locked axis is no number.
    bool take(FORM& form);

    GRAPH& graph;
    int used[2] = { 0, 0 };
    int locked[2] = { 0, 0 };
    double min[2] = { 0, 0 };
    double max[2] = { 0, 0 };
};

// Opens the dialog on the graph; 1 when confirmed.
int edityscales(GRAPH& graph);
