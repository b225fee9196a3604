/*
 * Keeps a list of timed tasks and runs them one at a time, normally on its own thread. schedule()
 * adds a task and wakes the thread, which picks the earliest due one or sleeps until something
 * changes. With the manual clock the thread stays idle until advance() moves time, opens the
 * draining window and waits for the due work to finish. The mutex guards all the changing state
 * but is released while a task runs, so tasks may schedule more.
 */
#include "engine/services/ads/AdsWorker.h"

#include <algorithm>
#include <cmath>

namespace crown::engine {

// The browser build has no threads: its worker always keeps the manual clock,
// and advance() runs the due tasks itself, on the caller's (the main) loop.
#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

AdsWorker::AdsWorker(bool manualClock) : manual_(manualClock || !kThreads) {
    if (kThreads) thread_ = std::thread([this] { loop(); });
}

AdsWorker::~AdsWorker() {
    {
        // Set under the lock, so the thread cannot check the flag, miss the wake-up and then sleep
        // for good.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdsWorker::schedule(double delaySeconds, std::function<void()> task) {
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0) delaySeconds = 0.0;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({nowLocked() + delaySeconds, nextOrder_++, std::move(task)});
    }
    wake_.notify_all();
}

void AdsWorker::advance(double seconds) {
    if (!manual_) return;
    std::unique_lock lock(mutex_);
    if (std::isfinite(seconds) && seconds > 0.0) manualNow_ += seconds;
    if (!kThreads) {
        for (int next; (next = nextDue()) >= 0;) runTask(lock, next);
        return;
    }
    draining_ = true;
    wake_.notify_all();
    // Both conditions are needed, because a running task has already left the list. A task must
    // not call advance() on the threaded build: busy_ would stay true while it waits for itself.
    idle_.wait(lock, [this] { return stopping_ || (!busy_ && nextDue() < 0); });
    draining_ = false;
}

double AdsWorker::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

double AdsWorker::nowLocked() const {
    if (manual_) return manualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int AdsWorker::nextDue() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(tasks_.size()); ++i) {
        const Task& t = tasks_[i];
        // With tasks due at 0.5 (order 3), 0.5 (order 1) and 0.2 (order 4), the run order is 4, 1,
        // 3.
        if (best < 0 || t.due < tasks_[best].due ||
            (t.due == tasks_[best].due && t.order < tasks_[best].order))
            best = i;
    }
    if (best >= 0 && tasks_[best].due > nowLocked()) return -1;
    return best;
}

void AdsWorker::runTask(std::unique_lock<std::mutex>& lock, int index) {
    // Taken out before unlocking, since a schedule() during the run may reallocate the list and
    // make the index meaningless.
    Task task = std::move(tasks_[index]);
    tasks_.erase(tasks_.begin() + index);
    busy_ = true;
    lock.unlock();
    task.run();
    task.run = nullptr;  // release what it holds before reporting idle
    lock.lock();
    busy_ = false;
}

void AdsWorker::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const int next = (!manual_ || draining_) ? nextDue() : -1;
        if (next >= 0) {
            runTask(lock, next);
            idle_.notify_all();
            continue;
        }
        if (manual_ || tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        // Reached only on the real clock with tasks waiting and none due. A sooner task scheduled
        // meanwhile wakes the thread, and the loop picks again.
        const auto earliest =
            std::min_element(tasks_.begin(), tasks_.end(),
                             [](const Task& a, const Task& b) { return a.due < b.due; });
        wake_.wait_until(lock, start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::duration<double>(earliest->due)));
    }
    idle_.notify_all();
}

}  // namespace crown::engine
