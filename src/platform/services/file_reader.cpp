#include "platform/services/file_reader.hpp"

#include "platform/services/log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::function<std::optional<ReadFailure>(std::string_view)>& Fault() {
    static std::function<std::optional<ReadFailure>(std::string_view)> fault;
    return fault;
}

FileRead Failed(ReadError error, std::size_t maxBytes, int systemError = 0) {
    FileRead read;
    read.error = error;
    read.systemError = systemError;
    read.maxBytes = maxBytes;
    return read;
}

/// The failure an errno of stat or open stands for.
FileRead FailedWith(int systemError, std::size_t maxBytes) {
    const bool missing = systemError == ENOENT || systemError == ENOTDIR;
    return Failed(missing ? ReadError::Missing : ReadError::System, maxBytes, missing ? 0 : systemError);
}

/// Closes the descriptor when the read is over, whichever way it ends.
class Descriptor final {
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int Get() const noexcept { return m_fd; }
    [[nodiscard]] int Release() noexcept { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

}  // namespace

std::string FileRead::Describe() const {
    switch (error) {
        case ReadError::None: return "read";
        case ReadError::Missing: return "no such file";
        case ReadError::NotRegular: return "not a regular file";
        case ReadError::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
        case ReadError::System: break;
    }
    return systemError != 0 ? std::strerror(systemError) : "read error";
}

std::size_t FileReader::MaxBytes(FileKind kind) noexcept {
    constexpr std::size_t kMiB = 1024u * 1024u;
    switch (kind) {
        case FileKind::SaveFile: return kMiB;
        case FileKind::Preferences: return 256u * 1024u;
        case FileKind::ResourceJson: return kMiB;
        case FileKind::Picture: return 8u * kMiB;
        case FileKind::Sound: return 32u * kMiB;
        case FileKind::Font: break;
    }
    return 64u * kMiB;
}

FileRead FileReader::Read(const std::string& path, FileKind kind) { return Read(path, MaxBytes(kind)); }

namespace {

/// Opens `path` for reading as Read does (a regular file of at most `maxBytes`, never blocking on
/// anything else); on success `fd` holds it and `size` its size, else the failure is returned.
std::optional<FileRead> OpenChecked(const std::string& path, std::size_t maxBytes, int* fd, std::size_t* size) {
    if (Fault()) {
        if (const std::optional<ReadFailure> failure = Fault()(path)) {
            return Failed(failure->error, maxBytes, failure->systemError);
        }
    }
    // Checked before opening, so that opening never waits on a FIFO or a device...
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return FailedWith(errno, maxBytes);
    }
    if (!S_ISREG(before.st_mode)) {
        return Failed(ReadError::NotRegular, maxBytes);
    }
    if (static_cast<std::uintmax_t>(before.st_size) > maxBytes) {
        return Failed(ReadError::TooLarge, maxBytes);
    }
    // ...opened without blocking in case it was swapped for one since, and checked again.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        return FailedWith(errno, maxBytes);
    }
    Descriptor closer(opened);
    struct stat now {};
    if (::fstat(opened, &now) != 0) {
        return Failed(ReadError::System, maxBytes, errno);
    }
    if (!S_ISREG(now.st_mode)) {
        return Failed(ReadError::NotRegular, maxBytes);
    }
    if (static_cast<std::uintmax_t>(now.st_size) > maxBytes) {
        return Failed(ReadError::TooLarge, maxBytes);
    }
    if (const int flags = ::fcntl(opened, F_GETFL); flags < 0 || ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Failed(ReadError::System, maxBytes, errno);
    }
    *fd = closer.Release();
    *size = static_cast<std::size_t>(now.st_size);
    return std::nullopt;
}

/// Reads up to `count` bytes into `into`; the number read (short only at the end of the file),
/// or -1 with errno set.
ssize_t ReadUpTo(int fd, char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, into + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

FileRead FileReader::Read(const std::string& path, std::size_t maxBytes) {
    int opened = -1;
    std::size_t size = 0;
    if (std::optional<FileRead> failed = OpenChecked(path, maxBytes, &opened, &size)) {
        return std::move(*failed);
    }
    const Descriptor fd(opened);
    FileRead read;
    read.maxBytes = maxBytes;
    // The size may be wrong (a file that grows, or one of /proc that says 0): read to the end,
    // one byte past the cap at most.
    read.contents.resize(size + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == read.contents.size()) {
            if (done > maxBytes) {
                return Failed(ReadError::TooLarge, maxBytes);
            }
            read.contents.resize(std::min(maxBytes + 1, std::max<std::size_t>(done * 2, 4096)));
        }
        const ssize_t n = ::read(fd.Get(), read.contents.data() + done, read.contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed(ReadError::System, maxBytes, errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) {
        return Failed(ReadError::TooLarge, maxBytes);
    }
    read.contents.resize(done);
    read.fileSize = done;
    return read;
}

FileRead FileReader::ReadHead(const std::string& path, FileKind kind, std::size_t headBytes) {
    return ReadSplit(path, MaxBytes(kind), headBytes, [](std::string_view, std::size_t) { return nullptr; });
}

FileRead FileReader::ReadSplit(const std::string& path, std::size_t maxBytes, std::size_t headBytes,
                               const std::function<void*(std::string_view head, std::size_t fileSize)>& place) {
    int opened = -1;
    std::size_t size = 0;
    if (std::optional<FileRead> failed = OpenChecked(path, maxBytes, &opened, &size)) {
        return std::move(*failed);
    }
    const Descriptor fd(opened);
    FileRead read;
    read.maxBytes = maxBytes;
    read.fileSize = size;
    read.contents.resize(std::min(headBytes, size));
    const ssize_t head = ReadUpTo(fd.Get(), read.contents.data(), read.contents.size());
    if (head < 0) {
        return Failed(ReadError::System, maxBytes, errno);
    }
    read.contents.resize(static_cast<std::size_t>(head));
    if (static_cast<std::size_t>(head) < headBytes || size <= headBytes) {
        return read;  // the whole file was the head
    }
    void* rest = place(read.contents, size);
    if (rest == nullptr) {
        return read;
    }
    // The rest must be exactly what the size said: a file that changed meanwhile is no read.
    const std::size_t restBytes = size - headBytes;
    const ssize_t got = ReadUpTo(fd.Get(), static_cast<char*>(rest), restBytes);
    char beyond = 0;
    const ssize_t more = got < 0 ? -1 : ReadUpTo(fd.Get(), &beyond, 1);
    if (got < 0 || more < 0) {
        return Failed(ReadError::System, maxBytes, errno);
    }
    if (static_cast<std::size_t>(got) != restBytes || more != 0) {
        return Failed(ReadError::System, maxBytes, EIO);
    }
    read.restRead = true;
    return read;
}

FileRead FileReader::ReadLogged(const std::string& path, FileKind kind, std::string_view what) {
    FileRead read = Read(path, kind);
    if (!read.Ok() && read.error != ReadError::Missing) {
        Log::Warning(std::string(what) + ": cannot read " + path + ": " + read.Describe());
    }
    return read;
}

void FileReader::SetReadFault(std::function<std::optional<ReadFailure>(std::string_view)> fault) {
    Fault() = std::move(fault);
}

}  // namespace platform
