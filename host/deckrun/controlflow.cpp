/*
 * Parses the lines of a control block into a tree of statements, then walks that tree, running
 * loops and conditionals and passing every other command on. parse keeps a stack of open blocks so
 * that each line lands in the body or else-part of the innermost one. run, loop and command then
 * interpret the tree, with a Flow value carrying break, continue and quit outward until a loop or
 * the top level absorbs it. Every word list comes from substituted, so variables are expanded
 * against the shared ControlVariables just before each use, and each problem goes on the caller's
 * notes as it arises.
 */
#include "host/deckrun/controlflow.h"

#include "engines/mavro/mavro.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace deckrun {

namespace {

// The command's first word in lower case, and the text after it.
std::pair<std::string, std::string> headed(std::string_view text)
{
    // Clamping npos to the size keeps each substr in range: an empty or all-blank line gives an
    // empty word and rest, and "  set x = 1" gives "set" and "x = 1".
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    const std::size_t end = std::min(text.find_first_of(" \t", first), text.size());
    const std::size_t rest = std::min(text.find_first_not_of(" \t", end), text.size());
    return { lowered(text.substr(first, end - first)), std::string(text.substr(rest)) };
}

} // namespace

// Only references to the variables and notes are kept, so both must outlive this object; the
// command handler is moved in.
ControlFlow::ControlFlow(ControlVariables& variables, Command command, std::vector<std::string>& notes)
    : variables(variables)
    , handle(std::move(command))
    , notes(notes)
{
}

void ControlFlow::note(int32_t line, const std::string& text)
{
    notes.push_back("line " + std::to_string(line) + ": " + text);
}

void ControlFlow::run(const std::vector<ControlLine>& lines)
{
    // The whole block is parsed before any of it runs, so every statement's nesting is settled
    // before its first command executes.
    run(parse(lines));
}

// The block as statements, each block's commands inside its statement.
std::vector<ControlFlow::Statement> ControlFlow::parse(const std::vector<ControlLine>& lines)
{
    using Kind = Statement::Kind;
    // Any first word not listed here becomes a plain command with its whole line kept.
    static const std::map<std::string, Kind, std::less<>> keywords
        = { { "foreach", Kind::Foreach }, { "repeat", Kind::Repeat }, { "while", Kind::While },
              { "dowhile", Kind::Dowhile }, { "if", Kind::If }, { "break", Kind::Break },
              { "continue", Kind::Continue }, { "quit", Kind::Quit }, { "exit", Kind::Quit } };
    std::vector<Statement> top;
    // The blocks open where the parsing stands, and whether each is in its "else" part.
    std::vector<std::pair<Statement*, bool>> open;
    // The list the next statement goes into: the top level when no block is open, else the
    // innermost open block's body, or its else-part once "else" was seen there.
    auto into = [&]() -> std::vector<Statement>& {
        if (open.empty())
            return top;
        return open.back().second ? open.back().first->otherwise : open.back().first->body;
    };
    // The language's aliases of "end", and "begin" for "if 1".
    static const std::set<std::string, std::less<>> ends
        = { "end", "endif", "endwhile", "endforeach", "endrepeat", "enddowhile" };
    for (const ControlLine& line : lines) {
        auto [word, rest] = headed(line.text);
        // "begin" opens a block whose condition always holds and that any end alias closes.
        if (word == "begin") {
            word = "if";
            rest = "1";
        }
        // Any end alias closes the innermost block whatever its kind, so "endwhile" may close a
        // "foreach".
        if (ends.contains(word)) {
            if (open.empty())
                note(line.line, "\"end\" closes no block");
            else
                open.pop_back();
            continue;
        }
        if (word == "else") {
            // A second "else" in the same if, or one whose innermost block is a loop, is noted and
            // skipped; the lines after it go where they were already going.
            if (open.empty() || open.back().first->kind != Kind::If || open.back().second)
                note(line.line, "\"else\" outside an \"if\" block");
            else
                open.back().second = true;
            continue;
        }
        const auto keyword = keywords.find(word);
        // Pointers on `open` stay valid because, while a block is open, new statements go into its
        // own lists and never into the vector that holds it.
        Statement& made = into().emplace_back();
        made.line = line.line;
        made.kind = keyword == keywords.end() ? Kind::Command : keyword->second;
        // A command keeps its whole line for substitution later; a keyword keeps only what follows
        // it: the condition, count or foreach list.
        made.text = made.kind == Kind::Command ? line.text : rest;
        if (made.kind == Kind::Foreach || made.kind == Kind::Repeat || made.kind == Kind::While
            || made.kind == Kind::Dowhile || made.kind == Kind::If)
            open.emplace_back(&made, false);
    }
    // The reference waits for the end of a block before it runs it: one not closed never runs.
    if (!open.empty()) {
        // Only the outermost open block is noted and dropped; every inner open block lies inside
        // it and goes with it. It is the last top-level statement, since once it opened nothing
        // more went to the top level.
        note(open.front().first->line, "a block is not closed by \"end\"; left out");
        top.pop_back();
    }
    return top;
}

// A Flow other than Next ends this block and returns to the caller, so a "break" inside an "if"
// inside a loop reaches the loop; at the top level the flow is dropped, so a stray "break" or
// "continue" just ends the run.
ControlFlow::Flow ControlFlow::run(const std::vector<Statement>& block)
{
    using Kind = Statement::Kind;
    for (const Statement& statement : block) {
        Flow flow = Flow::Next;
        switch (statement.kind) {
        case Kind::Command:
            flow = command(statement);
            break;
        case Kind::If:
            // Whatever flow the chosen list ends with passes on unchanged to the enclosing block.
            flow = run(holds(statement) ? statement.body : statement.otherwise);
            break;
        case Kind::Break:
            return Flow::Break;
        case Kind::Continue:
            return Flow::Continue;
        case Kind::Quit:
            return Flow::Quit;
        default:
            flow = loop(statement);
            break;
        }
        if (flow != Flow::Next)
            return flow;
    }
    return Flow::Next;
}

// A loop run to its end, a "break" or a "quit"; only a "quit" goes on to the block around it.
ControlFlow::Flow ControlFlow::loop(const Statement& statement)
{
    using Kind = Statement::Kind;
    // Each pass runs the body once; a "continue" ends the pass early and the loop goes on, since
    // only Break and Quit are checked after it.
    auto pass = [&]() { return run(statement.body); };
    switch (statement.kind) {
    case Kind::Foreach: {
        // The first word names the variable and the rest are its values in turn: "foreach i 1 2"
        // sets i to 1, runs the body, then sets i to 2 and runs it again. With no values the body
        // never runs and the variable keeps its old value.
        std::vector<std::string> words = substituted(statement);
        if (words.empty()) {
            note(statement.line, "foreach: no variable named");
            return Flow::Next;
        }
        const std::string name = words.front();
        for (std::size_t k = 1; k < words.size(); ++k) {
            variables.assign(name, { words[k] });
            const Flow flow = pass();
            if (flow == Flow::Break || flow == Flow::Quit)
                return flow == Flow::Quit ? flow : Flow::Next;
        }
        return Flow::Next;
    }
    case Kind::Repeat: {
        const std::vector<std::string> words = substituted(statement);
        // No count written: until a "break"; one that does not substitute: none.
        int64_t count = -1;
        // Text that substitutes to nothing runs no pass, unlike a missing count, which loops until
        // a break.
        if (words.empty() && !statement.text.empty())
            return Flow::Next;
        if (!words.empty()) {
            std::string text = words[0];
            char* cursor = text.data();
            int error = 0;
            // A count such as "2.7" passes and truncates to 2; an evaluation error, leftover
            // characters, a negative value or NaN (which fails value >= 0) is noted and the loop
            // skipped.
            const double value = INPevaluate(&cursor, &error, 1);
            if (error || *cursor || !(value >= 0)) {
                note(statement.line, "repeat: \"" + words[0] + "\" is no count");
                return Flow::Next;
            }
            count = static_cast<int64_t>(value);
        }
        for (int64_t k = 0; count < 0 || k < count; ++k) {
            const Flow flow = pass();
            if (flow == Flow::Break || flow == Flow::Quit)
                return flow == Flow::Quit ? flow : Flow::Next;
        }
        return Flow::Next;
    }
    case Kind::While:
    case Kind::Dowhile: {
        // For dowhile the first pass skips the condition by short-circuit; after that both kinds
        // test it before each pass, and a condition that does not evaluate ends the loop.
        for (bool first = true; (first && statement.kind == Kind::Dowhile) || holds(statement);
             first = false) {
            const Flow flow = pass();
            if (flow == Flow::Break || flow == Flow::Quit)
                return flow == Flow::Quit ? flow : Flow::Next;
        }
        return Flow::Next;
    }
    default:
        return Flow::Next;
    }
}

ControlFlow::Flow ControlFlow::command(const Statement& statement)
{
    // Words are substituted with their quotes kept so pre_set can store them; the language's own
    // commands strip them below.
    std::vector<std::string> words = substituted(statement, true);
    if (words.empty())
        return Flow::Next;
    const std::string verb = lowered(words.front());
    std::vector<std::string> rest(words.begin() + 1, words.end());
    std::optional<std::string> problem;
    // A pre_set variable is set as well for the commands after it, its quotes kept for the
    // runner's bridges, which read them.
    if (verb == "pre_set")
        problem = variables.set(rest);
    // The language's own commands and echo read words without their quotes.
    if (verb == "set" || verb == "let" || verb == "unset" || verb == "echo") {
        for (std::string& word : rest)
            std::erase_if(word, [](char c) { return c == '\'' || c == '"'; });
        // The list is rebuilt as the verb followed by the unquoted words, which is how echo
        // reaches the handler without quotes.
        words.resize(1);
        words.insert(words.end(), rest.begin(), rest.end());
    }
    // set, let and unset never reach the handler; a problem from pre_set, set or let is noted once
    // the command is done.
    if (verb == "set")
        problem = variables.set(rest);
    else if (verb == "let")
        problem = variables.let(rest);
    else if (verb == "unset")
        std::for_each(rest.begin(), rest.end(), [&](const std::string& name) { variables.unset(name); });
    else
        handle(statement.line, words);
    if (problem)
        note(statement.line, *problem);
    return Flow::Next;
}

// Whether the condition of an "if", "while" or "dowhile" holds; one that does not evaluate fails.
bool ControlFlow::holds(const Statement& statement)
{
    const std::vector<std::string> words = substituted(statement);
    // An empty condition, such as "if" alone or one whose variables expand to nothing, fails
    // without a note.
    if (words.empty())
        return false;
    std::string problem;
    const std::optional<bool> held = variables.holds(words, &problem);
    if (!held)
        note(statement.line, problem);
    return held.value_or(false);
}

std::vector<std::string> ControlFlow::substituted(const Statement& statement, bool quoted)
{
    std::vector<std::string> problems;
    // Each substitution problem is noted with the statement's line, yet the words still come back,
    // so the command or loop goes on with them.
    std::vector<std::string> words = variables.substitute(statement.text, &problems, quoted);
    for (const std::string& problem : problems)
        note(statement.line, problem);
    return words;
}

} // namespace deckrun
