// Frame assembly from synthetic frames: every depth, one- and three-pass
// colour, unknown line counts, padded rows, early ends and the header's
// resolution.
#include "platform/scan/core/FrameAssembler.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix::scan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One frame as a device would deliver it: the announced format, the bytes and the way it ended.
// The frames of a case form one scan in order of arrival, so three-pass colour takes three of
// them.
struct Frame {
    FrameFormat format;
    Bytes data;
    FrameEnd end = FrameEnd::Normal;
};

// Makes the calls in the order the assembler expects: beginFrame, append and endFrame for each
// frame, then takeImage once. A refused beginFrame ends the loop, but takeImage is still called,
// so refused scans also show what they yield. A frame that ends with Failed does not stop the
// loop. The small pieces cut across rows: the 10 bytes of Grey8PaddedRows go in as 3, 3, 3 and 1,
// although a row has 5. A frame without data never reaches append.
DibOwner assemble(const std::vector<Frame>& frames, int dpi = 300) {
    FrameAssembler assembler;
    for (const Frame& f : frames) {
        if (!assembler.beginFrame(f.format))
            break;
        // Delivered in pieces of 3 bytes, as a device may split its reads.
        for (std::size_t i = 0; i < f.data.size(); i += 3)
            assembler.append(
                std::span(f.data).subspan(i, std::min<std::size_t>(3, f.data.size() - i)));
        assembler.endFrame(f.end);
    }
    return assembler.takeImage(dpi);
}

// Takes bytes per line before pixels per line. The last-frame flag moves to the end so that it can
// default to true, which suits single-frame scans.
FrameFormat format(FrameKind kind, int bpl, int ppl, int lines, int depth, bool last = true) {
    return FrameFormat{kind, last, bpl, ppl, lines, depth};
}

// Top-down row y of the image (stored bottom-up).
std::uint32_t pixelAt(const DibOwner& dib, int x, int topRow) {
    // In an image of height 2, top row 0 is stored row 1.
    return getpixel(dib.get(), x, dib.get().Info->bmiHeader.biHeight - 1 - topRow);
}

struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    std::string name;
    std::vector<Frame> frames;
    // The size of the finished image, which may differ from the announced one when the line count
    // is unknown or the data ends early.
    int width, height, bitCount;
    // Expected pixels, top-down rows (palette index or 0xRRGGBB).
    std::vector<std::vector<std::uint32_t>> pixels;
};

class FrameAssemblerTable : public ::testing::TestWithParam<Case> {};

TEST_P(FrameAssemblerTable, GivesTheExpectedPixels) {
    const Case& c = GetParam();
    // The inner block destroys the image before the second count, so a record that leaks during
    // assembly shows up as a difference.
    const long before = LiveDibCount();
    {
        const DibOwner dib = assemble(c.frames);
        ASSERT_TRUE(dib.hasImage());
        const BITMAPINFOHEADER& h = dib.get().Info->bmiHeader;
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biBitCount, c.bitCount);
        // The loops use the expected size even if the checks above failed; getpixel returns 0
        // outside the image, so that does no harm.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(pixelAt(dib, x, y), c.pixels[std::size_t(y)][std::size_t(x)])
                    << "x " << x << " y " << y;
    }
    EXPECT_EQ(LiveDibCount(), before);
}

const auto R = FrameKind::Red;
const auto G = FrameKind::Green;
const auto B = FrameKind::Blue;

// The value 99 marks padding that must not turn up in a pixel. 16-bit samples arrive low byte
// first and keep the high byte, so 0x34, 0x12 becomes 0x12. In LineArt10Pixels the bits 10100000
// 11 become the indices 0 1 0 1 1 1 1 1 0 0, and the last six bits of the second byte are padding.
// ThreePassInRbgOrder sends 0x10, 0x30 and 0x50 for its first pixel and expects 0x105030, so the
// kind of a frame decides the channel, not its position. EarlyNormalEndKeepsWhatArrived has 5
// bytes for rows of 2: two rows stay and the fifth byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameAssemblerTable,
    ::testing::Values(
        Case{"Grey8",
             {{format(FrameKind::Gray, 2, 2, 2, 8), {10, 20, 30, 40}}},
             2,
             2,
             8,
             {{10, 20}, {30, 40}}},
        Case{"Grey8PaddedRows",
             {{format(FrameKind::Gray, 5, 3, 2, 8), {1, 2, 3, 99, 99, 4, 5, 6, 99, 99}}},
             3,
             2,
             8,
             {{1, 2, 3}, {4, 5, 6}}},
        Case{"Grey16ReducedToHighByte",
             {{format(FrameKind::Gray, 4, 2, 1, 16), {0x34, 0x12, 0xFF, 0xAB}}},
             2,
             1,
             8,
             {{0x12, 0xAB}}},
        // A set bit is black: index 0 of the black-and-white table.
        Case{"LineArt10Pixels",
             {{format(FrameKind::Gray, 2, 10, 2, 1), {0b10100000, 0b11000000, 0x00, 0xFF}}},
             10,
             2,
             1,
             {{0, 1, 0, 1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}}},
        Case{"Rgb8",
             {{format(FrameKind::Rgb, 6, 2, 1, 8), {0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC}}},
             2,
             1,
             24,
             {{0x112233, 0xAABBCC}}},
        Case{"Rgb16",
             {{format(FrameKind::Rgb, 6, 1, 1, 16), {0x00, 0x11, 0xFF, 0x22, 0x01, 0x33}}},
             1,
             1,
             24,
             {{0x112233}}},
        Case{"Rgb8PaddedRows",
             {{format(FrameKind::Rgb, 4, 1, 2, 8), {1, 2, 3, 0, 4, 5, 6, 0}}},
             1,
             2,
             24,
             {{0x010203}, {0x040506}}},
        Case{"ThreePassInRbgOrder",
             {{format(R, 2, 2, 1, 8, false), {0x10, 0x20}},
              {format(B, 2, 2, 1, 8, false), {0x30, 0x40}},
              {format(G, 2, 2, 1, 8, true), {0x50, 0x60}}},
             2,
             1,
             24,
             {{0x105030, 0x206040}}},
        Case{"ThreePass16",
             {{format(R, 2, 1, 1, 16, false), {0x00, 0x80}},
              {format(G, 2, 1, 1, 16, false), {0xFF, 0x40}},
              {format(B, 2, 1, 1, 16, true), {0x00, 0x01}}},
             1,
             1,
             24,
             {{0x804001}}},
        Case{"ThreePassUnknownLineCount",
             {{format(G, 1, 1, -1, 8, false), {0x01, 0x02}},
              {format(R, 1, 1, -1, 8, false), {0x03, 0x04}},
              {format(B, 1, 1, -1, 8, true), {0x05, 0x06}}},
             1,
             2,
             24,
             {{0x030105}, {0x040206}}},
        // Each pass has its own row padding; the widest comes first, so a
        // pass read at the first one's stride would run past its rows.
        Case{"ThreePassUnknownLineCountPaddedPerPass",
             {{format(R, 3, 1, -1, 8, false), {0x03, 99, 99, 0x04, 99, 99}},
              {format(G, 1, 1, -1, 8, false), {0x01, 0x02}},
              {format(B, 2, 1, -1, 8, true), {0x05, 99, 0x06, 99}}},
             1,
             2,
             24,
             {{0x030105}, {0x040206}}},
        Case{"UnknownLineCount",
             {{format(FrameKind::Gray, 1, 1, -1, 8), {7, 8, 9}}},
             1,
             3,
             8,
             {{7}, {8}, {9}}},
        Case{"UnknownLineCountPartialLastRowDropped",
             {{format(FrameKind::Rgb, 3, 1, -1, 8), {1, 2, 3, 4, 5}}},
             1,
             1,
             24,
             {{0x010203}}},
        Case{"EarlyNormalEndKeepsWhatArrived",
             {{format(FrameKind::Gray, 2, 2, 4, 8), {1, 2, 3, 4, 5}}},
             2,
             2,
             8,
             {{1, 2}, {3, 4}}},
        Case{"ExtraRowsBeyondTheCountIgnored",
             {{format(FrameKind::Gray, 1, 1, 1, 8), {42, 43}}},
             1,
             1,
             8,
             {{42}}}),
    [](const auto& param) { return param.param.name; });

// Needs no expected size or pixels, since each of these scans must end without an image.
struct NoImageCase {
    std::string name;
    std::vector<Frame> frames;
};

class FrameAssemblerNoImage : public ::testing::TestWithParam<NoImageCase> {};

TEST_P(FrameAssemblerNoImage, GivesNoRecord) {
    const long before = LiveDibCount();
    const DibOwner dib = assemble(GetParam().frames);
    EXPECT_FALSE(dib.hasImage());
    EXPECT_EQ(dib.get().Info, nullptr);
    // Checked while dib is still alive: an empty owner holds no record, so the count must already
    // be back.
    EXPECT_EQ(LiveDibCount(), before);
}

// EarlyEndByError delivers two complete rows and still gives nothing, whereas the same kind of
// early end with Normal keeps its rows. LessThanOneRow brings 3 of the 4 bytes a row needs.
// ThreePassMissingBlue marks green as the last frame, so blue can no longer follow.
// RowShorterThanItsPixels announces 5 bytes for two RGB pixels, which need 6. GreyAfterRed breaks
// off a three-pass scan with a frame of another kind.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameAssemblerNoImage,
    ::testing::Values(
        NoImageCase{"EarlyEndByError",
                    {{format(FrameKind::Gray, 2, 2, 4, 8), {1, 2, 3, 4}, FrameEnd::Failed}}},
        NoImageCase{"NothingArrived", {{format(FrameKind::Gray, 2, 2, 4, 8), {}}}},
        NoImageCase{"LessThanOneRow", {{format(FrameKind::Gray, 4, 4, 4, 8), {1, 2, 3}}}},
        NoImageCase{"ThreePassMissingBlue",
                    {{format(R, 1, 1, 1, 8, false), {1}}, {format(G, 1, 1, 1, 8, true), {2}}}},
        NoImageCase{"ThreePassSecondFrameFails",
                    {{format(R, 1, 1, 1, 8, false), {1}},
                     {format(G, 1, 1, 1, 8, false), {2}, FrameEnd::Failed},
                     {format(B, 1, 1, 1, 8, true), {3}}}},
        NoImageCase{"RowShorterThanItsPixels", {{format(FrameKind::Rgb, 5, 2, 1, 8), {}}}},
        NoImageCase{"UnsupportedDepth", {{format(FrameKind::Gray, 1, 1, 1, 4), {0}}}},
        NoImageCase{
            "GreyAfterRed",
            {{format(R, 1, 1, 1, 8, false), {1}}, {format(FrameKind::Gray, 1, 1, 1, 8), {2}}}}),
    [](const auto& param) { return param.param.name; });

TEST(FrameAssembler, WritesTheScanResolutionAndGreyTable) {
    // The grey table maps each index to the same brightness. The checks below probe a different
    // channel at 0, 128 and 255, so a wrong channel or a reversed ramp would be noticed.
    const DibOwner dib = assemble({{format(FrameKind::Gray, 1, 1, 1, 8), {5}}}, 600);
    ASSERT_TRUE(dib.hasImage());
    const BITMAPINFO& info = *dib.get().Info;
    EXPECT_EQ(info.bmiHeader.biXPelsPerMeter, 23622); // 600 dpi = 23622.05 per metre
    EXPECT_EQ(info.bmiHeader.biYPelsPerMeter, 23622);
    EXPECT_EQ(info.bmiColors[0].rgbRed, 0);
    EXPECT_EQ(info.bmiColors[128].rgbGreen, 128);
    EXPECT_EQ(info.bmiColors[255].rgbBlue, 255);
}

TEST(FrameAssembler, LineArtTableIsBlackThenWhite) {
    const DibOwner dib = assemble({{format(FrameKind::Gray, 1, 8, 1, 1), {0xF0}}}, 300);
    ASSERT_TRUE(dib.hasImage());
    // 300 / 0.0254 is 11811.02, rounded to the nearest whole number.
    EXPECT_EQ(dib.get().Info->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(dib.get().Info->bmiColors[0].rgbRed, 0);
    EXPECT_EQ(dib.get().Info->bmiColors[1].rgbRed, 255);
    // The device sends 0xF0, four black pixels and then four white ones. Black is index 0 in the
    // table, so the stored bits are the inverse, 0x0F.
    EXPECT_EQ(dib.get().Bits[0], 0x0F);
}

// The two ways to end without an image get messages of their own: a record
// the memory cannot hold (here beyond the library's limit, refused before
// any allocation) is not the same as a device that sent nothing.
TEST(FrameAssembler, ShortMemoryIsToldApartFromMissingData) {
    FrameAssembler tooLarge;
    // 65536 rows of 65536 bytes make 4 GiB, above the default limit of 1 GiB. The line count is
    // known, so the size is clear at the start of the frame and beginFrame can refuse it.
    EXPECT_FALSE(tooLarge.beginFrame(format(FrameKind::Gray, 65536, 65536, 65536, 8)));
    EXPECT_TRUE(tooLarge.memoryShort());
    // Taking the image after a refusal is allowed and gives an empty owner.
    EXPECT_FALSE(tooLarge.takeImage(300).hasImage());

    FrameAssembler empty;
    // Must succeed, or the test would not reach the case it is about: a frame that is accepted,
    // gets no bytes and ends normally.
    ASSERT_TRUE(empty.beginFrame(format(FrameKind::Gray, 2, 2, 2, 8)));
    empty.endFrame(FrameEnd::Normal);
    EXPECT_FALSE(empty.takeImage(300).hasImage());
    // Asked after takeImage, so coming away without an image must not set the flag either.
    EXPECT_FALSE(empty.memoryShort());
}

} // namespace
} // namespace pix::scan
