// Picking bytes by offset tables: the windowed form against a plain loop, for
// the tables the line copier makes (enlargements, mild reductions, the row's
// last bytes, lengths that aren't whole runs). The windowed form checks the
// processor itself, so these run on any machine: with byte permutes they
// compare the permutes, without them (or with PIXAMUND_PLAIN_LOOPS=1) the
// plain fallback.
#include "imaging/ByteGather.h"

#include "platform/cpu/CpuFeatures.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace pix {
namespace {

struct GatherCase {
    int rowBytes;   // bytes of the row
    int imageWidth; // source columns the table spans
    int destWidth;  // destination columns
    int xSrc;       // first source column
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.destWidth << " columns from " << c.imageWidth << " at " << c.xSrc << ", row of "
        << c.rowBytes << " bytes";
}

// The nearest-neighbour table of the line copier, without the factor for 24 bits.
std::vector<std::int32_t> columnTable(const GatherCase& c) {
    std::vector<std::int32_t> offsets;
    for (int i = 0; i < c.destWidth; ++i)
        offsets.push_back(c.xSrc + int(std::int64_t{c.imageWidth} * i / c.destWidth));
    return offsets;
}

class ByteGatherTest : public testing::TestWithParam<GatherCase> {};

TEST_P(ByteGatherTest, PicksWhatAPlainLoopPicks) {
    const GatherCase& c = GetParam();
    std::vector<std::uint8_t> row(std::size_t(c.rowBytes));
    for (std::size_t k = 0; k < row.size(); ++k)
        row[k] = std::uint8_t(k * 37 + 11);
    const std::vector<std::int32_t> offsets = columnTable(c);

    std::vector<std::uint8_t> expected(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k)
        expected[k] = row[std::size_t(offsets[k])];

    // Guard bytes after the output catch a run written past its end.
    std::vector<std::uint8_t> out(offsets.size() + 64, 0xA5);
    GatherBytesWindowed(row.data(), c.rowBytes, offsets.data(), std::int64_t(offsets.size()),
                        out.data());
    for (std::size_t k = 0; k < offsets.size(); ++k)
        ASSERT_EQ(out[k], expected[k]) << "column " << k;
    for (std::size_t k = offsets.size(); k < out.size(); ++k)
        ASSERT_EQ(out[k], 0xA5) << "written past the end at " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ByteGatherTest,
    testing::Values(GatherCase{600, 600, 600, 0},   // one to one
                    GatherCase{600, 600, 1373, 0},  // enlarged, uneven
                    GatherCase{600, 600, 343, 0},   // 1.75 times smaller
                    GatherCase{6000, 1500, 342, 0}, // 4.4 times: runs of eight only
                    GatherCase{640, 500, 130, 140}, // 3.85 times, from column 140 to the row's end
                    GatherCase{64, 64, 100, 0},     // the row is one window
                    GatherCase{70, 70, 23, 0},      // shorter than a run of sixteen
                    GatherCase{203, 203, 203, 0},   // the last bytes fit no window
                    GatherCase{6000, 6000, 342, 0})); // strongly reduced: byte by byte

TEST(ByteGatherDecision, WindowsOnlyForCloseOffsets) {
    // Sixteen columns 17 bytes apart never fit a 64-byte window.
    const std::vector<std::int32_t> sparse = columnTable({6000, 6000, 342, 0});
    EXPECT_FALSE(GatherBytesByWindows(sparse.data(), std::int64_t(sparse.size())));
    // Too few columns for a run.
    const std::vector<std::int32_t> few = columnTable({100, 10, 10, 0});
    EXPECT_FALSE(GatherBytesByWindows(few.data(), std::int64_t(few.size())));
    // Close columns take the windows only where the processor permutes bytes.
    const std::vector<std::int32_t> close = columnTable({600, 600, 343, 0});
    EXPECT_EQ(GatherBytesByWindows(close.data(), std::int64_t(close.size())),
              CpuHasAvx512BytePermutes());
}

bool PlainLoopsRequested() {
    const char* value = std::getenv("PIXAMUND_PLAIN_LOOPS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

TEST(CpuFeatures, PlainLoopsSwitchTurnsEveryVectorFormOff) {
    EXPECT_EQ(PlainLoopsForced(), PlainLoopsRequested());
    if (PlainLoopsRequested()) {
        EXPECT_FALSE(CpuHasAvx2());
        EXPECT_FALSE(CpuHasAvx512());
        EXPECT_FALSE(CpuHasAvx512BytePermutes());
        return;
    }
#if defined(__GNUC__) && defined(__x86_64__)
    EXPECT_EQ(CpuHasAvx2(), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(CpuHasAvx512(), __builtin_cpu_supports("avx512f") != 0);
    EXPECT_EQ(CpuHasAvx512BytePermutes(), __builtin_cpu_supports("avx512vbmi") != 0 &&
                                              __builtin_cpu_supports("avx512bw") != 0 &&
                                              __builtin_cpu_supports("avx512f") != 0);
#endif
}

} // namespace
} // namespace pix
