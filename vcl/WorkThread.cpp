#include "WorkThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

void RunOnWorkThread(const std::function<void()>& work) {
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued: taken by the loop below even when the work ends before the loop starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns early when the program quits meanwhile; the work still ends before this does,
    // since it uses what the caller lent it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (error) {
        std::rethrow_exception(error);
    }
}
