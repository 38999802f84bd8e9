// X font names (XLFD) as both the toolkit and the Windows layer read them:
// the toolkit to ask for a font at the scale in force, the Windows layer to
// size the face that stands in for it. One reading, so that the two agree on
// every name.
#pragma once
#include <string>

namespace xformat {

// The fields of a font name are split on every '-' (a leading '-' gives an
// empty first field); field 7 is PIXEL_SIZE.

// The pixel size a font name asks for: its field 7 read as a decimal number
// (as strtol reads it); 0 where the name has no field 7 ("fixed") or it is
// no size from 1 to 65535 ("*", "0").
int xlfd_pixel_size(const std::string& name);

// `name` with its field 7 replaced by `size`; the name itself where it has
// no field 7.
std::string xlfd_with_pixel_size(const std::string& name, int size);
// `name` with "*" as its field 7: the pattern that lists the font at every
// size; empty where the name has no field 7.
std::string xlfd_any_pixel_size(const std::string& name);

}  // namespace xformat
