#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun::digital {

// The words of a logic block or pin delay card as the reference reads them: names of letters,
// digits, '_', '/' and '-' ("i/o0", "-1", "4ns"), and every other character but blanks alone
// ("4.7ns" is "4", ".", "7ns").
class Lexer {
public:
    explicit Lexer(std::string_view text, std::size_t from = 0)
        : text(text)
        , at(from)
    {
    }

    // Steps to the next word: a name, a mark, or the end.
    void next();
    bool end() const { return kind == Kind::End; }
    bool name() const { return kind == Kind::Name; }
    bool name(std::string_view word) const { return kind == Kind::Name && word == current; }
    bool mark(char c) const { return kind == Kind::Mark && current.size() == 1 && current[0] == c; }
    const std::string& word() const { return current; }
    // A name that is a whole number, as counts are written; -1 for any other word.
    int count() const;

private:
    enum class Kind { End, Name, Mark };
    std::string_view text;
    std::size_t at;
    Kind kind = Kind::End;
    std::string current;
};

// Reads the start of a logic block or pin delay card, "name type(n1,n2,...) power ground", with
// `counts` counts, into *found; the lexer then stands on the first pin. The problem when it does not
// read.
std::string readheader(Lexer& lexer, std::string_view type, std::size_t counts, std::vector<int>* found);

} // namespace deckrun::digital
