// PCX files built byte by byte: every layout, run-length and raw data, both
// palettes, a cut stream and hostile headers.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/LegacyCodecTestSupport.h"

#include <gtest/gtest.h>

namespace pix::test {
namespace {

// PCX files are put together in memory, a 128-byte header first and then hand-coded pixel data,
// and decoded to compare the pixels with values worked out by hand. The table of cases feeds one
// loop; its refused files carry a width and height of 0. A second test reads the header's
// resolution back from the decoded record.
constexpr std::uint32_t W = 0xFFFFFF, K = 0x000000;

// Fields are appended in file order, so moving a line shifts all that follow. Palette entries
// missing from `palette16` are written as black.
Bytes pcxHeader(int bits, int planes, int width, int height, int bytesPerLine, bool rle,
                const std::vector<std::uint32_t>& palette16 = {}, int dpi = 72) {
    Bytes h;
    append(h, {0x0A, 5, rle ? 1u : 0u, unsigned(bits)});
    appendLe16(h, 0);
    appendLe16(h, 0);
    // The header holds the last column and row, not the size: a width of 10 is stored as 9.
    appendLe16(h, unsigned(width - 1));
    appendLe16(h, unsigned(height - 1));
    appendLe16(h, unsigned(dpi));
    appendLe16(h, unsigned(dpi));
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = i < int(palette16.size()) ? palette16[std::size_t(i)] : 0;
        append(h, {c >> 16, (c >> 8) & 0xFF, c & 0xFF});
    }
    append(h, {0, unsigned(planes)});
    appendLe16(h, unsigned(bytesPerLine));
    appendLe16(h, 1);
    h.resize(128, 0);
    return h;
}

Bytes with(Bytes head, std::initializer_list<unsigned> body) {
    append(head, body);
    return head;
}

// Red rises and blue falls with the index while green stays 100, so a wrong index shows in the
// colour: entry 5 is 0x5564AA, entry 10 is 0xAA6455.
std::vector<std::uint32_t> egaPalette() {
    std::vector<std::uint32_t> p;
    for (unsigned i = 0; i < 16; ++i)
        p.push_back(((i * 17) << 16) | (100u << 8) | (255 - i * 17));
    return p;
}

// 8-bit image 4 x 2: a run of three index 1 and index 200 (itself coded as a
// run because it is >= 0xC0), then a row of four index 7; VGA palette at the end.
Bytes vgaImage(bool cutAfterFirstRow) {
    Bytes file = with(pcxHeader(8, 1, 4, 2, 4, true), {0xC3, 0x01, 0xC1, 0xC8});
    if (cutAfterFirstRow)
        return file;
    append(file, {0xC4, 0x07});
    // The marker byte 0x0C must stand directly before the 768 palette bytes that end the file.
    file.push_back(0x0C);
    // Index 200 becomes 200, 55, 100, which is the 0xC83764 expected below.
    for (unsigned i = 0; i < 256; ++i)
        append(file, {i, 255 - i, i / 2});
    return file;
}

std::vector<DecodeCase> cases() {
    std::vector<DecodeCase> list;
    list.push_back({"1 bit, one plane: black and white",
                    with(pcxHeader(1, 1, 10, 2, 2, true), {0xA0, 0x40, 0xC1, 0xFF, 0xC1, 0xC0}),
                    10,
                    2,
                    {W, K, W, K, K, K, K, K, K, W, W, W, W, W, W, W, W, W, W, W}});
    // Each plane gives one bit of the index, the first plane the lowest. The first pixel has bits
    // 1, 0, 1, 0 and so index 5; the third has all four set, index 15.
    list.push_back(
        {"1 bit, four planes (EGA), raw",
         with(pcxHeader(1, 4, 3, 1, 2, false, egaPalette()), {0xA0, 0, 0x60, 0, 0xA0, 0, 0x60, 0}),
         3,
         1,
         {0x5564AA, 0xAA6455, 0xFF6400}});
    // 0x1B is 00 01 10 11 in binary, giving indices 0 to 3 from the high bits down.
    list.push_back({"2 bits, one plane",
                    with(pcxHeader(2, 1, 4, 1, 2, true, egaPalette()), {0x1B, 0x00}),
                    4,
                    1,
                    {0x0064FF, 0x1164EE, 0x2264DD, 0x3364CC}});
    list.push_back({"4 bits, one plane, value >= 0xC0 coded as a run",
                    with(pcxHeader(4, 1, 2, 1, 2, true, egaPalette()), {0xC1, 0xF3, 0x00}),
                    2,
                    1,
                    {0xFF6400, 0x3364CC}});
    list.push_back(
        {"8 bits with the VGA palette",
         vgaImage(false),
         4,
         2,
         {0x01FE00, 0x01FE00, 0x01FE00, 0xC83764, 0x07F803, 0x07F803, 0x07F803, 0x07F803}});
    list.push_back({"8 bits without a palette: greys",
                    with(pcxHeader(8, 1, 2, 1, 2, false), {0x30, 0x80}),
                    2,
                    1,
                    {0x303030, 0x808080}});
    // Lines are 4 bytes for 3 pixels, so the fourth byte of each plane is padding and must not
    // show up as a pixel.
    list.push_back({"24 bits in three planes",
                    with(pcxHeader(8, 3, 3, 1, 4, true),
                         {0xC3, 0xFF, 0x00, 0x40, 0x50, 0x60, 0x00, 0x70, 0x80, 0x90, 0x00}),
                    3,
                    1,
                    {0xFF4070, 0xFF5080, 0xFF6090}});
    // Planes R, G, B, A of 3 pixels (4 bytes a line): opaque red, clear
    // green, blue at half.
    list.push_back({"32 bits in four planes: alpha on white",
                    with(pcxHeader(8, 4, 3, 1, 4, false),
                         {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 128, 0}),
                    3,
                    1,
                    {0xFF0000, W, 0x7F7FFF}});
    // The one alpha value present, 128, blends red 10 with white: (10 * 128 + 255 * 127) / 255 =
    // 132, or 0x84.
    list.push_back({"four planes cut in the alpha plane: pixels without alpha white",
                    with(pcxHeader(8, 4, 3, 1, 4, true),
                         {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 0xC1, 128}),
                    3,
                    1,
                    {0x8493A2, W, W}});
    // 0xCC repeats 0x11 twelve times, exactly 2 rows of 3 planes of 2 bytes, so one run must carry
    // over planes and rows.
    list.push_back({"run crossing the end of a row",
                    with(pcxHeader(8, 3, 1, 2, 2, true), {0xCC, 0x11}),
                    1,
                    2,
                    {0x111111, 0x111111}});
    list.push_back({"run-length data cut after the first row: the rest white",
                    vgaImage(true),
                    4,
                    2,
                    {0x010101, 0x010101, 0x010101, 0xC8C8C8, W, W, W, W}});
    // The header calls for 4 * 3 * 4 = 48 bytes and 3 are there.
    list.push_back(
        {"raw data cut short", with(pcxHeader(8, 3, 4, 4, 4, false), {1, 2, 3}), 0, 0, {}});
    list.push_back({"65535 x 65535: over the pixel limit",
                    with(pcxHeader(8, 3, 65535, 65535, 65535, true), {0xC1, 0}),
                    0,
                    0,
                    {}});
    // The two data bytes unpack to a single byte, against 300 million claimed.
    list.push_back({"10000 x 10000 in a tiny file",
                    with(pcxHeader(8, 3, 10000, 10000, 10000, true), {0xC1, 0}),
                    0,
                    0,
                    {}});
    // Ten data bytes are present, so the stated line length of 4 is the only thing that
    // contradicts the width.
    list.push_back({"bytes per line shorter than the width",
                    with(pcxHeader(8, 1, 10, 1, 4, false), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                    0,
                    0,
                    {}});
    list.push_back({"unknown layout: 4 bits in 4 planes",
                    with(pcxHeader(4, 4, 1, 1, 2, false), {0, 0, 0, 0, 0, 0, 0, 0}),
                    0,
                    0,
                    {}});
    return list;
}

TEST(PcxDecode, EveryLayoutGivesItsPixels) {
    for (const DecodeCase& c : cases())
        checkDecodeCase(detail::DecodePcx, c);
}

// Uses 300 dpi instead of the header's default 72, and stops before reading the record if no image
// came back.
TEST(PcxDecode, HeaderResolutionBecomesPixelsPerMetre) {
    DibOwner dib(decodeBytes(detail::DecodePcx,
                             with(pcxHeader(8, 1, 2, 1, 2, false, {}, 300), {0x30, 0x80})));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_EQ(dib.get().Info->bmiHeader.biXPelsPerMeter, 11811); // 300 / 0.0254
    EXPECT_EQ(dib.get().Info->bmiHeader.biYPelsPerMeter, 11811);
}

} // namespace
} // namespace pix::test
