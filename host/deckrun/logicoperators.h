#pragma once

#include <string>

namespace deckrun {

// The logic operators of the compatibility mode "ps" as the expressions read them: '~' is '!', a
// single '&' is "&&" and a single '|' is "||" ("v=~(~v(9)&v(8))" reads "v=!(!v(9)&&v(8))"). Code
// model cards and the cards naming files (.include, .lib) are left as they are.
void logicoperators(std::string& card);

} // namespace deckrun
