/*
 * Rewrites each par(...) call on a card as the voltage of a node of its own, collecting a
 * behavioural source card for each call; at the first call that does not read it stops and returns
 * the problem with the card as rewritten so far.
 */
#include "host/deckrun/parvectors.h"

#include <cctype>
#include <cstdio>

namespace deckrun {

ParVectors parvectors(std::string_view card, int* next)
{
    ParVectors made;
    made.card = card;
    const bool print = card.find(".print") != std::string_view::npos;
    for (std::size_t at = made.card.find("par("); at != std::string::npos; at = made.card.find("par(", at)) {
        // A "par(" that ends a longer name, such as "xpar(", is not a call and is skipped.
        if (at > 0
            && (std::isalnum(static_cast<unsigned char>(made.card[at - 1])) || made.card[at - 1] == '_')) {
            at += 4;
            continue;
        }
        const std::size_t open = at + 4;
        const char quote = open < made.card.size() ? made.card[open] : '\0';
        if (quote != '\'' && quote != '{') {
            made.problem = "par( takes a quoted or braced expression";
            return made;
        }
        // The first matching quote or brace closes the expression, so the expression cannot
        // contain that character.
        const std::size_t close = made.card.find(quote == '\'' ? '\'' : '}', open + 1);
        if (close == std::string::npos || close + 1 >= made.card.size() || made.card[close + 1] != ')') {
            made.problem = "par(" + std::string(1, quote) + " is not closed";
            return made;
        }
        const std::string expression = made.card.substr(open + 1, close - open - 1);
        // "name=par(...)" names the node on a print card.
        std::size_t start = at;
        std::string node;
        if (print && at > 0 && made.card[at - 1] == '=') {
            std::size_t name = at - 1;
            while (name > 0 && made.card[name - 1] != ' ' && made.card[name - 1] != '\t')
                --name;
            node = made.card.substr(name, at - 1 - name);
            start = name;
        }
        // A named node takes a number too, as the reference counts them.
        char numbered[16];
        // The counter advances for every call, named or not: ".print tran out=par('v(a)*2')" makes
        // "bout out 0 v = v(a)*2", the card then reads "v(out)", and the next unnamed call still
        // takes the following number.
        std::snprintf(numbered, sizeof numbered, "pa_%02d", (*next)++);
        if (node.empty())
            node = numbered;
        made.sources.push_back("b" + node + " " + node + " 0 v = " + expression);
        const std::string vector = "v(" + node + ")";
        made.card.replace(start, close + 2 - start, vector);
        // The search resumes after the inserted vector, so the replacement text is never scanned
        // again.
        at = start + vector.size();
    }
    return made;
}

} // namespace deckrun
