// The mnemonic letters of a menu's items.

#include "core/text/ascii.h"
#include "framework/menulook/menuitems.h"
#include "framework/menulook/menulook.h"
#include "platform/win/menu.h"

namespace {

// The mnemonic of a menu text: the character after a single '&' ("&&" is an ampersand); 0 when none.
char mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return text[i + 1];
        ++i;
    }
    return 0;
}

} // namespace

std::string MENULOOK::get_accelerators(HMENU menu)
{
    std::string letters;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
        if (char letter = mnemonic(menutext(menu, position)))
            letters += letter;
    return letters;
}

bool MENULOOK::get_for_accelerator(HMENU menu, char letter, std::string& text, int strip)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        text = menutext(menu, position);
        const char found = mnemonic(text);
        if (!found || asciiupper(found) != asciiupper(letter))
            continue;
        if (strip)
            text.erase(text.find('&'), 1);
        return true;
    }
    text.clear();
    return false;
}
