/*
 * Checks and holds one property assignment that sets, deletes, shows or hides a NAME or
 * NAME=VALUE, and produces values from it in which a '#' stands for a running count. define stores
 * the assignment only after check accepts it, and then arms the tool. test matches an action and a
 * property name against the stored assignment. Each nextvalue call expands the value with the
 * current count and then advances the count by the step.
 */
#include "platform/kelmar/proptool.h"
#include "core/text/strutil.h"

#include <cstring>
#include <strings.h>

namespace {

bool isaction(int action)
{
    return action == PA_SET || action == PA_DELETE || action == PA_SHOW || action == PA_HIDE;
}

// Splits the assignment into name and value; false when there is no '=' where one is needed.
bool split(const char* assignment, PATACTIONS action, std::string& name, std::string& value)
{
    // A null assignment reads as empty text: it fails the '=' check for PA_SET and names no
    // property for the other actions.
    std::string text = assignment ? assignment : "";
    size_t equals = text.find('=');
    if (action == PA_SET) {
        if (equals == std::string::npos) {
            return false;
        }
        // Only the name is trimmed; the value keeps its spaces.
        name = trimmed(text.substr(0, equals));
        value = text.substr(equals + 1);
        return true;
    }
    // For actions other than PA_SET, the whole text up to any '=' is the name, and the value is
    // empty.
    name = trimmed(text.substr(0, equals));
    value.clear();
    return true;
}

} // namespace

const char* PROPTOOL::check(const char* assignment, PATACTIONS action)
{
    if (!isaction(action)) {
        return "Unknown assignment action.";
    }
    std::string name;
    std::string value;
    if (!split(assignment, action, name, value)) {
        return "An assignment sets a property as NAME=VALUE.";
    }
    if (name.empty()) {
        return "The assignment names no property.";
    }
    for (unsigned char c : name) {
        // Characters below space are control characters; braces are refused as well.
        if (c < ' ' || c == '{' || c == '}') {
            return "A property name holds no braces or control characters.";
        }
    }
    if (value.find_first_of("\r\n") != std::string::npos) {
        return "A value fits on one line.";
    }
    return nullptr;
}

int PROPTOOL::define(const char* text, PATACTIONS todo, int first, int by)
{
    if (check(text, todo)) {
        return 0;
    }
    // split cannot fail here, because check has already run it on the same text and action.
    split(text, todo, name, value);
    assignment = text;
    action = todo;
    count = first;
    step = by;
    armed = true;
    return 1;
}

int PROPTOOL::test(PATACTIONS todo, const char* property) const
{
    // Names compare without regard to case, and an unarmed tool matches nothing.
    return armed && todo == action && property && strcasecmp(property, name.c_str()) == 0;
}

const char* PROPTOOL::nextvalue()
{
    next.clear();
    bool counted = false;
    // Example: value "R#" with count 1 and step 1 gives "R1" and leaves count at 2. "##" gives a
    // literal '#'. Several lone '#' in one value all take the same count, which advances only once
    // per call.
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '#') {
            next += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == '#') {
            next += '#';
            ++i;
        } else {
            next += std::to_string(count);
            counted = true;
        }
    }
    if (counted) {
        count += step;
    }
    // The pointer stays valid until the next call rewrites next.
    return next.c_str();
}
