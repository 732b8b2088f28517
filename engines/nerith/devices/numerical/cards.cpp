/*
 * Reads a numerical device description into cards without interpreting them. The text is cut into
 * tokens at blanks, commas, parentheses and '=', and an '=' also marks the token before it as
 * assigned. readcards walks the tokens, taking card names and keywords from the tables below by
 * exact name or by a unique prefix, case aside, and stores each keyword's value according to its
 * ValueKind. Whatever cannot be read is left out with a line in `warnings`, and reading stops at
 * an end card.
 */
#include "engines/nerith/devices/numerical/cards.h"
#include "engines/nerith/spicenumber.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <span>

namespace nerith::numerical {

namespace {

// What follows a keyword: a flag takes nothing or an assigned number, a number and a word each
// take the next token, and a list takes every number that follows.
enum class ValueKind { Flag, Number, Word, Numbers };

struct Entry {
    const char* name;
    Keyword keyword;
    ValueKind kind;
};

constexpr ValueKind F = ValueKind::Flag;
constexpr ValueKind N = ValueKind::Number;
constexpr ValueKind W = ValueKind::Word;

// Names that share a keyword are aliases, so a prefix that matches only aliases of one keyword
// still picks it: 'h.s' gives MeshHStart, but 'h' reaches both h.start and h.end and is ambiguous.
constexpr Entry MeshEntries[] = { { "location", MeshLocation, N }, { "width", MeshWidth, N },
    { "number", MeshNumber, N }, { "node", MeshNumber, N }, { "ratio", MeshRatio, N },
    { "h.start", MeshHStart, N }, { "h1", MeshHStart, N }, { "h.end", MeshHEnd, N }, { "h2", MeshHEnd, N },
    { "h.max", MeshHMax, N }, { "h3", MeshHMax, N } };

constexpr Entry DomainEntries[] = { { "x.low", XLow, N }, { "x.high", XHigh, N }, { "y.low", YLow, N },
    { "y.high", YHigh, N }, { "ix.low", IxLow, N }, { "ix.high", IxHigh, N }, { "iy.low", IyLow, N },
    { "iy.high", IyHigh, N }, { "number", Number, N }, { "material", MaterialNumber, N } };

constexpr Entry ElectrodeEntries[] = { { "x.low", XLow, N }, { "x.high", XHigh, N }, { "y.low", YLow, N },
    { "y.high", YHigh, N }, { "ix.low", IxLow, N }, { "ix.high", IxHigh, N }, { "iy.low", IyLow, N },
    { "iy.high", IyHigh, N }, { "number", Number, N } };

constexpr Entry BoundaryEntries[]
    = { { "domain", Number, N }, { "neighbor", Neighbor, N }, { "x.low", XLow, N }, { "x.high", XHigh, N },
          { "y.low", YLow, N }, { "y.high", YHigh, N }, { "ix.low", IxLow, N }, { "ix.high", IxHigh, N },
          { "iy.low", IyLow, N }, { "iy.high", IyHigh, N }, { "nss", FixedCharge, N },
          { "qss", FixedCharge, N }, { "qf", FixedCharge, N }, { "sn", ElectronVelocity, N },
          { "srvn", ElectronVelocity, N }, { "vsrfn", ElectronVelocity, N }, { "sp", HoleVelocity, N },
          { "srvp", HoleVelocity, N }, { "vsrfp", HoleVelocity, N }, { "layer.width", LayerWidth, N } };

// The exact name 'eg' returns Gap at once, even though eg.tref, eg.cref, eg.nref and eg.pref,
// which belong to other keywords, start with it.
constexpr Entry MaterialEntries[] = { { "number", Number, N }, { "insulator", Insulator, F },
    { "oxide", Oxide, F }, { "sio2", Oxide, F }, { "nitride", Nitride, F }, { "si3n4", Nitride, F },
    { "semiconductor", Semiconductor, F }, { "silicon", Silicon, F }, { "polysilicon", Polysilicon, F },
    { "gaas", Gaas, F }, { "nc", Nc, N }, { "nc0", Nc, N }, { "nc300", Nc, N }, { "nv", Nv, N },
    { "nv0", Nv, N }, { "nv300", Nv, N }, { "eg", Gap, N }, { "eg0", Gap, N }, { "eg300", Gap, N },
    { "deg.dt", GapSlope, N }, { "egalpha", GapSlope, N }, { "eg.tref", GapReference, N },
    { "egbeta", GapReference, N }, { "deg.dc", NarrowingBoth, N }, { "eg.cref", NarrowingReferenceBoth, N },
    { "nbgn", NarrowingReferenceBoth, N }, { "deg.dn", NarrowingN, N }, { "eg.nref", NarrowingReferenceN, N },
    { "nbgnn", NarrowingReferenceN, N }, { "deg.dp", NarrowingP, N }, { "eg.pref", NarrowingReferenceP, N },
    { "nbgnp", NarrowingReferenceP, N }, { "affinity", Affinity, N }, { "permittivity", Permittivity, N },
    { "epsilon", Permittivity, N }, { "tn", LifetimeN, N }, { "tn0", LifetimeN, N },
    { "taun0", LifetimeN, N }, { "tp", LifetimeP, N }, { "tp0", LifetimeP, N }, { "taup0", LifetimeP, N },
    { "nsrhn", LifetimeReferenceN, N }, { "srh.nref", LifetimeReferenceN, N },
    { "nsrhp", LifetimeReferenceP, N }, { "srh.pref", LifetimeReferenceP, N }, { "cn", AugerN, N },
    { "cnaug", AugerN, N }, { "augn", AugerN, N }, { "cp", AugerP, N }, { "cpaug", AugerP, N },
    { "augp", AugerP, N }, { "arichn", RichardsonN, N }, { "arichp", RichardsonP, N } };

constexpr Entry MobilityEntries[] = { { "material", MaterialNumber, N }, { "electron", ElectronFlag, F },
    { "hole", HoleFlag, F }, { "majority", MajorityFlag, F }, { "minority", MinorityFlag, F },
    { "mumax", MuMax, N }, { "mumin", MuMin, N }, { "ntref", NtRef, N }, { "ntexp", NtExp, N },
    { "vsat", VSat, N }, { "vwarm", VWarm, N }, { "mus", SurfaceMobility, N }, { "ec.a", CriticalFieldA, N },
    { "ec.b", CriticalFieldB, N }, { "concmodel", ConcentrationModel, W }, { "fieldmodel", FieldModel, W },
    { "init", Init, F } };

// domains is the only entry that reads a list of numbers, as in 'domains=1,2'.
constexpr Entry DopingEntries[] = { { "domains", Domains, ValueKind::Numbers }, { "uniform", Uniform, F },
    { "linear", Linear, F }, { "gaussian", Gaussian, F }, { "gdiff", Gaussian, F }, { "gimp", Gaussian, F },
    { "erfc", Erfc, F }, { "errfc", Erfc, F }, { "exponential", Exponential, F }, { "suprem3", Suprem3, F },
    { "ascii", Ascii, F }, { "infile", InFile, W }, { "lat.rotate", LateralRotate, F },
    { "lat.unif", LateralUniform, F }, { "lat.linf", LateralLinear, F }, { "lat.gauss", LateralGaussian, F },
    { "lat.erfc", LateralErfc, F }, { "lat.exp", LateralExponential, F }, { "boron", Boron, F },
    { "phosphorus", Phosphorus, F }, { "arsenic", Arsenic, F }, { "antimony", Antimony, F },
    { "p.type", PType, F }, { "acceptor", PType, F }, { "n.type", NType, F }, { "donor", NType, F },
    { "x.axis", XAxis, F }, { "y.axis", YAxis, F }, { "x.low", XLow, N }, { "x.high", XHigh, N },
    { "y.low", YLow, N }, { "y.high", YHigh, N }, { "conc", Concentration, N },
    { "peak.conc", Concentration, N }, { "location", PeakLocation, N }, { "range", PeakLocation, N },
    { "char.length", CharacteristicLength, N }, { "ratio.lat", LateralRatio, N } };

constexpr Entry ModelsEntries[] = { { "bgn", BandGapNarrowing, F }, { "bgnw", BandGapNarrowing, F },
    { "tmpmob", TemperatureMobility, F }, { "tempmob", TemperatureMobility, F },
    { "conmob", ConcentrationMobility, F }, { "concmob", ConcentrationMobility, F },
    { "fldmob", FieldMobility, F }, { "fieldmob", FieldMobility, F }, { "trfmob", TransverseMobility, F },
    { "transmob", TransverseMobility, F }, { "srfmob", SurfaceMobilityModel, F },
    { "surfmob", SurfaceMobilityModel, F }, { "matchmob", MatchingMobility, F }, { "srh", Srh, F },
    { "consrh", ConcentrationLifetime, F }, { "conctau", ConcentrationLifetime, F }, { "auger", Auger, F },
    { "avalanche", Avalanche, F } };

constexpr Entry MethodEntries[] = { { "devtol", AbsoluteTolerance, N }, { "dabstol", AbsoluteTolerance, N },
    { "dreltol", RelativeTolerance, N }, { "onecarrier", OneCarrier, F }, { "ac.analysis", AcAnalysis, W },
    { "frequency", Frequency, N }, { "nomobderiv", NoMobilityDerivative, F }, { "itlim", IterationLimit, N },
    { "voltpred", VoltagePrediction, F } };

constexpr Entry OptionsEntries[] = { { "resistor", ResistorKind, F }, { "capacitor", CapacitorKind, F },
    { "diode", DiodeKind, F }, { "bipolar", BipolarKind, F }, { "bjt", BipolarKind, F },
    { "soibjt", BipolarKind, F }, { "moscap", MosCapacitorKind, F }, { "mosfet", MosfetKind, F },
    { "soimos", MosfetKind, F }, { "jfet", JfetKind, F }, { "mesfet", JfetKind, F },
    { "defa", DefaultArea, N }, { "defw", DefaultWidth, N }, { "defl", DefaultLength, N },
    { "base.area", BaseArea, N }, { "base.length", BaseLength, N }, { "base.depth", BaseDepth, N },
    { "tnom", NominalTemperature, N }, { "ic.file", IcFile, W }, { "unique", Unique, F } };

// Every output name sets the same keyword, so a card keeps whether output was asked for but not
// which; only rootfile keeps a value.
constexpr Entry OutputEntries[] = { { "all.debug", OutputFlag, F }, { "op.debug", OutputFlag, F },
    { "dc.debug", OutputFlag, F }, { "tran.debug", OutputFlag, F }, { "ac.debug", OutputFlag, F },
    { "pz.debug", OutputFlag, F }, { "geometry", OutputFlag, F }, { "mesh", OutputFlag, F },
    { "material", OutputFlag, F }, { "globals", OutputFlag, F }, { "statistics", OutputFlag, F },
    { "resources", OutputFlag, F }, { "rootfile", RootFile, W }, { "rawfile", OutputFlag, F },
    { "hdf", OutputFlag, F }, { "doping", OutputFlag, F }, { "psi", OutputFlag, F },
    { "equ.psi", OutputFlag, F }, { "vac.psi", OutputFlag, F }, { "n.conc", OutputFlag, F },
    { "electrons", OutputFlag, F }, { "p.conc", OutputFlag, F }, { "holes", OutputFlag, F },
    { "phin", OutputFlag, F }, { "qfn", OutputFlag, F }, { "phip", OutputFlag, F }, { "qfp", OutputFlag, F },
    { "phic", OutputFlag, F }, { "band.con", OutputFlag, F }, { "phiv", OutputFlag, F },
    { "band.val", OutputFlag, F }, { "e.field", OutputFlag, F }, { "jc", OutputFlag, F },
    { "j.conduc", OutputFlag, F }, { "jd", OutputFlag, F }, { "j.disp", OutputFlag, F },
    { "jn", OutputFlag, F }, { "j.electr", OutputFlag, F }, { "jp", OutputFlag, F },
    { "j.hole", OutputFlag, F }, { "jt", OutputFlag, F }, { "j.total", OutputFlag, F },
    { "unet", OutputFlag, F }, { "recomb", OutputFlag, F }, { "mun", OutputFlag, F },
    { "mob.elec", OutputFlag, F }, { "mup", OutputFlag, F }, { "mob.hole", OutputFlag, F } };

constexpr Entry ContactEntries[]
    = { { "neutral", ContactFlag, F }, { "aluminum", ContactFlag, F }, { "p.polysilicon", ContactFlag, F },
          { "n.polysilicon", ContactFlag, F }, { "workfunction", WorkFunction, N }, { "number", Number, N } };

// A card name, the type of card it starts and the table in which its settings are looked up.
struct CardName {
    const char* name;
    std::optional<CardType> type; // none: a card whose text is left out ("title", "comment", "end")
    std::span<const Entry> entries;
};

// Aliases (region, physics, interface) start the same type as their partners; title, comment and
// end start no card.
constexpr CardName CardNames[] = { { "x.mesh", CardType::XMesh, MeshEntries },
    { "y.mesh", CardType::YMesh, MeshEntries }, { "domain", CardType::Domain, DomainEntries },
    { "region", CardType::Domain, DomainEntries }, { "material", CardType::Material, MaterialEntries },
    { "physics", CardType::Material, MaterialEntries }, { "mobility", CardType::Mobility, MobilityEntries },
    { "doping", CardType::Doping, DopingEntries }, { "models", CardType::Models, ModelsEntries },
    { "method", CardType::Method, MethodEntries }, { "options", CardType::Options, OptionsEntries },
    { "output", CardType::Output, OutputEntries }, { "contact", CardType::Contact, ContactEntries },
    { "electrode", CardType::Electrode, ElectrodeEntries },
    { "boundary", CardType::Boundary, BoundaryEntries }, { "interface", CardType::Boundary, BoundaryEntries },
    { "title", std::nullopt, {} }, { "comment", std::nullopt, {} }, { "end", std::nullopt, {} } };

// The number of leading characters two words share, case aside.
std::size_t sharedprefix(std::string_view word, std::string_view name)
{
    // Characters go through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::size_t k = 0;
    while (k < word.size() && k < name.size()
        && std::tolower(static_cast<unsigned char>(word[k]))
            == std::tolower(static_cast<unsigned char>(name[k])))
        ++k;
    return k;
}

// The entry a word names, as an exact name or the unique prefix of names of one keyword; null
// when none, `ambiguous` set when it names several.
const Entry* findentry(std::span<const Entry> entries, std::string_view word, bool& ambiguous)
{
    ambiguous = false;
    const Entry* best = nullptr;
    std::size_t bestlength = 0;
    for (const Entry& entry : entries) {
        const std::string_view name = entry.name;
        const std::size_t shared = sharedprefix(word, name);
        // An exact name wins at once over longer names it is a prefix of.
        if (shared == word.size() && shared == name.size())
            return &entry;
        // Only names that the whole word is a prefix of are candidates, so every candidate shares
        // exactly word.size() characters and the first one seen becomes best.
        if (shared != word.size())
            continue;
        // A later candidate of another keyword makes the word ambiguous; one of the same keyword
        // is an alias and changes nothing.
        if (best && shared == bestlength && entry.keyword != best->keyword)
            ambiguous = true;
        else if (shared > bestlength) {
            best = &entry;
            bestlength = shared;
            ambiguous = false;
        }
    }
    return ambiguous ? nullptr : best;
}

// Unlike findentry, aliases are not grouped and an exact name is not preferred: 'm' reaches
// material, mobility, models and method and gives null, and an empty word gives null through
// shared > 0.
const CardName* findcard(std::string_view word)
{
    const CardName* best = nullptr;
    std::size_t bestlength = 0;
    bool ambiguous = false;
    for (const CardName& card : CardNames) {
        const std::size_t shared = sharedprefix(word, card.name);
        if (shared == word.size() && shared > 0 && shared == bestlength)
            ambiguous = true;
        else if (shared == word.size() && shared > bestlength) {
            best = &card;
            bestlength = shared;
            ambiguous = false;
        }
    }
    return ambiguous ? nullptr : best;
}

struct Token {
    std::string_view text;
    bool assigned = false; // an '=' follows
};

bool separator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=' || c == ',' || c == '(' || c == ')';
}

// Cuts the text into non-empty words: 'domains=(1,2)' gives domains (assigned), 1 and 2; an '='
// before the first token marks nothing.
std::vector<Token> tokens(std::string_view text)
{
    std::vector<Token> list;
    std::size_t k = 0;
    while (k < text.size()) {
        // A run of separators is skipped first, and any '=' in it marks the token before the run,
        // so 'width = 2' is read like 'width=2'.
        while (k < text.size() && separator(text[k])) {
            if (text[k] == '=' && !list.empty())
                list.back().assigned = true;
            ++k;
        }
        const std::size_t start = k;
        while (k < text.size() && !separator(text[k]))
            ++k;
        // A trailing run of separators leaves start == k, so no empty token is pushed.
        if (k > start)
            list.push_back({ text.substr(start, k - start) });
    }
    return list;
}

std::string lowered(std::string_view word)
{
    std::string text(word);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// The search runs from the end, so the last of repeated settings, aliases included, is the one
// found.
const Setting* Card::find(Keyword keyword) const
{
    for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
        if (it->keyword == keyword)
            return &*it;
    }
    return nullptr;
}

// Tokens are consumed from left to right, and a keyword's value is taken by advancing k, so a
// value token is never read again as a word. `current` is the card being filled; it is null inside
// a title or comment and before the first card.
std::vector<Card> readcards(std::string_view text, std::vector<std::string>& warnings)
{
    const std::vector<Token> list = tokens(text);
    std::vector<Card> cards;
    const CardName* current = nullptr;
    for (std::size_t k = 0; k < list.size(); ++k) {
        std::string_view word = list[k].text;
        const bool assigned = list[k].assigned;
        // A line of the description that starts with '+' continues the card before.
        if (word == "+")
            continue;
        // Every token is non-empty, so word[0] exists. A word starting with '*', '$' or '#' ends
        // the current card, and since line ends are plain separators, the words after it are
        // dropped until one names a card.
        if (word[0] == '*' || word[0] == '$' || word[0] == '#') {
            current = nullptr;
            continue;
        }
        // A leading '^' turns a flag off, as in '^srh', and also keeps the word from being taken
        // for a card name.
        const bool inverted = word[0] == '^';
        if (inverted)
            word.remove_prefix(1);
        bool ambiguous = false;
        // This lookup comes before the card-name test below: on an output card 'material' is a
        // flag, not a new material card. An assigned word such as 'number=2' is never taken for a
        // card name.
        const Entry* entry = current ? findentry(current->entries, word, ambiguous) : nullptr;
        // A card's name starts a new card unless the card before has a flag of that name.
        if (!assigned && !inverted && !(entry && entry->kind == ValueKind::Flag)) {
            if (const CardName* card = findcard(word)) {
                // The end card, or a prefix that only it has, such as 'en', stops reading; the
                // rest of the text is left out.
                if (sharedprefix("end", card->name) == 3 && !card->type)
                    break;
                // A title or comment clears `current`, so its words are skipped until one names a
                // card; such a word, or a unique prefix of a card name, starts that card.
                current = card->type ? card : nullptr;
                if (card->type)
                    cards.push_back({ *card->type, {} });
                continue;
            }
        }
        if (!current)
            continue; // the text of a title, a comment or what precedes the first card
        if (!entry) {
            warnings.push_back((ambiguous ? "ambiguous keyword " : "unknown keyword ") + lowered(word)
                + " on a " + current->name + " card left out");
            // The value after '=' is skipped along with the keyword; without '=', a value that
            // follows is read next as a word of its own.
            if (assigned)
                ++k;
            continue;
        }
        Setting setting;
        setting.keyword = entry->keyword;
        switch (entry->kind) {
        case ValueKind::Flag:
            // With '=' the value overrides '^': 'srh=0' is off and '^srh=1' is on, while a
            // following token that is no number is consumed and turns the flag off.
            setting.on = !inverted;
            if (assigned && k + 1 < list.size()) {
                const std::optional<double> value = spicenumber(list[++k].text);
                setting.on = value && *value != 0;
            }
            break;
        case ValueKind::Number: {
            // The number comes from the next token whether or not '=' came before, so 'width 2'
            // and 'width=2' read alike. Without a number the keyword is dropped and the next token
            // is read normally.
            const std::optional<double> value
                = k + 1 < list.size() ? spicenumber(list[k + 1].text) : std::nullopt;
            if (!value) {
                warnings.push_back(
                    "keyword " + lowered(word) + " on a " + current->name + " card has no number");
                continue;
            }
            setting.value = *value;
            ++k;
            break;
        }
        case ValueKind::Word:
            if (k + 1 >= list.size()) {
                warnings.push_back(
                    "keyword " + lowered(word) + " on a " + current->name + " card has no value");
                continue;
            }
            // Word values are lowered, and a token of two or more characters that starts with a
            // quote loses its first and last characters: '"Dop.dat"' becomes dop.dat.
            setting.text = lowered(list[++k].text);
            if (setting.text.size() >= 2 && (setting.text.front() == '"' || setting.text.front() == '\''))
                setting.text = setting.text.substr(1, setting.text.size() - 2);
            break;
        case ValueKind::Numbers:
            // Numbers are truncated to int32_t, so 'domains=1,2.7' gives {1, 2}. The list ends at
            // the first token that is no number, which is then read normally, and the list may be
            // empty.
            while (k + 1 < list.size()) {
                const std::optional<double> value = spicenumber(list[k + 1].text);
                if (!value)
                    break;
                setting.list.push_back(static_cast<int32_t>(*value));
                ++k;
            }
            break;
        }
        // cards is never empty here, because `current` is set only where a card was pushed.
        cards.back().settings.push_back(std::move(setting));
    }
    return cards;
}

} // namespace nerith::numerical
