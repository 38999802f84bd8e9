#include "kelp/kpx.h"
