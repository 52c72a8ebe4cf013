// The device lock moves the context with it: current on the thread that holds the lock, given
// up when the outermost lock is released, handed to waiting threads in the order they came.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/DeviceMutex.h"

namespace gfx {
namespace {

// Stands in for a GL context: records on which thread it is current, and fails the test if
// it is made current on two threads at once.
class FakeContext {
public:
    ContextHooks Hooks() {
        return {[this] {
                    std::lock_guard guard(mutex_);
                    EXPECT_EQ(current_, std::thread::id()) << "current on two threads";
                    current_ = std::this_thread::get_id();
                    ++makes_;
                    return true;
                },
                [this] {
                    std::lock_guard guard(mutex_);
                    if (current_ == std::this_thread::get_id()) {
                        current_ = std::thread::id();
                    }
                    ++releases_;
                }};
    }
    std::thread::id Current() {
        std::lock_guard guard(mutex_);
        return current_;
    }
    int Makes() {
        std::lock_guard guard(mutex_);
        return makes_;
    }

private:
    std::mutex mutex_;
    std::thread::id current_ = std::this_thread::get_id();
    int makes_ = 0;
    int releases_ = 0;
};

TEST(DeviceMutex, ContextIsCurrentExactlyWhileTheLockIsHeld) {
    FakeContext context;
    DeviceMutex mutex(context.Hooks());
    EXPECT_EQ(context.Current(), std::thread::id()) << "given up at creation";
    mutex.lock();
    EXPECT_EQ(context.Current(), std::this_thread::get_id());
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_EQ(context.Makes(), 1) << "nested locks do not make it current again";
    mutex.unlock();
    mutex.unlock();
    EXPECT_EQ(context.Current(), std::this_thread::get_id());
    EXPECT_TRUE(mutex.HeldByThisThread());
    mutex.unlock();
    EXPECT_EQ(context.Current(), std::thread::id());
    EXPECT_FALSE(mutex.HeldByThisThread());
    EXPECT_TRUE(mutex.ContextCurrent());
}

TEST(DeviceMutex, ThreadsTakeTheContextInTurn) {
    FakeContext context;
    DeviceMutex mutex(context.Hooks());
    std::vector<std::thread::id> holders;
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            std::lock_guard lock(mutex);
            EXPECT_EQ(context.Current(), std::this_thread::get_id());
            holders.push_back(std::this_thread::get_id());
        }
    };
    std::thread a(work);
    std::thread b(work);
    work();
    a.join();
    b.join();
    EXPECT_EQ(holders.size(), 600u);
    EXPECT_EQ(context.Current(), std::thread::id());
}

TEST(DeviceMutex, WaitingThreadsAreServedInOrder) {
    DeviceMutex mutex;
    std::vector<int> order;
    mutex.lock();
    std::vector<std::thread> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.emplace_back([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        });
        // Each thread is queued before the next one starts.
        while (mutex.WaitingThreads() != i + 1) {
            std::this_thread::yield();
        }
    }
    mutex.unlock();
    for (std::thread& t : waiting) {
        t.join();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(DeviceMutex, TryLockDoesNotJumpTheQueue) {
    DeviceMutex mutex;
    mutex.lock();
    std::thread waiter([&] { std::lock_guard lock(mutex); });
    while (mutex.WaitingThreads() != 1) {
        std::this_thread::yield();
    }
    std::thread other([&] { EXPECT_FALSE(mutex.try_lock()); });
    other.join();
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

}  // namespace
}  // namespace gfx
