#pragma once

// The script editor's colouring on Qt's highlighter: each line of the text classed by the syntax
// file (platform/istrel) from where the line before ended (inside a block comment or not), its
// comments, strings, constants, keywords, registers and macros shown in their colours and the
// rest in the editor's text colour. The colours lie over the text's layout, so the colouring
// neither marks the text modified nor takes a step of its undo; Qt colours again only the lines
// an edit touched and those whose start it changed.
// Callers: HDLEDIT.

#include <QColor>
#include <QSyntaxHighlighter>

#include <memory>

#include "platform/istrel/syntaxfile.h"

class SCRIPTHIGHLIGHTER : public QSyntaxHighlighter {
public:
    // The classes coloured, in the order of the script editor's settings.
    enum { COMMENT, STRING, CONSTANT, KEYWORD, REGISTER, MACRO, COLOURS };

    // Uncoloured until it has a syntax; the document owns it.
    explicit SCRIPTHIGHLIGHTER(QTextDocument* document);

    // The syntax read from the file at the POSIX path; a file that is missing or unreadable leaves
    // the text uncoloured. Coloured again.
    void setsyntaxfile(const std::string& path);
    // The colours of the classes; coloured again.
    void setcolours(const QColor (&colours)[COLOURS]);
    // Off, the text shows its automatic colour throughout (a disabled editor); coloured again.
    void setenabled(bool on);

protected:
    void highlightBlock(const QString& text) override;

private:
    std::unique_ptr<SYNTAXFILE> syntax;
    QColor colours[COLOURS];
    bool enabled = true;
};
