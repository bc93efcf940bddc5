/*
 * Writes a file through a plain descriptor and holds back write errors until the close. Open
 * resets the state, Write stores the first errno in m_failure and refuses further data, and Close
 * reports that errno or its own. WriteWhole runs the three in order and cleans up after a failure.
 */
#include "platform/services/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::function<int(std::string_view, std::size_t)>& Fault() {
    static std::function<int(std::string_view, std::size_t)> fault;
    return fault;
}

std::string Cause(const std::string& path, int error) { return path + ": " + std::strerror(error); }

}  // namespace

OutputFile::~OutputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool OutputFile::Open(const std::string& path, std::string* error) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_path = path;
    m_written = 0;
    m_failure = 0;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        *error = Cause(path, errno);
        return false;
    }
    return true;
}

bool OutputFile::Write(std::string_view data) {
    if (m_fd < 0 || m_failure != 0) {
        return false;
    }
    // One write may take fewer bytes than offered, so the loop drops what was taken and goes on.
    // With a fault set, 2500 bytes go down as 1024, 1024 and 452 if each write is complete, and
    // the fault is asked at 0, 1024 and 2048.
    while (!data.empty()) {
        if (Fault()) {
            if (const int fault = Fault()(m_path, m_written); fault != 0) {
                m_failure = fault;
                return false;
            }
        }
        // Under a fault the data goes down in pieces, so that a disk can fill part-way.
        const std::size_t piece = Fault() ? std::min<std::size_t>(data.size(), 1024) : data.size();
        const ssize_t n = ::write(m_fd, data.data(), piece);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in and the loop ends.
            m_failure = n < 0 ? errno : EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
        m_written += static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::Close(std::string* error) {
    if (m_fd < 0) {
        *error = m_path.empty() ? std::string("no file is open") : Cause(m_path, m_failure != 0 ? m_failure : EBADF);
        return false;
    }
    const int closed = ::close(m_fd);
    const int closeError = errno;
    // Cleared even when close failed, so the destructor does not close the same number again.
    m_fd = -1;
    if (m_failure != 0) {
        *error = Cause(m_path, m_failure);
        return false;
    }
    if (closed != 0) {
        *error = Cause(m_path, closeError);
        return false;
    }
    return true;
}

bool OutputFile::WriteWhole(const std::string& path, std::string_view data, std::string* error) {
    OutputFile file;
    if (!file.Open(path, error)) {
        return false;
    }
    // The result can be dropped because Close reports a failed write.
    file.Write(data);
    if (file.Close(error)) {
        return true;
    }
    struct stat st {};
    // The type check keeps a device such as /dev/full from being unlinked.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::unlink(path.c_str());
    }
    return false;
}

void OutputFile::SetWriteFault(std::function<int(std::string_view, std::size_t)> fault) { Fault() = std::move(fault); }

}  // namespace platform
