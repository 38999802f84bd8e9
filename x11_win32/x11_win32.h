// Placeholder until the Xlib subset lands: enough for the foundations build.
#pragma once
