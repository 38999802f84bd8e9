// The toolkit expects some window-system calls to fail (reading back a window
// that is partly off screen, loading a font that is not there); they must
// return their failure instead of ending the process.
#pragma once

// Installs, once per process, an X error handler that records and ignores
// those expected errors and hands every other one to the handler it replaces.
void kp_tolerate_x_errors();

// The error code of the most recent expected X error, 0 when none.
int kp_last_x_error();
