/*
 * Keeps named files in one data folder and replaces each as a whole. A request takes one of three
 * routes: a folder kept in memory, a background writer when it runs, or a direct write on the
 * calling thread. The writer takes queued jobs in order and files their results; DeliverWrites
 * then logs failures, calls the change listener and runs the tickets' callbacks on its caller's
 * thread. Reads look at waiting jobs before the disk. The folder, hooks and memory files have no
 * lock, so they must be used from one thread.
 */
#include "platform/services/storage.hpp"

#include "platform/services/log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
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

// A name must be one plain path component, so that joining it to the folder cannot lead elsewhere:
// "a/b", ".." and names with a NUL, which would cut the C path short, are refused.
bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// write may take only part of the data, so the loop goes on from done; an interruption by a signal
// is retried. On false, errno still holds the cause for the caller.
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
void RemoveStaleTemporaries(const std::string& folder, std::string_view name, bool owner) {
    // Another process may be in the middle of its own write here, so only the lock holder deletes
    // temporaries.
    if (!owner) {
        return;
    }
    static std::set<std::string> swept;
    const std::string prefix = std::string(name) + ".tmp-";
    // Marked before the sweep, so each prefix is searched for once per process; the first write
    // does this before making its own temporary.
    if (!swept.insert(folder + "/" + prefix).second) {
        return;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() == prefix.size() + 6 && file.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

/// Every temporary file of a write that a kill cut short, whatever file it was for: the owner
/// sweeps them as it claims the folder.
void RemoveAllStaleTemporaries() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const std::string file = entry.path().filename().string();
        const std::size_t mark = file.rfind(".tmp-");
        // For save.json.tmp-a1b2c3 the mark is at 9 and the length is 20, which is 9 + 5 + 6; a
        // name that starts with the mark is left alone.
        if (mark != std::string::npos && mark > 0 && file.size() == mark + 5 + 6 && entry.is_regular_file(ec)) {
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

/// The atomic replace itself: a temporary beside the file, flushed, renamed over it, the
/// folder flushed. On failure the old file stays and `*cause` says why. Logs nothing (it may
/// run on the writer thread).
bool WriteFile(const std::string& folder, std::string_view name, std::string_view contents, bool owner,
               std::string* cause) {
    const std::string path = folder + "/" + std::string(name);
    auto fail = [&](std::string why) {
        *cause = std::move(why);
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return fail(ec.message());
    }
    RemoveStaleTemporaries(folder, name, owner);
    const std::string target = WriteTarget(path);
    // mkstemp fills in the X's and creates the file for this user alone, which is why the mode is
    // widened to 0644 before the rename.
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    // The data must be on disk before the rename, or a power cut could leave the name on an
    // incomplete file. The cause is copied at once, since close and unlink may change errno.
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
        std::string why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    // Make the rename itself durable.
    const std::string targetFolder = std::filesystem::path(target).parent_path().string();
    // A failure to open or flush the folder does not fail the write, as the new file is already in
    // place.
    if (const int dir = ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string FailureLine(const std::string& folder, std::string_view name, const std::string& cause) {
    return "storage: could not write " + folder + "/" + std::string(name) + ": " + cause + " (the previous file is kept)";
}

/// Folders whose files live in memory only, with their files.
std::map<std::string, std::map<std::string, std::string, std::less<>>>& MemoryFolders() {
    static std::map<std::string, std::map<std::string, std::string, std::less<>>> folders;
    return folders;
}

// Null means the current folder is on disk. The pointer stays good until the folder is forgotten.
std::map<std::string, std::string, std::less<>>* MemoryFiles() {
    auto& folders = MemoryFolders();
    if (folders.empty()) {
        return nullptr;
    }
    const auto it = folders.find(Folder());
    return it != folders.end() ? &it->second : nullptr;
}

}  // namespace

/// What a ticket waits on.
struct WriteOutcome {
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;
    bool delivered = false;  // its Then calls have been made (or will be, at once)
    bool ok = false;
    std::string cause;
    std::vector<std::function<void(bool, const std::string&)>> thens;
};

namespace {

/// One write or delete handed to the writer thread.
struct Job {
    // Folder and owner are fixed at hand-over, so the writer thread does not read the shared
    // folder or claim, which may change while the job waits.
    std::string folder;
    std::string name;
    std::string contents;
    std::string fault;  // a failure the test hook asked for, found when the job was handed over
    bool remove = false;
    bool owner = false;
    // True once the writer works on the job without the lock; from then on its contents must not
    // change.
    bool begun = false;
    std::vector<std::shared_ptr<WriteOutcome>> tickets;
};

/// A job over, to be told on the main thread.
struct Finished {
    std::string name;
    std::string failure;  // the log line of a failure; empty when it succeeded
    bool changed = false;
    std::vector<std::shared_ptr<WriteOutcome>> tickets;
};

struct Writer {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;  // the front one is being done while `begun`
    std::vector<Finished> finished;
#if !defined(__EMSCRIPTEN__)
    std::thread thread;  // a page's frame cannot wait for a thread: there writes stay synchronous
#endif
    bool running = false;
    bool stopping = false;
};

Writer& TheWriter() {
    static auto* writer = new Writer;  // lives to the end: writes may still be handed over at exit
    return *writer;
}

// WriterLoop calls this with the writer's mutex held, so the lock order is writer first, then
// outcome; code holding an outcome's mutex must not take the writer's.
void Settle(const std::shared_ptr<WriteOutcome>& outcome, bool ok, const std::string& cause) {
    const std::lock_guard lock(outcome->mutex);
    outcome->done = true;
    outcome->ok = ok;
    outcome->cause = ok ? std::string() : cause;
    outcome->over.notify_all();
}

// Marking the outcome delivered and taking the list happen under one lock, so a callback added
// meanwhile is either in the list or run at once by Then, and none is lost or run twice. The calls
// run unlocked because they may use the ticket again.
void RunThens(const std::shared_ptr<WriteOutcome>& outcome) {
    std::vector<std::function<void(bool, const std::string&)>> thens;
    {
        const std::lock_guard lock(outcome->mutex);
        outcome->delivered = true;
        thens.swap(outcome->thens);
    }
    for (auto& then : thens) {
        then(outcome->ok, outcome->cause);
    }
}

void WriterLoop() {
    Writer& w = TheWriter();
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&w] { return !w.queue.empty() || w.stopping; });
        if (w.queue.empty()) {
            return;  // stopping, and nothing left
        }
        // The job stays at the front while it is written, so reads still find its contents through
        // Pending. The reference stays valid while unlocked because adding to the back of a deque
        // moves no element.
        Job& job = w.queue.front();
        job.begun = true;
        lock.unlock();
        std::string cause = job.fault;
        bool ok = false;
        bool changed = false;
        if (job.remove) {
            changed = ::unlink((job.folder + "/" + job.name).c_str()) == 0;
            ok = true;
        } else if (cause.empty()) {
            ok = WriteFile(job.folder, job.name, job.contents, job.owner, &cause);
            changed = ok;
        }
        lock.lock();
        // Built before pop_front, which destroys the job that these strings come from.
        Finished finished{job.name, ok ? std::string() : FailureLine(job.folder, job.name, cause), changed,
                          std::move(job.tickets)};
        w.queue.pop_front();
        // The tickets are settled and the result is filed under one hold of the writer's mutex. A
        // waiter woken here that calls DeliverWrites blocks until the result is in the list, which
        // WriteAtomic relies on.
        for (const auto& ticket : finished.tickets) {
            Settle(ticket, ok, cause);
        }
        w.finished.push_back(std::move(finished));
    }
}

/// The newest contents handed to the writer for a file of the data folder: a write's contents,
/// nullopt for a delete; no value when nothing of that file waits.
std::optional<std::optional<std::string>> Pending(std::string_view name) {
    Writer& w = TheWriter();
    const std::lock_guard lock(w.mutex);
    // Newest first: with a write and then a delete of the same file waiting, the delete answers.
    // The outer optional says that a job waits, the inner one whether the file will exist.
    for (auto it = w.queue.rbegin(); it != w.queue.rend(); ++it) {
        if (it->name == name && it->folder == Folder()) {
            return it->remove ? std::optional<std::string>() : std::optional<std::string>(it->contents);
        }
    }
    return std::nullopt;
}

/// Hands a job to the writer (it must be running); the ticket of a write.
std::shared_ptr<WriteOutcome> Enqueue(Job job) {
    auto outcome = std::make_shared<WriteOutcome>();
    Writer& w = TheWriter();
    const std::lock_guard lock(w.mutex);
    if (!job.remove && !w.queue.empty()) {
        Job& last = w.queue.back();
        // Only the last job may take newer contents, so the order between files holds. Two waiting
        // writes of a in a row become one job with the second contents and two tickets that share
        // its outcome; a, b, a stays three jobs. A begun job is left alone, as the writer reads it
        // unlocked.
        if (!last.begun && !last.remove && last.name == job.name && last.folder == job.folder) {
            last.contents = std::move(job.contents);
            last.fault = std::move(job.fault);
            last.tickets.push_back(outcome);
            return outcome;
        }
    }
    job.tickets.push_back(outcome);
    w.queue.push_back(std::move(job));
    w.wake.notify_one();
    return outcome;
}

/// A ticket that is over already, its outcome told.
WriteTicket DoneTicket(bool ok, const std::string& cause) {
    auto outcome = std::make_shared<WriteOutcome>();
    outcome->done = true;
    outcome->delivered = true;
    outcome->ok = ok;
    outcome->cause = cause;
    return WriteTicket(outcome);
}

}  // namespace

bool WriteTicket::Done() const {
    if (!m_outcome) {
        return true;
    }
    const std::lock_guard lock(m_outcome->mutex);
    return m_outcome->done;
}

bool WriteTicket::Wait() const {
    if (!m_outcome) {
        return false;
    }
    std::unique_lock lock(m_outcome->mutex);
    m_outcome->over.wait(lock, [this] { return m_outcome->done; });
    return m_outcome->ok;
}

std::string WriteTicket::Cause() const {
    if (!m_outcome) {
        return "no write was made";
    }
    const std::lock_guard lock(m_outcome->mutex);
    return m_outcome->cause;
}

void WriteTicket::Then(std::function<void(bool ok, const std::string& cause)> then) const {
    if (!m_outcome) {
        then(false, "no write was made");
        return;
    }
    std::unique_lock lock(m_outcome->mutex);
    // The test is delivered and not done: a job may be over on the writer thread while its
    // callbacks are still due, and they must run in DeliverWrites.
    if (!m_outcome->delivered) {
        m_outcome->thens.push_back(std::move(then));
        return;
    }
    const bool ok = m_outcome->ok;
    // Copied before unlocking, so the callback may call the same ticket without blocking on its
    // lock.
    const std::string cause = m_outcome->cause;
    lock.unlock();
    then(ok, cause);
}

void Storage::StartWriter() {
#if !defined(__EMSCRIPTEN__)
    Writer& w = TheWriter();
    const std::lock_guard lock(w.mutex);
    if (w.running) {
        return;
    }
    // The static registers the handler once, however often the writer is started and stopped; the
    // handler drains the waiting writes at a normal exit.
    static const bool stopsAtExit = std::atexit([] { Storage::StopWriter(); }) == 0;
    (void)stopsAtExit;
    w.stopping = false;
    w.running = true;
    w.thread = std::thread(WriterLoop);
#endif
}

void Storage::StopWriter() {
    Writer& w = TheWriter();
    {
        const std::lock_guard lock(w.mutex);
        if (!w.running) {
            return;
        }
        w.stopping = true;
        w.wake.notify_one();
    }
#if !defined(__EMSCRIPTEN__)
    // The lock is released before the join, because the writer needs it to drain the queue and
    // return. running stays true until then, so reads still consult the waiting jobs.
    w.thread.join();
#endif
    {
        const std::lock_guard lock(w.mutex);
        w.running = false;
        w.stopping = false;
    }
    DeliverWrites();
}

bool Storage::WriterRunning() {
    Writer& w = TheWriter();
    const std::lock_guard lock(w.mutex);
    return w.running;
}

void Storage::DeliverWrites() {
    Writer& w = TheWriter();
    std::vector<Finished> finished;
    {
        const std::lock_guard lock(w.mutex);
        // Swapped out so that the callbacks run without the mutex: they may write again, which
        // takes it, and results that come in meanwhile wait for the next call.
        finished.swap(w.finished);
    }
    for (const Finished& f : finished) {
        if (!f.failure.empty()) {
            Log::Error(f.failure);
        } else if (f.changed) {
            NotifyChanged(f.name);
        }
        for (const auto& ticket : f.tickets) {
            RunThens(ticket);
        }
    }
}

void Storage::KeepInMemory(std::string folder) { MemoryFolders()[std::move(folder)]; }

void Storage::ForgetMemoryFolder(const std::string& folder) { MemoryFolders().erase(folder); }

void Storage::SetDataFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& Storage::DataFolder() { return Folder(); }

std::string Storage::DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is ignored. Without HOME the path starts at the current directory.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/dorrik-krosh";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/share/dorrik-krosh";
}

// Takes an exclusive lock on a file in the data folder that lasts while its descriptor is open. A
// failed attempt leaves the previous claim as it was; that one is let go only after the new lock
// is held.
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
    // O_CLOEXEC keeps the lock from passing to a program started later, O_NOFOLLOW refuses a link
    // in the lock file's place, and O_NONBLOCK keeps the open from hanging on a special file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // A folder that could not be made says why (a permission, say), not that the lock
        // file inside it is missing.
        *error = "cannot lock the data folder " + Folder() + ": " + (ec ? ec.message() : std::strerror(errno));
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
    // Runs after the lock is held, since until then a temporary may belong to another owner.
    RemoveAllStaleTemporaries();
    return true;
#endif
}

bool Storage::OwnsDataFolder() { return !Claimed().folder.empty() && Claimed().folder == Folder(); }

std::string Storage::PathOf(std::string_view name) { return Folder() + "/" + std::string(name); }

bool Storage::Exists(std::string_view name) {
    if (!ValidName(name)) {
        return false;
    }
    if (const auto* files = MemoryFiles()) {
        return files->find(name) != files->end();
    }
    // A waiting job is newer than the disk. If it finishes between this check and stat, the disk
    // already shows its result.
    if (WriterRunning()) {
        if (const auto pending = Pending(name)) {
            return pending->has_value();
        }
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
    std::optional<std::optional<std::string>> held;
    if (const auto* files = MemoryFiles()) {
        const auto it = files->find(name);
        // A set outer value with an empty inner one means the file is known to be missing, so the
        // disk is not asked.
        held = it != files->end() ? std::optional<std::string>(it->second) : std::nullopt;
    } else if (WriterRunning()) {
        held = Pending(name);
    }
    if (held) {
        FileRead read;
        if (!held->has_value()) {
            read.error = ReadError::Missing;
        } else if ((*held)->size() > FileReader::MaxBytes(kind)) {
            read.error = ReadError::TooLarge;
        } else {
            read.contents = std::move(**held);
        }
        return read;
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
    if (WriterRunning() && MemoryFiles() == nullptr) {
        // Jobs queued earlier are done first, and DeliverWrites also tells their results, so other
        // callbacks may run inside this call.
        const bool ok = Write(name, std::string(contents)).Wait();
        DeliverWrites();  // the failure's line now, from the thread that asked
        return ok;
    }
    return Write(name, std::string(contents)).Wait();
}

WriteTicket Storage::Write(std::string_view name, std::string contents) {
    if (!ValidName(name)) {
        Log::Error("storage: refused file name '" + std::string(name) + "'");
        return DoneTicket(false, "refused file name");
    }
    std::string fault;
    // The hook is asked on the calling thread, even when the writer will do the job; an empty
    // answer means no fault.
    if (Fault()) {
        fault = Fault()(name);
    }
    // A write to a memory folder reaches neither the disk nor the change listener, and its ticket
    // is over on return.
    if (auto* files = MemoryFiles()) {
        if (!fault.empty()) {
            Log::Error(FailureLine(Folder(), name, fault));
            return DoneTicket(false, fault);
        }
        (*files)[std::string(name)] = std::move(contents);
        return DoneTicket(true, {});
    }
    if (WriterRunning()) {
        Job job;
        job.folder = Folder();
        job.name = std::string(name);
        job.contents = std::move(contents);
        job.fault = std::move(fault);
        job.owner = OwnsDataFolder();
        return WriteTicket(Enqueue(std::move(job)));
    }
    std::string cause = fault;
    const bool ok = cause.empty() && WriteFile(Folder(), name, contents, OwnsDataFolder(), &cause);
    if (!ok) {
        Log::Error(FailureLine(Folder(), name, cause));
        return DoneTicket(false, cause);
    }
    NotifyChanged(name);
    return DoneTicket(true, {});
}

bool Storage::Delete(std::string_view name) {
    if (!ValidName(name)) {
        return false;
    }
    if (auto* files = MemoryFiles()) {
        const auto it = files->find(name);
        if (it == files->end()) {
            return false;
        }
        files->erase(it);
        return true;
    }
    if (WriterRunning()) {
        // Asked before the job is queued, since the waiting delete would make Exists answer false.
        // The result tells what was there at the call, not that the unlink is done.
        const bool existed = Exists(name);
        Job job;
        job.folder = Folder();
        job.name = std::string(name);
        job.remove = true;
        (void)Enqueue(std::move(job));
        return existed;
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
