#pragma once

#include "engines/nerith/ckt.h"
#include "engines/nerith/descriptor.h"
#include "engines/nerith/parameters.h"
#include "engines/nerith/safearea.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

// What resistors, capacitors and inductors share: a value scaled by the instance multiplier M, by
// SCALE and by first and second order (or exponential) temperature coefficients, the instance's or
// else its model's, from the model's TNOM (else the circuit's) to the instance's temperature; a
// value the card does not give comes from its model's geometry.

namespace nerith {

// The magnetic constant, of a coil's geometry, and the electric one, of a plate capacitor's.
inline constexpr double MagneticConstant = 4e-7 * std::numbers::pi; // H/m
inline constexpr double ElectricConstant = 1 / (MagneticConstant * 299792458.0 * 299792458.0); // F/m

// The multiplier, temperature, coefficients and geometry of one instance. Few instances of the
// millions a large deck may hold have any, so an instance keeps them apart, made on the first set.
struct Coefficients {
    double temp = 0;
    double dtemp = 0;
    double m = 1;
    double scale = 1;
    double tc1 = 0;
    double tc2 = 0;
    double tce = 0; // exponential: the value grows by tce percent a degree
    double length = 0; // drawn, for a value from the model's geometry
    double width = 0;
    double ac = 0; // a resistor's resistance in the small-signal analyses
    double turns = 0; // an inductor's, on its model's core
    int32_t noisy = 1; // 0: a resistor without thermal noise
    double bvmax = 0; // the largest voltage across a resistor or capacitor, where given
    bool tempgiven = false;
    bool tc1given = false;
    bool tc2given = false;
    bool tcegiven = false;
    bool lengthgiven = false;
    bool widthgiven = false;
    bool acgiven = false;
    bool turnsgiven = false;
    bool bvmaxgiven = false;
};

// Their model: the coefficients of instances that give none, the temperature they hold from, and
// what gives an instance without a value of its own one: the model's value, or its geometry (a
// resistor's sheet resistance, a capacitor's junction capacitances, an inductor's core). One kind
// serves the three devices; each reads the rows of its own.
struct CoefficientModel : IFmodel {
    double tc1 = 0;
    double tc2 = 0;
    double tce = 0;
    double tnom = 0;
    double value = 0;
    double defwidth = 0;
    double deflength = 0;
    double narrow = 0;
    double shorten = 0;
    double del = 0;
    double rsh = 0;
    double cj = 0;
    double cjsw = 0;
    double di = 0;
    double thick = 0;
    double csect = 0;
    double dia = 0;
    double length = 0;
    double turns = 0;
    double mu = 1;
    double bvmax = 1e99; // the largest voltage across a resistor or capacitor
    bool tcegiven = false;
    bool tnomgiven = false;
    bool valuegiven = false;
    bool narrowgiven = false;
    bool shortgiven = false;
    bool delgiven = false;
    bool cjgiven = false;
    bool cjswgiven = false;
    bool digiven = false;
    bool thickgiven = false;
    bool csectgiven = false;
    bool diagiven = false;
    bool lengthgiven = false;
    bool turnsgiven = false;
};

// The instance's temperature (Celsius): its TEMP when given, else the circuit's TEMP plus DTEMP.
double instancetemperature(const IFcircuit& ckt, const Coefficients* coefficients);
// The factor 1 + tc1 dT + tc2 dT^2, the coefficients the instance's where given, else the model's,
// dT from the model's TNOM (else the circuit's) to the instance's temperature: its TEMP when given
// (DTEMP is then ignored), else the circuit's TEMP plus DTEMP. A TCE on the instance or its model
// takes the place of both: the factor is 1.01^(tce dT).
double temperaturefactor(const IFcircuit& ckt, const Coefficients* coefficients, const IFmodel& model);
// The temperature factor times SCALE: what the nominal value is multiplied by.
double valuefactor(const IFcircuit& ckt, const Coefficients* coefficients, const IFmodel& model);
inline double multiplier(const Coefficients* coefficients)
{
    return coefficients ? coefficients->m : 1;
}

// Warns, counted by `limit`, where the voltage across a resistor or capacitor passes its BV_MAX,
// the instance's where given, else its model's.
void checkbreakdownvoltage(
    IFcircuit& ckt, const IFinstance& instance, const Coefficients* coefficients, const SafeAreaLimit& limit);

namespace coefficientparts {

template <class Instance> Coefficients& made(Instance& instance)
{
    if (!instance.coefficients)
        instance.coefficients = std::make_unique<Coefficients>();
    return *instance.coefficients;
}

template <class Instance, auto Member, auto Given>
int set(Instance& instance, const IFvalue& value, const Parameter<Instance>& row)
{
    typename MemberOf<decltype(Member)>::Type read {};
    if (int code = readvalue(value, read))
        return code;
    if (!inrange(read, row.range))
        return E_BADVALUE;
    Coefficients& c = made(instance);
    c.*Member = read;
    if constexpr (!std::is_null_pointer_v<decltype(Given)>)
        c.*Given = true;
    return 0;
}

template <class Instance, auto Member> int ask(IFcircuit&, Instance& instance, IFvalue& value)
{
    static const Coefficients defaults;
    writevalue(value, (instance.coefficients ? *instance.coefficients : defaults).*Member);
    return 0;
}

// "TC=tc1[,tc2]": the coefficients as one vector of one or two values.
template <class Instance> int setboth(Instance& instance, const IFvalue& value)
{
    const int32_t count = value.v.numValue;
    if (count < 1 || count > 2 || !value.v.vec.rVec)
        return E_BADVALUE;
    const double tc1 = value.v.vec.rVec[0];
    const double tc2 = count == 2 ? value.v.vec.rVec[1] : 0;
    if (!std::isfinite(tc1) || !std::isfinite(tc2))
        return E_BADVALUE;
    Coefficients& c = made(instance);
    c.tc1 = tc1;
    c.tc2 = tc2;
    c.tc1given = c.tc2given = true;
    return 0;
}

// A row of a member of the instance's coefficients.
template <class Instance, auto Member, auto Given = nullptr>
constexpr Parameter<Instance> row(const char* keyword, int32_t id, const char* description)
{
    using Type = typename MemberOf<decltype(Member)>::Type;
    Parameter<Instance> made
        = rows::basic<Instance>(keyword, id, kindof<Type>() | IF_SET | IF_ASK, description);
    made.set = &set<Instance, Member, Given>;
    made.ask = &ask<Instance, Member>;
    return made;
}

} // namespace coefficientparts

// The rows of an instance's temperature, multiplier and coefficients (its member `coefficients`,
// a std::unique_ptr<Coefficients>), with the ids first (TEMP), first + 1 (M), first + 2 and 3 (TC1,
// TC2), first + 4 (TC), first + 5 (DTEMP) and first + 6 (SCALE).
template <class Instance> constexpr std::array<Parameter<Instance>, 7> coefficientrows(int32_t first)
{
    using namespace coefficientparts;
    return {
        row<Instance, &Coefficients::temp, &Coefficients::tempgiven>("temp", first, "Instance temperature")
            .in("degC"),
        row<Instance, &Coefficients::m>("m", first + 1, "Parallel multiplier").above(0),
        row<Instance, &Coefficients::tc1, &Coefficients::tc1given>(
            "tc1", first + 2, "First order temperature coefficient")
            .in("1/degC"),
        row<Instance, &Coefficients::tc2, &Coefficients::tc2given>(
            "tc2", first + 3, "Second order temperature coefficient")
            .in("1/degC^2"),
        settable<&setboth<Instance>>(
            "tc", first + 4, IF_REAL | IF_VECTOR, "First and second order temperature coefficients"),
        row<Instance, &Coefficients::dtemp>("dtemp", first + 5, "Instance temperature above the circuit's")
            .in("degC"),
        row<Instance, &Coefficients::scale>("scale", first + 6, "Scale factor of the value"),
    };
}

// The instance's and the model's row of BV_MAX, the largest voltage across a resistor or capacitor.
template <class Instance> constexpr Parameter<Instance> breakdownrow(int32_t id)
{
    return coefficientparts::row<Instance, &Coefficients::bvmax, &Coefficients::bvmaxgiven>(
        "bv_max", id, "Largest voltage across the device (safe operating area)")
        .in("V");
}
constexpr Parameter<CoefficientModel> modelbreakdownrow(int32_t id)
{
    return field<&CoefficientModel::bvmax>(
        "bv_max", id, "Largest voltage across the device (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive();
}

// The model's rows, ids from `first`: TC1, TC2, TNOM.
constexpr std::array<Parameter<CoefficientModel>, 3> coefficientmodelrows(int32_t first)
{
    using Model = CoefficientModel;
    return {
        field<&Model::tc1>("tc1", first, "First order temperature coefficient").in("1/degC"),
        field<&Model::tc2>("tc2", first + 1, "Second order temperature coefficient").in("1/degC^2"),
        field<&Model::tnom, &Model::tnomgiven>("tnom", first + 2, "Parameter measurement temperature")
            .in("degC"),
    };
}

} // namespace nerith
