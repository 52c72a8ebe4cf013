/*
 * Keeps one process-wide sound device behind a single mutex. AcquireDevice opens the OpenAL device
 * and context through DeviceOpener on the first call, caches the shared pointer, and remembers a
 * failure so that opening is not tried again. Each failure is reported at most once, and the
 * report happens after the lock is released. ScopedNoDevice bumps a counter that makes
 * AcquireDevice act as if opening failed, and it saves and restores the reported flag around its
 * lifetime. The Device destructor releases the context and the device when the last shared pointer
 * to it goes away.
 */
#include "platform/audio/Device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace audio {

namespace {

struct DeviceState {
    std::mutex mutex;
    std::shared_ptr<const Device> device;
    // Set after one failed open and never cleared, so later calls get nullptr without touching
    // OpenAL again.
    bool openFailed = false;
    // Keeps the failure report to a single one. ScopedNoDevice clears this flag and puts it back
    // afterwards.
    bool failureReported = false;
    // Counts the live ScopedNoDevice objects, so nested scopes only lift the forced absence when
    // the outermost one ends.
    int forcedAbsent = 0;
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe. The mutex therefore exists before any caller locks it.
DeviceState& State() {
    static DeviceState state;
    return state;
}

struct OpenFailure {
    const char* call;
    int code;
};

// Four channels ask for the device at start-up; the player hears about a missing one once.
// The report is made outside the lock: a message box may wait for the player.
void ReportMissingDevice(const OpenFailure& failure) {
    platform::LogError(platform::Format("AudioPlay: Initialize failed: %s returned ALC error 0x%x; the game runs "
                                        "without sound",
                                        failure.call, static_cast<unsigned>(failure.code)));
    platform::ShowMessage(
        platform::Format("No sound device could be opened (%s). The game runs without sound.", failure.call));
}

}  // namespace

class DeviceOpener {
public:
    // Each failed step releases what the earlier steps made, in reverse order. It then fills
    // `failure` with the failing call and its ALC error code, so the caller reports it after
    // leaving the lock.
    static std::shared_ptr<const Device> Open(std::optional<OpenFailure>& failure) {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (!device) {
            failure = OpenFailure{"alcOpenDevice", alcGetError(nullptr)};
            return nullptr;
        }
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (!context) {
            failure = OpenFailure{"alcCreateContext", alcGetError(device)};
            alcCloseDevice(device);
            return nullptr;
        }
        if (!alcMakeContextCurrent(context)) {
            failure = OpenFailure{"alcMakeContextCurrent", alcGetError(device)};
            alcDestroyContext(context);
            alcCloseDevice(device);
            return nullptr;
        }
        // Asked only once the context is current, because alIsExtensionPresent answers for the
        // current context.
        const bool directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        platform::LogInfo(platform::Format("audio: opened the sound device \"%s\"", name ? name : "?"));
        // Built with new because the constructor is private to everything but this friend class.
        return std::shared_ptr<const Device>(new Device(device, context, directChannels));
    }
};

Device::Device(void* device, void* context, bool directChannels)
    : device_(device), context_(context), directChannels_(directChannels) {}

Device::~Device() {
    // The context is detached from the process before it is destroyed, and the device is closed
    // last, after the context that lives on it.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

std::shared_ptr<const Device> AcquireDevice() {
    DeviceState& state = State();
    std::optional<OpenFailure> failure;
    std::shared_ptr<const Device> device;
    {
        std::lock_guard lock(state.mutex);
        if (state.forcedAbsent > 0) {
            failure = OpenFailure{"alcOpenDevice", ALC_INVALID_DEVICE};
        } else {
            // Only the first caller actually opens the device. Later callers share the cached
            // pointer, or get nullptr after a failure.
            if (!state.device && !state.openFailed) {
                state.device = DeviceOpener::Open(failure);
                state.openFailed = !state.device;
            }
            device = state.device;
        }
        // Example: the first failing call leaves `failure` set and marks it reported. A second
        // failing call finds failureReported true and drops its own failure, so no report is made.
        if (failure && state.failureReported) failure.reset();
        if (failure) state.failureReported = true;
    }
    // Kept outside the lock, so other threads can still acquire while the message box is open.
    if (failure) ReportMissingDevice(*failure);
    return device;
}

float GainFromHundredthsOfDb(long hundredthsOfDb) {
    // Decibels are hundredths / 100, and gain is 10^(dB/20), so the exponent is hundredths / 2000.
    // Example: -600 gives 10^-0.3 ≈ 0.50, 0 gives 1.0, and +300 gives ≈ 1.41, which is cut to 1.0.
    const double gain = std::pow(10.0, static_cast<double>(hundredthsOfDb) / 2000.0);
    return static_cast<float>(std::min(gain, 1.0));
}

bool ReportAlError(const char* call) {
    // alGetError also clears the pending error, so a second call right after returns false.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    const ALchar* text = alGetString(error);
    platform::LogError(platform::Format("audio: %s failed: %s (0x%x)", call, text ? text : "unknown error",
                                        static_cast<unsigned>(error)));
    return true;
}

ScopedNoDevice::ScopedNoDevice() {
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.forcedAbsent;
    // Clearing the flag lets the forced failure be reported even if a real one was reported
    // earlier. The saved value is restored in the destructor.
    previouslyReported_ = state.failureReported;
    state.failureReported = false;
}

ScopedNoDevice::~ScopedNoDevice() {
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    --state.forcedAbsent;
    state.failureReported = previouslyReported_;
}

}  // namespace audio
