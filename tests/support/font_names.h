// Font names and the pixel size each asks for (0: none, the default size),
// for the toolkit's scaling and the Windows layer's fonts to agree on. Every
// name is of the fixed family, medium and upright, so that the Windows layer
// gives each the face of "-misc-fixed-medium-r-normal--SIZE-*".
#pragma once

namespace testsupport {

struct FontNameSize {
    const char* name;
    int pixel_size;
};

inline constexpr FontNameSize kFontNameSizes[] = {
    {"fixed", 0},
    {"-misc-fixed-medium-r-normal--13-*", 13},
    {"-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1", 20},
    {"-misc-fixed-medium-r-normal--18", 18},        // eight fields, the size last
    {"-misc-fixed-medium-r-normal-20", 0},          // seven fields: no size
    {"-misc-fixed-medium-r-normal--*-120-*", 0},    // '*' means the default
    {"-misc-fixed-medium-r-normal--0-*", 0},
    {"-misc-fixed-medium-r-normal--16px-*", 16},    // digits first, as strtol reads them
    {"-misc-fixed-medium-r-normal--70000-*", 0},    // past X's 16 bits
    {"-misc-fixed-medium-r-normal---5-*", 0},       // a '-' starts another field
};

}  // namespace testsupport
