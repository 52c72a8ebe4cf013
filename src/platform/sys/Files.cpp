/*
 * Maps Windows-style data names onto real paths by matching each component, ignoring case, against
 * cached sorted directory listings. It also reads whole files, writes them atomically and picks
 * the data and save folders. The listing cache is keyed by directory string and re-read when a
 * folder's modification time changes or a Forget call drops it; WriteFileAtomically drops the
 * listing of the folder it wrote to.
 */
#include "platform/sys/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sys/Log.h"

namespace platform {

namespace {

// A directory's modification time when it was listed, and its entry names in sorted order.
struct Listing {
    fs::file_time_type modified;
    std::vector<std::string> names;
};

struct ListingCache {
    std::mutex mutex;
    std::map<std::string, Listing> listings;
};

// A function-local static, built on first use and shared by every thread under its mutex.
ListingCache& Cache() {
    static ListingCache cache;
    return cache;
}

// The entry of `directory` that `component` names: the exact name when it exists, else the
// first (in sorted order) that differs only in letter case.
std::optional<std::string> FindEntry(const fs::path& directory, const std::string& component) {
    std::error_code error;
    const auto modified = fs::last_write_time(directory, error);
    // A directory that cannot be stat'ed counts as having no entry, which makes ResolvePath keep
    // the rest of the name as written.
    if (error) return std::nullopt;

    ListingCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.listings.find(directory.string());
    if (it == cache.listings.end() || it->second.modified != modified) {
        Listing listing{modified, {}};
        // A failure to open the directory ends the loop with `error` set; the function then
        // returns nullopt and caches nothing.
        for (const auto& entry : fs::directory_iterator(directory, error)) {
            listing.names.push_back(entry.path().filename().string());
        }
        if (error) return std::nullopt;
        // Sorting allows the exact binary search, and it fixes which case variant wins: in byte
        // order "README" comes before "Readme".
        std::sort(listing.names.begin(), listing.names.end());
        it = cache.listings.insert_or_assign(directory.string(), std::move(listing)).first;
    }
    const auto& names = it->second.names;
    if (std::binary_search(names.begin(), names.end(), component)) return component;
    for (const std::string& name : names) {
        if (EqualsIgnoreCase(name, component)) return name;
    }
    return std::nullopt;
}

bool IsAbsoluteName(std::string_view name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    // Also catches drive prefixes without a slash, such as "C:foo".
    return name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::optional<fs::path> ResolvePath(const fs::path& base, std::string_view name) {
    if (IsAbsoluteName(name)) {
        LogWarning("refused the absolute file name \"" + std::string(name) + "\" under " + base.string());
        return std::nullopt;
    }
    std::string slashed(name);
    // Backslashes become slashes first, so "maps\\town.x" and "maps/town.x" split the same way.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');

    std::vector<std::string> components;
    // Purely lexical: empty parts (from "a//b") and "." are dropped and ".." removes the previous
    // part, so "a/../b" becomes just "b", while "a/../../b" is refused when its second ".." finds
    // nothing left to remove.
    for (const std::string& component : Split(slashed, '/')) {
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (components.empty()) {
                LogWarning("refused the file name \"" + std::string(name) + "\": it leaves " + base.string());
                return std::nullopt;
            }
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }

    fs::path resolved = base;
    // After the first missing component, the remaining ones are not looked up. With "save" on
    // disk, "Save\\new\\f.dat" gives base/save/new/f.dat.
    bool existing = true;
    for (const std::string& component : components) {
        if (existing) {
            if (auto entry = FindEntry(resolved, component)) {
                resolved /= *entry;
                continue;
            }
            existing = false;
        }
        resolved /= component;
    }
    return resolved;
}

void ForgetDirectoryListing(const fs::path& directory) {
    ListingCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // The next FindEntry for this directory re-reads it from disk.
    cache.listings.erase(directory.string());
}

void ForgetAllDirectoryListings() {
    ListingCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.listings.clear();
}

std::optional<Bytes> ReadFileBytes(const fs::path& path) {
    // A folder opens like a file but has no size to read; only regular files are read.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which is caught here.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0, std::ios::beg);
    Bytes bytes(static_cast<size_t>(size));
    // An empty file yields an empty buffer without a read; a short read fails the whole call.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadEightBitText(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return ToTextModeNewlines(EightBitToUtf8(*bytes));
}

std::optional<std::string> ReadUtf16Text(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return Utf16LeToUtf8(*bytes);
}

bool WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The temporary file sits in the target's own folder so the final rename stays on one
    // filesystem. mkstemp fills in the XXXXXX in place, which is why the string's buffer is
    // passed.
    std::string temporary = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        LogError("cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    size_t written = 0;
    bool ok = true;
    // Loops over partial writes and retries on EINTR; a write of 0 bytes counts as failure.
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it.
    int failure = ok ? 0 : errno;
    ::close(fd);
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        LogError("cannot write " + path.string() + ": " + std::strerror(failure));
        std::remove(temporary.c_str());
    }
    // Runs on failure as well, since the temporary file came and went in this folder either way.
    ForgetDirectoryListing(directory);
    return ok;
}

fs::path ExecutableDirectory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // /proc/self/exe exists only on Linux; without it the working directory stands in.
    if (error) return fs::current_path();
    return self.parent_path();
}

fs::path ChooseDataDirectory(const std::optional<std::string>& dataArgument) {
    if (dataArgument) return fs::absolute(*dataArgument);
    return ExecutableDirectory() / "data";
}

fs::path ChooseSaveDirectory(const fs::path& dataDirectory, const std::optional<std::string>& saveArgument) {
    if (saveArgument) return fs::absolute(*saveArgument);
    // An existing "savedata" folder is found whatever its case.
    const fs::path beside = ResolvePath(dataDirectory, "SaveData").value_or(dataDirectory / "SaveData");
    std::error_code error;
    fs::create_directories(beside, error);
    // create_directories succeeds when the folder already exists, and access then checks that it
    // can be written.
    if (!error && ::access(beside.c_str(), W_OK) == 0) return beside;

    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An unset or empty XDG_DATA_HOME falls back to $HOME/.local/share, and with no HOME to
    // ./.local/share under the working directory.
    fs::path root = (xdg && *xdg) ? fs::path(xdg) : fs::path(home ? home : ".") / ".local" / "share";
    return root / "quillmoor" / "SaveData";
}

}  // namespace platform
