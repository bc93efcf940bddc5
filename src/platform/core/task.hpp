#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// What a suspended sequence waits for.
struct WaitRequest {
    enum class Kind { None, Seconds, NextFrame, Until, Child };
    Kind kind = Kind::None;
    float seconds = 0.0f;
    std::function<bool()> condition;
    const char* what = nullptr;  ///< what a condition waits for, in words (may be null)
};

/// A timed sequence: a C++20 coroutine that runs on the main thread between frames.
/// Move-only; its owner (a component's runner) is its one resumer. `co_await` a wait
/// (`WaitForSeconds`, `NextFrame`, `WaitUntil`, `WaitWhile`) or another `Task`, which then
/// runs as a nested sequence and resumes the caller when it ends. A wait always suspends,
/// so even a zero-second wait resumes on a later frame. A sequence carries a name (the
/// coroutine function's own, unless `Named` gives another), so a stuck one can say which
/// sequence waits on what.
class [[nodiscard]] Task {
public:
    /// The name a sequence gets by default: the function that made it. Explicit, so a
    /// coroutine whose one parameter is a text never passes it to the promise as a name.
    struct DefaultName {
        explicit DefaultName(const char* function = __builtin_FUNCTION()) noexcept : text(function) {}
        const char* text;
    };
    struct promise_type {
        explicit promise_type(DefaultName given = DefaultName()) noexcept : name(given.text) {}
        WaitRequest wait;
        std::coroutine_handle<promise_type> child;
        const char* name = nullptr;

        Task get_return_object() noexcept { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) noexcept : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    [[nodiscard]] bool Valid() const noexcept { return static_cast<bool>(m_handle); }
    [[nodiscard]] bool Done() const noexcept { return !m_handle || m_handle.done(); }
    [[nodiscard]] Handle handle() const noexcept { return m_handle; }
    /// The same sequence under another name (a string that outlives it).
    [[nodiscard]] Task Named(const char* name) && noexcept {
        if (m_handle) {
            m_handle.promise().name = name;
        }
        return std::move(*this);
    }

    /// Awaiting a task runs it as a nested sequence, started at once.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() && noexcept;

private:
    void Reset() noexcept {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

struct Task::ChildAwaiter {
    Task child;
    bool await_ready() const noexcept { return child.Done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().child = child.handle();
        parent.promise().wait = WaitRequest{WaitRequest::Kind::Child, 0.0f, {}};
    }
    void await_resume() const noexcept {}
};
inline Task::ChildAwaiter Task::operator co_await() && noexcept { return ChildAwaiter{std::move(*this)}; }

/// Suspends the sequence with a wait request; the runner turns it into a due time.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (frozen while the time scale is 0); resumes on a later frame.
[[nodiscard]] inline WaitAwaiter WaitForSeconds(float seconds) {
    return WaitAwaiter{WaitRequest{WaitRequest::Kind::Seconds, seconds, {}}};
}
/// Resumes on the next frame.
[[nodiscard]] inline WaitAwaiter NextFrame() { return WaitAwaiter{WaitRequest{WaitRequest::Kind::NextFrame, 0.0f, {}}}; }
/// Resumes on the first later frame on which `condition` holds; `what` says in words what
/// it waits for (a string that outlives the wait). Build a condition that captures anything
/// with a destructor (a shared_ptr, a string) as a named std::function before the co_await:
/// g++ 12 destroys lambda temporaries inside a co_await expression twice.
[[nodiscard]] inline WaitAwaiter WaitUntil(std::function<bool()> condition, const char* what = nullptr) {
    return WaitAwaiter{WaitRequest{WaitRequest::Kind::Until, 0.0f, std::move(condition), what}};
}
/// Resumes on the first later frame on which `condition` no longer holds.
[[nodiscard]] inline WaitAwaiter WaitWhile(std::function<bool()> condition, const char* what = nullptr) {
    return WaitUntil([c = std::move(condition)] { return !c(); }, what);
}

/// Timed things (waits, delayed calls, delayed destruction) are due this hair early: frame
/// times are floats, and a clock that jumps to the due moment must not miss it by a rounding
/// error and lose a whole frame.
inline constexpr double kDueSlack = 1e-6;

/// The engine clock as the runner sees it.
struct Clock {
    double time = 0.0;         ///< game seconds since start
    std::uint64_t frame = 0;   ///< number of the current frame
};

/// Runs the sequences of one owner. Stopping while a sequence of this runner is being
/// resumed is deferred until it suspends, so a sequence may stop its own owner.
class TaskRunner final {
public:
    TaskRunner() = default;
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;
    ~TaskRunner() { StopAll(); }

    /// Starts a sequence: it runs at once up to its first wait.
    void Start(Task task, const Clock& clock);
    /// Resumes every sequence whose wait is over; returns how many were resumed.
    std::size_t Step(const Clock& clock);
    void StopAll() noexcept;
    [[nodiscard]] std::size_t Count() const noexcept;
    [[nodiscard]] bool Empty() const noexcept { return m_entries.empty(); }
    /// Game time of the earliest timed wait: the current time for a frame wait, +inf if none.
    /// Condition waits do not count: a condition changes only on a frame that changed something.
    [[nodiscard]] double NextDue(const Clock& clock) const noexcept;
    /// One line per live sequence: its name, the nested sequences it runs, and what the
    /// innermost one waits for ("ThrowCardAction waits 1.25 s more").
    [[nodiscard]] std::vector<std::string> Describe(const Clock& clock) const;

private:
    struct Entry {
        Task root;
        WaitRequest::Kind kind = WaitRequest::Kind::None;
        double dueTime = 0.0;
        std::uint64_t minFrame = 0;
        std::function<bool()> condition;
        const char* what = nullptr;
        bool finished = false;
        std::uint64_t generation = 0;
    };
    [[nodiscard]] bool Dead(const Entry& e) const noexcept { return e.finished || e.generation < m_generation; }
    void Advance(Entry& entry, const Clock& clock);
    void Sweep() noexcept;

    std::vector<Entry> m_entries;
    int m_depth = 0;
    std::uint64_t m_generation = 0;  // entries of an older generation were stopped
};

}  // namespace platform
