#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace deckrun {

// The deck's parameters: ".param name=value ..." cards, each value a number or an expression of
// numbers, functions and the parameters before it (quoted or in braces); the deck's own functions,
// ".func name(argument, ...) {expression}"; and the expressions in braces or quotes on other cards,
// which become their values.
class Params {
public:
    // Whether the card (lower case) is a ".param" or a ".func" card.
    static bool isdefinition(std::string_view card);
    // Defines the card's parameters or its function; the problem when one does not read.
    std::optional<std::string> define(std::string_view card);
    // Replaces each "{expression}" of the card, and on device and .model cards each
    // "'expression'", by its value; the problem when one does not read. Braces or quotes around an expression of node voltages, currents or time
    // become parentheses, the parameters in it their values.
    std::optional<std::string> substitute(std::string& card) const;
    // Gives a behavioural source card's expression the values of the parameters and the bodies of
    // the functions it names bare, as the reference lets it; the problem when a call does not read.
    std::optional<std::string> bareparameters(std::string& card) const;
    // Whether the condition of an ".if" or ".elseif" card holds: comparisons (== != < > <= >=) of
    // expressions, joined by && and ||, negated by !, or an expression that is not 0.
    std::optional<bool> holds(std::string_view condition, std::string* problem) const;
    // The value of a plain, quoted or braced expression of the parameters; the problem when it
    // does not read.
    std::optional<double> evaluate(std::string_view expression, std::string* problem) const;
    // The expression with each parameter's name, where it is no function's, as its value, and each
    // call of the deck's functions as its body; *problem says what does not read.
    std::string withvalues(std::string_view expression, std::string* problem) const;
    // Gives the parameter `name` that value (a subcircuit's own, over the deck's).
    void set(const std::string& name, double value) { values[name] = value; }

private:
    struct Function {
        std::vector<std::string> arguments;
        std::string body;
    };
    using Bound = std::unordered_map<std::string, std::string>;

    std::optional<std::string> definefunction(std::string_view card);
    std::string withvalues(std::string_view expression, const Bound& bound, int depth, std::string* problem) const;
    std::string called(const std::string& name, const Function& f, std::string_view arguments, const Bound& bound,
        int depth, std::string* problem) const;

    std::unordered_map<std::string, double> values;
    std::unordered_map<std::string, Function> functions;
};

} // namespace deckrun
