#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Does work on items on a thread of its own, in the order they were given, while the giver goes on. The
// items given while it works are handed over together, so a busy giver costs no wake-up per item, and the
// work may hold some back to do them together with later ones. drain() waits until every item given so
// far is done: the work has had them all, then `finish` did what it held back.
template <typename Item> class OrderedWorker final
{
public:
    OrderedWorker(std::function<void(std::vector<Item>&)> work, std::function<void()> finish)
        : m_work(std::move(work)), m_finish(std::move(finish)), m_thread([this] { run(); })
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
        m_finishAsked = true;
        m_wake.notify_one();
        m_done.wait(lock, [this] { return !m_finishAsked; });
    }

private:
    void run()
    {
        std::vector<Item> taken;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_waiting = true;
            m_wake.wait(lock, [this] { return m_stop || m_finishAsked || !m_items.empty(); });
            m_waiting = false;
            // Everything given before a drain is among the items taken with it.
            const bool finish = m_finishAsked || m_stop;
            taken.swap(m_items);
            lock.unlock();
            if (!taken.empty())
                m_work(taken);
            taken.clear();
            if (finish)
                m_finish();
            lock.lock();
            if (finish) {
                m_finishAsked = false;
                m_done.notify_all();
                if (m_stop && m_items.empty())
                    return;
            }
        }
    }

    std::function<void(std::vector<Item>&)> m_work;
    std::function<void()> m_finish;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Item> m_items;
    bool m_waiting = false;
    bool m_finishAsked = false;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once everything above is ready
};
