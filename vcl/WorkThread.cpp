#include "WorkThread.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

void RunOnWorkThread(const std::function<void()>& work) {
    std::exception_ptr error;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    // Queued: taken by the loop below even when the work ends before the loop starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    // Returns early when the program quits meanwhile; the work still ends before this does,
    // since it uses what the caller lent it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (error) {
        std::rethrow_exception(error);
    }
}
