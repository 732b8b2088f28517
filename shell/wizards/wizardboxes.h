#pragma once

// The wizards' message boxes, through the window layer's boxes so that whatever answers those (the
// dialog library, a test's recorder) answers these.

class QString;

void warningbox(const QString& caption, const QString& text);
void informationbox(const QString& caption, const QString& text);
void errorbox(const QString& caption, const QString& text);
// A warning with Yes and Cancel, Cancel the default; true for Yes.
bool replacebox(const QString& caption, const QString& text);
