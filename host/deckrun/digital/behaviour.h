#pragma once

#include <string>
#include <string_view>

namespace deckrun::digital {

// The compatibility modes the reference takes from "set ngbehavior=..." in a .spiceinit file: each
// mode is a run of letters anywhere in the value ("ltpsa" is lt, ps and a). The digital U cards of
// another simulator's libraries are translated in mode "ps": with "a" in the whole deck, else in the
// files it includes; mode "lt" translates another simulator's diode models in the same files.
struct Behaviour {
    bool ps = false;
    bool lt = false;
    bool all = false; // "a"
};

// The modes of a .spiceinit file's text: its last "set ngbehavior=value" line counts; none without one.
Behaviour behaviourof(std::string_view spiceinit);

// The modes the .spiceinit file in the folder of the deck at `deckpath` sets; none when there is no
// such file.
Behaviour deckbehaviour(const std::string& deckpath);

} // namespace deckrun::digital
