/*
 * Reads the control cards of a parsed deck into a Controls record: the analyses with their
 * settings, the vectors to print, initial conditions and node sets, a few option counts, measures
 * and Fourier analyses. Each card is split into words by a tokenizer that keeps parenthesised
 * vectors and quoted expressions whole, then handed to the reader for its first word. A card that
 * does not read is reported through Reader both on the error list, with its line, and on the
 * card's own error text; items that are only skipped go on the notes instead. Once every card is
 * read, measures and Fourier cards are checked against the analyses the deck runs.
 */
#include "host/deckrun/controls.h"

#include "host/deckrun/measure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string_view>

namespace deckrun {

namespace {

bool isblank(char c)
{
    // Only space and tab count as blanks; other characters stay in the word.
    return c == ' ' || c == '\t';
}

// The words of a card: blanks and commas separate them, except inside parentheses, where blanks
// go and commas stay; "=" stands alone. A quoted expression is one word as written.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> list;
    std::string word;
    int depth = 0;
    bool quoted = false;
    auto flush = [&] {
        if (!word.empty())
            list.push_back(word);
        word.clear();
    };
    // Walks the text one character at a time, building the current word and flushing it at each
    // separator.
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        // A quote toggles quoting and is itself kept, so "'a + b'" stays one word with both quotes
        // and its blanks.
        if (c == '\'')
            quoted = !quoted;
        if (quoted || c == '\'') {
            word += c;
            continue;
        }
        // Parenthesis depth decides separation; a ')' with no open '(' does not lower it and is
        // kept as a character of the word.
        if (c == '(')
            ++depth;
        if (c == ')' && depth > 0)
            --depth;
        // At depth 0 blanks and commas end a word; inside parentheses blanks are dropped and
        // commas kept, so "v(a, b)" becomes "v(a,b)".
        if (depth == 0 && (isblank(c) || c == ',')) {
            flush();
        } else if (depth == 0 && c == '=') {
            flush();
            list.emplace_back("=");
        } else if (!isblank(c)) {
            word += c;
        }
    }
    flush();
    return list;
}

// Whether the letters after a number are a scale factor and a unit of what control cards give
// (times, frequencies, and the values a sweep sets: voltages, currents, powers, resistances,
// temperatures), each optional. The parser passes any letters as a unit,
// so a slip such as "1q" would read as 1 unseen.
bool knownsuffix(std::string letters)
{
    // Lower-cased so that "MEG" or "Hz" match the tables.
    std::transform(letters.begin(), letters.end(), letters.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view scales[] = { "", "t", "g", "meg", "k", "m", "mil", "u", "n", "p", "f" };
    constexpr std::string_view units[] = { "", "s", "hz", "v", "a", "w", "ohm", "deg" };
    const std::string_view text = letters;
    // Each scale is tried as a prefix and the rest must be a unit: "megohm" is meg plus ohm, "ns"
    // is n plus s, "mil" is mil alone, and empty letters pass as neither; "q" matches nothing.
    return std::any_of(std::begin(scales), std::end(scales), [&](std::string_view scale) {
        return text.starts_with(scale)
            && std::find(std::begin(units), std::end(units), text.substr(scale.size())) != std::end(units);
    });
}

// The forms a vector's letter may take after "v" or "i".
struct FormLetters {
    const char* letters;
    Form form;
};
// The letters between v or i and the parenthesis select the form: none for the plain value, "db"
// in "vdb(out)" for decibels.
constexpr FormLetters forms[] = { { "", Form::Value }, { "m", Form::Magnitude }, { "db", Form::Decibel },
    { "p", Form::Phase }, { "r", Form::Real }, { "i", Form::Imaginary } };

} // namespace

// Both tests must pass: the whole word must evaluate as a number, and its trailing letters must be
// a known scale and unit.
std::optional<double> number(const std::string& word)
{
    std::string text = word;
    char* cursor = text.data();
    int error = 0;
    const double value = INPevaluate(&cursor, &error, 1);
    // Characters left after the parse mean the word is more than a number.
    if (error || *cursor)
        return std::nullopt;
    // base() points just past the last non-letter, so the suffix is the final run of letters:
    // "10meg" gives "meg", while "1e3" gives none because it ends in a digit.
    const auto letters = std::find_if(word.rbegin(), word.rend(), [](unsigned char c) { return !std::isalpha(c); });
    if (!knownsuffix(std::string(letters.base(), word.end())))
        return std::nullopt;
    return value;
}

std::optional<Vector> readvector(const std::string& word)
{
    // The @device[parameter] form: "@r1[i]" gives first "r1" and second "i"; the bounds require at
    // least one character in each, so "@r[]" fails.
    if (word.size() > 3 && word.front() == '@' && word.back() == ']') {
        const std::size_t open = word.find('[');
        if (open == std::string::npos || open < 2 || open + 2 >= word.size())
            return std::nullopt;
        Vector v;
        v.name = word;
        v.kind = '@';
        v.first = word.substr(1, open - 1);
        v.second = word.substr(open + 1, word.size() - open - 2);
        return v;
    }
    // Otherwise the word must start with v or i, have optional form letters, and end with a
    // parenthesised node list.
    const std::size_t open = word.find('(');
    if (open == std::string::npos || open == 0 || word.back() != ')' || (word[0] != 'v' && word[0] != 'i'))
        return std::nullopt;
    Vector v;
    v.name = word;
    v.kind = word[0];
    const std::string letters = word.substr(1, open - 1);
    const auto form = std::find_if(
        std::begin(forms), std::end(forms), [&](const FormLetters& f) { return letters == f.letters; });
    if (form == std::end(forms))
        return std::nullopt;
    v.form = form->form;
    const std::string inside = word.substr(open + 1, word.size() - open - 2);
    // Nested parentheses are refused, so "vdb(v(x))" is no vector.
    if (inside.find_first_of("()") != std::string::npos)
        return std::nullopt;
    const std::size_t comma = inside.find(',');
    v.first = inside.substr(0, comma);
    if (comma != std::string::npos)
        v.second = inside.substr(comma + 1);
    // Refused: an empty first node, an empty second node after a comma, two names for a current,
    // or more than one comma.
    if (v.first.empty() || (comma != std::string::npos && (v.second.empty() || v.kind == 'i'))
        || v.second.find(',') != std::string::npos)
        return std::nullopt;
    // Ground as the second node is dropped, so v(a,0) reads like v(a), though the name keeps the
    // word as written.
    if (v.second == "0")
        v.second.clear();
    return v;
}

namespace {

// A vector of a noise, transfer-function or sensitivity plot by its name: letters, digits and "_#.:".
std::optional<Vector> named(const std::string& word)
{
    // Any non-empty word of these characters is taken; whether the plot holds such a vector is not
    // checked here.
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_#.:", c);
        }))
        return std::nullopt;
    Vector v;
    v.name = word;
    v.kind = 'n';
    // The noise spectra by their short names.
    v.first = word == "onoise" || word == "inoise" ? word + "_spectrum" : word;
    return v;
}

// A root of a pole-zero plot by its name: "pole(n)" or "zero(n)".
std::optional<Vector> root(const std::string& word)
{
    // regex_match must cover the whole word, so "pole(1)" matches but "pole(1)x" and "pole()" do
    // not.
    static const std::regex form(R"((pole|zero)\(\d+\))");
    if (!std::regex_match(word, form))
        return std::nullopt;
    Vector v;
    v.name = word;
    v.kind = 'n';
    v.first = word;
    return v;
}

// Ties messages to one card: its line number prefixes the error list entry, and the bare message
// is appended to the card's own error text.
class Reader {
public:
    Reader(SPICECARD* card, std::vector<std::string>* errors)
        : card_(card)
        , errors_(errors)
    {
    }
    // Where a message about the card starts.
    std::string where() const { return "line " + std::to_string(card_->line) + ": "; }
    void error(const std::string& message)
    {
        const std::string text = where() + message;
        errors_->push_back(text);
        // card_->error must be null or malloc-allocated, since it grows with realloc. `old` counts
        // the terminator, which becomes the newline: "a" then "bc" gives "a\nbc". If realloc
        // fails, the old text stays and only the error list holds the message.
        const std::size_t old = card_->error ? std::strlen(card_->error) + 1 : 0;
        auto* joined = static_cast<char*>(std::realloc(card_->error, old + message.size() + 1));
        if (!joined)
            return;
        if (old)
            joined[old - 1] = '\n';
        std::memcpy(joined + old, message.c_str(), message.size() + 1);
        card_->error = joined;
    }

private:
    SPICECARD* card_;
    std::vector<std::string>* errors_;
};

// The `count` numbers of a card's words from `first` on, each with its scale suffix; nullopt when one
// is missing or no number.
std::optional<std::vector<double>> numbers(
    const std::vector<std::string>& w, std::size_t first, std::size_t count)
{
    // Too few words fail before any is read, and the first word that is no number fails the whole
    // run.
    if (w.size() < first + count)
        return std::nullopt;
    std::vector<double> list;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::optional<double> value = number(w[i]);
        if (!value)
            return std::nullopt;
        list.push_back(*value);
    }
    return list;
}

// "uic" may appear anywhere; up to four numbers fill step, stop, start and maximum step in order,
// so ".tran 1n 100n 10n" gives start 10n and tmax 0. A fifth number or any other word is an error
// and adds no analysis.
void readtran(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "tran";
    TranCard& tran = card.tran;
    std::vector<double> times;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "uic") {
            tran.uic = true;
        } else if (std::optional<double> value = number(w[i]); value && times.size() < 4) {
            times.push_back(*value);
        } else {
            reader.error("unexpected \"" + w[i] + "\" on the .tran card");
            return;
        }
    }
    if (times.size() < 2) {
        reader.error(".tran needs a step and a stop time");
        return;
    }
    tran.tstep = times[0];
    tran.tstop = times[1];
    tran.tstart = times.size() > 2 ? times[2] : 0;
    tran.tmax = times.size() > 3 ? times[3] : 0;
    controls.analyses.push_back(card);
}

// "dec|oct|lin points fstart fstop" at word `first`; false (reported) when it does not read.
bool readsweep(const std::vector<std::string>& w, std::size_t first, FrequencySweep& sweep, Reader& reader)
{
    // Points must be whole and at most 1e9 in size so the cast to int32_t holds; "dec 10 1 1meg"
    // gives 10 points per decade from 1 to 1e6.
    const std::optional<std::vector<double>> values = numbers(w, first + 1, 3);
    if (!values || (w[first] != "dec" && w[first] != "oct" && w[first] != "lin")
        || (*values)[0] != std::floor((*values)[0]) || std::fabs((*values)[0]) > 1e9) {
        reader.error(
            "\"dec\", \"oct\" or \"lin\", a whole number of points, a start and a stop frequency expected");
        return false;
    }
    sweep.spacing = w[first];
    sweep.points = static_cast<int32_t>((*values)[0]);
    sweep.start = (*values)[1];
    sweep.stop = (*values)[2];
    return true;
}

void readac(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "ac";
    // Exactly five words: the card name, the spacing and three numbers.
    if (w.size() != 5) {
        reader.error(".ac takes dec, oct or lin, the number of points, the start and the stop frequency");
        return;
    }
    if (readsweep(w, 1, card.sweep, reader))
        controls.analyses.push_back(card);
}

// ".sp dec|oct|lin n fstart fstop [donoise]"
void readsp(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "sp";
    if (w.size() != 5 && w.size() != 6) {
        reader.error(".sp takes dec, oct or lin, the number of points, the start and the stop frequency, and "
                     "donoise, 0 or 1");
        return;
    }
    if (!readsweep(w, 1, card.sweep, reader))
        return;
    if (w.size() == 6) {
        const std::optional<double> flag = number(w[5]);
        if (!flag || (*flag != 0 && *flag != 1)) {
            reader.error("donoise must be 0 or 1, not \"" + w[5] + "\"");
            return;
        }
        card.donoise = *flag == 1;
    }
    controls.analyses.push_back(card);
}

void readdc(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "dc";
    // ".dc v1 0 5 0.1" is five words; a second sweep makes nine, its source at word 5 and numbers
    // at 6 to 8. Any other count, or a value that is no number, is an error; source names are not
    // checked.
    const std::optional<std::vector<double>> one = numbers(w, 2, 3);
    const std::optional<std::vector<double>> two = w.size() == 9 ? numbers(w, 6, 3) : std::nullopt;
    if (!one || (w.size() != 5 && !two)) {
        reader.error(".dc takes a source and its start, stop and step, and as many of a second source");
        return;
    }
    card.sources.push_back({ w[1], (*one)[0], (*one)[1], (*one)[2] });
    if (two)
        card.sources.push_back({ w[5], (*two)[0], (*two)[1], (*two)[2] });
    controls.analyses.push_back(card);
}

void readtf(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "tf";
    // Exactly three words, and the output must be a plain value rather than a form such as vm or
    // vdb.
    const std::optional<Vector> output = w.size() == 3 ? readvector(w[1]) : std::nullopt;
    if (!output || output->form != Form::Value) {
        reader.error(".tf takes an output, v(node[,node]) or i(source), and the input source");
        return;
    }
    card.output = *output;
    card.input = w[2];
    controls.analyses.push_back(card);
}

void readnoise(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "noise";
    const std::optional<Vector> output = w.size() >= 3 ? readvector(w[1]) : std::nullopt;
    // The output must be a voltage in plain form; seven words without the points per summary,
    // eight with it.
    if (!output || output->kind != 'v' || output->form != Form::Value || (w.size() != 7 && w.size() != 8)) {
        reader.error(
            ".noise takes v(node[,node]), the input source, dec, oct or lin, the number of points, the "
            "start and the stop frequency, and the points per summary");
        return;
    }
    card.output = *output;
    card.input = w[2];
    if (!readsweep(w, 3, card.sweep, reader))
        return;
    if (w.size() == 8) {
        const std::optional<double> every = number(w[7]);
        // Whole and between 0 and 1e9, so the cast to int32_t holds.
        if (!every || *every < 0 || *every != std::floor(*every) || *every > 1e9) {
            reader.error("the points per summary must be a whole number of 0 or more");
            return;
        }
        card.ptspersum = static_cast<int32_t>(*every);
    }
    controls.analyses.push_back(card);
}

void readdisto(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "disto";
    if (w.size() != 5 && w.size() != 6) {
        reader.error(
            ".disto takes dec, oct or lin, the number of points, the start and the stop frequency, and "
            "F2/F1");
        return;
    }
    if (!readsweep(w, 1, card.sweep, reader))
        return;
    if (w.size() == 6) {
        // Any number is accepted as the ratio; a word that is no number drops the whole card.
        card.f2overf1 = number(w[5]);
        if (!card.f2overf1) {
            reader.error("\"" + w[5] + "\" is no ratio F2/F1");
            return;
        }
    }
    controls.analyses.push_back(card);
}

void readpz(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "pz";
    // Seven words: four node names, "vol" or "cur", then "pol", "zer" or "pz"; the node names are
    // kept unchecked.
    if (w.size() != 7 || (w[5] != "vol" && w[5] != "cur")
        || (w[6] != "pol" && w[6] != "zer" && w[6] != "pz")) {
        reader.error(
            ".pz takes the input's two nodes, the output's two nodes, vol or cur, and pol, zer or pz");
        return;
    }
    card.ports.assign(w.begin() + 1, w.begin() + 5);
    card.transfer = w[5];
    card.roots = w[6];
    controls.analyses.push_back(card);
}

// ".sens v(n[,m])|i(vsrc) [dc | ac dec|oct|lin n fstart fstop]"
void readsens(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    AnalysisCard card;
    card.kind = "sens";
    const std::optional<Vector> output = w.size() >= 2 ? readvector(w[1]) : std::nullopt;
    // dc applies when nothing follows the output or "dc" does; ac needs exactly seven words, with
    // its sweep starting at word 3.
    const bool dc = w.size() == 2 || (w.size() == 3 && w[2] == "dc");
    const bool ac = w.size() == 7 && w[2] == "ac";
    // Device parameters and formed vectors such as vm(x) are refused for sensitivity outputs.
    if (!output || output->kind == '@' || output->form != Form::Value || (!dc && !ac)) {
        reader.error(
            ".sens takes an output, v(node[,node]) or i(source), then dc, or ac with dec, oct or lin, "
            "the number of points, the start and the stop frequency");
        return;
    }
    card.output = *output;
    if (ac && !readsweep(w, 3, card.sweep, reader))
        return;
    controls.analyses.push_back(card);
}

// The reference's name of a branch current's vector after the device's name.
constexpr std::string_view Branch = "#branch";

// The analyses a .print card may name.
constexpr const char* printkinds[] = { "op", "tran", "dc", "ac", "tf", "noise", "disto", "sens", "pz", "sp" };

void readprint(const std::vector<std::string>& w, Controls& controls, Reader& reader)
{
    std::size_t i = 1;
    std::string analysis;
    // An optional analysis word after .print chooses the plot the vectors come from; without it
    // the analysis stays empty.
    if (i < w.size() && std::find(std::begin(printkinds), std::end(printkinds), w[i]) != std::end(printkinds))
        analysis = w[i++];
    // Noise, transfer-function, sensitivity, pole-zero and S-parameter plots hold vectors named
    // otherwise than by nodes or devices.
    const bool names = analysis == "noise" || analysis == "tf" || analysis == "sens" || analysis == "pz"
        || analysis == "sp";
    for (; i < w.size(); ++i) {
        // The reference's "all" of a plot of named vectors: what the plot prints without a card.
        if (names && w[i] == "all")
            continue;
        // A branch current may be named as the reference names its vector.
        const std::string word = !names && w[i].size() > Branch.size() && w[i].ends_with(Branch)
            ? "i(" + w[i].substr(0, w[i].size() - Branch.size()) + ")"
            : w[i];
        std::optional<Vector> v = analysis == "pz" ? root(word) : names ? named(word) : readvector(word);
        // Decks carry other simulators' print items (expressions, output formats): left out.
        if (!v) {
            // A word that does not read is noted, not reported as an error, and the card's other
            // items still count.
            controls.notes.push_back(reader.where() + "\"" + w[i] + "\" is no vector"
                + std::string(names ? " of the plot" : ": v(node), v(node,node) or i(device)") + "; left out");
            continue;
        }
        v->analysis = analysis;
        controls.prints.push_back(*v);
    }
}

// "v(node) = value" items of .ic and .nodeset cards.
void readvalues(
    const std::vector<std::string>& w, std::vector<std::pair<std::string, double>>& into, Reader& reader)
{
    // Items come in threes because words() splits "=" off: ".ic v(n1)=0 v(n2)=1.2" gives (n1, 0)
    // and (n2, 1.2). The first bad item stops the card, but the items before it stay.
    for (std::size_t i = 1; i < w.size(); i += 3) {
        const std::optional<Vector> v = readvector(w[i]);
        const std::optional<double> value
            = i + 2 < w.size() && w[i + 1] == "=" ? number(w[i + 2]) : std::nullopt;
        // Only a voltage in plain form with one node passes; v(a,0) passes too because readvector
        // dropped the ground node.
        if (!v || v->kind != 'v' || v->form != Form::Value || !v->second.empty() || !value) {
            reader.error("\"" + w[i] + "\": v(node)=value expected");
            return;
        }
        into.emplace_back(v->first, *value);
    }
}

// The settings among an .options card's that the runner needs to know ("name=n" or "name n"): the
// transient iteration limit, which the parser sets too, and the Fourier analyses' harmonics and
// points, the runner's own.
void readoptions(const std::vector<std::string>& w, SPICECARD* card, Controls& controls)
{
    // The Fourier settings are no options of the engine: the parser is not to see them.
    static const std::regex fourier(R"((^|[ \t,])(nfreqs|fourgridsize)[ \t]*=?[ \t]*[^ \t,]+)");
    // Removing each setting while keeping the separator before it ($1) only shortens the text, so
    // the result fits in the card's existing buffer.
    const std::string text = std::regex_replace(card->text, fourier, "$1");
    if (text != card->text)
        std::memcpy(card->text, text.c_str(), text.size() + 1);
    // w was split before the rewrite, so it still holds the Fourier settings.
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] != "itl4" && w[i] != "nfreqs" && w[i] != "fourgridsize")
            continue;
        // Because words() made "=" a word, "itl4=100" and "itl4 100" both put the value at `at`.
        const std::size_t at = i + 1 < w.size() && w[i + 1] == "=" ? i + 2 : i + 1;
        const std::optional<double> value = at < w.size() ? number(w[at]) : std::nullopt;
        // A value that is missing, no number or outside 1 to 1e6 is ignored without a note; a
        // fraction truncates.
        if (!value || *value < 1 || *value > 1e6)
            continue;
        const auto count = static_cast<int32_t>(*value);
        if (w[i] == "itl4")
            controls.itl4 = count;
        else
            (w[i] == "nfreqs" ? controls.nfreqs : controls.fourgridsize) = count;
    }
}

void readmeasure(const std::vector<std::string>& w, SPICECARD* card, Controls& controls, Reader& reader)
{
    std::string problem;
    // The qualified call reaches the two-argument measure reader rather than this function of the
    // same name.
    std::optional<MeasureCard> measure = deckrun::readmeasure(w, &problem);
    if (!measure) {
        controls.notes.push_back(reader.where() + problem + "; the measure is left out");
        return;
    }
    measure->line = card->line;
    controls.measures.push_back(std::move(*measure));
}

// ".four frequency vectors..."
void readfourier(const std::vector<std::string>& w, SPICECARD* card, Controls& controls, Reader& reader)
{
    FourierCard fourier;
    fourier.line = card->line;
    // The frequency is checked only after the vector words, so a bad vector is noted even when the
    // card is then left out.
    const std::optional<double> frequency = w.size() > 1 ? number(w[1]) : std::nullopt;
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::optional<Vector> v = readvector(w[i]);
        if (!v) {
            controls.notes.push_back(reader.where() + "\"" + w[i] + "\" is no vector: v(node), v(node,node) or i(device); left out");
            continue;
        }
        v->analysis = "tran";
        fourier.vectors.push_back(*v);
    }
    if (!frequency || *frequency <= 0 || fourier.vectors.empty()) {
        controls.notes.push_back(reader.where() + ".four takes a fundamental frequency above 0 and the vectors to analyse; left out");
        return;
    }
    fourier.frequency = *frequency;
    controls.fouriers.push_back(std::move(fourier));
}

// A measure or Fourier analysis of an analysis the deck does not run is left out, with a note.
void unmeasured(Controls& controls)
{
    auto runs = [&](const std::string& kind) {
        return std::any_of(controls.analyses.begin(), controls.analyses.end(),
            [&](const AnalysisCard& card) { return card.kind == kind; });
    };
    // Checked only once all cards are read, since an analysis card may come after the measure or
    // .four that needs it.
    for (const MeasureCard& m : controls.measures) {
        if (!runs(m.analysis))
            controls.notes.push_back("line " + std::to_string(m.line) + ": measure " + m.name + ": the deck runs no ."
                + m.analysis + " analysis; left out");
    }
    if (!runs("tran")) {
        for (const FourierCard& f : controls.fouriers)
            controls.notes.push_back("line " + std::to_string(f.line) + ": .four: the deck runs no .tran analysis; left out");
    }
}

} // namespace

Controls readcontrols(SPICECARD* deck, std::vector<std::string>* errors)
{
    Controls controls;
    // The first card is the title.
    for (SPICECARD* card = deck ? deck->next : nullptr; card; card = card->next) {
        if (!card->text)
            continue;
        const std::vector<std::string> w = words(card->text);
        if (w.empty())
            continue;
        Reader reader(card, errors);
        // Matches on the exact first word; device cards and any other dot card are passed over.
        if (w[0] == ".tran")
            readtran(w, controls, reader);
        else if (w[0] == ".op")
            controls.analyses.emplace_back().kind = "op";
        else if (w[0] == ".ac")
            readac(w, controls, reader);
        else if (w[0] == ".sp")
            readsp(w, controls, reader);
        else if (w[0] == ".dc")
            readdc(w, controls, reader);
        else if (w[0] == ".tf")
            readtf(w, controls, reader);
        else if (w[0] == ".noise")
            readnoise(w, controls, reader);
        else if (w[0] == ".disto")
            readdisto(w, controls, reader);
        else if (w[0] == ".print")
            readprint(w, controls, reader);
        else if (w[0] == ".ic")
            readvalues(w, controls.ics, reader);
        else if (w[0] == ".nodeset")
            readvalues(w, controls.nodesets, reader);
        else if (w[0] == ".options" || w[0] == ".option" || w[0] == ".opt")
            readoptions(w, card, controls);
        else if (w[0] == ".meas" || w[0] == ".measure")
            readmeasure(w, card, controls, reader);
        else if (w[0] == ".four")
            readfourier(w, card, controls, reader);
        else if (w[0] == ".sens")
            readsens(w, controls, reader);
        else if (w[0] == ".pz")
            readpz(w, controls, reader);
    }
    unmeasured(controls);
    return controls;
}

} // namespace deckrun
