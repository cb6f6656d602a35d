// What a piece of code allocates: the largest single heap request and the sum
// of all requests made while a probe lives (where the heap can be watched: not under sanitizers,
// which own malloc), and the growth of the resident set's peak over its start.
#pragma once

#include <cstddef>

namespace pix::test {

class AllocationProbe final {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    static bool watchesRequests();
    // Bytes of the largest malloc, calloc, realloc or aligned request so far.
    std::size_t largestRequest() const;
    // Bytes of all those requests together: the work of code that allocates
    // and frees over and over, which the resident set does not show.
    std::size_t totalRequested() const;
    // Bytes the resident set's peak rose above the resident set at the start.
    std::size_t peakResidentGrowth() const;

private:
    std::size_t residentAtStart_ = 0;
};

} // namespace pix::test
