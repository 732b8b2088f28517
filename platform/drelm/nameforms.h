#pragma once

// The library's small forms about names: asking for one name ("GETNAME"), and putting names in
// an order ("ORDER_NAMES": the list with Up and Down).
// Callers: the package tool (names of packagings, their order); the symbol pick dialog (library
// order).

#include <string>
#include <vector>

// Asks for a name in a form titled title: the prompt above, the label beside the edit, which
// starts with name and takes at most maxlength characters allowed by the allowed-character
// pattern (allowedchars.h; null allows all). 1 with the name (blanks around it taken off) when
// the form ends with OK and a name; 0 when cancelled, name unchanged.
int df_getname(std::string& name, const char* title, const char* label, const char* prompt, const char* pattern,
    int maxlength);

// Lets the user reorder names in a form titled title. 1 with names in the new order when the form
// ends with OK; 0 when cancelled, names unchanged.
int order_names(std::vector<std::string>& names, const char* title);
