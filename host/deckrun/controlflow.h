#pragma once

#include "host/deckrun/controlvars.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace deckrun {

// A command of a ".control" block as written (in its own case), with its line.
struct ControlLine {
    int32_t line = 0;
    std::string text;
};

// Runs a ".control" block as the reference's batch mode does, top to bottom: its blocks
// "foreach var words...", "repeat [n]", "while condition", "dowhile condition" and
// "if condition" [... "else"] each closed by "end" (or "endif", "endwhile", "endforeach",
// "endrepeat", "enddowhile"; "begin" is "if 1"), with "break" and "continue" in loops and
// "quit" ending the block; "set", "unset" and "let" kept in `variables`. Every other command is
// handed to `command` with its words after substitution, in the order it runs.
class ControlFlow {
public:
    using Command = std::function<void(int32_t line, const std::vector<std::string>& words)>;

    ControlFlow(ControlVariables& variables, Command command, std::vector<std::string>& notes);
    // Runs the block; its problems (a block not closed, which is left out, a variable that is not
    // set, an expression that does not evaluate) go on the notes as "line %d: ...", and the block
    // goes on as the reference's does.
    void run(const std::vector<ControlLine>& lines);

private:
    struct Statement {
        enum class Kind { Command, Foreach, Repeat, While, Dowhile, If, Break, Continue, Quit };
        Kind kind = Kind::Command;
        int32_t line = 0;
        std::string text; // the command, or what follows a block's keyword
        std::vector<Statement> body;
        std::vector<Statement> otherwise; // of "if": the commands after "else"
    };
    enum class Flow { Next, Break, Continue, Quit };

    std::vector<Statement> parse(const std::vector<ControlLine>& lines);
    Flow run(const std::vector<Statement>& block);
    Flow loop(const Statement& statement);
    Flow command(const Statement& statement);
    bool holds(const Statement& statement);
    std::vector<std::string> substituted(const Statement& statement, bool quoted = false);
    void note(int32_t line, const std::string& text);

    ControlVariables& variables; // borrowed from the caller
    Command handle;
    std::vector<std::string>& notes; // borrowed from the caller
};

} // namespace deckrun
