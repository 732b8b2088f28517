#pragma once

#include "host/deckrun/params.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// The text in lower case (ASCII): names and commands of the control language read in any case.
std::string lowered(std::string_view text);

// The variables and vectors of a ".control" block, as the reference's command language keeps them:
// "set name = value" and "set name = ( word ... )" variables, each a list of words (a number
// written as the language prints numbers, an integer as one), "let name = expression" vectors of
// one real value each, and the deck's ".csparam" values as vectors.
//
// Substitution gives a command its words: words part at blanks, quotes ('...' or "...") hold
// blanks in a word, then "$name", "$name[i]", "$name[i-j]" (from 1), "$?name" (1 or 0), "$#name"
// (the count of words), "$&vector" and "$&vector[i]" become the values' words, a list's words each
// a word of its own, and "{...}" becomes what it holds.
class ControlVariables {
public:
    // The variable "batchmode" is set, as the reference sets it in its batch mode.
    ControlVariables() { variables["batchmode"]; }

    // "name = value", "name = ( words )", "name value" or "name" (a variable that is set, with no
    // words); the problem when the text is none of them.
    std::optional<std::string> set(const std::vector<std::string>& words);
    void unset(const std::string& name) { variables.erase(name); }
    // Gives the variable these words as they are.
    void assign(const std::string& name, std::vector<std::string> words)
    {
        variables[name] = std::move(words);
    }
    // "name = expression": the vector of the expression's value; the problem when it does not
    // evaluate.
    std::optional<std::string> let(const std::vector<std::string>& words);
    // Gives the vector `name` (in any case) the value.
    void setvector(const std::string& name, double value);
    // Whether a condition of the vectors holds: comparisons (= <> >< < > <= >= or the words eq ne
    // lt gt le ge) joined by and, or, not (& | ~), or an expression that is not 0; nullopt with
    // *problem when it does not evaluate.
    std::optional<bool> holds(const std::vector<std::string>& words, std::string* problem) const;
    // The command's words after substitution, each problem (a variable that is not set, an index
    // that is not a number) in *problems: the reference drops what does not substitute. The quotes
    // go unless `quoted`: the commands of the runner's own (pre_set) read them.
    std::vector<std::string> substitute(
        std::string_view command, std::vector<std::string>* problems, bool quoted = false) const;

    // A number as the language prints a real value ("%G").
    static std::string printed(double value);

private:
    std::vector<std::string> value(std::string_view reference, std::vector<std::string>* problems) const;
    std::optional<std::vector<std::string>> words(std::string_view name) const;

    std::map<std::string, std::vector<std::string>, std::less<>> variables;
    std::map<std::string, double, std::less<>> values; // the vectors by their names in lower case
    Params vectors; // the same, each a parameter of its value, for the expressions
};

} // namespace deckrun
