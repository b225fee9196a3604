#pragma once
// The ads stand-in's own thread: runs tasks once their time has come, in the
// order they fall due (ties in the order they were scheduled).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace crown::engine {

class AdsWorker {
public:
    // With a manual clock, time moves only in advance(), and tasks run only
    // inside it; otherwise they run as the wall clock reaches them.
    explicit AdsWorker(bool manualClock);
    // Stops the thread; tasks not yet run are dropped.
    ~AdsWorker();
    AdsWorker(const AdsWorker&) = delete;
    AdsWorker& operator=(const AdsWorker&) = delete;

    void schedule(double delaySeconds, std::function<void()> task);
    // Manual clock: moves time on by `seconds` and returns once every task due
    // by then has run, including tasks those tasks scheduled. Real clock: no-op.
    void advance(double seconds);
    // Seconds since the worker started (the manual clock's reading, if manual).
    double now() const;
    bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Task {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    double nowLocked() const;
    // Index of the task to run next, or -1.
    int nextDue() const;
    // Runs the task at `index` with the lock released around it.
    void runTask(std::unique_lock<std::mutex>& lock, int index);
    void loop();

    const bool manual_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Task> tasks_;
    std::uint64_t nextOrder_ = 0;
    double manualNow_ = 0.0;
    bool draining_ = false;  // manual clock: inside advance()
    bool busy_ = false;      // a task is running
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace crown::engine
