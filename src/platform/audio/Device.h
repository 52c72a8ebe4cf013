#pragma once
// The process's one sound device. It is opened on first use and stays open while anything
// plays on it. When no device can be opened (a machine without a sound card) the failure
// is reported once, with a log line and a message box, and the game runs silent: every
// sound answers as if nothing were playing, except that sounds timed by a fixed-step game
// clock keep their timing (see Sound.h).
#include <memory>

namespace audio {

class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Stereo buffers can bypass the panner, so they play at the level they were made.
    bool HasDirectChannels() const { return directChannels_; }

private:
    friend class DeviceOpener;
    Device(void* device, void* context, bool directChannels);

    void* device_;   // ALCdevice
    void* context_;  // ALCcontext, current for the whole process
    bool directChannels_;
};

// The open device, opening it if nothing has tried yet; nullptr when there is none. A
// device that failed to open is not tried again.
std::shared_ptr<const Device> AcquireDevice();

// The volume the game speaks (hundredths of a decibel, 0 is full) as the gain the device
// takes. Values above 0 dB are not refused; the device cannot amplify, so they play at full.
float GainFromHundredthsOfDb(long hundredthsOfDb);

// Logs the pending OpenAL error, naming the call that raised it; true when there was one.
bool ReportAlError(const char* call);

// While it lives, the device behaves as if none could be opened: new sounds and streams get
// no device and the failure report is shown again, once (tests). Sounds made before keep
// the device they have.
class ScopedNoDevice {
public:
    ScopedNoDevice();
    ~ScopedNoDevice();
    ScopedNoDevice(const ScopedNoDevice&) = delete;
    ScopedNoDevice& operator=(const ScopedNoDevice&) = delete;

private:
    bool previouslyReported_;
};

}  // namespace audio
