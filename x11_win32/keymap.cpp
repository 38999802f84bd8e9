// The virtual-key map: which X keysym a Win32 key message stands for.
// Keys outside these tables have no keysym and produce no event.
#include "internal.h"

namespace x11w {
namespace {

// One key. `shifted` applies while Shift is down, `extended` when the
// message has the extended-key flag; 0 means "same as plain".
struct KeyRow {
    unsigned vk;
    KeySym plain, shifted, extended;
};

constexpr KeyRow kKeyRows[] = {
    {VK_BACK, XK_BackSpace, 0, 0},
    {VK_TAB, XK_Tab, XK_ISO_Left_Tab, 0},
    {VK_RETURN, XK_Return, 0, XK_KP_Enter},  // keypad Enter is the extended Return
    {VK_SHIFT, XK_Shift_L, 0, 0},
    {VK_CONTROL, XK_Control_L, 0, 0},
    {VK_MENU, XK_Alt_L, 0, 0},
    {VK_CAPITAL, XK_Caps_Lock, 0, 0},
    {VK_ESCAPE, XK_Escape, 0, 0},
    {VK_SPACE, XK_space, 0, 0},
    {VK_PRIOR, XK_Page_Up, 0, 0},
    {VK_NEXT, XK_Page_Down, 0, 0},
    {VK_END, XK_End, 0, 0},
    {VK_HOME, XK_Home, 0, 0},
    {VK_LEFT, XK_Left, 0, 0},
    {VK_UP, XK_Up, 0, 0},
    {VK_RIGHT, XK_Right, 0, 0},
    {VK_DOWN, XK_Down, 0, 0},
    {VK_INSERT, XK_Insert, 0, 0},
    {VK_DELETE, XK_Delete, 0, 0},
    {VK_MULTIPLY, XK_KP_Multiply, 0, 0},
    {VK_ADD, XK_KP_Add, 0, 0},
    {VK_SUBTRACT, XK_KP_Subtract, 0, 0},
    {VK_DECIMAL, XK_KP_Decimal, 0, 0},
    {VK_DIVIDE, XK_KP_Divide, 0, 0},
    // Punctuation at its US layout position: the ASCII code of the character.
    {VK_OEM_1, ';', ':', 0},
    {VK_OEM_PLUS, '=', '+', 0},
    {VK_OEM_COMMA, ',', '<', 0},
    {VK_OEM_MINUS, '-', '_', 0},
    {VK_OEM_PERIOD, '.', '>', 0},
    {VK_OEM_2, '/', '?', 0},
    {VK_OEM_3, '`', '~', 0},
    {VK_OEM_4, '[', '{', 0},
    {VK_OEM_5, '\\', '|', 0},
    {VK_OEM_6, ']', '}', 0},
    {VK_OEM_7, '\'', '"', 0},
};

// A run of keys whose keysyms run in parallel with their codes.
struct KeyRange {
    unsigned first, last;
    KeySym first_sym;
    bool letter;  // case chosen by Shift and Caps Lock
};

constexpr KeyRange kKeyRanges[] = {
    {'0', '9', XK_0, false},  // digits whatever the modifiers
    {'A', 'Z', XK_A, true},
    {VK_NUMPAD0, VK_NUMPAD9, XK_KP_0, false},
    {VK_F1, VK_F24, XK_F1, false},
};

KeySym from_row(const KeyRow& row, KeyModifiers m) {
    if (m.extended && row.extended) return row.extended;
    if (m.shift && row.shifted) return row.shifted;
    return row.plain;
}

KeySym from_range(const KeyRange& range, unsigned vk, KeyModifiers m) {
    KeySym sym = range.first_sym + (vk - range.first);
    // Exactly one of Shift and Caps Lock gives the capital.
    if (range.letter && m.shift == m.caps_lock) sym += 'a' - 'A';
    return sym;
}

}  // namespace

KeySym keysym_for_vk(unsigned vk, KeyModifiers m) {
    for (const KeyRow& row : kKeyRows)
        if (row.vk == vk) return from_row(row, m);
    for (const KeyRange& range : kKeyRanges)
        if (vk >= range.first && vk <= range.last) return from_range(range, vk, m);
    return NoSymbol;
}

}  // namespace x11w
