#pragma once

#include "engines/mavro/mavro.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavro {

// A ".model" card the first pass read. Its engine model is made, and its parameters set, on the
// first INPgetMod of its name.
struct ModelCard {
    INPmodel record {}; // what INPgetMod hands out; record.name is the table's copy of `name`
    std::string name; // as on the card
    std::string type; // the type word, lower case ("npn", "nmos")
    std::string problem; // why the model cannot be used (unknown type, no such device); empty when it can
    // The lengths and widths it is for, when it gives all of LMIN, LMAX, WMIN and WMAX: read once, as
    // every device naming a binned model looks through the bins.
    struct Bin {
        double lmin, lmax, wmin, wmax;
    };
    std::optional<Bin> bin;
    // The instance parameters the card gives, as written ("l=2u w=10u"): each instance of the model
    // takes them before its own card's.
    std::string instancedefaults;
};

// The model read under that name (exact spelling first, then without case); null when none.
ModelCard* findmodel(std::string_view name);

// The value of the parameter `keyword` among the tokens at the cursor, when given and a number.
std::optional<double> valuefrom(const char* cursor, std::string_view keyword);

// The BSIM3 or BSIM4 model card of a bin of `name`: among the cards named `name`.<suffix> whose LMIN, LMAX,
// WMIN and WMAX are all given, the one whose range holds a device of length `l` and width `w` (in units of
// the deck's SCALE option) (LMIN <= l < LMAX, WMIN <= w < WMAX); null when none does.
ModelCard* findbinned(std::string_view name, double l, double w);

// The device type name of a model type word and, for "nmos" and "pmos", its LEVEL (1 MOS1, 2 MOS2,
// 3 MOS3, 4 BSIM1, 5 BSIM2, 6 MOS6, 7 BSIM3, 9 MOS9, 14 and 54 BSIM4), for "njf" and "pjf" (1 JFET, 2 JFET2);
// null for a word that is no model type.
const char* modeldevice(std::string_view type, int level);

} // namespace mavro
