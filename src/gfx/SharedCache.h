// A cache of decoded assets shared by every screen: what was read and
// decoded once is kept, read-only, for the next screen that asks for it.
// Entries are held through shared pointers, so one still in use stays valid
// when the cache lets it go. Once the entries' bytes pass the budget those
// asked for least often go first, the oldest of them first: a run of scenes
// each with its own pictures does not push out what every battle and every
// visit to a screen asks for again. Safe to use from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

template <class T>  // T: size_t Bytes() const
class SharedCache {
public:
    explicit SharedCache(size_t budgetBytes) : budget_(budgetBytes) {}

    std::shared_ptr<const T> Find(const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++asked_[key];
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    // Keeps value under key (replacing an older one), then lets the oldest
    // go while the whole is over budget; a value larger than the budget
    // alone is not kept.
    void Insert(const std::string& key, std::shared_ptr<const T> value) {
        if (!value || value->Bytes() > budget_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = map_.find(key); it != map_.end()) Drop(it);
        order_.emplace_front(key, std::move(value));
        map_.emplace(key, order_.begin());
        bytes_ += order_.front().second->Bytes();
        while (bytes_ > budget_) Drop(map_.find(Victim()));
    }

    // Whether a value of that many bytes would be kept.
    bool Fits(size_t bytes) const { return bytes <= budget_; }

    // A new budget, met at once. The fuzz targets that run the game use a
    // larger one, so that every unit does not decode again what the last
    // one let go.
    void SetBudget(size_t budgetBytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        budget_ = budgetBytes;
        while (bytes_ > budget_) Drop(map_.find(Victim()));
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        map_.clear();
        order_.clear();
        asked_.clear();
        bytes_ = 0;
    }

    size_t Bytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return map_.size();
    }

private:
    // The key to let go: of those asked for least often, the oldest.
    const std::string& Victim() const {
        const std::string* victim = &order_.back().first;
        unsigned fewest = ~0u;
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            auto asked = asked_.find(it->first);
            const unsigned n = asked == asked_.end() ? 0 : asked->second;
            if (n < fewest) {
                fewest = n;
                victim = &it->first;
            }
        }
        return *victim;
    }

    using Order = std::list<std::pair<std::string, std::shared_ptr<const T>>>;
    void Drop(typename std::unordered_map<std::string, typename Order::iterator>::iterator it) {
        bytes_ -= it->second->second->Bytes();
        order_.erase(it->second);
        map_.erase(it);
    }

    mutable std::mutex mutex_;
    std::atomic<size_t> budget_;
    size_t bytes_ = 0;
    Order order_;  // most recently used first
    std::unordered_map<std::string, typename Order::iterator> map_;
    // How often each key was asked for, kept or not (one count per asset
    // name: a few thousand at most).
    std::unordered_map<std::string, unsigned> asked_;
};
