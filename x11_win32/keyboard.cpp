// Keysym names and the text of key events. The keysym and the typed text
// are decided while the key message is handled (only then is the keyboard
// state of that moment known) and kept under the event's serial, where
// XLookupString and XLookupKeysym find them later. Only the recent key
// events are kept, in a ring: an event is looked up soon after it is queued.
#include "internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace x11w {

namespace {

struct KeyRecord {
    unsigned long serial = 0;
    bool used = false;
    KeySym sym = NoSymbol;
    bool has_text = false;  // a press; a release types nothing
    std::string text;
};

// Slot serial % size; a slot holds the latest event that maps to it.
KeyRecord g_key_ring[kKeyRingSize];

struct KeysymName {
    KeySym sym;
    const char* name;
};

// Named keysyms, both ways. XK_space is only looked up by name: its keysym
// turns into the one-character string " " like every printable character.
constexpr KeysymName kKeysymNames[] = {
    {XK_BackSpace, "BackSpace"}, {XK_Tab, "Tab"},         {XK_Return, "Return"},
    {XK_Escape, "Escape"},       {XK_Home, "Home"},       {XK_Left, "Left"},
    {XK_Up, "Up"},               {XK_Right, "Right"},     {XK_Down, "Down"},
    {XK_Page_Up, "Page_Up"},     {XK_Page_Down, "Page_Down"}, {XK_End, "End"},
    {XK_Insert, "Insert"},       {XK_Delete, "Delete"},
};

constexpr KeySym kFirstFunctionKey = XK_F1, kLastFunctionKey = 0xffe0;  // F1 .. F35

// The text of a key press from the keyboard state of this moment; empty for
// dead keys and keys that type nothing.
std::string typed_text(unsigned vk, unsigned scan_code) {
    BYTE state[256];
    if (!GetKeyboardState(state)) return {};
    wchar_t units[8] = {};
    const int kMaxUnits = 7;
    int n = std::min(ToUnicodeEx(vk, scan_code, state, units, kMaxUnits, 0, GetKeyboardLayout(0)),
                     kMaxUnits);
    if (n <= 0) return {};
    char bytes[32];
    int len = WideCharToMultiByte(CP_UTF8, 0, units, n, bytes, 31, nullptr, nullptr);
    return len > 0 ? std::string(bytes, size_t(len)) : std::string();
}

const KeyRecord* find_record(unsigned long serial) {
    const KeyRecord& r = g_key_ring[serial % kKeyRingSize];
    return r.used && r.serial == serial ? &r : nullptr;
}

const std::string* find_text(unsigned long serial) {
    const KeyRecord* r = find_record(serial);
    return r && r->has_text ? &r->text : nullptr;
}

KeySym recorded_keysym(unsigned long serial) {
    const KeyRecord* r = find_record(serial);
    return r ? r->sym : NoSymbol;
}

}  // namespace

void remember_key(unsigned long serial, KeySym sym, const std::string* text) {
    Lock lock(g_mu);
    KeyRecord& r = g_key_ring[serial % kKeyRingSize];
    r.serial = serial;
    r.used = true;
    r.sym = sym;
    r.has_text = text != nullptr;
    r.text = text ? *text : std::string();
}

void record_key_event(unsigned long serial, KeySym sym, bool press, unsigned vk, LPARAM lparam) {
    Lock lock(g_mu);
    if (!press) {
        remember_key(serial, sym, nullptr);
        return;
    }
    std::string text = typed_text(vk, unsigned(lparam >> 16) & 0xff);
    remember_key(serial, sym, &text);
}

}  // namespace x11w

using namespace x11w;

extern "C" int XLookupString(XKeyEvent* event, char* buffer, int nbytes, KeySym* keysym_return,
                             XComposeStatus*) {
    Lock lock(g_mu);
    if (keysym_return) *keysym_return = event ? recorded_keysym(event->serial) : NoSymbol;
    if (!event || !buffer || nbytes <= 0) return 0;
    const std::string* text = find_text(event->serial);
    if (!text) return 0;
    size_t count = std::min(size_t(nbytes), text->size());
    std::memcpy(buffer, text->data(), count);
    return int(count);
}

extern "C" KeySym XLookupKeysym(XKeyEvent* key_event, int) {
    Lock lock(g_mu);
    return key_event ? recorded_keysym(key_event->serial) : NoSymbol;
}

extern "C" char* XKeysymToString(KeySym keysym) {
    thread_local char name[16];
    if (keysym >= 0x20 && keysym <= 0x7e) {
        name[0] = char(keysym);
        name[1] = '\0';
        return name;
    }
    if (keysym >= kFirstFunctionKey && keysym <= kLastFunctionKey) {
        std::snprintf(name, sizeof name, "F%lu", (unsigned long)(keysym - kFirstFunctionKey + 1));
        return name;
    }
    for (const KeysymName& entry : kKeysymNames) {
        if (entry.sym != keysym) continue;
        std::snprintf(name, sizeof name, "%s", entry.name);
        return name;
    }
    return nullptr;
}

extern "C" KeySym XStringToKeysym(const char* string) {
    static const std::unordered_map<std::string, KeySym> names = [] {
        std::unordered_map<std::string, KeySym> m{{"space", XK_space}};
        for (const KeysymName& entry : kKeysymNames) m.emplace(entry.name, entry.sym);
        return m;
    }();
    if (!string || !*string) return NoSymbol;
    if (!string[1]) return KeySym((unsigned char)string[0]);
    auto it = names.find(string);
    return it == names.end() ? NoSymbol : it->second;
}
