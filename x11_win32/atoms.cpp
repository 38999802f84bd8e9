// Atoms: process-local numbers for names, handed out on first use from 100
// on. Their one real use is the close protocol; the window-manager and
// extension calls beside them exist so that Xlib code runs unchanged.
#include "internal.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace x11w {

std::map<std::string, Atom> g_atoms;
std::map<Atom, std::string> g_atom_names;
Atom g_next_atom = 100;

Atom intern_atom(const char* name, bool only_if_exists) {
    Lock lock(g_mu);
    std::string key = name ? name : "";
    auto it = g_atoms.find(key);
    if (it != g_atoms.end()) return it->second;
    if (only_if_exists) return None;
    Atom atom = g_next_atom++;
    g_atoms.emplace(key, atom);
    g_atom_names.emplace(atom, key);
    return atom;
}

}  // namespace x11w

using namespace x11w;

extern "C" Atom XInternAtom(Display*, const char* name, Bool only_if_exists) {
    return intern_atom(name, only_if_exists);
}

extern "C" char* XGetAtomName(Display*, Atom atom) {
    Lock lock(g_mu);
    auto it = g_atom_names.find(atom);
    if (it == g_atom_names.end()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(it->second.size() + 1));
    if (copy) std::memcpy(copy, it->second.c_str(), it->second.size() + 1);
    return copy;
}

extern "C" Status XSetWMProtocols(Display*, Window w, Atom* protocols, int count) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (d && protocols && count > 0) d->delete_atom = protocols[0];
    return 1;
}

extern "C" void XSetWMNormalHints(Display*, Window, XSizeHints*) {}

extern "C" Bool XQueryExtension(Display*, const char*, int* major_opcode, int* first_event,
                                int* first_error) {
    for (int* out : {major_opcode, first_event, first_error})
        if (out) *out = 0;
    return False;
}

// A pointer to a display that was closed since is answered like a null one.
extern "C" unsigned long XNextRequest(Display* display) {
    Lock lock(g_mu);
    if (!display || display != g_display) return 0;
    return ++g_display->request_count;
}
