#include "platform/window/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sys/Log.h"

namespace window {

namespace {

namespace fs = std::filesystem;

std::string ErrorText(const char* call, const fs::path& path) {
    return platform::Format("%s(%s) failed: %s", call, path.c_str(), std::strerror(errno));
}

// FNV-1a: a stable short name for any key.
std::string KeyHash(const std::string& key) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    return platform::Format("%016llx", static_cast<unsigned long long>(hash));
}

bool FillSocketAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The raise channel of the running copy. Only called while the lock is held, so a socket
// file that is already there was left by a copy that died and may be replaced.
int Listen(const fs::path& path) {
    sockaddr_un address;
    if (!FillSocketAddress(path, address)) {
        platform::LogWarning("the instance socket path is too long: " + path.string());
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        platform::LogWarning(ErrorText("socket", path));
        return -1;
    }
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 8) != 0) {
        platform::LogWarning(ErrorText("bind/listen", path));
        close(fd);
        return -1;
    }
    return fd;
}

// Asks the running copy to raise its window: the connection is the request. That copy may be
// between taking the lock and opening its socket, so a refused connection is tried again for
// a moment.
void RequestRaise(const fs::path& path) {
    sockaddr_un address;
    if (!FillSocketAddress(path, address)) return;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        if (connected) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    platform::LogWarning("the running copy did not answer on " + path.string());
}

}  // namespace

fs::path InstanceLock::DefaultRuntimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && fs::is_directory(runtime)) return runtime;
    return "/tmp";
}

InstanceClaim InstanceLock::Claim(const std::string& key, const fs::path& runtimeDirectory) {
    // The user id keeps users apart in a shared /tmp.
    const std::string stem = platform::Format("quillmoor-%u-%s", static_cast<unsigned>(getuid()), KeyHash(key).c_str());
    const fs::path lockPath = runtimeDirectory / (stem + ".lock");
    const fs::path socketPath = runtimeDirectory / (stem + ".sock");

    // O_NOFOLLOW and the owner check keep another user's planted file or link from being used.
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0) return {InstanceOutcome::Failed, nullptr, ErrorText("open", lockPath)};
    struct stat status {};
    if (fstat(lockFd, &status) != 0 || status.st_uid != getuid() || !S_ISREG(status.st_mode)) {
        close(lockFd);
        return {InstanceOutcome::Failed, nullptr, "the lock file " + lockPath.string() + " belongs to someone else"};
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        std::string error = taken ? "" : ErrorText("flock", lockPath);
        close(lockFd);
        if (!taken) return {InstanceOutcome::Failed, nullptr, error};
        RequestRaise(socketPath);
        return {InstanceOutcome::AlreadyRunning, nullptr, ""};
    }
    const int listenFd = Listen(socketPath);
    return {InstanceOutcome::First, std::unique_ptr<InstanceLock>(new InstanceLock(lockFd, listenFd, lockPath, socketPath)),
            ""};
}

InstanceLock::InstanceLock(int lockFd, int listenFd, fs::path lockPath, fs::path socketPath)
    : lockFd_(lockFd), listenFd_(listenFd), lockPath_(std::move(lockPath)), socketPath_(std::move(socketPath)) {}

InstanceLock::~InstanceLock() {
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    // The lock file stays: removing it while another start has it open would let two copies
    // lock two different files of the same name.
    close(lockFd_);
}

int InstanceLock::TakeRaiseRequests() {
    if (listenFd_ < 0) return 0;
    int requests = 0;
    for (;;) {
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        ++requests;
        close(client);
    }
    return requests;
}

}  // namespace window
