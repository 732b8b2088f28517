#include "host/deckrun/digital/logicexp.h"

#include "host/deckrun/digital/lexer.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace deckrun::digital {
namespace {

// An operand of a term: an input (perhaps inverted), or an inner term.
struct Operand {
    std::string input;
    bool inverted = false;
    int term = -1;
};

// A term: a statement's expression or a parenthesised expression within it.
struct Term {
    bool inverted = false; // '~' before its parentheses
    char op = 0; // '&', '|' or '^'; none for one operand
    std::vector<Operand> operands;
    int depth = 0; // 1 for the statement's
    int number = 0; // of its inner node, "tmp<number>__<depth>"
};

// The gate functions: their zero-delay model and their code model.
struct Function {
    std::string_view name; // "and", "nand", ...
    std::string_view model;
};

// The order in which the reference lists the models of its logic blocks.
constexpr std::array<Function, 8> Functions { {
    { "inverter", "d_inverter" },
    { "buffer", "d_buffer" },
    { "nand", "d_nand" },
    { "and", "d_and" },
    { "xnor", "d_xnor" },
    { "xor", "d_xor" },
    { "nor", "d_nor" },
    { "or", "d_or" },
} };

// The function of a term of two operands or more: '&', '|' or '^', perhaps inverted.
std::string_view functionof(char op, bool inverted)
{
    if (op == '&')
        return inverted ? "nand" : "and";
    if (op == '|')
        return inverted ? "nor" : "or";
    return inverted ? "xnor" : "xor";
}

class Block {
public:
    Block(std::string_view card, Translation& made)
        : card(card)
        , made(made)
    {
    }

    std::optional<std::string> translate();

private:
    std::optional<std::string> statement(Lexer& lexer);
    int term(Lexer& lexer, int depth, bool inverted, char closing, std::string* problem);
    Operand resolved(Operand operand) const;
    std::string node(int term) const;
    std::string input(const Operand& operand) const;
    void gate(const std::string& inputs, bool vector, const std::string& output, std::string_view function);

    std::string_view card;
    Translation& made;
    std::string name;
    std::set<std::string> outputs;
    std::string timing; // the timing model, when it is not d0_gate
    std::vector<Term> terms; // of the statement being read
    std::string statementnode; // its node, which its outermost gate drives
    int outermost = -1; // that gate's term
    std::set<std::string_view> used; // functions of zero delay
    std::set<std::string_view> timed; // functions of the timing model's delays
};

// A term up to its closing mark, its operands read; its index in `terms`, or -1 with *problem.
int Block::term(Lexer& lexer, int depth, bool inverted, char closing, std::string* problem)
{
    const int index = static_cast<int>(terms.size());
    terms.push_back({ inverted, 0, {}, depth, ++*made.temporaries });
    for (;;) {
        Operand operand;
        const bool invert = lexer.mark('~');
        if (invert)
            lexer.next();
        if (lexer.name()) {
            operand.input = lexer.word();
            operand.inverted = invert;
            lexer.next();
        } else if (lexer.mark('(')) {
            lexer.next();
            operand.term = term(lexer, depth + 1, invert, ')', problem);
            if (operand.term < 0)
                return -1;
        } else {
            *problem = name + ": a name or '(' expected in the expression of " + statementnode + " where \""
                + lexer.word() + "\" stands";
            return -1;
        }
        terms[static_cast<std::size_t>(index)].operands.push_back(operand);
        if (lexer.mark(closing)) {
            lexer.next();
            return index;
        }
        const char op = lexer.word().size() == 1 ? lexer.word()[0] : 0;
        if (lexer.name() || (op != '&' && op != '|' && op != '^')) {
            *problem = name + ": an operator &, | or ^ expected in the expression of " + statementnode
                + " where \"" + lexer.word() + "\" stands";
            return -1;
        }
        char& termop = terms[static_cast<std::size_t>(index)].op;
        if (termop != 0 && termop != op) {
            *problem = name + ": the expression of " + statementnode + " mixes " + termop + " and " + op
                + " in one term; parentheses must part them";
            return -1;
        }
        termop = op;
        lexer.next();
    }
}

// Through the terms of one operand that are only parentheses around it.
Operand Block::resolved(Operand operand) const
{
    while (operand.term >= 0) {
        const Term& t = terms[static_cast<std::size_t>(operand.term)];
        if (t.inverted || t.operands.size() != 1)
            break;
        operand = t.operands.front();
    }
    return operand;
}

std::string Block::node(int term) const
{
    if (term == outermost)
        return statementnode;
    const Term& t = terms[static_cast<std::size_t>(term)];
    return "tmp" + std::to_string(t.number) + "__" + std::to_string(t.depth);
}

std::string Block::input(const Operand& operand) const
{
    const Operand o = resolved(operand);
    if (o.term >= 0)
        return node(o.term);
    return (o.inverted ? "~" : "") + o.input;
}

void Block::gate(const std::string& inputs, bool vector, const std::string& output, std::string_view function)
{
    const bool delayed = !timing.empty() && vector && outputs.contains(output);
    (delayed ? timed : used).insert(function);
    const std::string model
        = delayed ? "dxspice_dly_" + std::string(function) : "d__" + std::string(function) + "__1";
    made.cards.push_back(
        made.instance() + " " + (vector ? "[ " + inputs + " ]" : inputs) + " " + output + " " + model);
}

std::optional<std::string> Block::statement(Lexer& lexer)
{
    statementnode = lexer.word();
    lexer.next();
    if (!lexer.mark('='))
        return name + ": '=' expected after " + statementnode;
    lexer.next();
    if (!lexer.mark('{'))
        return name + ": the expression of " + statementnode + " must stand in braces";
    lexer.next();
    terms.clear();
    std::string problem;
    if (term(lexer, 1, false, '}', &problem) < 0)
        return problem;

    // A statement of one operand names the node of the term that operand stands for; an input
    // alone (perhaps inverted) is buffered.
    outermost = 0;
    const Operand whole = terms.front().operands.size() == 1 ? resolved(terms.front().operands.front())
                                                             : Operand { "", false, 0 };
    if (whole.term < 0) {
        gate(input(whole), false, statementnode, "buffer");
        return std::nullopt;
    }
    outermost = whole.term;

    // The gates of the deepest terms first, in the order written; parentheses around one operand
    // make no gate.
    std::vector<int> gates;
    for (int k = 0; k < static_cast<int>(terms.size()); ++k) {
        const Term& t = terms[static_cast<std::size_t>(k)];
        if ((t.inverted || t.operands.size() > 1) && (k != 0 || outermost == 0))
            gates.push_back(k);
    }
    std::stable_sort(gates.begin(), gates.end(), [&](int a, int b) {
        return terms[static_cast<std::size_t>(a)].depth > terms[static_cast<std::size_t>(b)].depth;
    });
    for (const int k : gates) {
        const Term& t = terms[static_cast<std::size_t>(k)];
        if (t.operands.size() > 1) {
            std::string inputs;
            for (const Operand& operand : t.operands)
                inputs += (inputs.empty() ? "" : " ") + input(operand);
            gate(inputs, true, node(k), functionof(t.op, t.inverted));
            continue;
        }
        gate(input(t.operands.front()), false, node(k), "inverter");
    }
    return std::nullopt;
}

std::optional<std::string> Block::translate()
{
    Lexer lexer(card);
    std::vector<int> counts;
    std::string problem = readheader(lexer, "logicexp", 2, &counts);
    name = std::string(card.substr(0, card.find_first_of(" \t")));
    if (!problem.empty())
        return problem;
    const int pins = counts[0] + counts[1] + 1;
    std::vector<std::string> words;
    for (int k = 0; k < pins; ++k, lexer.next()) {
        if (!lexer.name())
            return name + ": LOGICEXP needs " + std::to_string(counts[0]) + " inputs, "
                + std::to_string(counts[1]) + " outputs and a timing model after its power and ground pins";
        words.push_back(lexer.word());
    }
    outputs.insert(words.begin() + counts[0], words.end() - 1);
    if (words.back() != "d0_gate")
        timing = words.back();
    const std::size_t logic = card.find("logic:");
    if (logic == std::string_view::npos)
        return name + ": LOGICEXP has no LOGIC: section";
    Lexer statements(card, logic + 6);
    statements.next();
    while (!statements.end()) {
        if (!statements.name())
            return name + ": a node's name expected where \"" + statements.word() + "\" stands";
        if (std::optional<std::string> failed = statement(statements))
            return failed;
    }
    std::optional<std::string> delays;
    if (!timed.empty()) {
        delays = made.models.parameters(timing, Timed::Gate);
        if (!delays)
            return name + ": no UGATE timing model " + timing + " in the subcircuit";
    }
    for (const Function& f : Functions) {
        if (used.contains(f.name))
            made.placemodel("d__" + std::string(f.name) + "__1", f.model, ZeroDelays);
        if (timed.contains(f.name))
            made.placemodel("dxspice_dly_" + std::string(f.name), f.model, *delays);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> translatelogic(std::string_view card, Translation& made)
{
    return Block(card, made).translate();
}

} // namespace deckrun::digital
