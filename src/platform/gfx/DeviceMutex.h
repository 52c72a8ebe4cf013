#pragma once
// The device lock (the game's g_RenderMutex). It is recursive, and it also carries the GL
// context: an OpenGL context can be current on one thread only, so the thread that holds
// the lock is the thread the context is current on. lock() makes the context current on the
// calling thread; the outermost unlock() gives it up again, so that any other thread (the
// loading screen's, say) can take the lock next without asking the first one for anything.
// Giving the context up costs about two microseconds, and a frame locks once or twice.
//
// Code that needs the context for something of its own (the window swapping buffers after
// Present) does it while holding the lock.
//
// Threads get the lock in the order they asked for it, so a thread that locks and unlocks in
// a tight loop (the main thread loading an act) cannot starve one that draws now and then
// (the loading screen).
//
// Without context hooks (the null device) it is a plain (fair) recursive mutex.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace gfx {

struct ContextHooks {
    // Makes the device's context current on the calling thread; false when that fails.
    std::function<bool()> makeCurrent;
    // Leaves the calling thread without a current context.
    std::function<void()> releaseCurrent;
};

class DeviceMutex {
public:
    DeviceMutex() = default;
    // The constructing thread may have the context current; it is released here so that the
    // first lock, on whichever thread, makes it current.
    explicit DeviceMutex(ContextHooks hooks);
    DeviceMutex(const DeviceMutex&) = delete;
    DeviceMutex& operator=(const DeviceMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    bool HeldByThisThread() const;
    // Threads blocked in lock() right now.
    int WaitingThreads() const;
    // False when making the context current failed at the outermost lock now held (logged).
    bool ContextCurrent() const;

private:
    void TakeOwnership();

    ContextHooks hooks_;
    bool movesContext_ = false;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
    uint64_t nextTicket_ = 0;  // handed to the next thread that asks
    uint64_t serving_ = 0;  // the ticket whose thread may take the lock
    bool contextFailed_ = false;
};

}  // namespace gfx
