#include "platform/sdl/raster_workers.hpp"

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform::sdl {

RasterWorkers::RasterWorkers(int threads) {
#ifdef __EMSCRIPTEN__
    // A page built without threads runs every task in `Finish`, on the frame's own thread.
    (void)threads;
#else
#ifdef __GLIBC__
    // Threads rasterising at once would each take a heap of their own, whose freed pictures stay
    // with the process: one heap for all keeps a first start's peak memory some 15 MB lower.
    // (The pictures are few and large, so the threads hardly wait for each other there.)
    mallopt(M_ARENA_MAX, 1);
    // A picture's pixels are allocated apart from the heap and given back as soon as they are
    // freed, however many came and went before: the rasterisations of a start and of a panel
    // leave no high-water mark of freed pictures in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back([this] { Work(); });
    }
#endif
}

RasterWorkers::~RasterWorkers() {
    Finish();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_posted.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void RasterWorkers::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
        ++m_unfinished;
    }
    m_posted.notify_one();
}

bool RasterWorkers::RunOne(std::unique_lock<std::mutex>& lock) {
    if (m_queue.empty()) {
        return false;
    }
    std::function<void()> task = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    task();
    lock.lock();
    if (--m_unfinished == 0) {
        m_done.notify_all();
        lock.unlock();
        ReleaseFreedMemory();
        lock.lock();
    }
    return true;
}

void RasterWorkers::Finish() {
    std::unique_lock lock(m_mutex);
    while (RunOne(lock)) {
    }
    m_done.wait(lock, [this] { return m_unfinished == 0; });
}

bool RasterWorkers::RunQueued() {
    std::unique_lock lock(m_mutex);
    return RunOne(lock);
}

std::size_t RasterWorkers::Unfinished() const {
    const std::lock_guard lock(m_mutex);
    return m_unfinished;
}

void RasterWorkers::Work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_posted.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            return;  // stopping, and nothing left to do
        }
        RunOne(lock);
    }
}

void RasterWorkers::ReleaseFreedMemory() noexcept {
#ifdef __GLIBC__
    // Each thread allocates from a heap of its own, and what it frees there stays with the
    // process: once the pictures are made, it is given back.
    malloc_trim(0);
#endif
}

int RasterWorkers::DefaultThreads() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    // Each worker holds a band being rasterised (and its parsed picture): two keep the memory
    // peak of a panel opening cold low, and a first start still shows its first frame as soon
    // (it waits at most a frame's time for its pictures and shows the rest as they are made).
    return static_cast<int>(std::clamp(cores, 1u, 2u));
#endif
}

}  // namespace platform::sdl
