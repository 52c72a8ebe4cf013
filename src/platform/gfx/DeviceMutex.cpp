/*
 * A fair recursive lock: a thread that must wait takes a ticket and enters once no thread owns the
 * lock and serving_ has reached its ticket. The outermost unlock advances serving_ and wakes every
 * waiter. With both hooks given, each outermost lock makes the context current and each outermost
 * unlock releases it.
 */
#include "platform/gfx/DeviceMutex.h"

#include "platform/sys/Log.h"

namespace gfx {

DeviceMutex::DeviceMutex(ContextHooks hooks) : hooks_(std::move(hooks)) {
    // Both hooks are needed; with either one missing, the lock never touches a context.
    movesContext_ = hooks_.makeCurrent && hooks_.releaseCurrent;
    if (movesContext_) {
        hooks_.releaseCurrent();
    }
}

// Under mutex_, with the lock free.
void DeviceMutex::TakeOwnership() {
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    if (movesContext_) {
        contextFailed_ = !hooks_.makeCurrent();
        if (contextFailed_) {
            platform::LogError("gfx: making the GL context current on this thread failed");
        }
    }
}

void DeviceMutex::lock() {
    std::unique_lock guard(mutex_);
    if (owner_ == std::this_thread::get_id()) {
        ++depth_;
        return;
    }
    const uint64_t ticket = nextTicket_++;
    released_.wait(guard, [this, ticket] { return owner_ == std::thread::id() && serving_ == ticket; });
    TakeOwnership();
}

bool DeviceMutex::try_lock() {
    std::lock_guard guard(mutex_);
    if (owner_ == std::this_thread::get_id()) {
        ++depth_;
        return true;
    }
    // Succeeds only when no thread holds the lock and no ticket is waiting. Taking the ticket
    // equal to serving_ keeps the count in step with unlock's increment.
    if (owner_ != std::thread::id() || serving_ != nextTicket_) {
        return false;
    }
    ++nextTicket_;
    TakeOwnership();
    return true;
}

void DeviceMutex::unlock() {
    std::lock_guard guard(mutex_);
    if (--depth_ > 0) {
        return;
    }
    if (movesContext_) {
        hooks_.releaseCurrent();
    }
    owner_ = std::thread::id();
    ++serving_;
    released_.notify_all();
}

bool DeviceMutex::HeldByThisThread() const {
    std::lock_guard guard(mutex_);
    return owner_ == std::this_thread::get_id();
}

int DeviceMutex::WaitingThreads() const {
    std::lock_guard guard(mutex_);
    // The holder's ticket stays counted until its unlock advances serving_. One holder and two
    // waiters give nextTicket_ 3 and serving_ 0, so 3 - 0 - 1 = 2.
    const uint64_t held = owner_ != std::thread::id() ? 1 : 0;
    return static_cast<int>(nextTicket_ - serving_ - held);
}

bool DeviceMutex::ContextCurrent() const {
    std::lock_guard guard(mutex_);
    return !contextFailed_;
}

}  // namespace gfx
