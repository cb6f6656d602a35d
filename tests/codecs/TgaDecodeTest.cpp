// TGA files built byte by byte: every image type and depth, both origins,
// run-length and raw data, alpha on white, a cut stream and hostile headers.
#include "platform/pelmora/Codecs.h"
#include "tests/codecs/LegacyCodecTestSupport.h"

#include <gtest/gtest.h>

namespace pix::test {
namespace {

// White as 0xRRGGBB, the form of the expected pixels; it is also the ground that alpha is laid on.
constexpr std::uint32_t W = 0xFFFFFF;

// The defaults stand for a file without a colour map; first is the index that the first stored
// entry answers to.
struct ColourMap {
    int first = 0;
    int length = 0;
    int entryBits = 0;
};

// Builds the 18-byte header with an empty ID field, so the map or the pixels follow at once. In
// the descriptor the low four bits count alpha bits, 0x10 puts the origin at the right and 0x20 at
// the top.
Bytes tgaHeader(int type, int width, int height, int bits, unsigned descriptor,
                ColourMap map = {}) {
    Bytes h;
    append(h, {0, map.length > 0 ? 1u : 0u, unsigned(type)});
    appendLe16(h, unsigned(map.first));
    appendLe16(h, unsigned(map.length));
    append(h, {unsigned(map.entryBits)});
    // The two zero words are the picture's x and y origin.
    appendLe16(h, 0);
    appendLe16(h, 0);
    appendLe16(h, unsigned(width));
    appendLe16(h, unsigned(height));
    append(h, {unsigned(bits), descriptor});
    return h;
}

Bytes with(Bytes head, std::initializer_list<unsigned> body) {
    append(head, body);
    return head;
}

// A TGA 2.0 extension area (only its size and attributes type filled in)
// and the footer that points to it, after the image data.
Bytes withExtension(Bytes file, unsigned attributesType) {
    // The extension's offset is the file size before anything is appended, so it must be taken
    // first.
    const auto at = std::uint32_t(file.size());
    Bytes extension(495, 0);
    // The size is stored low byte first: 495 is 0x1EF, giving 0xEF and 0x01. The attributes type
    // is the last of these bytes.
    extension[0] = 495 & 0xFF;
    extension[1] = 495 >> 8;
    extension[494] = std::uint8_t(attributesType);
    file.insert(file.end(), extension.begin(), extension.end());
    // The 32-bit offset goes out as two 16-bit halves, low half first. With the developer offset
    // and the signature the footer is 4 + 4 + 18 = 26 bytes, and it must end the file to be found.
    appendLe16(file, at & 0xFFFF);
    appendLe16(file, at >> 16);
    appendLe16(file, 0); // no developer directory
    appendLe16(file, 0);
    const char signature[] = "TRUEVISION-XFILE."; // with its NUL: 18 bytes
    file.insert(file.end(), signature, signature + sizeof signature);
    return file;
}

// 2 x 2, 24 bits, run-length, bottom row first: a run of two (B, G, R) =
// (1, 2, 3), then two literal pixels.
Bytes rle24(bool cutAfterFirstPacket) {
    // In a packet byte the high bit marks a run and the low seven bits hold the count less one:
    // 0x81 is a run of two, 0x01 two literal pixels.
    Bytes file = with(tgaHeader(10, 2, 2, 24, 0), {0x81, 1, 2, 3});
    if (!cutAfterFirstPacket)
        append(file, {0x01, 4, 5, 6, 7, 8, 9});
    return file;
}

// Expected pixels are listed from the top row down and left to right, whatever order the file
// stores. Cases with size 0 x 0 and no pixels are files the decoder must refuse.
std::vector<DecodeCase> cases() {
    const Bytes bgrQuad = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    Bytes bottomUp = tgaHeader(2, 2, 2, 24, 0x00);
    bottomUp.insert(bottomUp.end(), bgrQuad.begin(), bgrQuad.end());
    Bytes topDown = tgaHeader(2, 2, 2, 24, 0x20);
    topDown.insert(topDown.end(), bgrQuad.begin(), bgrQuad.end());

    std::vector<DecodeCase> list;
    // The first stored pixel (10, 20, 30) is B, G, R, so it reads 0x1E140A, and it lands at the
    // left of the bottom row, third in the list.
    list.push_back({"type 2, 24 bits, bottom-left origin",
                    bottomUp,
                    2,
                    2,
                    {0x5A5046, 0x786E64, 0x1E140A, 0x3C3228}});
    list.push_back({"type 2, 24 bits, top-left origin",
                    topDown,
                    2,
                    2,
                    {0x1E140A, 0x3C3228, 0x5A5046, 0x786E64}});
    // 0x30 sets both origin bits: the row is on top, but its first stored pixel belongs at the
    // right end.
    list.push_back({"type 2, 24 bits, top-right origin: rows mirrored",
                    with(tgaHeader(2, 2, 1, 24, 0x30), {1, 2, 3, 4, 5, 6}),
                    2,
                    1,
                    {0x060504, 0x030201}});
    // 0x28 is top origin with eight alpha bits. Black at alpha 128 lets 255 - 128 = 127 of the
    // white through, hence 0x7F7F7F.
    list.push_back({"type 2, 32 bits, alpha on white",
                    with(tgaHeader(2, 3, 1, 32, 0x28), {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 128}),
                    3,
                    1,
                    {0xFF0000, W, 0x7F7F7F}});
    // The fourth byte is 0, yet the pixel stays red because the descriptor claims no alpha bits.
    list.push_back({"type 2, 32 bits without alpha bits: opaque",
                    with(tgaHeader(2, 1, 1, 32, 0x20), {0, 0, 255, 0}),
                    1,
                    1,
                    {0xFF0000}});
    // Opaque red, clear green, blue at half: red, white, (127, 127, 255).
    const std::initializer_list<unsigned> bgraTrio = {0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 128};
    // Here attributes type 3 in the extension makes the fourth byte count as alpha although the
    // descriptor still says none.
    list.push_back({"type 2, 32 bits without alpha bits, extension area: alpha",
                    withExtension(with(tgaHeader(2, 3, 1, 32, 0x20), bgraTrio), 3),
                    3,
                    1,
                    {0xFF0000, W, 0x7F7FFF}});
    // Type 4 means the colours are already multiplied by alpha: the half blue is stored as 128,
    // and 128 + 127 gives 255 again. Multiplying once more would darken it to about 191.
    list.push_back({"type 10, 32 bits without alpha bits, extension area: premultiplied",
                    withExtension(with(tgaHeader(10, 3, 1, 32, 0x20),
                                       {0x02, 0, 0, 255, 255, 0, 0, 0, 0, 128, 0, 0, 128}),
                                  4),
                    3,
                    1,
                    {0xFF0000, W, 0x7F7FFF}});
    // Type 0 keeps the fourth byte out of use, so an extension area alone must not switch alpha
    // on.
    list.push_back({"type 2, 32 bits without alpha bits, extension area: no alpha",
                    withExtension(with(tgaHeader(2, 1, 1, 32, 0x20), {0, 0, 255, 0}), 0),
                    1,
                    1,
                    {0xFF0000}});
    // Grey and alpha: 100 opaque, 50 clear, 0 at half (128).
    const std::initializer_list<unsigned> greyAlpha = {100, 255, 50, 0, 0, 128, 200, 255};
    list.push_back({"type 3, grey and alpha, bottom-left origin",
                    with(tgaHeader(3, 2, 2, 16, 0x08), greyAlpha),
                    2,
                    2,
                    {0x7F7F7F, 0xC8C8C8, 0x646464, W}});
    list.push_back({"type 3, grey and alpha, top-left origin",
                    with(tgaHeader(3, 2, 2, 16, 0x28), greyAlpha),
                    2,
                    2,
                    {0x646464, W, 0x7F7F7F, 0xC8C8C8}});
    // A run of two opaque 100s, then two literals: 50 fully clear, which turns white, and 0 at
    // half, which turns 0x7F.
    const std::initializer_list<unsigned> greyAlphaRuns = {0x81, 100, 255, 0x01, 50, 0, 0, 128};
    list.push_back({"type 11, grey and alpha, bottom-left origin",
                    with(tgaHeader(11, 2, 2, 16, 0x08), greyAlphaRuns),
                    2,
                    2,
                    {W, 0x7F7F7F, 0x646464, 0x646464}});
    list.push_back({"type 11, grey and alpha, top-left origin",
                    with(tgaHeader(11, 2, 2, 16, 0x28), greyAlphaRuns),
                    2,
                    2,
                    {0x646464, 0x646464, W, 0x7F7F7F}});
    list.push_back({"type 3, grey and attribute byte without alpha bits: grey",
                    with(tgaHeader(3, 2, 1, 16, 0x20), {100, 255, 50, 0}),
                    2,
                    1,
                    {0x646464, 0x323232}});
    // Words are low byte first with five bits a channel: 0x7C00 is red, 0x03E0 green, 0x001F blue.
    // In 0x4210 each channel is 16 of 31, which widens to 132, or 0x84.
    list.push_back(
        {"type 2, 16 bits",
         with(tgaHeader(2, 4, 1, 16, 0x20), {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}),
         4,
         1,
         {0xFF0000, 0x00FF00, 0x0000FF, 0x848484}});
    list.push_back(
        {"type 2, 15 bits", with(tgaHeader(2, 1, 1, 15, 0x20), {0x1F, 0x7C}), 1, 1, {0xFF00FF}});
    list.push_back(
        {"type 1, colour map of 24-bit entries",
         with(tgaHeader(1, 3, 1, 8, 0x20, {0, 3, 24}), {0, 0, 255, 0, 255, 0, 255, 0, 0, 2, 0, 1}),
         3,
         1,
         {0x0000FF, 0xFF0000, 0x00FF00}});
    // Entries (B, G, R, A): clear black, opaque red, blue at half.
    const Bytes clearMap = with(tgaHeader(1, 3, 1, 8, 0x20, {0, 3, 32}),
                                {0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 128, 0, 1, 2});
    // Alpha in the map's own entries counts even though the descriptor's alpha bits are 0.
    list.push_back({"type 1, 32-bit map entries with alpha, no alpha bits in the descriptor",
                    clearMap,
                    3,
                    1,
                    {W, 0xFF0000, 0x7F7FFF}});
    // The first run, index 1, fills the bottom row with red; the second, index 0, leaves the top
    // row white.
    list.push_back({"type 9, 32-bit map entries with alpha, bottom-left origin",
                    with(tgaHeader(9, 2, 2, 8, 0x00, {0, 2, 32}),
                         {0, 0, 0, 0, 0, 0, 255, 255, 0x81, 1, 0x81, 0}),
                    2,
                    2,
                    {W, W, 0xFF0000, 0xFF0000}});
    // If all the entries' alpha bytes are 0 they are taken as unused; otherwise the whole picture
    // would vanish into white.
    list.push_back({"type 1, 32-bit map entries whose alpha is all 0: opaque",
                    with(tgaHeader(1, 2, 1, 8, 0x20, {0, 2, 32}), {0, 0, 0, 0, 0, 0, 255, 0, 0, 1}),
                    2,
                    1,
                    {0x000000, 0xFF0000}});
    list.push_back({"type 1, colour map of 16-bit entries",
                    with(tgaHeader(1, 2, 1, 8, 0x20, {0, 2, 16}), {0x00, 0x7C, 0x1F, 0x00, 1, 0}),
                    2,
                    1,
                    {0x0000FF, 0xFF0000}});
    // Index 2 is the second stored entry because the map starts at 1. Packet 0x82 repeats it three
    // times, then 0x00 brings one literal index 1.
    list.push_back(
        {"type 9, run-length, map starting at entry 1",
         with(tgaHeader(9, 4, 1, 8, 0x20, {1, 2, 24}), {10, 20, 30, 40, 50, 60, 0x82, 2, 0x00, 1}),
         4,
         1,
         {0x3C3228, 0x3C3228, 0x3C3228, 0x1E140A}});
    list.push_back(
        {"type 3, grey", with(tgaHeader(3, 2, 1, 8, 0x20), {0, 200}), 2, 1, {0x000000, 0xC8C8C8}});
    // 0x85 is a run of six over rows of three, so a packet must be able to go on past the end of a
    // row.
    list.push_back({"type 11, one run over two rows",
                    with(tgaHeader(11, 3, 2, 8, 0x20), {0x85, 50}),
                    3,
                    2,
                    {0x323232, 0x323232, 0x323232, 0x323232, 0x323232, 0x323232}});
    list.push_back({"type 10, 24 bits, bottom-left origin",
                    rle24(false),
                    2,
                    2,
                    {0x060504, 0x090807, 0x030201, 0x030201}});
    // A run-length stream that stops early still gives a picture; raw data cut short, further
    // down, is refused instead.
    list.push_back({"type 10 cut after the first packet: the rest white",
                    rle24(true),
                    2,
                    2,
                    {W, W, 0x030201, 0x030201}});
    list.push_back({"type 1, index past the colour map",
                    with(tgaHeader(1, 2, 1, 8, 0x20, {0, 2, 24}), {0, 0, 0, 9, 9, 9, 1, 2}),
                    0,
                    0,
                    {}});
    // Index 4 lies one below the first entry, 5, so subtracting the start would give -1; the lower
    // bound needs a check as well as the upper.
    list.push_back({"type 9, index below the map's first entry",
                    with(tgaHeader(9, 2, 1, 8, 0x20, {5, 1, 24}), {1, 2, 3, 0x81, 4}),
                    0,
                    0,
                    {}});
    // The size needs 4 x 4 x 3 = 48 bytes and only 6 follow the header.
    list.push_back({"type 2, raw data cut short",
                    with(tgaHeader(2, 4, 4, 24, 0x20), {1, 2, 3, 4, 5, 6}),
                    0,
                    0,
                    {}});
    // The pixel count, 4,294,836,225, does not fit a signed 32-bit number, so size checks need
    // wider arithmetic.
    list.push_back({"65535 x 65535 in a tiny file",
                    with(tgaHeader(10, 65535, 65535, 24, 0), {0xFF, 1, 2, 3}),
                    0,
                    0,
                    {}});
    // Nothing overflows in 100 million pixels, but the one packet holds just 128 of them. Unlike
    // the small cut stream above, this must fail rather than return a mostly white picture.
    list.push_back({"10000 x 10000 in a tiny file",
                    with(tgaHeader(10, 10000, 10000, 24, 0), {0xFF, 1, 2, 3}),
                    0,
                    0,
                    {}});
    // The map alone claims 60000 x 3 = 180000 bytes and four are there.
    list.push_back({"colour map longer than the file",
                    with(tgaHeader(1, 1, 1, 8, 0x20, {0, 60000, 24}), {1, 2, 3, 0}),
                    0,
                    0,
                    {}});
    list.push_back({"unknown type 32", with(tgaHeader(32, 1, 1, 8, 0x20), {0}), 0, 0, {}});
    return list;
}

TEST(TgaDecode, EveryTypeGivesItsPixels) {
    for (const DecodeCase& c : cases())
        checkDecodeCase(detail::DecodeTga, c);
}

} // namespace
} // namespace pix::test
