#include "x11_win32.h"
