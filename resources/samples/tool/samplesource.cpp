/*
 * Turns sample source text into a SAMPLESOURCE line by line. Each line is split into words; the
 * description words fill their fields once each, and every other line is kept with its line number
 * as a command for the builder. After the last line the description is checked complete and the
 * name and category checked plain. Errors are thrown as LIBSOURCEERROR through fault, which names
 * the file and line. readsamplesource reads the whole file and parses it.
 */
#include "resources/samples/tool/samplesource.h"

#include <fstream>
#include <sstream>

#include "core/text/values.h"

namespace {

// A file or folder name that stays one level on every system: no separators, no leading dot.
bool plainname(const std::string& name)
{
    // Refuses an empty name, a leading dot (so "." and ".." too), and any separator or wildcard
    // character: "rc-filter" passes, "../x" does not.
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

} // namespace

LIBSOURCEERROR SAMPLESOURCE::fault(int line, const std::string& what) const
{
    return sourcefault(file, line, what);
}

double SAMPLESOURCE::number(int line, const std::string& word) const
{
    // getval needs a movable cursor into writable text, so the word is copied.
    std::string text = word;
    char* cursor = text.data();
    double value = 0;
    // The value must use up the whole word; anything left after it makes the word no number.
    if (!getval(&cursor, &value) || *cursor)
        throw fault(line, "\"" + word + "\" is not a number");
    return value;
}

SAMPLESOURCE parsesamplesource(const std::string& text, const std::string& file)
{
    SAMPLESOURCE source;
    source.file = file;
    std::istringstream in(text);
    std::string raw;
    // Lines count from 1 with blank lines included, so messages name the line as an editor shows
    // it.
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        bool unclosed = false;
        std::vector<std::string> words = splitwords(raw, unclosed);
        if (unclosed)
            throw source.fault(number, "a quoted word is not closed");
        if (words.empty())
            continue;
        const std::string& head = words[0];
        // Points at the field one of the four single-word headings fills, or null for any other
        // head.
        std::string* field = head == "sample" ? &source.name
            : head == "category"              ? &source.category
            : head == "title"                 ? &source.title
            : head == "description"           ? &source.description
                                              : nullptr;
        if (field) {
            // Exactly one word after the heading, and not empty (a quoted "" splits into an empty
            // word).
            if (words.size() != 2 || words[1].empty())
                throw source.fault(number, "\"" + head + "\" takes one word (quoted when it holds blanks)");
            if (!field->empty())
                throw source.fault(number, "a second \"" + head + "\"");
            *field = words[1];
        } else if (head == "keywords") {
            // One keywords line only, with at least one keyword on it.
            if (words.size() < 2 || !source.keywords.empty())
                throw source.fault(number, "one \"keywords\" line naming at least one keyword");
            source.keywords.assign(words.begin() + 1, words.end());
        } else {
            // Any other head is kept as a command; its meaning and its words are checked by the
            // builder, not here.
            source.commands.push_back({ number, std::move(words) });
        }
    }
    const std::pair<const char*, bool> required[] = { { "sample", !source.name.empty() },
        { "category", !source.category.empty() }, { "title", !source.title.empty() },
        { "description", !source.description.empty() }, { "keywords", !source.keywords.empty() } };
    // A missing heading is reported at the last line read, which is 0 for empty text.
    for (const auto& [word, given] : required)
        if (!given)
            throw source.fault(number, std::string("the sample has no \"") + word + "\"");
    if (!plainname(source.name) || !plainname(source.category))
        throw source.fault(number, "the sample's name and category are plain file names");
    return source;
}

SAMPLESOURCE readsamplesource(const std::string& file)
{
    // Binary mode reads the bytes unchanged; the whole file goes to the parser as one string.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LIBSOURCEERROR(file + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parsesamplesource(text.str(), file);
}
