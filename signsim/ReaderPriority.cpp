#include "ReaderPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace signsim {

std::string RaiseThisThreadsPriority() {
    sched_param realtime{};
    realtime.sched_priority = sched_get_priority_min(SCHED_FIFO);
    const int refused = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    if (refused == 0) {
        return {};
    }
    // On Linux a thread's nice value is its own, set through its thread id.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kReaderNice) == 0) {
        return {};
    }
    return std::strerror(refused);
}

}  // namespace signsim
