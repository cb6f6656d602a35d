// The PNG writer's own deflate: every stream must inflate with zlib to exactly
// the bytes given, whatever their statistics and however they are fed.
#include "platform/pelmora/PngDeflate.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace pix::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds data in pieces of at most `piece` bytes, taking the output after each.
Bytes deflateInPieces(const Bytes& data, std::size_t piece) {
    // The constructor gets the largest piece, and no later reserve() asks for more than that.
    detail::PngLiteralDeflater deflater(piece);
    Bytes stream;
    // The output is copied out before takeOutput() is called, and the stream is only right if each
    // call hands over just the bytes added since the last one.
    const auto take = [&] {
        stream.insert(stream.end(), deflater.output(), deflater.output() + deflater.outputSize());
        deflater.takeOutput();
    };
    // Empty data skips the loop, so finish() alone has to produce a complete stream.
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::size_t n = std::min(piece, data.size() - at);
        // The bytes are written straight into the space that reserve() returns; commit() follows
        // with the same count once they are in place.
        std::copy_n(data.begin() + std::ptrdiff_t(at), n, deflater.reserve(n));
        deflater.commit(n);
        take();
    }
    deflater.finish();
    // finish() can leave output of its own, so it is fetched once more; without this the stream
    // would lack its end.
    take();
    return stream;
}

// Inflates a whole zlib stream; checks its checksum and that nothing follows.
bool inflateAll(const Bytes& stream, Bytes& out, std::size_t expectedSize) {
    // The spare byte makes a stream that is one byte too long visible as a larger size, and gives
    // zlib a real buffer even when nothing is expected.
    out.assign(expectedSize + 1, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // All input and output space is there at once, so one call must do. zlib returns Z_STREAM_END
    // only after the checksum has matched.
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
    // Cut to what was really inflated, so the caller's comparison also notices a wrong length.
    out.resize(z.total_out);
    inflateEnd(&z);
    return ok;
}

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& v : b)
        v = std::uint8_t(random());
    return b;
}

// Symbol k appears Fibonacci(k) times: the optimal Huffman code is 24 deep,
// so the 15-bit limit must step in.
Bytes fibonacciBytes() {
    Bytes b;
    // The counts run 1, 1, 2, 3, 5 and so on, 196,417 bytes for all 25 symbols.
    std::size_t a = 1, c = 1;
    for (int symbol = 0; symbol < 25; ++symbol) {
        b.insert(b.end(), a, std::uint8_t(symbol * 7));
        const std::size_t next = a + c;
        a = c;
        c = next;
    }
    // Mixes the symbols, so the bytes do not come as one long run per symbol.
    std::shuffle(b.begin(), b.end(), std::mt19937(5));
    return b;
}

Bytes smallDifferences(std::size_t n) {
    std::mt19937 random(9);
    // Sums of 16 coin tosses lie between 0 and 16 around 8. Less 8 they are small differences from
    // -8 to 8, the negative ones stored as 0xF8 to 0xFF.
    std::binomial_distribution<int> spread(16, 0.5);
    Bytes b(n);
    for (auto& v : b)
        v = std::uint8_t(spread(random) - 8);
    return b;
}

// Zero runs of the given lengths, each followed by one non-zero byte.
Bytes zeroRuns(std::initializer_list<std::size_t> lengths, int repeat = 1) {
    Bytes b;
    for (int r = 0; r < repeat; ++r)
        for (const std::size_t n : lengths) {
            b.insert(b.end(), n, 0);
            // The byte is 1 to 200 and never zero, so neighbouring runs cannot join into a longer
            // one.
            b.push_back(std::uint8_t(1 + r % 200));
        }
    return b;
}

struct DeflateCase {
    const char* name;
    Bytes data;
    std::size_t piece;
};

class PngDeflate : public ::testing::TestWithParam<DeflateCase> {};

TEST_P(PngDeflate, InflatesToTheSameBytes) {
    const DeflateCase& c = GetParam();
    const Bytes stream = deflateInPieces(c.data, c.piece);
    Bytes back;
    ASSERT_TRUE(inflateAll(stream, back, c.data.size()));
    EXPECT_TRUE(back == c.data);
}

// One deflate copy covers at most 258 bytes, so the run lengths lie around 258 and its double, and
// 775 is three copies and one byte. Pieces of 700 bytes split the longest runs between calls. The
// 10,000 runs of 259 make 2,600,000 bytes with their separators, which are fed in a single piece.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PngDeflate,
    ::testing::Values(DeflateCase{"Empty", {}, 100}, DeflateCase{"OneByte", {42}, 100},
                      DeflateCase{"OneSymbolOnly", Bytes(5000, 0), 997},
                      DeflateCase{"AllByteValues", randomBytes(3000, 1), 3000},
                      DeflateCase{"RandomOverSeveralBlocks", randomBytes(3'500'000, 2), 19'843},
                      DeflateCase{"PiecesLargerThanABlock", randomBytes(2'600'000, 3), 1'300'000},
                      DeflateCase{"DeepOptimalCode", fibonacciBytes(), 4096},
                      DeflateCase{"FilteredPhotoRows", smallDifferences(2'200'000), 18'001},
                      DeflateCase{"ZeroRunsAroundTheCopyLength",
                                  zeroRuns({3, 257, 258, 259, 260, 516, 517, 518, 775, 5000}), 700},
                      DeflateCase{"ZeroRunAcrossBlocks", Bytes(3'000'000, 0), 19'843},
                      DeflateCase{"MoreRunsThanOneBlockRemembers", zeroRuns({259}, 10'000),
                                  2'600'000}),
    [](const ::testing::TestParamInfo<DeflateCase>& param) {
        // The name becomes part of the test's name, so it may hold only letters and digits.
        return std::string(param.param.name);
    });

TEST(PngDeflateSize, SkewedDataShrinksFlatDataVanishesRandomDataBarelyGrows) {
    // A million zeros need about 3,876 copies of 258 bytes, so the limit leaves little more than
    // one byte for each.
    EXPECT_LT(deflateInPieces(Bytes(1'000'000, 0), 20'000).size(), 5'000u);
    const Bytes skewed = smallDifferences(1'000'000);
    // The differences carry about 3 bits each, or 38 percent of a byte, so 45 percent leaves room
    // for the code tables.
    EXPECT_LT(deflateInPieces(skewed, 10'000).size(), skewed.size() * 45 / 100);
    const Bytes noise = randomBytes(1'000'000, 4);
    // Random bytes cannot be made smaller; this limits the added cost to one percent.
    EXPECT_LT(deflateInPieces(noise, 10'000).size(), noise.size() + noise.size() / 100);
}

} // namespace
} // namespace pix::test
