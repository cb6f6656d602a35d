// IFF files built byte by byte: ILBM with a colour map or a CMYK palette,
// extra half-brite, HAM5, HAM6, HAM8, 24 and 32 bit planes and a mask plane,
// ACBM, PBM, raw and ByteRun1 BODY, a cut BODY and hostile headers; and the
// shared IFF samples against their reference renderings.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/LegacyCodecTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pix::test {
namespace {

// White, which the cases below expect for set bits of an image without a colour map, for fully
// transparent pixels, for CMYK without ink and for rows that a cut ByteRun1 body never reached.
constexpr std::uint32_t W = 0xFFFFFF;

// Builds the 20 bytes of an ILBM bitmap header in file order, so the sequence of appends is the
// layout. Masking 1 announces a mask plane after the image planes of each row; compression is 0
// for raw data and 1 for ByteRun1. The page size at the end repeats the image size.
Bytes bmhd(int width, int height, int planes, int masking, int compression) {
    Bytes d;
    appendBe16(d, unsigned(width));
    appendBe16(d, unsigned(height));
    // Left and top position, two 16-bit zeros written as one 32-bit value.
    appendBe32(d, 0);
    append(d, {unsigned(planes), unsigned(masking), unsigned(compression), 0});
    // Transparent colour index 0, followed by the pixel aspect 1:1.
    appendBe16(d, 0);
    append(d, {1, 1});
    appendBe16(d, unsigned(width));
    appendBe16(d, unsigned(height));
    return d;
}

// Three bytes per colour, red first. The red byte is not masked, so colours must be given as
// 0xRRGGBB with a clear top byte.
Bytes cmap(const std::vector<std::uint32_t>& colours) {
    Bytes d;
    for (const std::uint32_t c : colours)
        append(d, {c >> 16, (c >> 8) & 0xFF, c & 0xFF});
    return d;
}

// The Amiga view mode as one 32-bit value; the cases use 0x80 for extra half-brite and 0x800 for
// HAM.
Bytes camg(std::uint32_t mode) {
    Bytes d;
    appendBe32(d, mode);
    return d;
}

// Collects chunks in the order of the add() calls, which is also their order in the file; the BODY
// before BMHD case depends on that. As add() returns the object itself, calls can be chained on a
// temporary, whose bytes must then be used within the same full expression, as the iffForm() calls
// do.
struct Chunks {
    Bytes bytes;
    Chunks& add(const char* id, const Bytes& data) {
        appendChunk(bytes, id, data);
        return *this;
    }
};

// A colour map of `count` entries where entry i is (i, 2i, 3i) and entry 1 a
// chosen colour.
std::vector<std::uint32_t> rampWith(int count, std::uint32_t entry1) {
    // Count must be at least 2, because entry 1 is overwritten. 3i has to stay within a byte, so
    // the ramp works up to i = 85; the largest map used here has 64 entries and ends at 3 * 63 =
    // 189.
    std::vector<std::uint32_t> colours;
    for (unsigned i = 0; i < unsigned(count); ++i)
        colours.push_back((i << 16) | ((2 * i) << 8) | (3 * i));
    colours[1] = entry1;
    return colours;
}

// PBM 3 x 2 over a four-colour map: a literal row 0 1 2 (0 for padding), then
// a repeated row of index 3.
Bytes pbmImage(bool cutAfterFirstRow) {
    // A ByteRun1 control byte n from 0 to 127 copies the next n + 1 bytes, so 0x03 takes four:
    // three pixels and the padding that makes the row even. Read as signed, 0xFD is -3 and repeats
    // the next byte 1 + 3 = 4 times, again one padded row.
    Bytes body = {0x03, 0, 1, 2, 0};
    if (!cutAfterFirstRow)
        append(body, {0xFD, 3});
    return iffForm("PBM ", Chunks{}
                               .add("BMHD", bmhd(3, 2, 8, 0, 1))
                               .add("CMAP", cmap({0x000000, 0x102030, 0x405060, 0x708090}))
                               .add("BODY", body)
                               .bytes);
}

Bytes deepPlanes() {
    // R = 0x81 (planes 0 and 7), G = 0x42 (planes 9 and 14), B = 0x24 (planes 18 and 21).
    Bytes body;
    // The first plane of each colour holds its lowest bit: planes 9 and 14 are green bits 1 and 6,
    // 0x02 + 0x40 = 0x42. A plane row is padded to 16 bits, and 0x80 in its first byte is the
    // leftmost pixel.
    for (int plane = 0; plane < 24; ++plane) {
        const bool set =
            plane == 0 || plane == 7 || plane == 9 || plane == 14 || plane == 18 || plane == 21;
        append(body, {set ? 0x80u : 0u, 0});
    }
    return body;
}

// Planes 0-31 of one row of up to 16 pixels given as 0xRRGGBBAA: red in
// planes 0-7, green 8-15, blue 16-23, alpha 24-31.
Bytes rgbaPlanes(const std::vector<std::uint32_t>& pixels) {
    Bytes body;
    for (int plane = 0; plane < 32; ++plane) {
        // Colours run from the top byte of the pixel down, but bits within a colour run from the
        // lowest up: plane 0 reads bit 24, plane 7 bit 31, plane 8 bit 16 and plane 24 bit 0.
        const int shift = 24 - 8 * (plane / 8) + plane % 8;
        unsigned bits = 0;
        // Pixel 0 goes to bit 15, the leftmost. A 17th pixel would have no bit left, hence the
        // limit of 16.
        for (std::size_t x = 0; x < pixels.size(); ++x)
            bits |= ((pixels[x] >> shift) & 1u) << (15 - x);
        appendBe16(body, bits);
    }
    return body;
}

// Four bytes per entry, given as 0xCCMMYYKK, where 0 is no ink and 0xFF full ink.
Bytes cmykPalette(const std::vector<std::uint32_t>& entries) {
    Bytes d;
    for (const std::uint32_t e : entries)
        append(d, {e >> 24, (e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF});
    return d;
}

// Each case gives a label, the file, the expected width and height, and the pixels row by row from
// the top. Size 0 x 0 with no pixels marks a file that must yield no image.
std::vector<DecodeCase> cases() {
    const std::vector<std::uint32_t> four = {0x000000, 0x112233, 0x445566, 0x778899};
    std::vector<DecodeCase> list;
    // Plane 0 is 101 and plane 1 is 011 in the leading bits. With plane 0 as the low bit, the
    // indices are 1, 2 and 3.
    list.push_back({"2 planes, CMAP, raw BODY",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(3, 1, 2, 0, 0))
                                        .add("CMAP", cmap(four))
                                        .add("BODY", {0xA0, 0, 0x60, 0})
                                        .bytes),
                    3,
                    1,
                    {0x112233, 0x445566, 0x778899}});
    // The same planes packed as one literal of four bytes, so a single run covers two plane rows.
    list.push_back({"2 planes, CMAP, ByteRun1 literal",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(3, 1, 2, 0, 1))
                                        .add("CMAP", cmap(four))
                                        .add("BODY", {0x03, 0xA0, 0, 0x60, 0})
                                        .bytes),
                    3,
                    1,
                    {0x112233, 0x445566, 0x778899}});
    // 0xFF is -1 and repeats 0x0F twice, filling the 16-pixel row. With one plane and no map, 0 is
    // black and 1 is white.
    list.push_back(
        {"1 plane, ByteRun1 repeat, no colour map: greys",
         iffForm("ILBM",
                 Chunks{}.add("BMHD", bmhd(16, 1, 1, 0, 1)).add("BODY", {0xFF, 0x0F}).bytes),
         16,
         1,
         {0, 0, 0, 0, W, W, W, W, 0, 0, 0, 0, W, W, W, W}});
    // Planes 0 and 5 are set, giving 1 + 32 = 33. Entry 1 is (200, 100, 51), and its halves are
    // (100, 50, 25), the odd value rounded down.
    list.push_back({"extra half-brite: index 33 is entry 1 at half",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(1, 1, 6, 0, 0))
                                        .add("CAMG", camg(0x80))
                                        .add("CMAP", cmap(rampWith(32, 0xC86433)))
                                        .add("BODY", {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0})
                                        .bytes),
                    1,
                    1,
                    {0x643219}});
    // Planes 4 and 5 choose the action: 0 takes a map entry, 1 changes blue, 2 red and 3 green,
    // while the other two channels keep the previous pixel's values. The four low bits are widened
    // by 17, so 15 becomes 0xFF and the last pixel's 8 becomes 0x88.
    list.push_back(
        {"HAM6: set, then change red, green and blue",
         iffForm("ILBM", Chunks{}
                             .add("BMHD", bmhd(4, 1, 6, 0, 0))
                             .add("CAMG", camg(0x800))
                             .add("CMAP", cmap(rampWith(16, 0x102030)))
                             .add("BODY", {0xC0, 0, 0x40, 0, 0x40, 0, 0x50, 0, 0x30, 0, 0x60, 0})
                             .bytes),
         4,
         1,
         {0x102030, 0xFF2030, 0xFF0030, 0xFF0088}});
    // Here planes 6 and 7 choose the action and six bits carry the value. The first pixel takes
    // entry 2; the second has value 32 with action 2, and repeating the top bits below gives 32 *
    // 4 + 2 = 130, or 0x82.
    list.push_back(
        {"HAM8: set, then change red to 130",
         iffForm("ILBM", Chunks{}
                             .add("BMHD", bmhd(2, 1, 8, 0, 0))
                             .add("CAMG", camg(0x800))
                             .add("CMAP", cmap(rampWith(64, 0xABCDEF)))
                             .add("BODY", {0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0x40, 0})
                             .bytes),
         2,
         1,
         {0x020406, 0x820406}});
    // With five planes there is a single control bit, so a pixel either takes a map entry or
    // changes blue. The values are 1 (set), 15 and 3 (blue 0xFF, then 0x33) and 2 (set).
    list.push_back({"HAM5: set, change blue twice, set again",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(4, 1, 5, 0, 0))
                                        .add("CAMG", camg(0x800))
                                        .add("CMAP", cmap(rampWith(16, 0x102030)))
                                        .add("BODY", {0xE0, 0, 0x70, 0, 0x40, 0, 0x40, 0, 0x60, 0})
                                        .bytes),
                    4,
                    1,
                    {0x102030, 0x1020FF, 0x102033, 0x020406}});
    // The indices are 0 to 3. Each channel is (255 - ink) * (255 - black) / 255: for the last
    // entry red is 191 * 191 / 255 = 143, or 0x8F, green 127 * 191 / 255 = 95 and blue 63 * 191 /
    // 255 = 47.
    list.push_back({"CMYK palette in place of CMAP",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(4, 1, 2, 0, 0))
                                        .add("CMYK", cmykPalette({0x00000000, 0xFF008000,
                                                                  0x00000080, 0x4080C040}))
                                        .add("BODY", {0x50, 0, 0x30, 0})
                                        .bytes),
                    4,
                    1,
                    {W, 0x00FF7F, 0x7F7F7F, 0x8F5F2F}});
    // Both CMYK entries are without ink, so using that palette would show white instead of
    // 0x123456.
    list.push_back({"CMAP preferred to a CMYK palette",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(1, 1, 1, 0, 0))
                                        .add("CMYK", cmykPalette({0, 0}))
                                        .add("CMAP", cmap({0x000000, 0x123456}))
                                        .add("BODY", {0x80, 0})
                                        .bytes),
                    1,
                    1,
                    {0x123456}});
    // Contiguous planes: plane 0 rows 0 and 1, then plane 1 rows 0 and 1.
    const Bytes acbmPlanes = {0xA0, 0, 0xA0, 0, 0x60, 0, 0x80, 0};
    // Row 0 combines 0xA0 with 0x60 into 1, 2, 3, and row 1 combines 0xA0 with 0x80 into 3, 0, 1.
    // Reading the planes interleaved by row, as in ILBM, would pair the two 0xA0 rows and give 3,
    // 0, 3 first.
    list.push_back({"ACBM: planes one after another",
                    iffForm("ACBM", Chunks{}
                                        .add("BMHD", bmhd(3, 2, 2, 0, 0))
                                        .add("CMAP", cmap(four))
                                        .add("ABIT", acbmPlanes)
                                        .bytes),
                    3,
                    2,
                    {0x112233, 0x445566, 0x778899, 0x778899, 0x000000, 0x112233}});
    // Without its last two bytes, plane 1 has no row 1: six bytes where the header calls for
    // eight.
    list.push_back(
        {"ACBM with its ABIT cut short",
         iffForm("ACBM", Chunks{}
                             .add("BMHD", bmhd(3, 2, 2, 0, 0))
                             .add("CMAP", cmap(four))
                             .add("ABIT", Bytes(acbmPlanes.begin(), acbmPlanes.end() - 2))
                             .bytes),
         0,
         0,
         {}});
    // The data is the intact raw planes of the case above; only the compression byte differs, and
    // that alone must be enough for a refusal.
    list.push_back({"ACBM claiming ByteRun1",
                    iffForm("ACBM", Chunks{}
                                        .add("BMHD", bmhd(3, 2, 2, 0, 1))
                                        .add("CMAP", cmap(four))
                                        .add("ABIT", acbmPlanes)
                                        .bytes),
                    0,
                    0,
                    {}});
    // Each channel is blended as (colour * alpha + 255 * (255 - alpha)) / 255. For 0x0000FF80, red
    // is 255 * 127 / 255 = 127, or 0x7F, and blue stays 255. Alpha 0 gives white whatever the
    // colour. Ten pixels also leave six bits of padding in each plane row.
    list.push_back({"32 bit planes: alpha on white",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(10, 1, 32, 0, 0))
                                        .add("BODY", rgbaPlanes({0xFF0000FF, 0x00FF0000, 0x0000FF80,
                                                                 0x12345678, 0x123456FF, 0, 0, 0,
                                                                 0x80808080, 0xFFFFFF01}))
                                        .bytes),
                    10,
                    1,
                    {0xFF0000, W, 0x7F7FFF, 0x8F9FAF, 0x123456, W, W, W, 0xBFBFBF, W}});
    list.push_back(
        {"24 bit planes",
         iffForm("ILBM",
                 Chunks{}.add("BMHD", bmhd(1, 1, 24, 0, 0)).add("BODY", deepPlanes()).bytes),
         1,
         1,
         {0x814224}});
    {
        // 16 x 2, 24 planes of 2 bytes: runs over several plane rows, a
        // literal that carries on into the next row. Row 0: red planes 0xFF,
        // green and blue planes 16-17 0x00, blue planes 18-23 0x0F; row 1:
        // plane 0 0xFF, all others 0x80.
        Bytes body = {0xF1, 0xFF, 0xED, 0x00, 0x0D};
        // The literal's control byte 0x0D calls for 14 bytes; these 12 fill planes 18-23 of row 0.
        body.insert(body.end(), 12, 0x0F);
        // The two 0xFF are the literal's last data bytes, plane 0 of row 1, not control bytes.
        // 0xD3 is -45 and repeats 0x80 46 times, the other 23 planes. In all 16 + 20 + 14 + 46 =
        // 96 bytes, exactly 2 rows of 24 planes of 2 bytes.
        append(body, {0xFF, 0xFF, 0xD3, 0x80});
        // Blue planes 18-23 are bits 2 to 7, hence 0xFC. In row 1, 0x80 in both bytes of a plane
        // sets pixels 0 and 8, which are therefore white; the others have just the lowest red bit.
        const std::uint32_t r = 0xFF0000, rb = 0xFF00FC, one = 0x010000;
        list.push_back(
            {"24 bit planes, runs across plane rows and the row's end",
             iffForm("ILBM", Chunks{}.add("BMHD", bmhd(16, 2, 24, 0, 1)).add("BODY", body).bytes),
             16,
             2,
             {r, r,   r,   r,   rb,  rb,  rb,  rb,  r, r,   r,   r,   rb,  rb,  rb,  rb,
              W, one, one, one, one, one, one, one, W, one, one, one, one, one, one, one}});
    }
    // Each row is an image plane followed by a mask plane of all ones. A reader that did not step
    // over the mask would take 0xFF, 0xFF for row 1 and give two green pixels.
    list.push_back({"mask plane skipped",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(2, 2, 1, 1, 0))
                                        .add("CMAP", cmap({0x0000FF, 0x00FF00}))
                                        .add("BODY", {0x40, 0, 0xFF, 0xFF, 0x80, 0, 0xFF, 0xFF})
                                        .bytes),
                    2,
                    2,
                    {0x0000FF, 0x00FF00, 0x00FF00, 0x0000FF}});
    // The three bytes of ANNO are an odd length, which IFF pads to an even one, so the reader also
    // has to step over the pad byte to find BMHD.
    list.push_back({"unknown chunks before the BODY",
                    iffForm("ILBM", Chunks{}
                                        .add("ANNO", {'h', 'i', '!'})
                                        .add("BMHD", bmhd(1, 1, 1, 0, 0))
                                        .add("CMAP", cmap({0x0000FF, 0x00FF00}))
                                        .add("BODY", {0x80, 0})
                                        .bytes),
                    1,
                    1,
                    {0x00FF00}});
    list.push_back({"PBM, ByteRun1",
                    pbmImage(false),
                    3,
                    2,
                    {0x000000, 0x102030, 0x405060, 0x708090, 0x708090, 0x708090}});
    // A ByteRun1 body that ends early still gives an image, unlike the raw bodies cut short, which
    // are refused.
    list.push_back({"PBM cut after the first row: the rest white",
                    pbmImage(true),
                    3,
                    2,
                    {0x000000, 0x102030, 0x405060, W, W, W}});
    // Both planes are set, so the index is 3 in a map of two entries.
    list.push_back({"index past CMAP",
                    iffForm("ILBM", Chunks{}
                                        .add("BMHD", bmhd(1, 1, 2, 0, 0))
                                        .add("CMAP", cmap({0x000000, 0x0000FF}))
                                        .add("BODY", {0x80, 0, 0x80, 0})
                                        .bytes),
                    0,
                    0,
                    {}});
    // The planes would take 8192 * 24 * 65535 bytes, almost 13 GB. The body's one run, 0x81, is
    // the longest ByteRun1 has and yields 128 bytes.
    list.push_back(
        {"65535 x 65535 in a tiny file",
         iffForm("ILBM",
                 Chunks{}.add("BMHD", bmhd(65535, 65535, 24, 0, 1)).add("BODY", {0x81, 0}).bytes),
         0,
         0,
         {}});
    // A size that could be allocated: 1250 * 8 * 10000 = 100 million bytes of planes, against the
    // same 128 from the body.
    list.push_back(
        {"10000 x 10000 in a tiny file",
         iffForm("ILBM",
                 Chunks{}.add("BMHD", bmhd(10000, 10000, 8, 0, 1)).add("BODY", {0x81, 0}).bytes),
         0,
         0,
         {}});
    // Four rows of two bytes are needed and one is there.
    list.push_back(
        {"raw BODY cut short",
         iffForm("ILBM",
                 Chunks{}.add("BMHD", bmhd(16, 4, 1, 0, 0)).add("BODY", {0xFF, 0xFF}).bytes),
         0,
         0,
         {}});
    // The size and compression are still unknown when BODY comes, so it cannot be decoded.
    list.push_back(
        {"BODY before BMHD",
         iffForm("ILBM", Chunks{}.add("BODY", {0x80, 0}).add("BMHD", bmhd(1, 1, 1, 0, 0)).bytes),
         0,
         0,
         {}});
    list.push_back(
        {"unknown compression",
         iffForm("ILBM", Chunks{}.add("BMHD", bmhd(1, 1, 1, 0, 2)).add("BODY", {0x80, 0}).bytes),
         0,
         0,
         {}});
    return list;
}

TEST(IlbmDecode, EveryLayoutGivesItsPixels) {
    for (const DecodeCase& c : cases())
        checkDecodeCase(detail::DecodeIlbm, c);
}

// Every pixel of a record of any depth as 0xRRGGBB, top row first; indexed
// ones through the colour table.
std::vector<std::uint32_t> rgbPixelsOf(const TDib& dib) {
    // Rows are numbered from the bottom, so counting down from biHeight - 1 puts the top row
    // first. The height must be positive; a negative one would give no pixels.
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    std::vector<std::uint32_t> pixels;
    for (int y = h.biHeight - 1; y >= 0; --y)
        for (int x = 0; x < h.biWidth; ++x) {
            const std::uint32_t v = getpixel(dib, x, y);
            // Above 8 bits the value is the colour itself, and the mask drops the top byte of
            // 32-bit pixels. At 8 bits and below it is an index into the table.
            if (h.biBitCount > 8) {
                pixels.push_back(v & 0xFFFFFF);
                continue;
            }
            const RGBQUAD& q = dib.Info->bmiColors[v];
            pixels.push_back(std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 |
                             q.rgbBlue);
        }
    return pixels;
}

// Each shared sample against its reference rendering (read by the PNG
// reader, transparency on white).
class IlbmSample : public ::testing::TestWithParam<const char*> {};

TEST_P(IlbmSample, MatchesItsReferenceRendering) {
    const QString dir = samplesDir() + QStringLiteral("/iff");
    const QString name = QString::fromLatin1(GetParam());
    const QString iff = dir + QLatin1Char('/') + name + QStringLiteral(".iff");
    const QString png = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (samplesDir().isEmpty() || !QFile::exists(iff) || !QFile::exists(png))
        GTEST_SKIP() << "shared IFF sample " << iff.toStdString() << " or its rendering not found";
    // Taken before either image exists and compared after the inner block, where both owners have
    // been destroyed, so an image left over by opening or decoding shows up as a difference.
    const long live = LiveDibCount();
    {
        const DibOwner decoded(OpenDib(QFile::encodeName(iff).constData(), 0, nullptr));
        // The renderings' pixels as stored: one carries an Adobe RGB tag its
        // maker added, which opening would convert, while the IFF has none.
        std::FILE* const pngFile = std::fopen(QFile::encodeName(png).constData(), "rb");
        ASSERT_NE(pngFile, nullptr);
        const DibOwner reference(detail::DecodePng(pngFile));
        std::fclose(pngFile);
        ASSERT_TRUE(reference.hasImage()) << "reference rendering unreadable";
        ASSERT_TRUE(decoded.hasImage());
        const std::vector<std::uint32_t> got = rgbPixelsOf(decoded.get());
        const std::vector<std::uint32_t> want = rgbPixelsOf(reference.get());
        // Must hold before the loop below, which indexes both lists by the size of the first.
        ASSERT_EQ(got.size(), want.size());
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            for (const int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((got[i] >> shift) & 0xFF) -
                                                 int((want[i] >> shift) & 0xFF)));
        EXPECT_EQ(worst, 0) << "largest channel difference from the reference";
    }
    EXPECT_EQ(LiveDibCount(), live);
}

// The values are file names without extension; each needs an .iff and a .png in the samples' iff
// directory, or its test is skipped.
INSTANTIATE_TEST_SUITE_P(SharedSamples, IlbmSample,
                         ::testing::Values("ham5", "testcard_acbm", "ps_testcard_cmyk"));

// Different values for the two axes reveal a swap. 150 / 0.0254 is 5905.5, so the expected 5906
// also requires rounding rather than truncation. The chunk name needs its trailing space, as IFF
// names have four characters.
TEST(IlbmDecode, DpiChunkBecomesPixelsPerMetre) {
    Bytes dpi;
    appendBe16(dpi, 300);
    appendBe16(dpi, 150);
    DibOwner dib(
        decodeBytes(detail::DecodeIlbm, iffForm("ILBM", Chunks{}
                                                            .add("BMHD", bmhd(1, 1, 1, 0, 0))
                                                            .add("DPI ", dpi)
                                                            .add("BODY", {0x80, 0})
                                                            .bytes)));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_EQ(dib.get().Info->bmiHeader.biXPelsPerMeter, 11811); // 300 / 0.0254
    EXPECT_EQ(dib.get().Info->bmiHeader.biYPelsPerMeter, 5906);  // 150 / 0.0254
}

} // namespace
} // namespace pix::test
