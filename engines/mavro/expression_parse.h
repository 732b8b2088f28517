#pragma once

#include "engines/mavro/expression.h"
#include "engines/mavro/symtab.h"

#include <memory>
#include <string>
#include <string_view>

namespace mavro {

// The smoothed table of outside decks' TABLE sources, smoothtable(x, x1, y1, x2, y2, ...): a name
// their own behavioural sources do not use.
inline constexpr std::string_view SmoothTable = "smoothtable";

struct ParseError {
    int code = 0; // E_SYNTAX, or the engine's code when a node could not be made
    std::string message; // what is wrong, with the column (from 1) where it was found
};

// Parses the whole of `text` as a behavioural expression: numbers with scale suffixes, the
// operators ?: || && == != <> < <= > >= + - * / % \ ! ^ (and **), parentheses, the functions of
// Expression::function in the dialect, ternary_fcn(condition, then, else), pwl(x, x1, y1, ...),
// SmoothTable(x, x1, y1, ...), pi, e, and where there is a table v(node), v(node,node), i(source),
// time, ddt(x) (behavioural), names quoted ("Net Name") to keep blanks and case. Nodes are found or
// made as card nodes are; source names are entered in the table. Null with *error set when the text
// does not read (*error untouched otherwise).
std::unique_ptr<Expression> parseexpression(std::string_view text, IFcircuit* ckt, INPtables* table,
    ParseError* error, Expression::Dialect dialect = Expression::Dialect::Behavioural);

} // namespace mavro
