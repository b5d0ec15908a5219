#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Does work on items on a thread of its own, one at a time in the order they were given, while the giver
// goes on; drain() waits until every item given so far is done. The items given while it works are taken
// together, so a busy giver costs no wake-up per item.
template <typename Item> class OrderedWorker final
{
public:
    explicit OrderedWorker(std::function<void(Item&)> work)
        : m_work(std::move(work)), m_thread([this] { run(); })
    {
    }
    // Finishes every item given, then stops.
    ~OrderedWorker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    void give(Item item)
    {
        bool waiting = false;
        {
            const std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
            waiting = m_waiting;
        }
        if (waiting)
            m_wake.notify_one();
    }
    void drain()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_items.empty() && !m_busy; });
    }

private:
    void run()
    {
        std::vector<Item> taken;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_waiting = true;
            m_wake.wait(lock, [this] { return m_stop || !m_items.empty(); });
            m_waiting = false;
            if (m_items.empty())
                return;
            taken.swap(m_items);
            m_busy = true;
            lock.unlock();
            for (Item& item : taken)
                m_work(item);
            taken.clear();
            lock.lock();
            m_busy = false;
            m_done.notify_all();
        }
    }

    std::function<void(Item&)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Item> m_items;
    bool m_waiting = false;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once everything above is ready
};
