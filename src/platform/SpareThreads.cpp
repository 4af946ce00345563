#include "platform/SpareThreads.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

struct SpareThreadRun::State {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

using State = SpareThreadRun::State;

class Pool {
public:
    Pool() {
        // A fork while another thread holds the lock would leave it held in
        // the child; the child has none of the threads, so it makes its own.
        // The condition they waited on still counts them there, and a signal
        // would wait for them for good: the child takes a fresh one (the old
        // is kept as it is, as destroying it would wait too).
        pthread_atfork([] { Spares().mutex_.lock(); }, [] { Spares().mutex_.unlock(); },
                       [] {
                           Pool& pool = Spares();
                           pool.idle_ = 0;
                           pool.queue_.clear();
                           pool.abandoned_.push_back(std::move(pool.wake_));
                           pool.wake_ = std::make_unique<std::condition_variable>();
                           pool.mutex_.unlock();
                       });
    }

    void Submit(std::shared_ptr<State> run) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(run));
        if (idle_ < int(queue_.size())) {
            try {
                Spawn();
            } catch (...) {
                queue_.pop_back();
                throw;
            }
        }
        wake_->notify_one();
    }

    void Reserve(int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            while (idle_ - int(queue_.size()) < count) Spawn();
        } catch (const std::system_error&) {
            // As many as could be made.
        }
    }

    int Idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return idle_ - int(queue_.size());
    }

    static Pool& Spares() {
        // Never destroyed: its threads wait on it until the process ends.
        static Pool* pool = new Pool;
        return *pool;
    }

private:
    // Under the lock. The new thread counts as idle from now on: it takes
    // the first work queued.
    void Spawn() {
        std::thread([this] { Serve(); }).detach();
        ++idle_;
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_->wait(lock, [this] { return !queue_.empty(); });
            std::shared_ptr<State> run = std::move(queue_.front());
            queue_.pop_front();
            --idle_;
            lock.unlock();
            run->work();
            run->work = nullptr;  // what it holds goes before the waiter goes on
            {
                std::lock_guard<std::mutex> done(run->mutex);
                run->done = true;
            }
            run->ended.notify_all();
            run.reset();
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::unique_ptr<std::condition_variable> wake_ = std::make_unique<std::condition_variable>();
    std::vector<std::unique_ptr<std::condition_variable>> abandoned_;  // by forks
    std::deque<std::shared_ptr<State>> queue_;
    int idle_ = 0;  // threads waiting or about to, including those the queue will take
};

}  // namespace

SpareThreadRun::SpareThreadRun(std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    try {
        Pool::Spares().Submit(state_);
    } catch (...) {
        state_.reset();
        throw;
    }
}

SpareThreadRun::SpareThreadRun(SpareThreadRun&& other) noexcept = default;

SpareThreadRun& SpareThreadRun::operator=(SpareThreadRun&& other) noexcept {
    if (this != &other) {
        Join();
        state_ = std::move(other.state_);
    }
    return *this;
}

SpareThreadRun::~SpareThreadRun() { Join(); }

void SpareThreadRun::Join() {
    if (!state_) return;
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ended.wait(lock, [this] { return state_->done; });
    lock.unlock();
    state_.reset();
}

bool SpareThreadRun::Done() const {
    if (!state_) return true;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
}

void ReserveSpareThreads(int count) { Pool::Spares().Reserve(count); }

int IdleSpareThreads() { return Pool::Spares().Idle(); }

}  // namespace platform
