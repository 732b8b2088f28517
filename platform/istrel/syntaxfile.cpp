/*
 * Reads a script language's syntax file into a SYNTAXFILE. read loads the bytes with a size cap
 * and hands them to parse, which rebuilds the object from empty, checks the limits and each
 * statement line by line, and fills the keyword, register and macro sets only after the last line.
 * Deferring those sets lets a CASE statement anywhere in the file decide whether listed words are
 * lowered. On failure it returns false with a message, and the object keeps what was read before
 * the failing line.
 */
#include "platform/istrel/syntaxfile.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string lower(std::string word)
{
    for (char& c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Splits at whitespace by stream extraction, so runs of blanks or tabs give no empty words.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

} // namespace

bool SYNTAXFILE::read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    std::string text;
    char chunk[4096];
    // The gcount test keeps the final short chunk, for which read itself reports failure; the size
    // is checked after each chunk, so an oversized file stops being read just past 1 MiB.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, size_t(in.gcount()));
        if (text.size() > MOSTBYTES) {
            error = "larger than 1 MiB";
            return false;
        }
    }
    return parse(text, error);
}

bool SYNTAXFILE::parse(const std::string& text, std::string& error)
{
    *this = SYNTAXFILE();
    std::istringstream in(text);
    std::string line;
    size_t total = 0;
    // The word lists are matched after the case rule, which may come after them.
    std::vector<std::pair<std::set<std::string>*, std::string>> listed;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        // The length is checked before a trailing '\r' is removed, so that byte counts towards the
        // 4096.
        if (line.size() > MOSTLINE) {
            error = where + "longer than 4096 bytes";
            return false;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> items = words(line);
        // words never yields an empty word, so items[0][0] exists; a first word starting with ';'
        // makes the line a remark even after leading blanks.
        if (items.empty() || items[0][0] == ';')
            continue;
        const std::string statement = lower(items[0]);
        items.erase(items.begin());
        // SYNTAX must be the first statement and only the first: "KEYWORDS mov" first gives the
        // start error, and a second SYNTAX gives the twice error.
        if ((total == 0) != (statement == "syntax")) {
            error = where + (total == 0 ? "the file must start with SYNTAX 1" : "SYNTAX given twice");
            return false;
        }
        // Counts the statement word and its arguments across the file; "KEYWORDS mov jmp" adds 3.
        total += 1 + items.size();
        if (total > MOSTWORDS) {
            error = where + "more than 20000 words";
            return false;
        }
        if (statement == "syntax") {
            if (items.size() != 1 || items[0] != "1") {
                error = where + "not a syntax file of version 1";
                return false;
            }
        } else if (statement == "case" && items.size() == 1) {
            casesensitive = items[0] == "1";
        } else if (statement == "linecomment" && items.size() == 1) {
            linecomments.push_back(items[0]);
        } else if (statement == "blockcomment" && items.size() == 2) {
            blockcomments.emplace_back(items[0], items[1]);
        } else if (statement == "string") {
            // Each character of each word becomes a quote; "STRING \" '" gives the two characters
            // " and '.
            for (const std::string& quote : items)
                quotes += quote;
        } else if (statement == "keywords" || statement == "registers" || statement == "macros") {
            std::set<std::string>* list = statement == "keywords" ? &keywords
                : statement == "registers"                        ? &registers
                                                                  : &macros;
            for (const std::string& word : items)
                listed.emplace_back(list, word);
        } else {
            error = where + "unknown statement '" + statement + "'";
            return false;
        }
    }
    // A file of only blank lines and remarks is refused.
    if (total == 0) {
        error = "empty";
        return false;
    }
    for (auto& [list, word] : listed)
        list->insert(casesensitive ? word : lower(word));
    return true;
}
