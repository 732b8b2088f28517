/*
 * Parses a text into an Expression by recursive descent. The local Parser moves one cursor over
 * the text, and each grammar level calls the next tighter one. It hands each caller the int32_t
 * that out_ returns for the step it emitted. A failure stops the descent: fail records a code and
 * column in error_ and returns false, every caller passes that up at once, and parse copies the
 * error out only then. A depth counter, raised by Nesting on each conditional and each sign,
 * bounds the recursion. parseexpression runs one Parser over a new Expression, and gettree wraps
 * that for the C interface and gives the result to the table to own.
 */
#include "engines/mavro/expression_parse.h"

#include "engines/mavro/parser.h"
#include "engines/mavro/token.h"

#include <cstring>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace mavro {

namespace {

using Op = Expression::Op;

// Compares the char directly against ASCII ranges, so the result depends neither on locale nor on
// whether char is signed.
bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isletter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Line breaks count as blanks, so an expression may run over several lines.
bool isblank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Folds only ASCII A to Z, which is how function and constant names match in any case ("PI",
// "Sin").
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The operators of two characters: a one-character operator is not read where one of these
// stands.
constexpr std::string_view pairs[] = { "**", "==", "!=", "<>", "<=", ">=", "&&", "||" };

// One spelling at one chain level and the Op it emits; several spellings may share an Op, as "!="
// and "<>" do.
struct Binary {
    std::string_view text;
    Op op;
};

// Recursive descent over the text; every rule emits its steps after those of its operands. From
// the loosest: ?: (grouping from the right), ||, &&, == != <>, < <= > >=, + -, * / % \, the signs
// and !, ^ and ** (grouping from the left).
class Parser {
public:
    // The Parser neither owns `text` nor `out`: the text must outlive the parse, and steps are
    // written straight into the caller's Expression.
    Parser(
        std::string_view text, IFcircuit* ckt, INPtables* table, Expression::Dialect dialect, Expression& out)
        : text_(text)
        , ckt_(ckt)
        , table_(table)
        , dialect_(dialect)
        , out_(out)
    {
    }

    // One conditional must cover the whole text. In "1 2" the first number is read, blanks are
    // skipped, and the '2' at index 2 gives "operator expected at column 3".
    bool parse(ParseError* error)
    {
        int32_t step = 0;
        bool read = conditional(&step);
        if (read) {
            blanks();
            if (pos_ < text_.size())
                read = fail(E_SYNTAX, "operator expected");
        }
        // On success *error is left as it was.
        if (!read && error)
            *error = error_;
        return read;
    }

private:
    // Deep nesting is refused rather than allowed to exhaust the stack.
    static constexpr int deepest = 256;

    // The destructor lowers the depth on every return, failures included, so one failed branch
    // cannot leave the count raised.
    struct Nesting {
        explicit Nesting(int& depth)
            : depth_(depth)
        {
            ++depth_;
        }
        ~Nesting() { --depth_; }
        int& depth_;
    };

    using Rule = bool (Parser::*)(int32_t*);

    // The column is pos_ + 1 when fail is called, so number and call reset pos_ to the token's
    // start first. It always returns false, so callers can write `return fail(...)` or `take(')')
    // || fail(...)`.
    bool fail(int code, const std::string& message)
    {
        error_.code = code;
        error_.message = message + " at column " + std::to_string(pos_ + 1);
        return false;
    }

    void blanks()
    {
        while (pos_ < text_.size() && isblank(text_[pos_]))
            ++pos_;
    }

    // Skips blanks without consuming the next character; '\0' stands for the end of the text.
    char next()
    {
        blanks();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    bool take(char c)
    {
        if (next() != c)
            return false;
        ++pos_;
        return true;
    }

    // Reads the operator when it stands next and is not the start of a longer one.
    bool takeoperator(std::string_view op)
    {
        // The pairs check lets a looser level read a two-character operator. In "a<>b", relation
        // runs first and would take '<' and fail on ">b"; because "<>" stands there, '<' is
        // refused, and equality reads "<>".
        blanks();
        if (text_.substr(pos_, op.size()) != op)
            return false;
        if (op.size() == 1) {
            for (const std::string_view pair : pairs) {
                if (text_.substr(pos_, 2) == pair)
                    return false;
            }
        }
        pos_ += op.size();
        return true;
    }

    // One level of operators that group from the left, each side read by `operand`.
    bool chain(int32_t* step, Rule operand, std::initializer_list<Binary> operators)
    {
        // Repeated operators group from the left through the loop: "8-3-2" becomes
        // Subtract(Subtract(8,3),2), which is 3. The first spelling that matches wins, so longer
        // spellings come first in each list.
        if (!(this->*operand)(step))
            return false;
        for (;;) {
            const Binary* found = nullptr;
            for (const Binary& candidate : operators) {
                if (takeoperator(candidate.text)) {
                    found = &candidate;
                    break;
                }
            }
            if (!found)
                return true;
            int32_t right = 0;
            if (!(this->*operand)(&right))
                return false;
            *step = out_.binary(found->op, *step, right);
        }
    }

    // Both branches recurse into conditional, which makes "a?b:c?d:e" read as a?b:(c?d:e). Every
    // parenthesis and argument also passes through here, so the depth counts those too.
    bool conditional(int32_t* step)
    {
        Nesting nesting(depth_);
        // The 257th nested level fails, before any further recursion.
        if (depth_ > deepest)
            return fail(E_SYNTAX, "expression nested too deeply");
        if (!disjunction(step))
            return false;
        if (!take('?'))
            return true;
        int32_t chosen = 0;
        int32_t otherwise = 0;
        if (!conditional(&chosen))
            return false;
        if (!take(':'))
            return fail(E_SYNTAX, "':' expected");
        if (!conditional(&otherwise))
            return false;
        *step = out_.ternary(Op::Select, *step, chosen, otherwise);
        return true;
    }

    bool disjunction(int32_t* step) { return chain(step, &Parser::conjunction, { { "||", Op::Or } }); }

    bool conjunction(int32_t* step) { return chain(step, &Parser::equality, { { "&&", Op::And } }); }

    // In the Parameter dialect a single '=' is listed after "==", and takeoperator refuses it
    // where "==" stands, so "a==b" is never read as a = (=b).
    bool equality(int32_t* step)
    {
        // A parameter's '=' alone compares too.
        if (dialect_ == Expression::Dialect::Parameter)
            return chain(step, &Parser::relation,
                { { "==", Op::Equal }, { "!=", Op::Unequal }, { "<>", Op::Unequal }, { "=", Op::Equal } });
        return chain(
            step, &Parser::relation, { { "==", Op::Equal }, { "!=", Op::Unequal }, { "<>", Op::Unequal } });
    }

    // "<=" and ">=" come before '<' and '>', so "a<=b" is one comparison.
    bool relation(int32_t* step)
    {
        return chain(step, &Parser::sum,
            { { "<=", Op::LessEqual }, { ">=", Op::GreaterEqual }, { "<", Op::Less }, { ">", Op::Greater } });
    }

    bool sum(int32_t* step)
    {
        return chain(step, &Parser::product, { { "+", Op::Add }, { "-", Op::Subtract } });
    }

    // "\\" is the single backslash operator, emitted as Op::Quotient.
    bool product(int32_t* step)
    {
        return chain(step, &Parser::unary,
            { { "*", Op::Multiply }, { "/", Op::Divide }, { "%", Op::Remainder }, { "\\", Op::Quotient } });
    }

    // A sign applies to the power that follows it: -x^2 is -(x^2).
    bool unary(int32_t* step)
    {
        char c = next();
        // A '!' that begins "!=" is not a sign, so it falls to power and then to primary. Signs
        // nest through recursion: "--x" is Negate(Negate(x)), and a '+' emits no step. Each sign
        // raises the depth, so a long run of signs is bounded.
        if (c == '-' || c == '+' || (c == '!' && text_.substr(pos_, 2) != "!=")) {
            Nesting nesting(depth_);
            if (depth_ > deepest)
                return fail(E_SYNTAX, "expression nested too deeply");
            ++pos_;
            if (!unary(step))
                return false;
            if (c != '+')
                *step = out_.unary(c == '-' ? Op::Negate : Op::Not, *step);
            return true;
        }
        return power(step);
    }

    // Groups from the left: 2^3^2 is 64; an exponent may carry signs.
    bool power(int32_t* step)
    {
        // The base is a primary, so no sign can sit between a base and its '^'. Each exponent
        // becomes a Function step with MagnitudePower, taking the value so far as its first
        // operand.
        if (!primary(step))
            return false;
        while (takeoperator("^") || takeoperator("**")) {
            int32_t exponent = 0;
            if (!exponentof(&exponent))
                return false;
            *step = out_.binary(Op::Function, *step, exponent, Expression::Function::MagnitudePower);
        }
        return true;
    }

    // The exponent is one primary with optional signs. "2^-x^2" reads as (2^(-x))^2: exponentof
    // takes only -x, and the loop in power takes the second '^'. A '!' is not accepted here, so
    // "2^!x" fails in primary.
    bool exponentof(int32_t* step)
    {
        char c = next();
        if (c != '-' && c != '+')
            return primary(step);
        Nesting nesting(depth_);
        if (depth_ > deepest)
            return fail(E_SYNTAX, "expression nested too deeply");
        ++pos_;
        if (!exponentof(step))
            return false;
        if (c == '-')
            *step = out_.unary(Op::Negate, *step);
        return true;
    }

    // A leading '.' starts a number only when a digit follows, as in ".5"; a lone '.' reaches the
    // final "unexpected" error.
    bool primary(int32_t* step)
    {
        char c = next();
        if (isdigit(c) || (c == '.' && pos_ + 1 < text_.size() && isdigit(text_[pos_ + 1])))
            return number(step);
        if (c == '(') {
            ++pos_;
            if (!conditional(step))
                return false;
            return take(')') || fail(E_SYNTAX, "')' expected");
        }
        if (isletter(c) || c == '_')
            return call(step);
        if (c == '\0')
            return fail(E_SYNTAX, "expression ends too early");
        return fail(E_SYNTAX, std::string("unexpected '") + c + "'");
    }

    // Digits, a fraction, an exponent, then the letters of a scale suffix and unit.
    bool number(int32_t* step)
    {
        // The whole run, trailing letters included, goes to tokenvalue as one slice; "10kohm" is
        // passed as "10kohm". An 'e' is read as an exponent only when digits follow it, after an
        // optional sign. Otherwise it joins the letter run: in "1e-x" the slice is "1e", and "-x"
        // is then read as a subtraction.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isdigit(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            while (pos_ < text_.size() && isdigit(text_[pos_]))
                ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t after = pos_ + 1;
            if (after < text_.size() && (text_[after] == '+' || text_[after] == '-'))
                ++after;
            if (after < text_.size() && isdigit(text_[after])) {
                while (after < text_.size() && isdigit(text_[after]))
                    ++after;
                pos_ = after;
            }
        }
        while (pos_ < text_.size() && isletter(text_[pos_]))
            ++pos_;
        std::optional<double> value = tokenvalue(text_.substr(start, pos_ - start));
        // pos_ goes back to the start, so the reported column is the number's first character.
        if (!value) {
            pos_ = start;
            return fail(E_SYNTAX, "number out of range");
        }
        *step = out_.constant(*value);
        return true;
    }

    // A name is letters, digits and '_' with no blanks inside, but take('(') skips blanks first,
    // so "sin (x)" is still a call.
    bool call(int32_t* step)
    {
        const std::size_t start = pos_;
        std::string name;
        while (pos_ < text_.size() && (isletter(text_[pos_]) || isdigit(text_[pos_]) || text_[pos_] == '_'))
            name += lower(text_[pos_++]);
        // Without a '(' only these constant names are known. "time" needs a table, and "hertz"
        // needs both a table and the Behavioural dialect. Any other name fails at its own start
        // column.
        if (!take('(')) {
            if (name == "pi" || name == "e") {
                *step = out_.constant(name == "pi" ? std::numbers::pi : std::numbers::e);
                return true;
            }
            if (name == "time" && table_) {
                *step = out_.quantity(IF_REAL, IFvalue {});
                return true;
            }
            if (name == "hertz" && table_ && dialect_ == Expression::Dialect::Behavioural) {
                // The two quantities differ only in the IFvalue: "time" leaves it zeroed, and
                // "hertz" sets iValue to HertzQuantity.
                IFvalue frequency {};
                frequency.iValue = HertzQuantity;
                *step = out_.quantity(IF_REAL, frequency);
                return true;
            }
            pos_ = start;
            return fail(E_SYNTAX, "unknown name '" + name + "'");
        }
        // v() and i() resolve names through the table, so without one they are refused before any
        // argument is read.
        if ((name == "v" || name == "i") && !table_) {
            pos_ = start;
            return fail(E_SYNTAX, "no node voltages or currents here");
        }
        if (name == "v")
            return voltage(step);
        if (name == "i")
            return current(step);
        if (name == "pwl" || name == SmoothTable)
            return pwl(step, name == SmoothTable);
        std::vector<int32_t> arguments;
        // Outside the Behavioural dialect, or without a table, "ddt" goes on to
        // Expression::function like any other name.
        if (name == "ddt" && table_ && dialect_ == Expression::Dialect::Behavioural) {
            if (!argumentsof(name, 1, &arguments))
                return false;
            *step = out_.ddt(arguments[0]);
            return true;
        }
        // Expression::function fills in the function and its number of arguments. ternary_fcn is
        // tested first and becomes the same Select step that ?: emits.
        Expression::Function function {};
        int count = 0;
        if (name == "ternary_fcn")
            count = 3;
        else if (!Expression::function(name, dialect_, &function, &count)) {
            pos_ = start;
            return fail(E_SYNTAX, "unknown function '" + name + "'");
        }
        if (!argumentsof(name, count, &arguments))
            return false;
        // argumentsof succeeds only with exactly `count` arguments, so these indices stay in
        // range.
        if (name == "ternary_fcn")
            *step = out_.ternary(Op::Select, arguments[0], arguments[1], arguments[2]);
        else if (count == 3)
            *step = out_.ternary(Op::Function, arguments[0], arguments[1], arguments[2], function);
        else if (count == 2)
            *step = out_.binary(Op::Function, arguments[0], arguments[1], function);
        else
            *step = out_.unary(Op::Function, arguments[0], function);
        return true;
    }

    // The arguments of a call, after its '(' up to its ')': `count` of them.
    bool argumentsof(const std::string& name, int count, std::vector<int32_t>* arguments)
    {
        // At least one argument is read, so "f()" fails inside conditional at the ')'. The count
        // is checked only after ')', so "sin(1,2)" reports the number of arguments rather than a
        // missing ')'.
        do {
            int32_t argument = 0;
            if (!conditional(&argument))
                return false;
            arguments->push_back(argument);
        } while (take(','));
        if (!take(')'))
            return fail(E_SYNTAX, "')' expected");
        if (static_cast<int>(arguments->size()) != count)
            return fail(E_SYNTAX, name + " takes " + std::to_string(count) + " arguments");
        return true;
    }

    // pwl(x, x1, y1, x2, y2, ...): the points are constants whose x ascend. The smoothed table
    // (`smooth`) reads its points alike; their x may repeat, where it steps.
    bool pwl(int32_t* step, bool smooth)
    {
        // The operand may be any expression. Each point is parsed in full and then must be
        // accepted by out_.popconstant, which gives its value.
        const std::string name(smooth ? SmoothTable : "pwl");
        int32_t operand = 0;
        if (!conditional(&operand))
            return false;
        std::vector<double> points;
        while (take(',')) {
            int32_t argument = 0;
            if (!conditional(&argument))
                return false;
            double value = 0;
            if (!out_.popconstant(argument, &value))
                return fail(E_SYNTAX, "the points of " + name + " are constants");
            points.push_back(value);
        }
        if (!take(')'))
            return fail(E_SYNTAX, "')' expected");
        // "pwl(x)" and "pwl(x,1)" both fail here: the points must come as whole x,y pairs.
        if (points.empty() || points.size() % 2 != 0)
            return fail(E_SYNTAX, name + " takes its points as pairs of x and y");
        // Only the x values, at even indices, are compared. pwl(x,0,0,0,1) fails because x
        // repeats, while the smoothed table accepts it as a step.
        for (std::size_t k = 2; k < points.size(); k += 2) {
            if (points[k] < points[k - 2] || (!smooth && points[k] == points[k - 2]))
                return fail(
                    E_SYNTAX, "the x of " + name + "'s points must " + (smooth ? "not descend" : "ascend"));
        }
        *step = smooth ? out_.table(operand, points) : out_.pwl(operand, points);
        return true;
    }

    // A node or source name: quoted to keep blanks, else up to a blank, ',', '(' or ')'.
    bool readname(std::string_view* name)
    {
        // A quoted name keeps everything up to the next quote, blanks included. An unquoted name
        // ends at a blank, ',', '(', ')' or '"'. An empty name fails either way, as in "v()" or
        // v("").
        char c = next();
        if (c == '"') {
            const std::size_t start = ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"')
                ++pos_;
            if (pos_ >= text_.size())
                return fail(E_SYNTAX, "closing '\"' expected");
            *name = text_.substr(start, pos_++ - start);
        } else {
            const std::size_t start = pos_;
            while (
                pos_ < text_.size() && !isblank(text_[pos_]) && std::strchr(",()\"", text_[pos_]) == nullptr)
                ++pos_;
            *name = text_.substr(start, pos_ - start);
        }
        return !name->empty() || fail(E_SYNTAX, "name expected");
    }

    // A failure from cardnode keeps the engine's code rather than E_SYNTAX, and its message names
    // the node.
    bool node(int32_t* step)
    {
        std::string_view text;
        if (!readname(&text))
            return false;
        IFvalue what {};
        if (int code = cardnode(ckt_, text, table_, &what.nValue))
            return fail(code, "node '" + std::string(text) + "': " + errormessage(code));
        *step = out_.quantity(IF_NODE, what);
        return true;
    }

    // v(a,b) is emitted as Subtract of the two node quantities; v(a) is a single node quantity.
    bool voltage(int32_t* step)
    {
        if (!node(step))
            return false;
        if (take(',')) {
            int32_t other = 0;
            if (!node(&other))
                return false;
            *step = out_.binary(Op::Subtract, *step, other);
        }
        return take(')') || fail(E_SYNTAX, "')' expected");
    }

    // The source name is entered in the table, so an unknown name is added rather than refused.
    // The step keeps the table's copy of the name, which lives as long as the table. table_ is
    // non-null here because call refuses i() without it.
    bool current(int32_t* step)
    {
        std::string_view text;
        if (!readname(&text))
            return false;
        IFvalue what {};
        what.uValue = table_->enter(text)->name;
        *step = out_.quantity(IF_INSTANCE, what);
        return take(')') || fail(E_SYNTAX, "')' expected");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    IFcircuit* ckt_;
    INPtables* table_;
    Expression::Dialect dialect_;
    Expression& out_;
    ParseError error_;
    // Raised by each conditional and by each sign in unary and exponentof, and compared against
    // deepest.
    int depth_ = 0;
};

} // namespace

// On failure the unique_ptr frees the Expression together with any steps already emitted.
std::unique_ptr<Expression> parseexpression(
    std::string_view text, IFcircuit* ckt, INPtables* table, ParseError* error, Expression::Dialect dialect)
{
    auto expression = std::make_unique<Expression>();
    if (!Parser(text, ckt, table, dialect, *expression).parse(error))
        return nullptr;
    return expression;
}

// *tree is cleared before anything is checked, so it is null on every failure.
int gettree(char** line, IFparseTree** tree, IFcircuit* ckt, INPtables* table)
{
    if (tree)
        *tree = nullptr;
    // A null `line`, `*line`, `tree` or `table` returns E_BADVALUE. `ckt` is not checked here.
    if (!line || !*line || !tree || !table)
        return E_BADVALUE;
    ParseError error;
    std::unique_ptr<Expression> expression = parseexpression(*line, ckt, table, &error);
    // On failure *line has not moved.
    if (!expression)
        return error.code;
    *tree = table->keep(std::move(expression));
    *line += std::strlen(*line);
    return 0;
}

} // namespace mavro
