// The PCX and IFF readers' row loops: the vector forms give exactly what the
// plain forms give (on a processor without them both run the plain form),
// and both give what the codes and planes stand for.
#include "platform/pelmora/IlbmRows.h"
#include "platform/pelmora/PcxRows.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace pix::test {
namespace {

using detail::PcxExpansion;
using detail::PcxPendingRun;
using detail::RowLoops;
using Bytes = std::vector<std::uint8_t>;

// Each value is taken modulo 0xC0, so no byte can be read as a run code and each stands for itself
// in the expanded line. With the default start, literals(40) is 0x10 to 0x37; from the 177th byte
// on the values begin again at 0. Each call starts afresh at `first`, so pieces joined together
// repeat the same values.
Bytes literals(std::size_t count, std::uint8_t first = 0x10) {
    Bytes b;
    for (std::size_t i = 0; i < count; ++i)
        b.push_back(std::uint8_t((first + i) % 0xC0));
    return b;
}

// The left operand is taken by value and extended, which lets the case table chain literals, codes
// and runs in one expression without changing the named operands.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Codes in the proportions of a noisy photo: mostly plain bytes, single and
// double repeats of bytes >= 0xC0, now and then a longer or an empty run.
Bytes noisyCodes(std::size_t count, unsigned seed) {
    // The fixed seed gives the same codes on each run, so a failing cut can be reproduced.
    std::mt19937 random(seed);
    Bytes b;
    // A code and its value are appended together, so the result can be one byte longer than
    // `count`, but it never ends between the two.
    while (b.size() < count) {
        // Both numbers are drawn on each pass whatever the kind, so the choice of branch does not
        // shift the random sequence for the later ones.
        const unsigned kind = random() % 100;
        const auto value = std::uint8_t(random());
        if (kind < 60) {
            b.push_back(std::uint8_t(value % 0xC0));
        } else if (kind < 80) {
            b.insert(b.end(), {0xC1, value});
        } else if (kind < 92) {
            b.insert(b.end(), {0xC2, value});
        } else if (kind < 99) {
            // random() % 61 is 0 to 60, so the code is 0xC3 to 0xFF: a run of 3 up to 63, the
            // longest that the low six bits can hold.
            b.insert(b.end(), {std::uint8_t(0xC3 + random() % 61), value});
        } else {
            // A run of length zero still takes its value byte from the codes but gives no output.
            b.insert(b.end(), {0xC0, value});
        }
    }
    return b;
}

// Holds all that an expansion leaves behind, so two forms can be compared by their state at the
// end as well as by their bytes.
struct Lines {
    std::vector<Bytes> lines; // as far as they were filled
    std::size_t consumed = 0;
    PcxPendingRun pending;
};

// Expands `codes` into lines of `lineSize` bytes one after another, the
// pending run carried from line to line, until a line is left short.
Lines expandLines(const Bytes& codes, std::size_t lineSize, RowLoops loops) {
    // The loop ends at the first short line, so `lineSize` must be at least 1. Codes that exactly
    // fill a line are followed by one more, empty line: 40 plain bytes at a line size of 40 give
    // lines of 40 and 0 bytes. Empty codes also give one empty line, so `lines` is never empty.
    Lines result;
    for (;;) {
        Bytes line(lineSize, 0xEE);
        // Each call starts at the first code not yet consumed. `pending` is updated by the call
        // and handed to the next one, so a run cut by a line's end goes on in the following line.
        const PcxExpansion step =
            detail::ExpandPcxCodes(codes.data() + result.consumed, codes.size() - result.consumed,
                                   line.data(), lineSize, result.pending, loops);
        result.consumed += step.consumed;
        // Drops the filler behind the produced bytes, so a comparison sees only what the expansion
        // claims to have written.
        line.resize(step.produced);
        result.lines.push_back(line);
        if (step.produced < lineSize)
            return result;
    }
}

// Plain is left out because it is the reference that these are compared with.
constexpr RowLoops kVectorForms[] = {RowLoops::Avx2, RowLoops::Fastest};
// For the tests whose expected bytes are worked out independently, so that the plain form is
// checked too and not just used as the measure.
constexpr RowLoops kEveryForm[] = {RowLoops::Plain, RowLoops::Avx2, RowLoops::Fastest};

std::string nameOf(RowLoops loops) {
    return loops == RowLoops::Plain ? "plain" : loops == RowLoops::Avx2 ? "AVX2" : "fastest";
}

// Compares whole expansions, not just single lines: a form that cut a run wrongly at one line's
// end would carry the mistake into the next line or into the final pending state.
void expectSameLines(const Bytes& codes, std::size_t lineSize) {
    const Lines plain = expandLines(codes, lineSize, RowLoops::Plain);
    for (const RowLoops loops : kVectorForms) {
        SCOPED_TRACE(nameOf(loops));
        const Lines vector = expandLines(codes, lineSize, loops);
        EXPECT_EQ(vector.lines, plain.lines);
        // Equal output is not enough, since a caller goes on reading at `consumed`. Empty runs,
        // for example, give no bytes but still have to be counted.
        EXPECT_EQ(vector.consumed, plain.consumed);
        EXPECT_EQ(vector.pending.left, plain.pending.left);
        // With nothing left to repeat the value has no meaning, so the forms may differ in it.
        if (plain.pending.left > 0) {
            EXPECT_EQ(vector.pending.value, plain.pending.value);
        }
    }
}

// `expected` may be shorter than `lineSize`; that is how a case says that its codes run out inside
// the first line.
struct CodesCase {
    std::string name;
    Bytes codes;
    std::size_t lineSize;
    Bytes expected; // the first line
};

// The cases put a run code or its value on the last byte of a 32- or 64-byte stretch of codes.
// With literals(31) before it, for instance, the code 0xC2 is byte 31 and its value is byte 32,
// the first of the next stretch, so the value must not be taken for a code of its own.
std::vector<CodesCase> codesCases() {
    const Bytes forty = literals(40);
    // Expected lines follow from counting. For the run of 63 after 20 plain bytes, a 48-byte line
    // has room for 28 of them and 35 stay pending. In the case of 200 bytes 0xC1, each pair is a
    // run of one whose value is 0xC1, so 100 bytes come out.
    return {
        {"plain bytes only", forty, 40, forty},
        {"single repeats of high bytes", literals(30) + Bytes{0xC1, 0xC8, 0xC1, 0xFF} + literals(8),
         40, literals(30) + Bytes{0xC8, 0xFF} + literals(8)},
        {"a double repeat on the block's last byte",
         literals(31) + Bytes{0xC2, 0x05} + literals(40), 40,
         literals(31) + Bytes{0x05, 0x05} + literals(7)},
        {"a double repeat on the last byte of a 64-byte block",
         literals(63) + Bytes{0xC2, 0x05} + literals(80), 100,
         literals(63) + Bytes{0x05, 0x05} + literals(35)},
        {"a double repeat's code ends a 64-byte block and its value the codes",
         literals(63) + Bytes{0xC2, 0xD5}, 300, literals(63) + Bytes{0xD5, 0xD5}},
        {"a long run's code ends a 64-byte block and its value the codes",
         literals(63) + Bytes{0xC5, 0x77}, 300, literals(63) + Bytes(5, 0x77)},
        {"a long run's code ends a 64-byte block, more codes follow",
         literals(63) + Bytes{0xC5, 0x77} + literals(100), 300,
         literals(63) + Bytes(5, 0x77) + literals(100)},
        {"a long run's code ends a 64-byte block, its value looks like a code",
         literals(63) + Bytes{0xC5, 0xD7, 0xC1, 0xE0} + literals(100), 300,
         literals(63) + Bytes(5, 0xD7) + Bytes{0xE0} + literals(100)},
        {"a long run whose value is the last byte of a 64-byte block",
         literals(62) + Bytes{0xC5, 0xD0} + literals(80), 100,
         literals(62) + Bytes(5, 0xD0) + literals(33)},
        {"a long run whose value is the block's last byte",
         literals(30) + Bytes{0xC5, 0xD0} + literals(40), 40,
         literals(30) + Bytes{0xD0, 0xD0, 0xD0, 0xD0, 0xD0} + literals(5)},
        {"a run of 63 crossing the line's end", literals(20) + Bytes{0xFF, 0x07} + literals(40), 48,
         literals(20) + Bytes(28, 0x07)},
        {"empty runs between plain bytes",
         literals(10) + Bytes{0xC0, 0x33, 0xC0, 0xC0} + literals(40), 40,
         literals(10) + literals(30)},
        {"a run across the boundary of two planes 38 bytes long",
         literals(30) + Bytes{0xCA, 0xE1} + literals(80), 3 * 38,
         literals(30) + Bytes(10, 0xE1) + literals(74)},
        {"a run that ends exactly at the line's end",
         literals(34) + Bytes{0xC6, 0x99} + literals(40), 40, literals(34) + Bytes(6, 0x99)},
        {"the line ends with a run code whose value is missing", literals(36) + Bytes{0xC1}, 40,
         literals(36)},
        {"the codes end inside a line", literals(35), 40, literals(35)},
        {"codes and values that all look like run codes", Bytes(200, 0xC1), 100, Bytes(100, 0xC1)},
        {"repeats of run-code bytes after plain bytes",
         literals(3) + Bytes{0xC2, 0xC2, 0xC1, 0xC2, 0xC3, 0xC1} + literals(40), 40,
         literals(3) + Bytes{0xC2, 0xC2, 0xC2, 0xC1, 0xC1, 0xC1} + literals(31)},
    };
}

TEST(PcxCodeExpansion, VectorFormExpandsWhatThePlainFormExpands) {
    for (const CodesCase& c : codesCases()) {
        SCOPED_TRACE(c.name);
        for (const RowLoops loops : kEveryForm) {
            SCOPED_TRACE(nameOf(loops));
            const Lines lines = expandLines(c.codes, c.lineSize, loops);
            // Only the first line has hand-made bytes; the lines after it are covered by the
            // comparison with the plain form below.
            EXPECT_EQ(lines.lines.front(), c.expected);
        }
        // One-byte lines make each run of two or more cross a line's end. Lines of 33 and 97
        // bytes, one more than 32 and 96, move the line ends to other places in the codes.
        for (const std::size_t lineSize :
             {c.lineSize, std::size_t{1}, std::size_t{33}, std::size_t{97}})
            expectSameLines(c.codes, lineSize);
    }
}

TEST(PcxCodeExpansion, EveryCutOfNoisyCodesGivesWhatThePlainFormGives) {
    const Bytes codes = noisyCodes(1500, 3);
    // Lines of three odd planes, of a whole even row, of a row wide enough
    // for whole 64-byte blocks with their runs, and of one byte.
    for (const std::size_t lineSize :
         {std::size_t{3 * 37}, std::size_t{3 * 64}, std::size_t{3 * 201}, std::size_t{1}}) {
        SCOPED_TRACE("line of " + std::to_string(lineSize));
        // Starts with no codes at all and ends with all of them. Between these, each pair is cut
        // once between code and value, and each step also changes how many bytes are left for the
        // last block.
        for (std::size_t cut = 0; cut <= codes.size(); ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut));
            // The cut codes are copied into a vector of their own, so the bytes after the cut are
            // not part of the buffer that the expansion gets.
            expectSameLines(Bytes(codes.begin(), codes.begin() + std::ptrdiff_t(cut)), lineSize);
        }
    }
}

TEST(PcxCodeExpansion, PendingRunFillsTheNextLineFirst) {
    for (const RowLoops loops : kEveryForm) {
        SCOPED_TRACE(nameOf(loops));
        // A run of 50 bytes 0x42 left over from an earlier line; it is longer than the 36-byte
        // line, so it must last for more than one call.
        PcxPendingRun pending{50, 0x42};
        const Bytes codes = literals(40);
        Bytes line(36, 0);
        const PcxExpansion first =
            detail::ExpandPcxCodes(codes.data(), codes.size(), line.data(), 36, pending, loops);
        // The pending run alone fills the line, so no code may be consumed yet: 36 of the 50 bytes
        // are written and 14 remain.
        EXPECT_EQ(first.consumed, 0u);
        EXPECT_EQ(first.produced, 36u);
        EXPECT_EQ(line, Bytes(36, 0x42));
        EXPECT_EQ(pending.left, 14u);
        // The codes are passed from their start again because the first call consumed none. The
        // remaining 14 bytes come first, then 22 plain bytes complete the 36.
        const PcxExpansion second =
            detail::ExpandPcxCodes(codes.data(), codes.size(), line.data(), 36, pending, loops);
        EXPECT_EQ(second.consumed, 22u);
        EXPECT_EQ(line, Bytes(14, 0x42) + literals(22));
    }
}

// Three planes of `width` bytes (red, green, blue), then padding.
TEST(PcxPlaneSpread, VectorFormSpreadsWhatThePlainFormSpreads) {
    // The widths lie just below, on and above 16 and go on to larger odd ones, so that full groups
    // of pixels and leftovers of several sizes both occur.
    for (const std::size_t width : {1u, 15u, 16u, 17u, 37u, 64u, 101u}) {
        SCOPED_TRACE("width " + std::to_string(width));
        // Rounds an odd width up to even, so 37 pixels take 38 bytes per plane. The extra byte
        // must be skipped when stepping to the next plane.
        const std::size_t planeBytes = width + (width & 1);
        Bytes line(3 * planeBytes);
        // The padding gets the pattern as well, so a padding byte taken for a pixel would show. At
        // width 1 the line is 3, 10, 17, 24, 31, 38 and the expected pixel is 31, 17, 3.
        for (std::size_t i = 0; i < line.size(); ++i)
            line[i] = std::uint8_t(i * 7 + 3);
        Bytes expected(3 * width);
        for (std::size_t x = 0; x < width; ++x) {
            expected[3 * x] = line[2 * planeBytes + x];
            expected[3 * x + 1] = line[planeBytes + x];
            expected[3 * x + 2] = line[x];
        }
        for (const RowLoops loops : kEveryForm) {
            SCOPED_TRACE(nameOf(loops));
            // The 48 bytes of 0xEE behind the row are a guard: a form that stores whole vectors
            // may not let them spill past the last pixel.
            Bytes bgr(3 * width + 48, 0xEE);
            detail::SpreadPcxPlanes(line.data(), planeBytes, width, bgr.data(), loops);
            EXPECT_EQ(Bytes(bgr.begin(), bgr.begin() + std::ptrdiff_t(3 * width)), expected);
            EXPECT_EQ(Bytes(bgr.begin() + std::ptrdiff_t(3 * width), bgr.end()), Bytes(48, 0xEE))
                << "written past the row";
        }
    }
}

// A deep ILBM row built bit by bit from known pixels: bit b of a channel's
// sample of pixel x goes to plane (channel * 8 + b), byte x / 8, bit 7 - x % 8.
TEST(IlbmDeepPlanes, EveryWidthGivesThePixelsTheBitsWereMadeFrom) {
    std::mt19937 random(11);
    // Covers a single pixel, widths around whole bytes, and widths just below, on and above 128
    // and 256, so both full blocks and partly used last bytes are met.
    for (const std::size_t width : {1u, 7u, 8u, 9u, 127u, 128u, 129u, 255u, 256u, 300u, 511u}) {
        SCOPED_TRACE("width " + std::to_string(width));
        // Plane rows are rounded up to whole 16-bit words: 9 pixels take 2 bytes and 129 take 18.
        const std::size_t planeRowBytes = (width + 15) / 16 * 2;
        Bytes rgb(3 * width);
        for (std::uint8_t& v : rgb)
            v = std::uint8_t(random());
        // Must start at zero, because the loop below only sets bits and never clears one.
        Bytes planes(24 * planeRowBytes, 0);
        // For example, bit 3 of the green sample (channel 1) of pixel 9 goes to plane 11, byte 1,
        // mask 0x40.
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t channel = 0; channel < 3; ++channel)
                for (std::size_t bit = 0; bit < 8; ++bit)
                    if ((rgb[3 * x + channel] >> bit & 1) != 0)
                        planes[(channel * 8 + bit) * planeRowBytes + x / 8] |=
                            std::uint8_t(0x80 >> (x % 8));
        Bytes expected(3 * width);
        for (std::size_t x = 0; x < width; ++x) {
            // The source pixels are red, green, blue and the output is blue, green, red, so the
            // outer two samples change places.
            expected[3 * x] = rgb[3 * x + 2];
            expected[3 * x + 1] = rgb[3 * x + 1];
            expected[3 * x + 2] = rgb[3 * x];
        }
        for (const RowLoops loops : kEveryForm) {
            SCOPED_TRACE(nameOf(loops));
            Bytes bgr(3 * width + 48, 0xEE);
            detail::DeepPlanesToBgr(planes.data(), planeRowBytes, width, bgr.data(), loops);
            EXPECT_EQ(Bytes(bgr.begin(), bgr.begin() + std::ptrdiff_t(3 * width)), expected);
            EXPECT_EQ(Bytes(bgr.begin() + std::ptrdiff_t(3 * width), bgr.end()), Bytes(48, 0xEE))
                << "written past the row";
        }
    }
}

} // namespace
} // namespace pix::test
