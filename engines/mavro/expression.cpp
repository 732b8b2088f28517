#include "engines/mavro/expression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

namespace mavro {

namespace {

using Dialect = Expression::Dialect;
using Function = Expression::Function;
using Op = Expression::Op;

struct Named {
    std::string_view name;
    Function function;
    int arguments;
};

// Read alike in both dialects.
constexpr Named common[] = { { "abs", Function::Abs, 1 }, { "acos", Function::Acos, 1 },
    { "acosh", Function::Acosh, 1 }, { "asin", Function::Asin, 1 }, { "asinh", Function::Asinh, 1 },
    { "atan", Function::Atan, 1 }, { "arctan", Function::Atan, 1 }, { "atanh", Function::Atanh, 1 },
    { "cos", Function::Cos, 1 }, { "cosh", Function::Cosh, 1 }, { "sin", Function::Sin, 1 },
    { "sinh", Function::Sinh, 1 }, { "sqrt", Function::Sqrt, 1 }, { "sqr", Function::Square, 1 },
    { "tan", Function::Tan, 1 }, { "tanh", Function::Tanh, 1 }, { "u", Function::Step, 1 },
    { "uramp", Function::Ramp, 1 }, { "u2", Function::UnitRamp, 1 }, { "sgn", Function::Sign, 1 },
    { "floor", Function::Floor, 1 }, { "ceil", Function::Ceil, 1 }, { "int", Function::Truncate, 1 },
    { "nint", Function::Round, 1 }, { "eq0", Function::IsZero, 1 }, { "ne0", Function::NotZero, 1 },
    { "gt0", Function::AboveZero, 1 }, { "lt0", Function::BelowZero, 1 }, { "ge0", Function::AtLeastZero, 1 },
    { "le0", Function::AtMostZero, 1 }, { "min", Function::Min, 2 }, { "max", Function::Max, 2 },
    { "pwrs", Function::SignedPower, 2 }, { "atan2", Function::Atan2, 2 }, { "limit", Function::Limit, 3 } };

// A behavioural source's exp, ln and log10 give bounded values at the ends of their ranges, so that
// a first iterate at 0 V does not fail; pow is the power of the magnitude, pwr keeps the sign.
constexpr Named behavioural[] = { { "exp", Function::BoundedExp, 1 }, { "ln", Function::BoundedLn, 1 },
    { "log", Function::BoundedLn, 1 }, { "log10", Function::BoundedLog10, 1 },
    { "pow", Function::MagnitudePower, 2 }, { "pwr", Function::SignedPower, 2 } };

// A parameter's pow is the real power, pwr the power of the magnitude.
constexpr Named parameter[] = { { "exp", Function::Exp, 1 }, { "ln", Function::Ln, 1 },
    { "log", Function::Ln, 1 }, { "log10", Function::Log10, 1 }, { "pow", Function::RealPower, 2 },
    { "pwr", Function::MagnitudePower, 2 } };

// Where a behavioural source's exp stops growing, and what it gives beyond (about exp(227.96)).
constexpr double ExpArgumentMost = 227.9559242;
constexpr double ExpMost = 1e99;
// A behavioural source's ln and log10 of 0, and their slope there (that of 1/x at 1e-32).
constexpr double LogOfZero = -1e99;
constexpr double LogSlopeAtZero = 1e32;

double sign(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

// The unit step, a half at 0.
double step(double x)
{
    return x > 0 ? 1 : x < 0 ? 0 : 0.5;
}

// The function of one argument at x.
double apply(Function function, double x)
{
    switch (function) {
    case Function::Abs:
        return std::fabs(x);
    case Function::Acos:
        return std::acos(x);
    case Function::Acosh:
        return std::acosh(x);
    case Function::Asin:
        return std::asin(x);
    case Function::Asinh:
        return std::asinh(x);
    case Function::Atan:
        return std::atan(x);
    case Function::Atanh:
        return std::atanh(x);
    case Function::Cos:
        return std::cos(x);
    case Function::Cosh:
        return std::cosh(x);
    case Function::Exp:
        return std::exp(x);
    case Function::BoundedExp:
        return x > ExpArgumentMost ? ExpMost : std::exp(x);
    case Function::Ln:
        return std::log(x);
    case Function::BoundedLn:
        return x < 0 ? NAN : x == 0 ? LogOfZero : std::log(x);
    case Function::Log10:
        return std::log10(x);
    case Function::BoundedLog10:
        return x < 0 ? NAN : x == 0 ? LogOfZero : std::log10(x);
    case Function::Sin:
        return std::sin(x);
    case Function::Sinh:
        return std::sinh(x);
    case Function::Sqrt:
        return std::sqrt(x);
    case Function::Square:
        return x * x;
    case Function::Tan:
        return std::tan(x);
    case Function::Tanh:
        return std::tanh(x);
    case Function::Step:
        return step(x);
    case Function::Ramp:
        return x > 0 ? x : 0;
    case Function::UnitRamp:
        return x <= 0 ? 0 : x <= 1 ? x : 1;
    case Function::Sign:
        return sign(x);
    case Function::IsZero:
        return x == 0;
    case Function::NotZero:
        return x != 0;
    case Function::AboveZero:
        return x > 0;
    case Function::BelowZero:
        return x < 0;
    case Function::AtLeastZero:
        return x >= 0;
    case Function::AtMostZero:
        return x <= 0;
    case Function::Floor:
        return std::floor(x);
    case Function::Ceil:
        return std::ceil(x);
    case Function::Truncate:
        return std::trunc(x);
    case Function::Round:
        return std::nearbyint(x);
    default:
        return NAN;
    }
}

// The function of two arguments, or of three, at x, y (and z).
double apply(Function function, double x, double y, double z)
{
    switch (function) {
    case Function::Min:
        return x > y ? y : x;
    case Function::Max:
        return x > y ? x : y;
    case Function::MagnitudePower:
        return std::pow(std::fabs(x), y);
    case Function::SignedPower:
        return sign(x) * std::pow(std::fabs(x), y);
    case Function::RealPower:
        return std::pow(x, y);
    case Function::Atan2:
        return std::atan2(x, y);
    case Function::Limit:
        return std::clamp(x, std::min(y, z), std::max(y, z));
    default:
        return NAN;
    }
}

// The slope of a function of one argument at x, given its value y there.
double slope(Function function, double x, double y)
{
    switch (function) {
    case Function::Abs:
        return sign(x);
    case Function::Acos:
        return -1 / std::sqrt(1 - x * x);
    case Function::Acosh:
        return 1 / std::sqrt(x * x - 1);
    case Function::Asin:
        return 1 / std::sqrt(1 - x * x);
    case Function::Asinh:
        return 1 / std::sqrt(x * x + 1);
    case Function::Atan:
        return 1 / (1 + x * x);
    case Function::Atanh:
        return 1 / (1 - x * x);
    case Function::Cos:
        return -std::sin(x);
    case Function::Cosh:
        return std::sinh(x);
    case Function::Exp:
    case Function::BoundedExp:
        // Beyond its bound the exponential keeps the slope it has there, which pulls Newton back.
        return y;
    case Function::Ln:
        return 1 / x;
    case Function::BoundedLn:
        return x == 0 ? LogSlopeAtZero : 1 / x;
    case Function::Log10:
        return 1 / (x * std::log(10.0));
    case Function::BoundedLog10:
        return (x == 0 ? LogSlopeAtZero : 1 / x) / std::log(10.0);
    case Function::Sin:
        return std::cos(x);
    case Function::Sinh:
        return std::cosh(x);
    case Function::Sqrt:
        return 0.5 / y;
    case Function::Square:
        return 2 * x;
    case Function::Tan:
        return 1 + y * y;
    case Function::Tanh:
        return 1 - y * y;
    case Function::Ramp:
        return step(x);
    case Function::UnitRamp:
        return step(x) - step(x - 1);
    case Function::Step:
    case Function::Sign:
    case Function::IsZero:
    case Function::NotZero:
    case Function::AboveZero:
    case Function::BelowZero:
    case Function::AtLeastZero:
    case Function::AtMostZero:
    case Function::Floor:
    case Function::Ceil:
    case Function::Truncate:
    case Function::Round:
        return 0;
    default:
        return NAN;
    }
}

// The slopes of a function of two arguments by each, given its value z there; *dy only when
// second is set.
void slopes(Function function, double x, double y, double z, bool second, double* dx, double* dy)
{
    switch (function) {
    case Function::Min:
        *dx = x < y ? 1 : 0;
        *dy = 1 - *dx;
        return;
    case Function::Max:
        *dx = x > y ? 1 : 0;
        *dy = 1 - *dx;
        return;
    case Function::MagnitudePower:
    case Function::SignedPower:
    case Function::RealPower: {
        // By the base: y x^(y-1), with the sign each power gives it; nothing where the exponent
        // is 0. By the exponent: ln|x| times the power, 0 where the power is.
        *dx = y == 0                            ? 0
            : function == Function::RealPower   ? y * std::pow(x, y - 1)
            : function == Function::SignedPower ? y * std::pow(std::fabs(x), y - 1)
                                                : y * sign(x) * std::pow(std::fabs(x), y - 1);
        *dy = !second || z == 0 ? 0 : z * std::log(function == Function::RealPower ? x : std::fabs(x));
        return;
    }
    case Function::Atan2: {
        const double r = x * x + y * y;
        *dx = y / r;
        *dy = -x / r;
        return;
    }
    default:
        *dx = *dy = NAN;
    }
}

// The piecewise-linear function through `count` points (x, y, ...), extended by its end segments.
// Its slope goes to *slope when slope is not null.
double interpolate(const double* points, int32_t count, double x, double* slope)
{
    if (count == 1) {
        if (slope)
            *slope = 0;
        return points[1];
    }
    int32_t low = 0;
    int32_t high = count - 1;
    while (high - low > 1) {
        const int32_t middle = (low + high) / 2;
        (points[2 * middle] > x ? high : low) = middle;
    }
    const double* a = points + 2 * low;
    const double* b = points + 2 * high;
    const double rise = (b[1] - a[1]) / (b[0] - a[0]);
    if (slope)
        *slope = rise;
    return a[1] + rise * (x - a[0]);
}

// Where a smoothed table's corner starts rounding, as a fraction of the shorter of its two segments.
constexpr double CornerFraction = 0.1;

// The smoothed table through `count` points (x, y, ...) whose x do not descend, as outside decks'
// TABLE sources are read: the table runs as if it had one more point at each end, one segment's
// width beyond it at the same value, and is flat from the middle of that added segment on. Each
// corner, the end points' too, is a parabola from CornerFraction of its shorter segment before it to
// as far after it, meeting both segments with their slopes. Where x repeat the table steps, taking
// the later point's value there. Its slope goes to *slope when slope is not null.
double smoothed(const double* points, int32_t count, double x, double* slope)
{
    if (slope)
        *slope = 0;
    if (count == 1)
        return points[1];
    // The points numbered from 1, with the added ones at 0 and count + 1.
    const auto at = [&](int32_t i) {
        if (i == 0)
            return 2 * points[0] - points[2];
        if (i > count)
            return 2 * points[2 * count - 2] - points[2 * count - 4];
        return points[2 * i - 2];
    };
    const auto value = [&](int32_t i) { return points[2 * std::clamp(i, 1, count) - 1]; };
    const auto middle = [&](int32_t i) { return (at(i) + at(i + 1)) / 2; };
    // Flat without dividing: an added segment of no width (two equal x at an end) has no slope.
    if (x <= middle(0))
        return value(1);
    if (x >= middle(count))
        return value(count);
    // The corner whose stretch holds x: the first point whose segment on ends at a middle past x.
    int32_t low = 1;
    int32_t high = count;
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        if (x < middle(mid))
            high = mid;
        else
            low = mid + 1;
    }
    const double corner = at(low);
    const double before = corner - at(low - 1);
    const double after = at(low + 1) - corner;
    const double domain = CornerFraction * std::min(before, after);
    // Where a segment has no width x never falls on its side of the corner: no division by 0.
    double rise = 0;
    double y = 0;
    if (x < corner - domain) {
        rise = (value(low) - value(low - 1)) / before;
        y = value(low) + (x - corner) * rise;
    } else if (x < corner + domain) {
        const double lower = (value(low) - value(low - 1)) / before;
        const double upper = (value(low + 1) - value(low)) / after;
        const double bend = (upper - lower) / (4 * domain);
        const double past = x - corner - domain;
        rise = upper + 2 * bend * past;
        y = value(low) + upper * (x - corner) + bend * past * past;
    } else {
        rise = (value(low + 1) - value(low)) / after;
        y = value(low) + (x - corner) * rise;
    }
    if (slope)
        *slope = rise;
    return y;
}

// The Pwl or Table step's function through its points.
double through(Op op, const double* points, int32_t count, double x, double* slope)
{
    return op == Op::Table ? smoothed(points, count, x, slope) : interpolate(points, count, x, slope);
}

// Whether the function takes more than one argument.
bool several(Function function)
{
    return function >= Function::Min;
}

// How many operands a step of the op reads.
int arity(Op op, Function function)
{
    switch (op) {
    case Op::Constant:
    case Op::Quantity:
        return 0;
    case Op::Negate:
    case Op::Not:
    case Op::Pwl:
    case Op::Table:
    case Op::Ddt:
        return 1;
    case Op::Select:
        return 3;
    case Op::Function:
        return function == Function::Limit ? 3 : several(function) ? 2 : 1;
    default:
        return 2;
    }
}

} // namespace

[[gnu::always_inline]] inline double Expression::compute(
    const Step& step, const double* value, const double* values, IFddt* calls) const
{
    switch (step.op) {
    case Op::Constant:
        return step.constant;
    case Op::Quantity:
        return values[step.left];
    case Op::Pwl:
    case Op::Table:
        return through(step.op, points_.data() + step.third, step.right, value[step.left], nullptr);
    case Op::Negate:
        return -value[step.left];
    case Op::Add:
        return value[step.left] + value[step.right];
    case Op::Subtract:
        return value[step.left] - value[step.right];
    case Op::Multiply:
        return value[step.left] * value[step.right];
    case Op::Divide:
        return value[step.left] / value[step.right];
    case Op::Remainder:
        return value[step.left] - value[step.right] * std::trunc(value[step.left] / value[step.right]);
    case Op::Quotient:
        return std::trunc(std::fabs(value[step.left] / value[step.right]));
    case Op::Equal:
        return value[step.left] == value[step.right];
    case Op::Unequal:
        return value[step.left] != value[step.right];
    case Op::Less:
        return value[step.left] < value[step.right];
    case Op::LessEqual:
        return value[step.left] <= value[step.right];
    case Op::Greater:
        return value[step.left] > value[step.right];
    case Op::GreaterEqual:
        return value[step.left] >= value[step.right];
    case Op::And:
        return value[step.left] != 0 && value[step.right] != 0;
    case Op::Or:
        return value[step.left] != 0 || value[step.right] != 0;
    case Op::Not:
        return value[step.left] == 0;
    case Op::Select:
        return value[step.third] != 0 ? value[step.left] : value[step.right];
    case Op::Function:
        return several(step.function)
            ? apply(step.function, value[step.left], value[step.right], value[step.third])
            : apply(step.function, value[step.left]);
    case Op::Ddt:
        return calls ? calls->ddt(step.right, value[step.left]) : 0;
    default:
        return NAN;
    }
}

bool Expression::function(std::string_view name, Dialect dialect, Function* function, int* arguments)
{
    for (const auto& table : { std::span<const Named>(common),
             dialect == Dialect::Behavioural ? std::span<const Named>(behavioural)
                                             : std::span<const Named>(parameter) }) {
        for (const Named& entry : table) {
            if (entry.name == name) {
                *function = entry.function;
                *arguments = entry.arguments;
                return true;
            }
        }
    }
    return false;
}

bool Expression::quantity(int32_t i, int32_t* kind, IFvalue* what) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= quantities_.size())
        return false;
    const Quantity& entry = quantities_[static_cast<std::size_t>(i)];
    if (kind)
        *kind = entry.kind;
    if (what)
        *what = entry.what;
    return true;
}

int32_t Expression::constant(double value)
{
    steps_.push_back(Step { Op::Constant, Function::Abs, 0, 0, 0, value });
    return static_cast<int32_t>(steps_.size() - 1);
}

int32_t Expression::quantity(int32_t kind, const IFvalue& what)
{
    int32_t index = 0;
    for (; static_cast<std::size_t>(index) < quantities_.size(); ++index) {
        const Quantity& entry = quantities_[static_cast<std::size_t>(index)];
        if (entry.kind == kind
            && (kind == IF_NODE       ? entry.what.nValue == what.nValue
                    : kind == IF_REAL ? entry.what.iValue == what.iValue
                                      : entry.what.uValue == what.uValue))
            break;
    }
    if (static_cast<std::size_t>(index) == quantities_.size())
        quantities_.push_back(Quantity { kind, what });
    steps_.push_back(Step { Op::Quantity, Function::Abs, 0, index, 0, 0 });
    return static_cast<int32_t>(steps_.size() - 1);
}

int32_t Expression::unary(Op op, int32_t operand, Function function)
{
    return add(Step { op, function, 0, operand, 0, 0 }, { operand });
}

int32_t Expression::binary(Op op, int32_t left, int32_t right, Function function)
{
    return add(Step { op, function, 0, left, right, 0 }, { left, right });
}

int32_t Expression::ternary(Op op, int32_t first, int32_t second, int32_t third, Function function)
{
    // A selection reads its condition as third, its arms as left and right.
    if (op == Op::Select) {
        // With a constant condition the chosen arm takes the place of the three.
        if (constantstep(first) && first < second && second < third
            && third == static_cast<int32_t>(steps_.size()) - 1) {
            if (steps_[static_cast<std::size_t>(first)].constant != 0)
                return keep(first, first + 1, second);
            return keep(first, second + 1, third);
        }
        return add(Step { op, function, first, second, third, 0 }, { first, second, third });
    }
    return add(Step { op, function, third, first, second, 0 }, { first, second, third });
}

int32_t Expression::pwl(int32_t operand, const std::vector<double>& points)
{
    return lookup(Op::Pwl, operand, points);
}

int32_t Expression::table(int32_t operand, const std::vector<double>& points)
{
    return lookup(Op::Table, operand, points);
}

int32_t Expression::lookup(Op op, int32_t operand, const std::vector<double>& points)
{
    const auto count = static_cast<int32_t>(points.size() / 2);
    const auto last = static_cast<int32_t>(steps_.size()) - 1;
    if (operand == last && constantstep(operand)) {
        const double folded = through(op, points.data(), count, steps_.back().constant, nullptr);
        if (std::isfinite(folded)) {
            steps_.back().constant = folded;
            return last;
        }
    }
    const auto offset = static_cast<int32_t>(points_.size());
    points_.insert(points_.end(), points.begin(), points.end());
    steps_.push_back(Step { op, Function::Abs, offset, operand, count, 0 });
    return last + 1;
}

int32_t Expression::keep(int32_t at, int32_t from, int32_t to)
{
    const int32_t shift = from - at;
    for (int32_t k = from; k <= to; ++k) {
        Step step = steps_[static_cast<std::size_t>(k)];
        const int operands = arity(step.op, step.function);
        if (operands > 0 && step.op != Op::Quantity)
            step.left -= shift;
        if (operands > 1)
            step.right -= shift;
        if (operands > 2)
            step.third -= shift;
        steps_[static_cast<std::size_t>(k - shift)] = step;
    }
    steps_.resize(static_cast<std::size_t>(to - shift + 1));
    return to - shift;
}

int32_t Expression::ddt(int32_t operand)
{
    // A constant's history stays flat: its derivative is 0 at every time point.
    double ignored = 0;
    if (popconstant(operand, &ignored))
        return constant(0);
    steps_.push_back(Step { Op::Ddt, Function::Abs, 0, operand, ddtcalls_++, 0 });
    return static_cast<int32_t>(steps_.size() - 1);
}

bool Expression::popconstant(int32_t step, double* value)
{
    if (step != static_cast<int32_t>(steps_.size()) - 1 || !constantstep(step))
        return false;
    *value = steps_.back().constant;
    steps_.pop_back();
    return true;
}

int32_t Expression::add(const Step& step, std::initializer_list<int32_t> operands)
{
    // Operands that are the last steps, in order, and constants fold with the step.
    const auto count = static_cast<int32_t>(steps_.size());
    const auto first = count - static_cast<int32_t>(operands.size());
    bool foldable = first >= 0;
    int32_t at = first;
    for (const int32_t operand : operands)
        foldable = foldable && operand == at++ && constantstep(operand);
    if (foldable) {
        // The step as it reads the operands' constants, at 0, 1 and 2.
        double constants[3] = {};
        Step local = step;
        for (int32_t* index : { &local.left, &local.right, &local.third }) {
            if (*index >= first && *index < count) {
                constants[*index - first] = steps_[static_cast<std::size_t>(*index)].constant;
                *index -= first;
            } else {
                *index = 0;
            }
        }
        const double folded = compute(local, constants, nullptr, nullptr);
        if (std::isfinite(folded)) {
            steps_.resize(static_cast<std::size_t>(first) + 1);
            steps_.back().constant = folded;
            return first;
        }
    }
    steps_.push_back(step);
    return count;
}

bool Expression::eval(const double* values, double* result, double* derivatives) const
{
    return evaluate(values, result, derivatives, nullptr);
}

bool Expression::eval(const double* values, double* result, double* derivatives, IFddt& calls) const
{
    return evaluate(values, result, derivatives, &calls);
}

bool Expression::evaluate(const double* values, double* result, double* derivatives, IFddt* calls) const
{
    // Most expressions are short: their scratch lives on the stack.
    constexpr std::size_t small = 64;
    if (steps_.size() <= small) {
        std::array<double, small> value;
        std::array<double, small> adjoint;
        return run(values, result, derivatives, calls, value.data(), adjoint.data());
    }
    std::vector<double> value(steps_.size());
    std::vector<double> adjoint(steps_.size());
    return run(values, result, derivatives, calls, value.data(), adjoint.data());
}

bool Expression::chosenfinite(const double* value, double* mark) const
{
    const std::size_t count = steps_.size();
    std::fill(mark, mark + count, 0.0);
    mark[count - 1] = 1;
    for (std::size_t k = count; k-- > 0;) {
        if (mark[k] == 0)
            continue;
        if (!std::isfinite(value[k]))
            return false;
        const Step& step = steps_[k];
        if (step.op == Op::Select) {
            mark[step.third] = 1;
            mark[value[step.third] != 0 ? step.left : step.right] = 1;
            continue;
        }
        const int operands = arity(step.op, step.function);
        if (operands > 0)
            mark[step.left] = 1;
        if (operands > 1)
            mark[step.right] = 1;
        if (operands > 2)
            mark[step.third] = 1;
    }
    return true;
}

bool Expression::run(const double* values, double* result, double* derivatives, IFddt* calls, double* value,
    double* adjoint) const
{
    const std::size_t count = steps_.size();
    if (count == 0 || !result)
        return false;
    bool finite = true;
    for (std::size_t k = 0; k < count; ++k) {
        const Step& step = steps_[k];
        const double v = compute(step, value, values, calls);
        finite &= std::isfinite(v);
        value[k] = v;
    }
    // A value that is not finite fails the expression only where the result reads it.
    if (!finite && !chosenfinite(value, adjoint))
        return false;
    *result = value[count - 1];
    if (!derivatives)
        return true;

    std::fill(derivatives, derivatives + quantities_.size(), 0.0);
    std::fill(adjoint, adjoint + count, 0.0);
    adjoint[count - 1] = 1;
    for (std::size_t k = count; k-- > 0;) {
        const Step& step = steps_[k];
        const double g = adjoint[k];
        if (g == 0)
            continue;
        switch (step.op) {
        case Op::Quantity:
            derivatives[step.left] += g;
            break;
        case Op::Negate:
            adjoint[step.left] -= g;
            break;
        case Op::Add:
            adjoint[step.left] += g;
            adjoint[step.right] += g;
            break;
        case Op::Subtract:
            adjoint[step.left] += g;
            adjoint[step.right] -= g;
            break;
        case Op::Multiply:
            adjoint[step.left] += g * value[step.right];
            adjoint[step.right] += g * value[step.left];
            break;
        case Op::Divide:
            adjoint[step.left] += g / value[step.right];
            adjoint[step.right] -= g * value[k] / value[step.right];
            break;
        case Op::Remainder:
            adjoint[step.left] += g;
            adjoint[step.right] -= g * std::trunc(value[step.left] / value[step.right]);
            break;
        case Op::Select:
            adjoint[value[step.third] != 0 ? step.left : step.right] += g;
            break;
        case Op::Pwl:
        case Op::Table: {
            double rise = 0;
            through(step.op, points_.data() + step.third, step.right, value[step.left], &rise);
            adjoint[step.left] += g * rise;
            break;
        }
        case Op::Function:
            if (several(step.function))
                backward(step, value, value[k], g, adjoint);
            else
                adjoint[step.left] += g * slope(step.function, value[step.left], value[k]);
            break;
        default:
            // Constants, comparisons, logic and ddt calls: no slope.
            break;
        }
    }
    for (std::size_t i = 0; i < quantities_.size(); ++i) {
        if (!std::isfinite(derivatives[i]))
            return false;
    }
    return true;
}

[[gnu::always_inline]] inline void Expression::backward(
    const Step& step, const double* value, double y, double g, double* adjoint) const
{
    const double x = value[step.left];
    if (step.function == Function::Limit) {
        // The slope goes to the value between the bounds, else to the bound it stops at; bounds
        // that are equal give it to the first.
        const bool ascending = value[step.right] <= value[step.third];
        const int32_t low = ascending ? step.right : step.third;
        const int32_t high = ascending ? step.third : step.right;
        adjoint[x > value[low] && x < value[high]              ? step.left
                : x >= value[high] && value[high] > value[low] ? high
                                                               : low]
            += g;
        return;
    }
    double dx = 0;
    double dy = 0;
    slopes(step.function, x, value[step.right], y, !constantstep(step.right), &dx, &dy);
    adjoint[step.left] += g * dx;
    adjoint[step.right] += g * dy;
}

} // namespace mavro
