#pragma once
// One running copy per save directory: two copies writing the same saves would corrupt them.
// The first copy holds a lock file and listens on a local socket beside it; a second start
// finds the lock taken, asks the first copy (through the socket) to bring its window forward,
// and ends. Copies with different save directories (parallel test runs) never meet.
#include <filesystem>
#include <memory>
#include <string>

namespace window {

class InstanceLock;

enum class InstanceOutcome {
    First,           // this is the running copy; `lock` holds it
    AlreadyRunning,  // another copy holds the key and was asked to raise its window
    Failed,          // the lock could not be made (the reason is in `error`)
};

struct InstanceClaim {
    InstanceOutcome outcome = InstanceOutcome::Failed;
    std::unique_ptr<InstanceLock> lock;
    std::string error;
};

class InstanceLock {
public:
    // $XDG_RUNTIME_DIR when set, else /tmp.
    static std::filesystem::path DefaultRuntimeDirectory();

    // Claims `key` (the save directory) in `runtimeDirectory`.
    static InstanceClaim Claim(const std::string& key, const std::filesystem::path& runtimeDirectory);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // How many later starts asked this copy to come forward since the last call. Never blocks;
    // the main loop polls it once per pass.
    int TakeRaiseRequests();

    const std::filesystem::path& LockPath() const { return lockPath_; }
    const std::filesystem::path& SocketPath() const { return socketPath_; }

private:
    InstanceLock(int lockFd, int listenFd, std::filesystem::path lockPath, std::filesystem::path socketPath);

    int lockFd_;
    int listenFd_;  // -1 when no socket could be opened; the lock still holds
    std::filesystem::path lockPath_;
    std::filesystem::path socketPath_;
};

}  // namespace window
