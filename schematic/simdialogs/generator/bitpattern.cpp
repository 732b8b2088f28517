/*
 * Edits the pattern behind a bounded undo history. Each editing method first checks that it would
 * change something, and only then calls save, which pushes the old bits onto the front of the
 * deque; one undo therefore goes back exactly one real change. setlimit and settext cut the text
 * without saving a copy.
 */
#include "schematic/simdialogs/generator/bitpattern.h"

#include <algorithm>
#include <cstring>

void BITPATTERN::setlimit(int bitlimit)
{
    // A negative limit becomes 0.
    limit = std::max(0, bitlimit);
    if (length() > limit)
        bits.resize(size_t(limit));
}

void BITPATTERN::settext(const std::string& text)
{
    bits = text.substr(0, size_t(limit));
}

char BITPATTERN::at(int position) const
{
    if (position < 0 || bits.empty())
        return INITIAL;
    // Clamps past the end: with bits "HL", at(5) gives 'L'.
    return bits[size_t(std::min(position, length() - 1))];
}

bool BITPATTERN::setbit(int position, char character)
{
    if (position < 0 || position >= limit)
        return false;
    if (position < length() && bits[size_t(position)] == character)
        return false;
    save();
    // Growing fills the gap with the last bit: with "HL", setbit(4, 'H') first resizes to "HLLLL"
    // and then gives "HLLLH".
    if (position >= length())
        bits.resize(size_t(position) + 1, bits.empty() ? character : bits.back());
    bits[size_t(position)] = character;
    return true;
}

bool BITPATTERN::moveedge(int from, int to, const CLIPQUESTION& ask)
{
    if (to > from && to <= limit) {
        // room is the farthest boundary the edge can reach with nothing pushed past the limit.
        // With limit 10, length 8 and from 3, room is 5, so to = 7 asks about 2 bits. MAXIMUM
        // makes to 5; CLIP keeps 7, and the setlimit below cuts 2 bits off the end.
        const int room = limit + from - length();
        if (to > room) {
            const CLIPANSWER answer = ask ? ask(to - room) : CANCEL;
            if (answer == CANCEL)
                return false;
            if (answer == MAXIMUM)
                to = room;
        }
        // MAXIMUM on a full pattern can bring to back to from, and then nothing moves.
        if (to <= from)
            return false;
        save();
        bits.insert(size_t(std::min(from, length())), size_t(to - from), at(from - 1));
        setlimit(limit);
        return true;
    }
    if (to >= 0 && to < from && to < limit) {
        save();
        bits.erase(size_t(std::min(to, length())), size_t(from - to));
        return true;
    }
    return false;
}

bool BITPATTERN::deletebit(int position)
{
    if (position < 0 || position >= length())
        return false;
    save();
    bits.erase(size_t(position), 1);
    return true;
}

bool BITPATTERN::clear()
{
    if (bits.empty())
        return false;
    save();
    bits.clear();
    return true;
}

bool BITPATTERN::undo()
{
    if (saved.empty())
        return false;
    bits = saved.front();
    saved.pop_front();
    return true;
}

int BITPATTERN::level(char character)
{
    if (character == 'H' || character == 'h')
        return 1;
    if (character == 'L' || character == 'l')
        return -1;
    return 0;
}

bool BITPATTERN::weak(char character)
{
    // strchr also finds the terminating NUL, so the second test is what makes character 0 weak.
    return !std::strchr("HLFV", character) || character == 0;
}

void BITPATTERN::save()
{
    saved.push_front(bits);
    if (saved.size() > UNDODEPTH)
        saved.pop_back();
}
