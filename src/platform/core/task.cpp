/*
 * Drives coroutine sequences on behalf of one owner, one vector entry per outermost sequence.
 * Nested sequences hang off it through the `child` link in each promise, and the innermost is the
 * one that gets resumed. `Start` and `Step` both hand an entry to `Advance`, which runs it to its
 * next real wait and writes that wait back into the entry. While either is at work `m_depth` is
 * above zero, which holds back erasing, so indices stay good and a stop takes effect only
 * afterwards.
 */
#include "platform/core/task.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

Task::Handle Leaf(Task::Handle h) noexcept {
    while (h.promise().child) {
        h = h.promise().child;
    }
    return h;
}

// Walks down from the root because a promise links only to its child. Gives a null handle when
// `leaf` is the root itself or not in the chain.
Task::Handle ParentOf(Task::Handle root, Task::Handle leaf) noexcept {
    Task::Handle h = root;
    while (h.promise().child && h.promise().child != leaf) {
        h = h.promise().child;
    }
    return h.promise().child == leaf ? h : Task::Handle{};
}

}  // namespace

void TaskRunner::Start(Task task, const Clock& clock) {
    if (!task.Valid() || task.Done()) {
        return;
    }
    Entry entry;
    entry.root = std::move(task);
    m_entries.push_back(std::move(entry));
    m_entries.back().generation = m_generation;
    // The vector may grow while the sequence runs (it can start others), so go by index.
    const std::size_t index = m_entries.size() - 1;
    // Raised depth makes a nested `Start`, or a stop from inside the sequence, leave the vector's
    // existing places alone, so `index` still fits when the entry is put back.
    ++m_depth;
    Entry moved = std::move(m_entries[index]);
    Advance(moved, clock);
    m_entries[index] = std::move(moved);
    --m_depth;
    Sweep();
}

// Loops until the innermost sequence asks for a timed, frame or condition wait, or the root ends.
// If A awaits B and B waits 2 s at time 10 on frame 5, one call resumes A, then B, and records due
// time 12 and first frame 6.
void TaskRunner::Advance(Entry& entry, const Clock& clock) {
    Task::Handle root = entry.root.handle();
    Task::Handle leaf = Leaf(root);
    for (;;) {
        // Clears the last request, so an old `Child` kind is not read again after this resume.
        leaf.promise().wait = WaitRequest{};
        leaf.resume();
        if (leaf.done()) {
            if (leaf == root) {
                entry.finished = true;
                return;
            }
            // A nested sequence ended: clear the link and continue its caller at once.
            // The caller's awaiter owns the child frame and frees it as it resumes.
            Task::Handle parent = ParentOf(root, leaf);
            parent.promise().child = {};
            leaf = parent;
            continue;
        }
        WaitRequest& wait = leaf.promise().wait;
        if (wait.kind == WaitRequest::Kind::Child) {
            leaf = leaf.promise().child;  // run the new nested sequence up to its first wait
            continue;
        }
        entry.kind = wait.kind;
        entry.minFrame = clock.frame + 1;
        entry.dueTime = wait.kind == WaitRequest::Kind::Seconds ? clock.time + static_cast<double>(wait.seconds) : clock.time;
        entry.condition = std::move(wait.condition);
        entry.what = wait.what;
        return;
    }
}

std::size_t TaskRunner::Step(const Clock& clock) {
    if (m_entries.empty()) {
        return 0;
    }
    std::size_t resumed = 0;
    ++m_depth;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (Dead(e) || clock.frame < e.minFrame) {
            continue;
        }
        bool due = false;
        switch (e.kind) {
            case WaitRequest::Kind::Seconds: due = clock.time >= e.dueTime - kDueSlack; break;
            case WaitRequest::Kind::Until: due = !e.condition || e.condition(); break;
            default: due = true; break;
        }
        // The condition is caller code and may have stopped this runner, so death is checked again
        // before resuming.
        if (!due || Dead(m_entries[i])) {
            continue;
        }
        Entry moved = std::move(m_entries[i]);
        Advance(moved, clock);
        m_entries[i] = std::move(moved);
        ++resumed;
    }
    --m_depth;
    Sweep();
    return resumed;
}

void TaskRunner::Sweep() noexcept {
    if (m_depth > 0) {
        return;
    }
    std::erase_if(m_entries, [this](const Entry& e) { return Dead(e); });
}

// At depth zero the frames are destroyed here. Otherwise entries of generation 0 die once
// `m_generation` becomes 1, while a sequence started after the stop carries 1 and lives on.
void TaskRunner::StopAll() noexcept {
    if (m_depth > 0) {
        ++m_generation;  // the running sequence is freed once it has suspended
        return;
    }
    m_entries.clear();
}

// An entry being advanced has its task moved out, so a running sequence does not count itself.
std::size_t TaskRunner::Count() const noexcept {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [this](const Entry& e) { return !Dead(e) && e.root.Valid(); }));
}

double TaskRunner::NextDue(const Clock& clock) const noexcept {
    double next = std::numeric_limits<double>::infinity();
    for (const Entry& e : m_entries) {
        if (Dead(e) || e.kind == WaitRequest::Kind::Until) {
            continue;
        }
        next = std::min(next, e.kind == WaitRequest::Kind::Seconds ? e.dueTime : clock.time);
    }
    return next;
}

std::vector<std::string> TaskRunner::Describe(const Clock& clock) const {
    std::vector<std::string> lines;
    for (const Entry& e : m_entries) {
        if (Dead(e) || !e.root.Valid()) {
            continue;
        }
        std::string line;
        // Follows the chain from outermost to innermost, giving text such as "Deal > Flip waits
        // 0.50 s more".
        for (Task::Handle h = e.root.handle(); h; h = h.promise().child) {
            if (!line.empty()) {
                line += " > ";
            }
            line += h.promise().name != nullptr ? h.promise().name : "a sequence";
        }
        switch (e.kind) {
            case WaitRequest::Kind::Seconds: {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.2f", std::max(0.0, e.dueTime - clock.time));
                line += std::string(" waits ") + seconds + " s more";
                break;
            }
            case WaitRequest::Kind::Until:
                line += std::string(" waits until ") + (e.what != nullptr ? e.what : "a condition holds");
                break;
            default: line += " waits for the next frame"; break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace platform
