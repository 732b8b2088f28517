#pragma once

// What the dialogs of this folder share: the state a form's callback works on, handed to the form
// as its first argument after the bound ones and kept with the form; the justification and style
// controls of the label and block forms.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/drelm/form.h"

class PLACEDTEXT;

namespace objectdialogs {

// Names of nets and parts: at most NAMEMAX letters, digits and the characters of NAMEPUNCTUATION.
constexpr size_t NAMEMAX = 50;
constexpr const char* NAMEPUNCTUATION = "_+-./$#[]:!~";
constexpr const char* MSG_BADNAME
    = "A name may hold at most 50 letters, digits and the characters _+-./$#[]:!~ (no blanks).";
bool isnetname(const std::string& text);

// Takes the callback's state from the form's arguments when it starts and keeps it with the form.
void keepstate(FORM& form);
void* stateof(FORM& form);
template <class T> T* state(FORM& form)
{
    return static_cast<T*>(stateof(form));
}

// The horizontal choices (left, centre, right) and the vertical ones of a label (top, middle,
// bottom) or of a block (top, bottom), each as its JUSTIFY_* code.
int hjustindex(int justification);
int vjustindex(int justification, int choices);
int justification(int hindex, int vindex, int choices);

// The placement controls: vertical, the two justifications and the text style list.
void showplacement(FORM& form, const PLACEDTEXT& text, int vchoices);
// The text takes them back: turned 900 or not (point and mirror kept), justified, in the style.
void takeplacement(FORM& form, PLACEDTEXT& text, int vchoices);

} // namespace objectdialogs
