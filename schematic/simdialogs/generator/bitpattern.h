#pragma once

// The pattern the bit editor draws: one character per bit (H, h, L, l, F, V; any other a middle
// level drawn weak), at most `limit` bits, with the 16 newest copies kept for undo. Every change
// saves a copy first; a change that would change nothing saves none.
// Callers: BITEDIT.

#include <deque>
#include <functional>
#include <string>

class BITPATTERN {
public:
    // The level before the first bit.
    static constexpr char INITIAL = 'F';
    static constexpr size_t UNDODEPTH = 16;

    // Whether the moved edge's bits may go past the limit, asked with how many would go:
    // MAXIMUM moves as far as none goes, CLIP loses them, CANCEL moves nothing.
    enum CLIPANSWER { MAXIMUM, CLIP, CANCEL };
    using CLIPQUESTION = std::function<CLIPANSWER(int lost)>;

    const std::string& text() const { return bits; }
    int length() const { return int(bits.size()); }
    int getlimit() const { return limit; }
    // A new limit; a longer pattern is cut to it.
    void setlimit(int bitlimit);
    // The text, cut to the limit, without an undo copy.
    void settext(const std::string& text);
    // The character of a bit; the initial level before bit 0, the last bit's past the end.
    char at(int position) const;

    // The bit at the position (0 to limit - 1) becomes the character; beyond the length the gap
    // takes the last bit's character (the new one when the pattern is empty). False when refused
    // or already so.
    bool setbit(int position, char character);
    // Moves the edge at boundary `from` (before bit `from`) to boundary `to`: right, the gap takes
    // the character before the edge, bits pushed past the limit asked about first; left, the bits
    // between go. False when nothing moved.
    bool moveedge(int from, int to, const CLIPQUESTION& ask);
    // Deletes the bit, later ones moving left; false beyond the length.
    bool deletebit(int position);
    // Empties the pattern; false when it was empty.
    bool clear();
    // Puts back the newest saved copy; false when none is saved.
    bool undo();

    // The level of a character: 1 high, 0 middle, -1 low.
    static int level(char character);
    // Whether the character is drawn with the weak pen.
    static bool weak(char character);

private:
    void save();

    std::string bits;
    int limit = 0;
    std::deque<std::string> saved; // newest first
};
