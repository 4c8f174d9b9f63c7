// Work that would hold the window up, done on a thread of its own.
#pragma once

#include <functional>

// Runs the work on a thread of its own and returns once it is done, raising what it raised.
// Meanwhile the window's event loop goes on serving timers, painting and the other events that
// are not the user's: a running upload keeps its pace. The user's keys and clicks wait until
// the work is done and then come in their order, as if the work had run here.
//
// For work that touches no control: the controls belong to the window's thread.
void RunOnWorkThread(const std::function<void()>& work);
