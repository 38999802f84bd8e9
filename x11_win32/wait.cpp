// Waiting for window input without a connection descriptor: the calling
// thread's message queue is what the event loop waits on.
#include "internal.h"

// MWMO_INPUTAVAILABLE also counts input that an earlier peek saw but left in
// the queue, so a wait never sleeps over a message that is already there.
extern "C" int kp_win32_wait_input(unsigned timeout_ms) {
    DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT,
                                             MWMO_INPUTAVAILABLE);
    return woke == WAIT_OBJECT_0 ? 1 : 0;
}
