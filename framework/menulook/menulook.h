#pragma once

// MENULOOK: the owner-drawn look every menu of the framework shares, which the command table
// also makes its commands' images in and reads menus' mnemonics through: the image strips that
// show a command's image in four states, their metrics, and the mnemonic letters of a menu's
// items. MENU is one (MENU::make_images); the command table, below the menus, calls it by this
// name.
//
// Image metrics follow the system's small-icon width: below 21 pixels toolbar images are 16 x 16
// and menu cells 20 x 19; from 21 to 28, 24 x 24 and 30 x 29; from 29, 32 x 32 and 40 x 38. A
// command's image strip holds four menu cells side by side: normal, greyed, under the pointer,
// checked. A bitmap resource is used under its own name at the 16-pixel size and under the name
// with the size appended ("GTB_MAIN24") at the others.

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/win/colour.h"
#include "platform/win/handletypes.h"

class QImage;

class MENULOOK {
public:
    // Light grey: the colour of command images that is left out.
    static constexpr COLORREF TRANSPARENTCOLOUR = 0xC0C0C0;
    // Breadth-first walks over a menu queue at most this many submenus.
    static constexpr int MAXQUEUED = 512;

    // The mnemonic letters (the character after '&') of the menu's items, in order.
    static std::string get_accelerators(HMENU menu);
    // The text of the first item whose mnemonic is letter (either case), without its '&' when
    // strip is set; "" (false) when none.
    static bool get_for_accelerator(HMENU menu, char letter, std::string& text, int strip);

    // The four-cell strip of the index-th image of the named bitmap (the module's, else the
    // framework's); null when the bitmap is missing (reported as an internal error) or the image
    // is all transparent. A null name releases the shared check mark and returns null.
    static HBITMAP make_images(const char* name, int index, COLORREF transparent);
    // The same from a bitmap strip of toolbar-size images, which is deleted.
    static HBITMAP make_images(HBITMAP strip, int index, COLORREF transparent);
    // The strip of four toolbar-size images (normal, greyed, under the pointer, checked), each
    // centred in its cell over the cell's background.
    static HBITMAP make_images(const QImage (&images)[4]);
    // Gives the popup's items of each command id the image of that index in the strip, which
    // stays the caller's.
    static void set_popupmenu_bitmaps(
        HMENU popup, HBITMAP strip, std::initializer_list<std::pair<unsigned short, int>> images);
    // Deletes the images of the popup's items.
    static void zap_popupmenu_bitmaps(HMENU popup);

    static int tbar_bmpwidth();
    static int tbar_bmpheight();
    static int menu_bmpwidth();
    static int menu_bmpheight();
    static int mb_normal_offset() { return 0; }
    static int mb_greyed_offset() { return menu_bmpwidth(); }
    static int mb_msover_offset() { return 2 * menu_bmpwidth(); }
    static int mb_checked_offset() { return 3 * menu_bmpwidth(); }
    // The resource name of a bitmap at the current image size.
    static std::string bmp_name(const char* name);
};
