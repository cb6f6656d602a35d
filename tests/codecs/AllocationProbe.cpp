/*
 * Measures what code allocates by putting its own heap functions in front of the C library's and
 * by reading the resident set from /proc/self/status. A probe's constructor clears the counts and
 * starts recording, its destructor stops it. The counts belong to the whole program, so requests
 * from all threads are included, and two probes alive at once would disturb each other.
 */
#include "tests/codecs/AllocationProbe.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PIX_HEAP_WATCHED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define PIX_HEAP_WATCHED 0
#endif
#endif
#ifndef PIX_HEAP_WATCHED
#define PIX_HEAP_WATCHED 1
#endif

namespace {

// Atomic because any thread may allocate while a probe reads or resets them.
std::atomic<bool> recording{false};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> total{0};

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unknown.
std::size_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoull(line.substr(prefix.size())) * 1024; // in kB
    return 0;
}

} // namespace

#if PIX_HEAP_WATCHED
namespace {

// Runs inside malloc, so it must not allocate itself or it would call itself without end.
void note(std::size_t bytes) {
    if (!recording.load(std::memory_order_relaxed))
        return;
    total.fetch_add(bytes, std::memory_order_relaxed);
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange loads the current value into seen. With 100 bytes against 40, if another
    // thread stores 120 first, seen becomes 120 and the loop ends.
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes))
        ;
}

} // namespace

// The whole program's heap requests pass here on their way to the C library.
extern "C" {
// glibc's own entry points; calling malloc from the replacement would recurse.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t bytes) {
    note(bytes);
    return __libc_malloc(bytes);
}
void* calloc(std::size_t count, std::size_t size) {
    note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t bytes) {
    // Counts the whole new size, not the growth: going from 100 to 150 bytes adds 150.
    note(bytes);
    return __libc_realloc(block, bytes);
}
// Aligned requests too: OpenJPEG takes its sample planes through posix_memalign.
void* __libc_memalign(std::size_t, std::size_t);
// Returns the error instead of setting errno. The bit test finds powers of two: 24 & 23 is 16, so
// 24 is refused.
int posix_memalign(void** block, std::size_t alignment, std::size_t bytes) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    note(bytes);
    void* aligned = __libc_memalign(alignment, bytes);
    if (aligned == nullptr)
        return ENOMEM;
    *block = aligned;
    return 0;
}
void* aligned_alloc(std::size_t alignment, std::size_t bytes) {
    note(bytes);
    return __libc_memalign(alignment, bytes);
}
}
#endif

namespace pix::test {

AllocationProbe::AllocationProbe() {
    // Writing 5 resets the resident set's peak to its present size.
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    residentAtStart_ = statusBytes("VmRSS");
    largest = 0;
    total = 0;
    // Switched on last, so that reading the files above is not counted.
    recording = true;
}

AllocationProbe::~AllocationProbe() {
    recording = false;
}

bool AllocationProbe::watchesRequests() {
    return PIX_HEAP_WATCHED != 0;
}

std::size_t AllocationProbe::largestRequest() const {
    return largest.load();
}

std::size_t AllocationProbe::totalRequested() const {
    return total.load();
}

std::size_t AllocationProbe::peakResidentGrowth() const {
    const std::size_t peak = statusBytes("VmHWM");
    // The sizes are unsigned, so a peak below the start, or an unreadable one, must give 0 and not
    // wrap round.
    return peak > residentAtStart_ ? peak - residentAtStart_ : 0;
}

} // namespace pix::test
