#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::sdl {

/// Threads that rasterise pictures beside the frame loop. Tasks run in the order posted;
/// `Finish` runs queued tasks on the calling thread too, so a frame waiting for its pictures
/// adds its own core to the workers'. Destroying it finishes every task posted.
class RasterWorkers final {
public:
    explicit RasterWorkers(int threads);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    void Post(std::function<void()> task);
    /// Returns once every task posted so far has run.
    void Finish();
    /// Runs the first queued task on the calling thread; false when none is queued.
    bool RunQueued();
    /// Tasks posted and not yet done.
    [[nodiscard]] std::size_t Unfinished() const;

    /// Worker threads for this machine: its cores, at most 2; 0 where there are no threads
    /// (the browser build), so that pictures are rasterised on the frame's own thread.
    [[nodiscard]] static int DefaultThreads();

private:
    void Work();
    /// Runs one queued task if there is one; `lock` is held on entry and on return.
    bool RunOne(std::unique_lock<std::mutex>& lock);
    static void ReleaseFreedMemory() noexcept;

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_queue;
    std::size_t m_unfinished = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace platform::sdl
