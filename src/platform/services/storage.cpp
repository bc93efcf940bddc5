#include "platform/services/storage.hpp"

#include "platform/services/log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string& Folder() {
    static std::string folder = Storage::DefaultDataFolder();
    return folder;
}

std::function<std::string(std::string_view)>& Fault() {
    static std::function<std::string(std::string_view)> fault;
    return fault;
}

std::function<void(std::string_view)>& Changed() {
    static std::function<void(std::string_view)> changed;
    return changed;
}

void NotifyChanged(std::string_view name) {
    if (Changed()) {
        Changed()(name);
    }
}

bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

/// The folder this process owns and the open lock file that holds it (never closed: the
/// lock lasts until the process ends).
struct Claim {
    std::string folder;
    int fd = -1;
};

Claim& Claimed() {
    static Claim claim;
    return claim;
}

/// Temporary files of writes that a crash cut short; removed once per file name and folder,
/// by the folder's owner only.
void RemoveStaleTemporaries(std::string_view name) {
    if (!Storage::OwnsDataFolder()) {
        return;
    }
    static std::set<std::string> swept;
    const std::string prefix = std::string(name) + ".tmp-";
    if (!swept.insert(Folder() + "/" + prefix).second) {
        return;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() == prefix.size() + 6 && file.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

/// Where a write of `path` goes: the file itself, or, when `path` is a symbolic link, the
/// file the links lead to, so the link is kept and the temporary sits beside the target (a
/// rename never crosses file systems). Gives up after a few links (a loop).
std::string WriteTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target = path;
    std::error_code ec;
    for (int hops = 0; hops < 16 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

}  // namespace

void Storage::SetDataFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& Storage::DataFolder() { return Folder(); }

std::string Storage::DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/dorrik-krosh";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/share/dorrik-krosh";
}

bool Storage::ClaimDataFolder([[maybe_unused]] std::string* error) {
    Claim& claim = Claimed();
    if (claim.folder == Folder()) {
        return true;
    }
#if defined(__EMSCRIPTEN__)
    claim.folder = Folder();
    return true;
#else
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    const std::string path = PathOf(kLockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = "cannot lock the data folder " + Folder() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = "cannot lock the data folder " + Folder() + ": " + path + " is not a regular file";
        return false;
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int cause = errno;
        ::close(fd);
        *error = cause == EWOULDBLOCK ? "the data folder " + Folder() + " is in use by another Dorrik Krosh; close it first"
                                      : "cannot lock the data folder " + Folder() + ": " + std::strerror(cause);
        return false;
    }
    if (claim.fd >= 0) {
        ::close(claim.fd);  // the folder owned before: this process lets it go
    }
    claim = Claim{Folder(), fd};
    return true;
#endif
}

bool Storage::OwnsDataFolder() { return !Claimed().folder.empty() && Claimed().folder == Folder(); }

std::string Storage::PathOf(std::string_view name) { return Folder() + "/" + std::string(name); }

bool Storage::Exists(std::string_view name) {
    if (!ValidName(name)) {
        return false;
    }
    struct stat st {};
    return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead Storage::Load(std::string_view name, FileKind kind) {
    if (!ValidName(name)) {
        Log::Error("storage: refused file name '" + std::string(name) + "'");
        FileRead refused;
        refused.error = ReadError::Missing;
        return refused;
    }
    return FileReader::Read(PathOf(name), kind);
}

std::optional<std::string> Storage::Read(std::string_view name, FileKind kind) {
    FileRead read = Load(name, kind);
    if (read.Ok()) {
        return std::move(read.contents);
    }
    if (read.error != ReadError::Missing) {
        Log::Error("storage: could not read " + PathOf(name) + ": " + read.Describe());
    }
    return std::nullopt;
}

bool Storage::WriteAtomic(std::string_view name, std::string_view contents) {
    if (!ValidName(name)) {
        Log::Error("storage: refused file name '" + std::string(name) + "'");
        return false;
    }
    const std::string path = PathOf(name);
    auto fail = [&](const std::string& cause) {
        Log::Error("storage: could not write " + path + ": " + cause + " (the previous file is kept)");
        return false;
    };
    if (Fault()) {
        if (std::string cause = Fault()(name); !cause.empty()) {
            return fail(cause);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    if (ec) {
        return fail(ec.message());
    }
    RemoveStaleTemporaries(name);
    const std::string target = WriteTarget(path);
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
        const std::string cause = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(cause);
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) {
        const std::string cause = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(cause);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string cause = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(cause);
    }
    // Make the rename itself durable.
    const std::string targetFolder = std::filesystem::path(target).parent_path().string();
    if (const int dir = ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    NotifyChanged(name);
    return true;
}

bool Storage::Delete(std::string_view name) {
    if (!ValidName(name)) {
        return false;
    }
    if (::unlink(PathOf(name).c_str()) != 0) {
        return false;
    }
    NotifyChanged(name);
    return true;
}

void Storage::SetChangeListener(std::function<void(std::string_view)> listener) { Changed() = std::move(listener); }

void Storage::SetWriteFault(std::function<std::string(std::string_view)> fault) { Fault() = std::move(fault); }

}  // namespace platform
