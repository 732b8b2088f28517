// The first pass (".model" cards), INPgetMod, INPfindLev and INPkillMods.
#include "engines/mavro/deck/models.h"

#include "engines/mavro/deck/cards.h"
#include "engines/mavro/deck/codemodelcards.h"
#include "engines/mavro/deck/values.h"
#include "engines/mavro/parser.h"
#include "engines/mavro/symtab.h"
#include "engines/mavro/token.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mavro {

namespace {

struct Models {
    std::vector<std::unique_ptr<ModelCard>> cards;
    std::unordered_map<std::string, ModelCard*> exact;
    std::unordered_map<std::string, ModelCard*> folded;
    double scale = 1; // the deck's SCALE option: the unit of the lengths and widths that choose a bin
};

// The models the first pass read; they live until INPkillMods.
Models& models()
{
    static Models list;
    return list;
}

std::string lowercase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

constexpr std::pair<std::string_view, const char*> devices[] = { { "r", "Resistor" }, { "res", "Resistor" },
    { "c", "Capacitor" }, { "l", "Inductor" }, { "d", "Diode" }, { "npn", "BJT" }, { "pnp", "BJT" },
    { "nmf", "MES" }, { "pmf", "MES" }, { "sw", "Switch" }, { "csw", "Cswitch" }, { "urc", "URC" },
    { "ltra", "LTRA" }, { "vdmos", "VDMOS" }, { "txl", "TXL" }, { "cpl", "CPL" }, { "b3soidd", "B3SOIDD" } };
constexpr const char* mosfets[] = { "MOS1", "MOS2", "MOS3", "BSIM1", "BSIM2", "MOS6", "BSIM3" };
constexpr const char* jfets[] = { "JFET", "JFET2" };
// The GaAs MESFET's levels: 1 the plain model, 2 to 4 the MESA model's, 5 and 6 the
// heterostructure FETs.
constexpr const char* mesfets[] = { "MES", "MESA", "MESA", "MESA", "HFET1", "HFET2" };
constexpr int MesfetLevels = static_cast<int>(std::size(mesfets));
// The MOSFET levels past the numbered ones that name a model of their own.
constexpr std::pair<int, const char*> namedmosfets[] = { { 9, "MOS9" }, { 14, "BSIM4" }, { 54, "BSIM4" },
    { 55, "B3SOIFD" }, { 56, "B3SOIDD" }, { 57, "B3SOIPD" }, { 10, "B4SOI" }, { 58, "B4SOI" },
    { 68, "HiSIM2" }, { 60, "SOI3" }, { 73, "HiSIM_HV" } };

// The device type of MOSFET level `level`; null when it names none.
const char* mosfetdevice(int level)
{
    if (level >= 1 && level <= 7)
        return mosfets[level - 1];
    for (const auto& [named, device] : namedmosfets) {
        if (named == level)
            return device;
    }
    return nullptr;
}

// The diode's level that the engine's diode reads itself.
constexpr int DiodeGeometricLevel = 3;

bool isjfet(std::string_view type)
{
    return type == "njf" || type == "pjf";
}

bool isbipolar(std::string_view type)
{
    return type == "npn" || type == "pnp";
}

// The device of a bipolar transistor's level past the Gummel-Poon model's: VBIC at levels 4 and 9,
// HICUM level 2 at level 8; null at the others.
const char* bipolardevice(std::string_view type, int level)
{
    if (!isbipolar(type))
        return nullptr;
    if (level == 4 || level == 9)
        return "VBIC";
    return level == 8 ? "HICUM2" : nullptr;
}

// The numerical devices: a diode and a bipolar transistor in one dimension (level 1) and in two
// (level 2), and the MOSFET (two dimensions, any level).
bool isnumerical(std::string_view type)
{
    return type == "numd" || type == "nbjt" || type == "numos";
}

const char* numericaldevice(std::string_view type, int level)
{
    if (type == "numos")
        return "NUMOS";
    if (level == 2)
        return type == "numd" ? "NUMD2" : type == "nbjt" ? "NBJT2" : nullptr;
    if (level != 1)
        return nullptr;
    return type == "numd" ? "NUMD" : type == "nbjt" ? "NBJT" : nullptr;
}

// The model types of Z cards, whose levels all choose among the same devices.
bool ismesfet(std::string_view type)
{
    return type == "nmf" || type == "pmf" || type == "nhfet" || type == "phfet";
}

// The levels of a device whose levels are models of their own, as a message lists them; null for
// the devices of one model.
const char* builtlevels(std::string_view type)
{
    if (isbipolar(type))
        return "1, 2, 4, 8 and 9";
    if (isjfet(type))
        return "1 and 2";
    return ismesfet(type) ? "1 to 6" : nullptr;
}

// The LEVEL among the tokens at the cursor: 1 when none; a warning when it does not read.
int levelfrom(const char* cursor, std::string* warning)
{
    for (std::string_view token = nexttoken(cursor, true); !token.empty(); token = nexttoken(cursor, true)) {
        if (!sameletters(token, "level"))
            continue;
        std::string_view text = nexttoken(cursor, true);
        std::optional<double> value = tokenvalue(text);
        if (!value || *value < 1 || *value > 1000 || *value != std::floor(*value)) {
            *warning = "illegal LEVEL " + std::string(text) + ": level 1 assumed";
            return 1;
        }
        return static_cast<int>(*value);
    }
    return 1;
}

// Names the code model of a model of the engine's code model device and sets the card's parameters.
bool setcodemodel(IFcircuit* ckt, ModelCard& card, IFmodel* made, INPtables* table)
{
    IFsimulator* descriptor = session().descriptor;
    const IFdevice* device = descriptor->devices[card.record.type];
    const ParmTable parms { device->modelParms, device->numModelParms };
    CardReport report(card.record.card);
    auto set = [&](std::string_view keyword, IFvalue* value) {
        const IFparm* parm = findparm(parms, keyword);
        return parm ? descriptor->setModelParm(ckt, made, parm->id, value, nullptr) : E_BADPARM;
    };
    IFvalue name {};
    name.sValue = heapcopy(card.type);
    if (int code = set("codemodel", &name)) {
        card.problem = "cannot make model " + card.name + ": " + errormessage(code);
        return false;
    }
    CardReader reader(card.record.card->text);
    for (int i = 0; i < 3; ++i)
        reader.token();
    readcodemodelparameters(
        reader.position(), *nerith::codemodels::findcodemodel(card.type), table, report, set);
    report.finish();
    return true;
}

// Makes the engine model and sets the card's parameters; the card's complaints about them are
// reported on it. False with the model's problem set when the engine refuses the model.
bool create(IFcircuit* ckt, ModelCard& card, INPtables* table)
{
    IFsimulator* descriptor = session().descriptor;
    if (!descriptor || !descriptor->newModel || !descriptor->setModelParm) {
        card.problem = "no engine to make model " + card.name;
        return false;
    }
    const IFdevice* device = descriptor->devices[card.record.type];
    IFmodel* made = nullptr;
    int code = descriptor->newModel(ckt, card.record.type, &made, card.record.name);
    if (code != 0 || !made) {
        card.problem = code == E_NOTBUILT
            ? "device type \"" + std::string(device->name) + "\" of model " + card.name + " is not built yet"
            : "cannot make model " + card.name + ": " + errormessage(code != 0 ? code : E_NOTFOUND);
        return false;
    }
    card.record.model = made;
    if (sameletters(device->name, CodeModelDevice))
        return setcodemodel(ckt, card, made, table);

    ParmTable parms { device->modelParms, device->numModelParms };
    auto set = [&](const IFparm& parm, IFvalue* value) {
        return descriptor->setModelParm(ckt, made, parm.id, value, nullptr);
    };
    CardReport report(card.record.card);
    // The type word is the model's polarity flag where the device has one ("npn", "pmos").
    if (const IFparm* flag = findparm(parms, card.type);
        flag && (flag->dataType & 0xFF) == IF_FLAG && (flag->dataType & IF_SET)) {
        IFvalue value {};
        value.iValue = 1;
        if (int refused = set(*flag, &value))
            report.add("cannot set " + std::string(flag->keyword) + ": " + errormessage(refused));
    }
    CardReader reader(card.record.card->text);
    reader.token();
    reader.token();
    reader.token();
    // A numerical device reads the rest of its card itself: a description of cards of its own.
    if (const IFparm* whole = findparm(parms, "description");
        whole && (whole->dataType & 0xFF) == IF_STRING && isnumerical(card.type)) {
        IFvalue value {};
        value.sValue = heapcopy(reader.position());
        if (int refused = set(*whole, &value))
            report.add("cannot read the description of model " + card.name + ": " + errormessage(refused));
        report.finish();
        return true;
    }
    // LEVEL chose the device type in the first pass; it is no parameter of the engine's unless the
    // device reads levels of its own (the diode's geometric level 3). An instance parameter (but M)
    // is a default of the model's instances, as the reference takes it. Model cards carry
    // parameters of other levels and vendors' extensions too: one the device does not know is left
    // out with a warning naming it.
    const ParmTable instanceparms { device->instanceParms, device->numInstanceParms };
    auto special = [&](std::string_view keyword) {
        // A stray number among the parameters (a vendor card's typo) is no parameter: the reference
        // passes over it.
        if (tokenvalue(keyword)) {
            report.note("value " + quoted(keyword) + " where a parameter of model " + card.name
                + " is expected left out");
            return true;
        }
        if (sameletters(keyword, "level") && !findparm(parms, "level")) {
            reader.token();
            return true;
        }
        if (findparm(parms, keyword))
            return false;
        if (const IFparm* parm = findparm(instanceparms, keyword);
            parm && (parm->dataType & IF_SET) && !sameletters(keyword, "m")) {
            const char* value = reader.position();
            skipvalue(reader);
            card.instancedefaults.append(keyword).append(value, reader.position()).push_back(' ');
            return true;
        }
        report.note("unknown parameter " + quoted(keyword) + " of model " + card.name + " left out");
        skipvalue(reader);
        return true;
    };
    readparameters(reader, parms, Scope { ckt, table }, report, "parameter", set, special);
    report.finish();
    return true;
}

int readmodel(SPICECARD* card, INPtables* table)
{
    CardReport report(card);
    CardReader reader(card->text);
    reader.token();
    std::string_view name = reader.token();
    std::string_view typeword = reader.token();
    if (name.empty() || typeword.empty()) {
        report.add(name.empty() ? "model name expected" : "model type expected for " + std::string(name));
        return report.finish();
    }
    // As the reference takes it, a second definition is left out with a warning, not the deck.
    if (findmodel(name)) {
        report.note("model " + std::string(name) + " is defined twice: the first definition is used");
        return report.finish();
    }
    auto entry = std::make_unique<ModelCard>();
    ModelCard& model = *entry;
    model.name = name;
    model.type = lowercase(typeword);
    model.record.name = table ? table->enter(name)->name : model.name.c_str();
    model.record.type = -1;
    model.record.card = card;

    int level = 1;
    if (model.type == "nmos" || model.type == "pmos") {
        std::string warning;
        level = levelfrom(reader.position(), &warning);
        if (!warning.empty())
            report.add(warning);
        if (!mosfetdevice(level)) {
            report.add("invalid level " + std::to_string(level) + " for MOSFET model " + model.name
                + ": level 1 used");
            level = 1;
        }
    } else if (isnumerical(model.type)) {
        std::string warning;
        level = levelfrom(reader.position(), &warning);
        if (!warning.empty())
            report.add(warning);
    } else {
        // A JFET has levels 1 and 2, a MESFET 1 to 6, a bipolar transistor 1 (2 the same), 4, 8 and
        // 9: another level is another model, whose card read as level 1 would run into nonsense (a
        // Mextram card's values as Gummel-Poon's), and is refused. The other devices have one model
        // each: a card of another level reads as level 1, which the user is told.
        std::string warning;
        const int given = levelfrom(reader.position(), &warning);
        const char* levels = builtlevels(model.type);
        if ((isjfet(model.type) && given == 2)
            || (ismesfet(model.type) && given >= 2 && given <= MesfetLevels)
            || bipolardevice(model.type, given))
            level = given;
        else if (levels && given != 1 && !(given == 2 && isbipolar(model.type)) && warning.empty())
            report.add("level " + std::to_string(given) + " of " + model.type + " model " + model.name
                + " is not built (levels " + levels + " are)");
        else if (given != 1 && warning.empty() && !(model.type == "d" && given == DiodeGeometricLevel))
            report.note("level " + std::to_string(given) + " of model " + model.name + " is not built: level 1 used");
    }
    const char* parameters = reader.position();
    const std::optional<double> lmin = valuefrom(parameters, "lmin"), lmax = valuefrom(parameters, "lmax");
    const std::optional<double> wmin = valuefrom(parameters, "wmin"), wmax = valuefrom(parameters, "wmax");
    if (lmin && lmax && wmin && wmax)
        model.bin = ModelCard::Bin { *lmin, *lmax, *wmin, *wmax };
    const char* device = modeldevice(model.type, level);
    const nerith::codemodels::CodeModel* codemodel
        = device ? nullptr : nerith::codemodels::findcodemodel(model.type);
    if (codemodel)
        device = CodeModelDevice.data();
    if (!device && isnumerical(model.type))
        model.problem = "model " + model.name + ": " + model.type + " has no level " + std::to_string(level);
    else if (!device)
        model.problem = "model " + model.name + " has the unknown type " + quoted(typeword);
    else if ((model.record.type = finddevice(device)) < 0)
        model.problem
            = "the engine has no device type \"" + std::string(device) + "\" for model " + model.name;
    // A library may hold numerical models of levels not built beside those a deck uses: the problem
    // is an error only where an instance uses the model.
    if (!model.problem.empty() && isnumerical(model.type))
        report.note(model.problem);
    else if (!model.problem.empty())
        report.add(model.problem);

    Models& list = models();
    list.exact.emplace(model.name, &model);
    list.folded.emplace(lowercase(model.name), &model);
    list.cards.push_back(std::move(entry));
    return report.finish();
}

} // namespace

const char* modeldevice(std::string_view type, int level)
{
    if (type == "nmos" || type == "pmos")
        return mosfetdevice(level);
    if (isjfet(type))
        return level >= 1 && level <= 2 ? jfets[level - 1] : nullptr;
    if (isnumerical(type))
        return numericaldevice(type, level);
    if (ismesfet(type))
        return level >= 1 && level <= MesfetLevels ? mesfets[level - 1] : nullptr;
    if (const char* bipolar = bipolardevice(type, level))
        return bipolar;
    for (const auto& [word, device] : devices) {
        if (word == type)
            return device;
    }
    return nullptr;
}

ModelCard* findmodel(std::string_view name)
{
    Models& list = models();
    if (auto it = list.exact.find(std::string(name)); it != list.exact.end())
        return it->second;
    if (auto it = list.folded.find(lowercase(name)); it != list.folded.end())
        return it->second;
    return nullptr;
}

std::optional<double> valuefrom(const char* cursor, std::string_view keyword)
{
    for (std::string_view token = nexttoken(cursor, true); !token.empty(); token = nexttoken(cursor, true)) {
        if (sameletters(token, keyword))
            return tokenvalue(nexttoken(cursor, true));
    }
    return std::nullopt;
}

namespace {

// min <= value < max, a value within rounding of a bound being on it.
bool inbin(double value, double min, double max)
{
    auto on = [&](double bound) { return std::fabs(value - bound) <= 1e-9 * std::fabs(bound); };
    return (value > min || on(min)) && value < max && !on(max);
}

} // namespace

ModelCard* findbinned(std::string_view name, double l, double w)
{
    const int32_t bsim3 = finddevice("BSIM3"), bsim4 = finddevice("BSIM4");
    for (const auto& card : models().cards) {
        const std::string_view candidate = card->name;
        const ModelCard::Bin* bin = card->bin ? &*card->bin : nullptr;
        const bool binned = card->record.type == bsim3 || card->record.type == bsim4;
        if (bin && binned && candidate.size() > name.size() && candidate[name.size()] == '.'
            && sameletters(candidate.substr(0, name.size()), name)
            && inbin(l * models().scale, bin->lmin, bin->lmax)
            && inbin(w * models().scale, bin->wmin, bin->wmax))
            return card.get();
    }
    return nullptr;
}

int pass1(IFcircuit*, SPICECARD* deck, INPtables* table)
{
    int failed = 0;
    for (SPICECARD* card = deck; card; card = card->next) {
        if (classify(card) != Card::Control)
            continue;
        if (iscontrol(card, ".model"))
            failed += readmodel(card, table);
        else if (iscontrol(card, ".options") || iscontrol(card, ".option") || iscontrol(card, ".opt")) {
            // The unit of the instances' sizes holds for the whole deck, wherever its card stands.
            if (const std::optional<double> scale = valuefrom(card->text, "scale"); scale && *scale > 0)
                models().scale = *scale;
        }
    }
    return failed;
}

void killmodels()
{
    models() = Models {};
}

char* getmodel(IFcircuit* ckt, char* name, INPmodel** model, INPtables* table)
{
    if (model)
        *model = nullptr;
    if (!name)
        return heapcopy("no model name given");
    ModelCard* card = findmodel(name);
    if (!card)
        return heapcopy("unable to find definition of model " + std::string(name));
    if (card->problem.empty() && !card->record.model)
        create(ckt, *card, table);
    if (!card->problem.empty())
        return heapcopy(card->problem);
    if (model)
        *model = &card->record;
    return nullptr;
}

char* findlevel(char* line, int* level)
{
    int ignored = 0;
    int& result = level ? *level : ignored;
    result = 1;
    if (!line)
        return nullptr;
    // On a ".model" card the level is looked for after the model's name and type.
    const char* cursor = line;
    if (sameletters(nexttoken(cursor, true), ".model")) {
        nexttoken(cursor, true);
        nexttoken(cursor, true);
    } else {
        cursor = line;
    }
    std::string warning;
    result = levelfrom(cursor, &warning);
    return warning.empty() ? nullptr : heapcopy(warning);
}

} // namespace mavro
