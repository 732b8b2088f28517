#pragma once

#include "host/deckrun/params.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// A card's text and the deck line it came from.
struct LineText {
    int32_t line = 0;
    std::string text;
};

// Subcircuits defined within others, each visible only within the definition holding it (and the
// definitions within that), as the reference scopes them: moved out to stand alone, named
// "name@holder" (the holder's own name so made, when it stands within another), and the instances
// within their holder naming them so. Cards with no such definition come back as they are.
std::vector<LineText> unnestedsubckts(std::vector<LineText> cards);

// Parameterised subcircuits made plain for the simulator's expansion: a ".subckt name nodes
// [params:] a=1 b={2*a}" definition gives way to one plain copy for each set of values its
// instances ("x1 nodes name [params:] a=3") give, named "name#1", "name#2", ..., its body's
// braced expressions, ".param" cards and the instances of parameterised subcircuits in it
// evaluated with its parameters over the deck's (`deck`); the instances then name their copy.
// A definition that draws random values (in its defaults or cards, through the deck's functions
// or the definitions it instantiates), parameterised or not, has a copy for each instance, which
// draws its own. Cards (lower case, the title first) with no such definition come back as they
// are.
// An instance's value for a name the definition has no parameter of is taken for the body's own
// ".param" of that name, as the reference takes it, else left out with a warning in `warnings`.
// What does not read goes to `problems` ("line %d: ...").
// The values of the parameters a subcircuit gives its instances, by name.
using ScopeValues = std::map<std::string, double, std::less<>>;
// `scopes` takes, for each definition of the cards that come back that gives parameters (on its
// .subckt card, through its instances, or in ".param" cards of its body), their values there.
std::vector<LineText> plainsubckts(std::vector<LineText> cards, const Params& deck,
    std::vector<std::string>& problems, std::vector<std::string>& warnings,
    std::map<std::string, ScopeValues, std::less<>>& scopes);

// The parameters of the subcircuit instances of plain cards (as plainsubckts gives them), which
// the reference keeps after the expansion by the instances' paths ("x1.x2.vcc").
class SubcircuitScopes {
public:
    SubcircuitScopes() = default;
    SubcircuitScopes(
        const std::vector<LineText>& cards, std::map<std::string, ScopeValues, std::less<>> scopes);
    // The value of `name` within the instance at `path` (the expansion's labels: "1:2" is x1.x2), from
    // the innermost instance on the path that gives it; nullopt when none does.
    std::optional<double> value(std::string_view path, std::string_view name) const;

private:
    std::map<std::string, ScopeValues, std::less<>> values; // by definition
    // The instances each definition holds ("" the deck's own), by label, and their definitions.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> holds;
};

} // namespace deckrun
