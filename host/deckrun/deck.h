#pragma once

#include "engines/mavro/mavro.h"
#include "host/deckrun/alter.h"
#include "host/deckrun/controlflow.h"
#include "host/deckrun/controlvars.h"
#include "host/deckrun/digital/behaviour.h"
#include "host/deckrun/eventprint.h"
#include "host/deckrun/optran.h"
#include "host/deckrun/params.h"
#include "host/deckrun/subcktparams.h"
#include "simulator/kernel/spicedeck/deckread.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace deckrun {

// A deck read from a file through the simulator's reader (simulator/kernel/spicedeck/deckread.h)
// with the options of outside decks: cards in lower case, the deck's first line its title, text
// after ';' dropped, everything after ".end" left out, ".include" and ".inc" files read in place
// from the folder of the file naming them. Comments are left out; a ".control" block runs through
// the control language (controlflow.h) once it is read, its analysis commands becoming analysis
// cards in its place, as the reference's batch mode runs them. A
// ".lib file section" card reads the cards of the file between its ".lib section" and ".endl"
// cards (which may call other sections in turn); elsewhere, sections are left out. Of an
// ".if (condition)" / ".elseif" / ".else" / ".endif" block only the cards of the branch whose
// condition holds are kept, the conditions taken with the deck's parameters and functions defined
// above them outside subcircuits.
//
// The POLY and VALUE forms of E, F, G and H cards become behavioural (B) cards as the simulator
// translates them (simulator/kernel/spicedeck/sourcetranslate.h) when a card is handed out; E
// cards' "vol=" and G cards' "cur=" are the VALUE form.
//
// With the compatibility mode "ps" set by a .spiceinit file in the deck's folder, the subcircuits of
// digital U cards (with "a" too, the deck's own; else those of the files it includes) are
// translated into code-model cards before they are expanded (host/deckrun/digital/udevices.h),
// the "optional:" pins of the other .subckt cards are read (host/deckrun/digital/optionalpins.h),
// and a '$' starts no comment outside control blocks. With the mode "lt", in the same cards, another
// simulator's diode models become sidiode code models (host/deckrun/ltcards.h).
//
// The deck keeps its cards as text and hands them out as the parser's card lists: a deck with
// subcircuits as one list to expand, other decks as the list of every card but the device cards,
// then the device cards a part at a time, so that a deck of millions of devices never holds a card
// object for each.
class Deck : private DECKREADER {
public:
    Deck();
    ~Deck() override;
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    // Reads the file; false with *error when it (or a file it includes) cannot be read or is refused
    // by the bounds of platform/win/boundedread.h.
    bool read(const std::string& path, std::string* error);
    // Reads `text` as the file at `path` would be read (the files it includes from that folder).
    bool read(const std::string& path, std::string_view text, std::string* error);
    // Whether the deck defines subcircuits, reads a device's current through a meter, has a model
    // a kind of another or has cards a compatibility mode translates: its cards are then read as one
    // expanded list.
    bool hierarchical() const { return subcircuits || translates(behaviour.ps) || translates(behaviour.lt); }
    // Every card as one list, its subcircuits expanded as the simulator does
    // (simulator/kernel/spicedeck/subcktexpand.h); null when the deck is empty or the expansion failed,
    // its messages written on the module's standard output and error. The deck owns the list.
    SPICECARD* expanded();
    // Every card but the device cards, in order, the title first; the deck owns the list.
    SPICECARD* controls();
    // The next `count` device cards (fewer at the end, null after the last) as a list of the
    // caller's, freed with freecards() (simulator/kernel/spicedeck/spicedeck.h). Each stretch of
    // the deck is given back to the system once its cards are handed out, so take controls() or
    // expanded() first.
    SPICECARD* nextdevices(std::size_t count);
    // Frees every list the deck owns and its text.
    void release();
    // What did not read in the cards handed out: ".param" values and braced expressions that do
    // not evaluate ("line %d: ...").
    const std::vector<std::string>& unread() const { return problems; }
    // Warnings of the reading ("line %d: ..."): the control commands left out.
    const std::vector<std::string>& warnings() const { return notes; }
    // A line the control block's "echo" commands print, and how many of its analysis commands ran
    // before it.
    struct Echo {
        std::size_t after = 0;
        std::string text;
    };
    // What the control block's "echo" commands print, in order.
    const std::vector<Echo>& echoes() const { return echoed; }
    // The control block's "alter" and "altermod" commands, in order.
    const std::vector<Alteration>& alterations() const { return alters; }
    // The control block's commands over event-driven nodes, in order.
    const std::vector<EventCommand>& eventcommands() const { return eprints; }
    // The control block's last "optran" command; none when it has none.
    const std::optional<Optran>& optran() const { return optrancommand; }
    // The deck's parameters outside its subcircuits.
    const Params& parameters() const { return params; }
    // The control block's "pre_set" commands of the automatic bridges' variables (auto_bridge...),
    // each its text after the command with its continuation lines joined, in order.
    const std::vector<std::string>& bridgepresets() const { return presets; }
    // The parameters its subcircuits' instances give, once expanded() has made them.
    const SubcircuitScopes& subcircuitscopes() const { return scopes; }

    // The deck is kept in mappings of this size (larger for a card that does not fit), each one
    // unmapped whole: freed heap blocks would stay resident. The first stretches are smaller, each
    // twice the one before from FirstStretchBytes: a small deck's run would spend more time zeroing
    // the pages of a large mapping than in its analysis.
    static constexpr std::size_t StretchBytes = std::size_t { 4 } << 20;
    static constexpr std::size_t FirstStretchBytes = std::size_t { 64 } << 10;

private:
    // A card: its text follows the text of the card before it in its stretch.
    struct Card {
        uint32_t length = 0;
        int32_t line = 0;
    };
    // A mapping of the deck: the texts of its cards from its start, their records from its end down.
    struct Stretch {
        char* base = nullptr;
        std::size_t size = 0;
        std::size_t used = 0; // bytes of text
        std::size_t count = 0; // cards

        Card& card(std::size_t k) const
        {
            return reinterpret_cast<Card*>(base + size)[-1 - static_cast<std::ptrdiff_t>(k)];
        }
        std::size_t room() const { return size - used - count * sizeof(Card); }
    };

    void card(int32_t line, std::string_view text, DECKLINE kind) override;
    void join(int32_t line, std::string_view text, std::string_view rest) override;
    void control(int32_t line, std::string_view text);
    void runscript();
    void command(int32_t line, const std::vector<std::string>& words);
    void execute(int32_t line, std::string_view text);
    void csparam(int32_t line, std::string_view text);
    bool conditional(int32_t line, std::string_view text);
    bool reading(std::size_t levels) const;
    void settle();
    void include(int32_t line, const std::string& name) override;

    // A source being read: the deck, a file it includes, or a library file read for one section.
    struct Source {
        std::string wanted; // the section asked for of a library file
        bool library = false;
        bool insection = false; // between a ".lib name" card and its ".endl"
        bool wantedsection = false; // and that section is the one asked for
        bool found = false; // the section asked for was there
        int32_t opened = 0; // the line of the last ".lib name" card
        // Whether the source's card where the reading stands is read: a library's only in the
        // section asked for, another source's outside sections.
        bool reads() const { return insection ? wantedsection : !library; }
    };

    bool readfile(const std::string& path, Source source, Source* after);
    bool readsource(const std::string& path, std::string_view contents, Source source, Source* after);
    bool sectionmark(int32_t line, std::string_view text);
    void temperature(int32_t line, std::string& card);
    bool librarycall(int32_t line, std::string_view text);
    bool skipping() const;
    enum class CardKind { Title, Device, Other };
    SPICECARD* make(int32_t line, std::string_view text, CardKind kind);
    SPICECARD* rewritten(int32_t line, const std::string& card, const std::string& problem,
        const std::vector<std::string>& texts, CardKind kind);
    SPICECARD* behavioural(int32_t line, const std::string& card);
    SPICECARD* parcard(int32_t line, const std::string& card, CardKind kind);
    CardKind kindof(std::size_t stretch, std::size_t card, std::string_view text) const;
    void store(int32_t line, std::string_view text);
    char* room(std::size_t bytes, bool continuing);
    SPICECARD* list(bool devicestoo);
    bool isdevice(std::size_t stretch, std::size_t card, std::string_view text) const;
    // Whether a card other than the title is a device's.
    static bool isdevicetext(std::string_view text);
    static void unmap(Stretch& stretch);

    std::vector<Stretch> stretches;
    std::size_t stretchesmade = 0;
    std::size_t handed = 0; // the stretch where the device cards handed out end
    std::size_t handedcards = 0; // cards of that stretch handed out
    std::size_t handedbytes = 0; // and their text
    bool subcircuits = false; // or a device current metered: the deck is read whole
    bool titled = false; // the first card is the title
    bool joinable = false; // the last card kept is the one continuation lines join
    std::vector<std::string> files; // the deck and the files being read inside it, outermost first
    std::vector<Source> sources; // as they are read, outermost first
    int32_t includeline = 0; // the deck's line of the ".include" card being read; 0 in the deck
    std::string failure; // why reading stopped
    Params params;
    // The ".if" blocks open where the reading stands: whether one of a block's branches has been
    // taken, and whether the branch being read is.
    struct Branching {
        bool taken = false;
        bool reading = false;
    };
    std::vector<Branching> branches;
    // The deck's definitions outside subcircuits as the reading reaches them, for the conditions.
    Params early;
    bool defining = false; // the last card kept is a definition, its continuation lines still to come
    bool noting
        = false; // the last card kept is one for the parameters to note, its continuation lines still to come
    int depth = 0; // of .subckt cards where the reading stands
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    std::vector<EventCommand> eprints;
    std::vector<std::string> presets;
    SubcircuitScopes scopes;
    // The control block being read, run once its last command is read: its commands, run in turn
    // by the control language, give the analysis cards and the other commands kept here.
    std::vector<ControlLine> script;
    ControlVariables variables;
    std::vector<Echo> echoed;
    std::vector<Alteration> alters;
    std::optional<Optran> optrancommand;
    std::size_t analysiscommands = 0; // run so far
    int parnodes = 0; // the par() nodes made so far, pa_00 on
    digital::Behaviour behaviour; // the compatibility modes of the deck's folder
    std::set<int32_t> includelines; // the deck's lines of the files it includes (their cards' lines)
    // Whether a compatibility mode translates cards of this deck: with "a" its own, else those of
    // the files it includes.
    bool translates(bool mode) const { return mode && (behaviour.all || !includelines.empty()); }
    SPICECARD* owned = nullptr; // the list handed out last
    std::unordered_set<std::string> behaviouralnames; // of the deck's B cards
};

} // namespace deckrun
