#pragma once

#include "engines/nerith/values.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mavro {

// A behavioural expression compiled to a flat program of steps, each reading earlier steps only.
// eval runs the program forward for the value and, when derivatives are asked for, once backward
// (reverse mode): every derivative costs one pass however many quantities the expression reads, and
// each is exact, not a difference quotient. Sub-expressions without quantities are folded when
// parsed. Both arms of a selection are evaluated; only the chosen one must be finite.
class Expression final : public IFparseTree {
public:
    // Negate, Not and Function read left; the binary operators left and right; Select reads third
    // as its condition and gives left where that is not 0, else right; Pwl and Table read left,
    // their points being the pairs `right` from `third` on in the expression's table of points;
    // Ddt reads left, `right` numbering the call.
    enum class Op : uint8_t {
        Constant,
        Quantity,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Remainder,
        Quotient,
        Equal,
        Unequal,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        And,
        Or,
        Not,
        Select,
        Pwl,
        Table,
        Function,
        Ddt
    };
    // Functions of one argument, then of two (right the second) and the limit of three (third
    // the second bound). The power operator is MagnitudePower.
    enum class Function : uint8_t {
        Abs,
        Acos,
        Acosh,
        Asin,
        Asinh,
        Atan,
        Atanh,
        Cos,
        Cosh,
        Exp,
        BoundedExp,
        Ln,
        BoundedLn,
        Log10,
        BoundedLog10,
        Sin,
        Sinh,
        Sqrt,
        Square,
        Tan,
        Tanh,
        Step,
        Ramp,
        UnitRamp,
        Sign,
        Floor,
        Ceil,
        Truncate,
        Round,
        IsZero, // 1 where the argument is 0, else 0; the five after it alike
        NotZero,
        AboveZero,
        BelowZero,
        AtLeastZero,
        AtMostZero,
        Min,
        Max,
        MagnitudePower,
        SignedPower,
        RealPower,
        Atan2,
        Limit
    };
    // How names read: the behavioural source's functions, or those of parameter expressions where
    // the two differ (pow and pwr, exp, ln and log10 at the ends of their ranges).
    enum class Dialect : uint8_t { Behavioural, Parameter };

    int32_t quantities() const override { return static_cast<int32_t>(quantities_.size()); }
    bool quantity(int32_t i, int32_t* kind, IFvalue* what) const override;
    // False when the result, a derivative or a value the result reads is not finite (a division by
    // zero, sqrt of a negative number, acos at 1 whose slope is infinite, ...); the arm a selection
    // does not choose may be anything. derivatives may be null.
    bool eval(const double* values, double* result, double* derivatives) const override;
    int32_t ddtcalls() const override { return ddtcalls_; }
    bool eval(const double* values, double* result, double* derivatives, IFddt& calls) const override;

    // Building, in postfix order; each returns the new step's index. Operands that are constants are
    // folded into one constant step when the folded value is finite.
    int32_t constant(double value);
    // The step reading a quantity; the same quantity (kind and handle) is entered once.
    int32_t quantity(int32_t kind, const IFvalue& what);
    int32_t unary(Op op, int32_t operand, Function function = Function::Abs);
    int32_t binary(Op op, int32_t left, int32_t right, Function function = Function::Abs);
    // Select (condition, then, else) or the limit function (value, bound, bound).
    int32_t ternary(Op op, int32_t first, int32_t second, int32_t third, Function function = Function::Abs);
    // The piecewise-linear function of the operand through the points (x, y, x, y, ...), whose x
    // ascend.
    int32_t pwl(int32_t operand, const std::vector<double>& points);
    // The smoothed table of the operand through the points (x, y, x, y, ...), whose x do not
    // descend: outside decks' TABLE sources (see smoothed in expression.cpp).
    int32_t table(int32_t operand, const std::vector<double>& points);
    // The derivative by time of the operand (see IFddt), a call of its own; 0 for a constant.
    int32_t ddt(int32_t operand);
    // Takes the last step off when it is a constant, with its value; false otherwise.
    bool popconstant(int32_t step, double* value);

    std::size_t size() const { return steps_.size(); }
    // The function of a name (lower case) and how many arguments it takes; false when there is none.
    static bool function(std::string_view name, Dialect dialect, Function* function, int* arguments);

private:
    struct Step {
        Op op;
        Function function;
        int32_t third; // third operand step
        int32_t left; // operand step, or the quantity index of a Quantity step
        int32_t right; // second operand step
        double constant;
    };
    struct Quantity {
        int32_t kind;
        IFvalue what;
    };

    bool constantstep(int32_t index) const
    {
        return steps_[static_cast<std::size_t>(index)].op == Op::Constant;
    }
    // Adds the step, folded with its operands (given in the order they were built) when they are
    // the last steps and constants.
    int32_t add(const Step& step, std::initializer_list<int32_t> operands);
    // Moves the steps from..to, an operand's whole program, down to `at` and drops those after;
    // the new index of `to`.
    int32_t keep(int32_t at, int32_t from, int32_t to);
    // A Pwl or Table step of the operand through the points, folded where the operand is constant.
    int32_t lookup(Op op, int32_t operand, const std::vector<double>& points);
    // Either eval, with its scratch on the stack where the program is short.
    bool evaluate(const double* values, double* result, double* derivatives, IFddt* calls) const;
    bool run(const double* values, double* result, double* derivatives, IFddt* calls, double* value,
        double* adjoint) const;
    // Whether every step the result reads, through the chosen arm of each selection, is finite;
    // mark is scratch of the program's size.
    bool chosenfinite(const double* value, double* mark) const;
    // The value of a step from the values of the steps before it and of the quantities; a ddt call
    // gives 0 without `calls`.
    double compute(const Step& step, const double* value, const double* values, IFddt* calls) const;
    // Adds the adjoint g of a function step of two or three arguments to its operands'.
    void backward(const Step& step, const double* value, double y, double g, double* adjoint) const;

    std::vector<Step> steps_;
    std::vector<Quantity> quantities_;
    std::vector<double> points_;
    int32_t ddtcalls_ = 0;
};

} // namespace mavro
