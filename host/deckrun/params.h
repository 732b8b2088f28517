#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace deckrun {

// The deck's parameters: ".param name=value ..." cards, each value a number or an expression of
// numbers, functions and the parameters before it (quoted or in braces), or a string (text in
// double quotes, the reference's only operation on it being concatenation); the deck's own functions,
// ".func name(argument, ...) {expression}"; and the expressions in braces or quotes on other cards,
// which become their values.
//
// The random functions (randomfunctions.h) draw where they are written: each call on a card once,
// a ".param" once where it is defined (every use of it takes that value), a subcircuit's
// parameters and cards once for each instance. `temper` is the circuit's temperature in degrees
// Celsius as the deck sets it.
class Params {
public:
    // Whether the card (lower case) is a ".param" or a ".func" card.
    static bool isdefinition(std::string_view card);
    // Defines the card's parameters or its function; the problem when one does not read.
    std::optional<std::string> define(std::string_view card);
    // Defines the parameters and functions of the cards (".param" and ".func") as the reference
    // sorts them: each value once the parameters it reads are valued, wherever they stand; what
    // does not read is left undefined.
    void defineall(const std::vector<std::string_view>& cards);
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
    // does not read. `place` (the card and what on it the expression gives) keys its draws; the
    // expression itself when it is empty.
    std::optional<double> evaluate(
        std::string_view expression, std::string* problem, std::string_view place = {}) const;
    // The expression with each parameter's name, where it is no function's, as its value, each
    // call of the deck's functions as its body, each random function's call as its draw and
    // `temper` as the temperature; *problem says what does not read.
    std::string withvalues(std::string_view expression, std::string* problem) const;
    // Gives the parameter `name` that value (a subcircuit's own, over the deck's).
    void set(const std::string& name, double value)
    {
        texts.erase(name);
        values[name] = value;
    }
    // The value of a string expression: quoted strings and the names of string-valued parameters,
    // bare or braced, written together without blanks ("or{and}", "\"ab\"{tail}"); nullopt when
    // the expression is none.
    std::optional<std::string> text(std::string_view expression) const;
    // Gives the parameter `name` that string value.
    void settext(const std::string& name, std::string value)
    {
        values.erase(name);
        texts[name] = std::move(value);
    }

    // Takes what the values depend on from a card (lower case) as the deck is read, before any
    // is evaluated: the seed of the random functions (".options seed=n", n a positive whole
    // number), the temperature `temper` gives (".temp t", ".options temp=t") and whether ".dc"
    // sweeps it. Copies of these parameters share what it takes, the first random function drawn
    // and whether `temper` was read.
    void note(std::string_view card);
    // The run's warnings: parameters without a value, that values were drawn (naming the first
    // random function drawn and the seed), and that `temper` keeps its value through a
    // temperature sweep.
    std::vector<std::string> warnings() const;
    // Keys the draws of these parameters, a subcircuit's, to an instance card in the caller's
    // scope: each instance draws values of its own.
    void drawfor(const Params& caller, std::string_view instance);
    // Whether the text calls a random function, itself or through the deck's functions.
    bool draws(std::string_view text) const;

    // The seed when the deck sets none.
    static constexpr uint64_t DefaultSeed = 1;

private:
    // What every copy shares.
    struct Shared {
        uint64_t seed = DefaultSeed;
        double temperature = 27;
        bool swept = false; // a .dc sweeps the temperature
        bool tempered = false; // an expression read temper
        std::string drawn; // the first random function drawn; empty before
    };
    // Where an expression draws: a key of its scope and place, and the draws made there so far.
    struct Site {
        uint64_t key = 0;
        uint64_t count = 0;
    };
    struct Function {
        std::vector<std::string> arguments;
        std::string body;
    };
    using Bound = std::unordered_map<std::string, std::string>;
    // One definition of a ".param" card: a value, or a function's "name(arguments)" and body.
    struct Assignment {
        std::string_view name;
        std::string_view value;
        bool function = false;
    };

    static std::optional<std::string> assignments(std::string_view card, std::vector<Assignment>* made);
    std::optional<std::string> define(const Assignment& a, Site& site);

    std::optional<std::string> definefunction(std::string_view card);
    void braceparameters(std::string& card) const;
    std::string withvalues(
        std::string_view expression, const Bound& bound, int depth, std::string* problem, Site& site) const;
    std::string called(const std::string& name, const Function& f, std::string_view arguments,
        const Bound& bound, int depth, std::string* problem, Site& site) const;
    // The call of random function `name` with its arguments' text, as the value drawn.
    std::string drawn(const std::string& name, const std::vector<std::string_view>& arguments,
        const Bound& bound, int depth, std::string* problem, Site& site) const;
    std::optional<double> evaluate(std::string_view expression, std::string* problem, Site& site) const;
    bool draws(std::string_view text, int depth) const;
    Site site(std::string_view place) const;

    std::unordered_map<std::string, double> values;
    std::unordered_map<std::string, std::string> texts; // the string-valued parameters
    std::unordered_map<std::string, Function> functions;
    // Parameters whose values are outside their functions' domains, and why: a card reading one
    // fails.
    std::map<std::string, std::string> unvalued;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    uint64_t scope = 0; // keys the draws of a subcircuit's instance; 0 outside subcircuits
};

} // namespace deckrun
