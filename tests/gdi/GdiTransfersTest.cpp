// DIB transfers onto devices and into bitmaps, and blits between devices.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandles.h"
#include "tests/gdi/GdiTestSupport.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace pix {
namespace {

using test::Encoding;
using test::Picture;
using test::TestDib;

// Differs from each test colour, whose components are 0 or 255, so a pixel left alone cannot pass
// for a drawn one.
const QRgb kGrey = qRgb(128, 128, 128);

// A memory DC with a bitmap of its own, filled with one colour.
class Target final {
public:
    Target(int width, int height, QRgb colour = kGrey)
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(CreateCompatibleBitmap(dc_.get(), width, height)),
          selected_(dc_.get(), bitmap_.get()) {
        fill(colour);
    }

    HDC dc() const { return dc_.get(); }
    // A deep copy, so an image taken before a draw keeps the old pixels while the bitmap changes.
    QImage image() const { return BitmapImage(bitmap_.get()).copy(); }
    // Draws through the DC pixel by pixel, so a clip region set earlier limits it; the constructor
    // fills before a clip can be set. The raster is read here for its size alone.
    void fill(QRgb colour) const {
        QImage raster = BitmapImage(bitmap_.get());
        const int w = raster.width();
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(dc(), x, y,
                         RGB(BYTE(qRed(colour)), BYTE(qGreen(colour)), BYTE(qBlue(colour))));
    }
    // The right and bottom edges are outside the region. SelectClipRgn works with a copy, so the
    // region may be freed when this returns.
    void clip(int l, int t, int r, int b) const {
        UniqueRegion region(CreateRectRgn(l, t, r, b));
        SelectClipRgn(dc(), region.get());
    }

private:
    // The order of these members matters: they are destroyed from the last to the first, which
    // ends the selection before the bitmap is deleted and deletes the DC at the end.
    UniqueDC dc_;
    UniqueBitmap bitmap_;
    SelectedBitmap selected_;
};

const Encoding kAllEncodings[] = {Encoding::Indexed1, Encoding::Indexed4,     Encoding::Indexed8,
                                  Encoding::Rgb555,   Encoding::Bitfields565, Encoding::Bgr24,
                                  Encoding::Bgrx32,   Encoding::Bitfields32,  Encoding::Rgbx32};

// One-bit DIBs can hold two colours; all other encodings have room for the eight test colours.
Picture pictureFor(Encoding e, int width, int height) {
    return test::patternPicture(width, height, e == Encoding::Indexed1 ? 2 : 8);
}

// One stretch and the result it must return. lines counts the source rows that lie inside the
// image, not the rows drawn: enlarging 5 rows to 10, shrinking them to 2 and asking for 10 rows of
// a 5-row image each return 5.
struct StretchCase {
    const char* name;
    int xDest, yDest, destW, destH, xSrc, ySrc, srcW, srcH;
    int lines; // expected result
};

// Source 7 x 5 onto a 24 x 12 target.
const StretchCase kStretchCases[] = {
    {"one to one", 2, 3, 7, 5, 0, 0, 7, 5, 5},
    {"enlarged 3x2", 0, 0, 21, 10, 0, 0, 7, 5, 5},
    {"shrunk", 1, 1, 3, 2, 0, 0, 7, 5, 5},
    {"sub-rectangle, ySrc from the bottom", 4, 2, 6, 4, 2, 0, 3, 2, 2},
    {"sub-rectangle higher up", 4, 2, 6, 4, 1, 2, 3, 3, 3},
    {"source reaching left of the image", 0, 0, 18, 5, -2, 0, 9, 5, 5},
    {"source reaching above the image", 0, 0, 7, 10, 0, 0, 7, 10, 5},
    {"destination beyond the target", -3, -2, 30, 16, 0, 0, 7, 5, 5},
};

// Runs each case for each encoding in both orientations, each time on a fresh grey target. The
// expected image is computed from the logical picture, so a wrong bit order, mask, padding or row
// order shows as a wrong pixel.
TEST(StretchDIBits, EveryDepthAndOrientationMapsPixelsByNearestNeighbour) {
    for (Encoding encoding : kAllEncodings) {
        for (bool topDown : {false, true}) {
            const Picture picture = pictureFor(encoding, 7, 5);
            const TestDib dib = test::encode(picture, encoding, topDown);
            for (const StretchCase& c : kStretchCases) {
                SCOPED_TRACE(test::encodingName(encoding) +
                             (topDown ? " top-down, " : " bottom-up, ") + c.name);
                Target target(24, 12);
                const QImage before = target.image();
                const int result = StretchDIBits(target.dc(), c.xDest, c.yDest, c.destW, c.destH,
                                                 c.xSrc, c.ySrc, c.srcW, c.srcH, dib.bits.data(),
                                                 &dib.info, DIB_RGB_COLORS, SRCCOPY);
                EXPECT_EQ(result, c.lines);
                // ySrc counts from the bottom for bottom-up DIBs, from the top otherwise.
                const int srcTop = topDown ? c.ySrc : picture.height - c.ySrc - c.srcH;
                // srcTop turns ySrc into a row from the picture's top. With 5 rows, ySrc 0 and
                // srcH 2 give row 3 for a bottom-up DIB and row 0 for a top-down one. With srcH 10
                // a bottom-up DIB gives -5: the upper five destination rows have no source and
                // stay grey.
                const QImage want =
                    test::expectedStretch(before, picture, c.xDest, c.yDest, c.destW, c.destH,
                                          c.xSrc, srcTop, c.srcW, c.srcH);
                EXPECT_EQ(test::firstDifference(target.image(), want), "");
            }
        }
    }
}

TEST(StretchDIBits, WritesOnlyInsideTheClipRegion) {
    const Picture picture = pictureFor(Encoding::Bgr24, 7, 5);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    Target target(24, 12);
    const QImage before = target.image();
    // Region edges 3, 2, 9, 6 leave columns 3 to 8 and rows 2 to 5, which the QRect below writes
    // as origin (3, 2) and size 6 x 4.
    target.clip(3, 2, 9, 6);
    StretchDIBits(target.dc(), 0, 0, 21, 10, 0, 0, 7, 5, dib.bits.data(), &dib.info, DIB_RGB_COLORS,
                  SRCCOPY);
    const QImage want =
        test::expectedStretch(before, picture, 0, 0, 21, 10, 0, 0, 7, 5, QRect(3, 2, 6, 4));
    EXPECT_EQ(test::firstDifference(target.image(), want), "");
}

// The model for the raster operations, worked on whole RGB32 values. Both operands have a top byte
// of 0xFF, which OR and AND keep; XOR and NOT turn it to 0, so it is set again.
QRgb applyRop(DWORD rop, QRgb src, QRgb dst) {
    switch (rop) {
    case SRCCOPY:
        return src;
    case SRCPAINT:
        return src | dst;
    case SRCAND:
        return src & dst;
    case SRCINVERT:
        return (src ^ dst) | 0xFF000000u;
    case NOTSRCCOPY:
        return ~src | 0xFF000000u;
    case BLACKNESS:
        return 0xFF000000u;
    case WHITENESS:
        return 0xFFFFFFFFu;
    }
    return 0;
}

// A destination with varied bits, so each operation shows.
void paintPattern(const Target& target, int width, int height) {
    // Red grows with x, green with y and blue with both; the casts wrap, so x = 7 gives red 259 -
    // 256 = 3. SetPixel obeys the clip region, so call this before setting one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(target.dc(), x, y, RGB(BYTE(x * 37), BYTE(y * 53), BYTE(0x5A + x * y)));
}

const struct {
    const char* name;
    DWORD rop;
} kRops[] = {{"SRCCOPY", SRCCOPY},     {"SRCPAINT", SRCPAINT},     {"SRCAND", SRCAND},
             {"SRCINVERT", SRCINVERT}, {"NOTSRCCOPY", NOTSRCCOPY}, {"BLACKNESS", BLACKNESS},
             {"WHITENESS", WHITENESS}};

TEST(StretchDIBits, RasterOperationsCombineSourceAndDestination) {
    const Picture picture = pictureFor(Encoding::Bgr24, 6, 4);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    for (const auto& r : kRops) {
        SCOPED_TRACE(r.name);
        Target target(8, 6);
        paintPattern(target, 8, 6);
        const QImage before = target.image();
        // Doubled in width, so the stretch and the operation meet.
        EXPECT_EQ(StretchDIBits(target.dc(), 1, 1, 6, 4, 0, 0, 3, 4, dib.bits.data(), &dib.info,
                                DIB_RGB_COLORS, r.rop),
                  4);
        // Source columns 0 to 2 fill six columns, so column i shows source i / 2; rows go one to
        // one. The rectangle starts at (1, 1) and leaves a frame one pixel wide in the 8 x 6
        // target, which must keep its old colours.
        QImage want = before.copy();
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 6; ++i)
                want.setPixel(1 + i, 1 + j,
                              applyRop(r.rop, picture.at(i / 2, j), before.pixel(1 + i, 1 + j)));
        EXPECT_EQ(test::firstDifference(target.image(), want), "");
    }
}

// With DIB_PAL_COLORS the DIB's table holds 16-bit indices into the DC's palette instead of
// colours, so a pixel goes through two look-ups.
TEST(StretchDIBits, PaletteIndicesComeFromTheSelectedPalette) {
    Picture picture = test::patternPicture(4, 2, 3);
    TestDib dib = test::encode(picture, Encoding::Indexed8, true);
    // Indices 0, 1, 2 name palette entries 2, 1, 0.
    const WORD indices[3] = {2, 1, 0};
    // Writes the indices over the colours that encode put there; biClrUsed then says that 3
    // entries are in use.
    std::memcpy(static_cast<void*>(dib.info.bmiColors), indices, sizeof indices);
    dib.info.bmiHeader.biClrUsed = 3;
    LOGPALETTE lp;
    lp.palNumEntries = 3;
    lp.palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
    lp.palPalEntry[1] = PALETTEENTRY{40, 50, 60, 0};
    lp.palPalEntry[2] = PALETTEENTRY{70, 80, 90, 0};
    UniquePalette palette(CreatePalette(&lp));
    Target target(4, 2);
    // The former palette is kept and selected again at the end, before the new one is deleted. The
    // colours are found without a call to RealizePalette.
    HPALETTE old = SelectPalette(target.dc(), palette.get(), 0);
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 2, 0, 0, 4, 2, dib.bits.data(), &dib.info,
                            DIB_PAL_COLORS, SRCCOPY),
              2);
    // Both look-ups taken together: pixel value 0 names palette entry 2, which is (70, 80, 90);
    // value 2 names entry 0.
    const QRgb expected[3] = {qRgb(70, 80, 90), qRgb(40, 50, 60), qRgb(10, 20, 30)};
    const QImage got = target.image();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(got.pixel(x, y), expected[picture.index[std::size_t(y * 4 + x)]])
                << x << "," << y;
    SelectPalette(target.dc(), old, 0);
}

// A refused stretch returns GDI_ERROR and draws nothing. Each case starts from a good call and
// spoils it in one respect.
TEST(StretchDIBits, RefusesWhatItCannotDraw) {
    const Picture picture = pictureFor(Encoding::Bgr24, 4, 4);
    const TestDib good = test::encode(picture, Encoding::Bgr24, false);
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFO&);
        int destW = 4, destH = 4, srcW = 4, srcH = 4;
        DWORD rop = SRCCOPY;
    };
    const Case cases[] = {
        {"width 0",
         [](BITMAPINFO& i) {
             i.bmiHeader.biWidth = 0;
         }},
        {"height 0",
         [](BITMAPINFO& i) {
             i.bmiHeader.biHeight = 0;
         }},
        {"2 bits",
         [](BITMAPINFO& i) {
             i.bmiHeader.biBitCount = 2;
         }},
        {"RLE8",
         [](BITMAPINFO& i) {
             i.bmiHeader.biBitCount = 8;
             i.bmiHeader.biCompression = BI_RLE8;
         }},
        {"bitfields on 24 bits",
         [](BITMAPINFO& i) {
             i.bmiHeader.biCompression = BI_BITFIELDS;
         }},
        {"zero mask",
         [](BITMAPINFO& i) {
             i.bmiHeader.biBitCount = 32;
             i.bmiHeader.biCompression = BI_BITFIELDS;
             const DWORD masks[3] = {0xFF0000, 0, 0xFF};
             std::memcpy(static_cast<void*>(i.bmiColors), masks, sizeof masks);
         }},
        {"short header",
         [](BITMAPINFO& i) {
             i.bmiHeader.biSize = 12;
         }},
        {"mirrored destination", [](BITMAPINFO&) {}, -4, 4},
        {"mirrored source", [](BITMAPINFO&) {}, 4, 4, 4, -4},
        {"unknown raster operation", [](BITMAPINFO&) {}, 4, 4, 4, 4, 0x00AA0029},
    };
    // One target serves all the calls that have a DC and is compared once at the end, so even a
    // partial draw by one of them would show.
    Target target(4, 4);
    const QImage before = target.image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info = good.info;
        c.spoil(info);
        // Negative extents, which GDI can use for mirroring, are refused here like a bad header.
        EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, c.destW, c.destH, 0, 0, c.srcW, c.srcH,
                                good.bits.data(), &info, DIB_RGB_COLORS, c.rop),
                  GDI_ERROR);
    }
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 4, 0, 0, 4, 4, nullptr, &good.info,
                            DIB_RGB_COLORS, SRCCOPY),
              GDI_ERROR);
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 4, 0, 0, 4, 4, good.bits.data(), nullptr,
                            DIB_RGB_COLORS, SRCCOPY),
              GDI_ERROR);
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 4, 4, 0, 0, 4, 4, good.bits.data(), &good.info,
                            DIB_RGB_COLORS, SRCCOPY),
              GDI_ERROR);
    EXPECT_EQ(test::firstDifference(target.image(), before), "");
}

// SetDIBitsToDevice with a band of a bottom-up 4 x 6 DIB. Destination row
// yDest + k shows DIB scan ySrc + height - 1 - k (scans count from the
// bottom) when that scan is in the band [startScan, startScan + lines).
struct ScanCase {
    const char* name;
    int xSrc, ySrc, width, height;
    // startScan and lines describe what bits holds, while ySrc and height choose the rectangle;
    // just scans that are in both are drawn.
    unsigned startScan, lines;
    // Counts scans of the band cut to the image and to the rectangle's upper end, not rows drawn:
    // rectangle scans 1 to 3 return 4, for scans 0 to 3. Start 3 with 10 lines returns 3, for
    // scans 3 to 5 of 6.
    int result;
};
const ScanCase kScanCases[] = {
    {"whole image", 0, 0, 4, 6, 0, 6, 6},
    {"band of scans 2 and 3", 0, 0, 4, 6, 2, 2, 2},
    {"rectangle of scans 1 to 3", 0, 1, 4, 3, 0, 6, 4}, // band trimmed to scans 0..3
    {"lines past the top are cut", 0, 0, 4, 6, 3, 10, 3},
    {"band above the rectangle", 0, 0, 4, 2, 4, 2, 0},
    {"start beyond the image", 0, 0, 4, 6, 6, 1, 0},
    {"columns 1 and 2", 1, 0, 2, 6, 0, 6, 6},
    {"rectangle overhanging to the right", 2, 0, 5, 6, 0, 6, 6},
};

// The header of a bottom-up BI_RGB DIB of one row of 300 pixels.
BITMAPINFO oneRowInfo(WORD bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // 300 pixels take 300 bytes at 8 bits and 900 at 24, both multiples of 4, so the rows the
    // tests build need no padding.
    info.bmiHeader.biWidth = 300;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Draws spans of a one-row DIB of 300 pixels: every length around the
// converters' runs of 4, 8 and 16, starting anywhere in the row, each onto a
// fresh target; colour(column) is what each pixel must show.
template <typename Colour>
void expectSpansConvert(const BITMAPINFO& info, const std::vector<std::uint8_t>& row,
                        Colour colour) {
    for (int width : {1, 7, 15, 16, 17, 31, 33, 256, 300}) {
        // The last start makes the span end at the row's last pixel, where a converter working in
        // runs could read past the data.
        for (int xSrc : {0, 5, 300 - width}) {
            if (xSrc + width > 300)
                continue;
            SCOPED_TRACE(testing::Message() << width << " pixels from column " << xSrc);
            // Spans land at column 3 and are at most 300 long, so at least 7 columns stay grey on
            // the right and show a write beyond the span's end.
            Target target(310, 1);
            QImage want = target.image();
            EXPECT_EQ(SetDIBitsToDevice(target.dc(), 3, 0, DWORD(width), 1, xSrc, 0, 0, 1,
                                        row.data(), &info, DIB_RGB_COLORS),
                      1);
            for (int i = 0; i < width; ++i)
                want.setPixel(3 + i, 0, colour(xSrc + i));
            EXPECT_EQ(test::firstDifference(target.image(), want), "");
        }
    }
}

TEST(SetDIBitsToDevice, FollowsStartScanAndScanLines) {
    const Picture picture = pictureFor(Encoding::Bgr24, 4, 6);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    const int xDest = 3;
    const int yDest = 2;
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(c.name);
        Target target(12, 10);
        const QImage before = target.image();
        // bits points at the band's first (lowest) scan.
        const std::uint8_t* band =
            dib.bits.data() + dib.stride * std::min<std::int64_t>(c.startScan, 6);
        // band already points at scan startScan, so the layer must treat that number as the name
        // of the first row it gets and not as an offset into bits. The clamp to 6 lets the pointer
        // go no further than the end of the data.
        EXPECT_EQ(SetDIBitsToDevice(target.dc(), xDest, yDest, DWORD(c.width), DWORD(c.height),
                                    c.xSrc, c.ySrc, c.startScan, c.lines, band, &dib.info,
                                    DIB_RGB_COLORS),
                  c.result);
        QImage want = before.copy();
        if (c.result > 0) {
            for (int k = 0; k < c.height; ++k) {
                // Rows run down while scans run up: with 6 rows, k = 2 is scan 3, and picture row
                // 5 - 3 = 2. In the case of scans 2 and 3 this draws target rows 4 and 5.
                const int scan = c.ySrc + c.height - 1 - k;
                if (scan < int(c.startScan) || scan >= int(c.startScan + c.lines) || scan >= 6)
                    continue;
                // The picture has 4 columns, so a rectangle 5 wide from column 2 draws two of
                // them.
                for (int m = 0; m < c.width && c.xSrc + m < 4; ++m)
                    want.setPixel(xDest + m, yDest + k, picture.at(c.xSrc + m, 5 - scan));
            }
        }
        EXPECT_EQ(test::firstDifference(target.image(), want), "");
    }
}

TEST(SetDIBitsToDevice, TopDownImageLandsUpright) {
    const Picture picture = pictureFor(Encoding::Bgrx32, 5, 3);
    const TestDib dib = test::encode(picture, Encoding::Bgrx32, true);
    Target target(8, 8);
    const QImage before = target.image();
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 1, 2, 5, 3, 0, 0, 0, 3, dib.bits.data(), &dib.info,
                                DIB_RGB_COLORS),
              3);
    const QImage want = test::expectedStretch(before, picture, 1, 2, 5, 3, 0, 0, 5, 3);
    EXPECT_EQ(test::firstDifference(target.image(), want), "");
}

// The line copiers' call: one row, drawn at every destination row, clipped.
TEST(SetDIBitsToDevice, OneRowDibsOf8And24BitsObeyTheClip) {
    for (Encoding encoding : {Encoding::Indexed8, Encoding::Bgr24}) {
        SCOPED_TRACE(test::encodingName(encoding));
        const Picture row = pictureFor(encoding, 9, 1);
        const TestDib dib = test::encode(row, encoding, false);
        Target target(12, 6);
        const QImage before = target.image();
        target.clip(2, 1, 7, 5);
        // Each call returns 1, even for rows 0 and 5 that the clip hides, since the result counts
        // scans and not visible rows.
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(SetDIBitsToDevice(target.dc(), 1, y, 9, 1, 0, 0, 0, 1, dib.bits.data(),
                                        &dib.info, DIB_RGB_COLORS),
                      1);
        QImage want = before.copy();
        for (int y = 1; y < 5; ++y)
            for (int x = 2; x < 7; ++x)
                want.setPixel(x, y, row.at(x - 1, 0));
        EXPECT_EQ(test::firstDifference(target.image(), want), "");
    }
}

TEST(SetDIBitsToDevice, EightBitRowsShowEveryTableEntry) {
    // 256 different colours, and a row whose indices run through all of them
    // in a scrambled order.
    std::mt19937 random(7);
    BITMAPINFO info = oneRowInfo(8);
    for (RGBQUAD& quad : info.bmiColors)
        quad = RGBQUAD{BYTE(random()), BYTE(random()), BYTE(random()), BYTE(random())};
    std::vector<std::uint8_t> row(300);
    // 97 is odd, so k * 97 + 13 takes all 256 byte values while k goes from 0 to 255; the last 44
    // columns repeat the first ones.
    for (std::size_t k = 0; k < row.size(); ++k)
        row[k] = std::uint8_t(k * 97 + 13);
    expectSpansConvert(info, row, [&](int column) {
        const RGBQUAD& q = info.bmiColors[row[std::size_t(column)]];
        return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    });
}

TEST(SetDIBitsToDevice, TwentyFourBitRowsKeepEveryByte) {
    std::mt19937 random(11);
    const BITMAPINFO info = oneRowInfo(24);
    std::vector<std::uint8_t> row(900);
    for (std::uint8_t& b : row)
        b = std::uint8_t(random());
    expectSpansConvert(info, row, [&](int column) {
        const std::uint8_t* p = row.data() + 3 * column;
        return qRgb(p[2], p[1], p[0]);
    });
}

// Here failure is 0 where StretchDIBits gives GDI_ERROR. 0 is also the result when no scan falls
// into the rectangle, so a caller cannot tell the two apart by it.
TEST(SetDIBitsToDevice, FailsWithZeroOnBadInput) {
    const Picture picture = pictureFor(Encoding::Bgr24, 2, 2);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    Target target(4, 4);
    EXPECT_EQ(
        SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 0, 2, nullptr, &dib.info, DIB_RGB_COLORS),
        0);
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 0, 0, dib.bits.data(), &dib.info,
                                DIB_RGB_COLORS),
              0);
    BITMAPINFO rle = dib.info;
    rle.bmiHeader.biCompression = BI_RLE4;
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), &rle,
                                DIB_RGB_COLORS),
              0);
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), &dib.info,
                                DIB_RGB_COLORS),
              0);
}

TEST(SetDIBitsAndGetDIBits, RoundTripThroughABitmap) {
    const Picture picture = pictureFor(Encoding::Bgr24, 5, 4);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const TestDib dib24 = test::encode(picture, Encoding::Bgr24, topDown);
        UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 5, 4));
        EXPECT_EQ(
            SetDIBits(dc.get(), bitmap.get(), 0, 4, dib24.bits.data(), &dib24.info, DIB_RGB_COLORS),
            4);
        const QImage want =
            test::expectedStretch(test::filled(5, 4, 0), picture, 0, 0, 5, 4, 0, 0, 5, 4);
        EXPECT_EQ(test::firstDifference(BitmapImage(bitmap.get()), want), "");

        // Read back as 24 and as 32 bits: the bytes of the same encodings
        // (the reserved byte of 32-bit pixels comes back 0).
        for (Encoding encoding : {Encoding::Bgr24, Encoding::Bgrx32}) {
            SCOPED_TRACE(test::encodingName(encoding));
            TestDib expected = test::encode(picture, encoding, topDown);
            if (encoding == Encoding::Bgrx32)
                for (std::size_t i = 3; i < expected.bits.size(); i += 4)
                    expected.bits[i] = 0;
            // The header is the request: its depth and the sign of its height tell GetDIBits which
            // layout to write.
            BITMAPINFO info = expected.info;
            // The filler makes a byte that GetDIBits leaves unwritten differ from the expected
            // one. With 24 bits each row has 15 bytes of data and one of padding, which must come
            // out as 0.
            std::vector<std::uint8_t> bits(expected.bits.size(), 0xEE);
            EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 4, bits.data(), &info, DIB_RGB_COLORS),
                      4);
            EXPECT_EQ(bits, expected.bits);
        }
    }
}

TEST(SetDIBits, BandOfScansLandsOnTheRowsItNames) {
    const Picture picture = pictureFor(Encoding::Bgr24, 3, 6);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 3, 6));
    // Scans 1 and 2 of a bottom-up image of 6 rows are rows 4 and 3 from the top.
    EXPECT_EQ(SetDIBits(dc.get(), bitmap.get(), 1, 2, dib.bits.data() + dib.stride, &dib.info,
                        DIB_RGB_COLORS),
              2);
    // The band's rows come from the second stored row on, as bits was passed with one stride
    // added. The other four rows keep the black of a new bitmap.
    const QImage got = BitmapImage(bitmap.get());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(got.pixel(x, y), (y == 3 || y == 4) ? picture.at(x, y) : 0xFF000000u)
                << x << "," << y;
    EXPECT_EQ(SetDIBits(dc.get(), nullptr, 0, 6, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(dc.get(), bitmap.get(), 0, 6, nullptr, &dib.info, DIB_RGB_COLORS), 0);
}

// Every width (so every row padding), a DIB wider than the bitmap (its extra
// columns read as 0), both orientations: the bytes the formats define.
TEST(GetDIBits, RowsHoldThePixelsAndZeroPadding) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    for (int width = 1; width <= 9; ++width)
        for (int extra : {0, 3})
            for (int bitCount : {16, 24, 32})
                for (bool topDown : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << width << " + " << extra << " columns, " << bitCount << " bits"
                                 << (topDown ? ", top-down" : ""));
                    const int height = 3;
                    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), width, height));
                    // The bitmap is selected just for SetPixel and taken out again before it is
                    // read and deleted; dc serves all the rounds.
                    HBITMAP previous = SelectObject(dc.get(), bitmap.get());
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            SetPixel(dc.get(), x, y, RGB(BYTE(x * 30 + 7), BYTE(y * 50 + 9), 201));
                    SelectObject(dc.get(), previous);
                    BITMAPINFO info;
                    info.bmiHeader.biWidth = width + extra;
                    info.bmiHeader.biHeight = topDown ? -height : height;
                    info.bmiHeader.biBitCount = WORD(bitCount);
                    // The same rounding to 4 bytes as in encode: 10 columns of 24 bits are 240
                    // bits, (240 + 31) / 32 * 4 = 32 bytes, two of them padding.
                    const int stride = ((width + extra) * bitCount + 31) / 32 * 4;
                    std::vector<std::uint8_t> bits(std::size_t(stride * height), 0xEE);
                    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, UINT(height), bits.data(), &info,
                                        DIB_RGB_COLORS),
                              height);
                    // Starts as zeros, so the extra columns, the padding and the fourth byte of
                    // 32-bit pixels need no code of their own.
                    std::vector<std::uint8_t> want(bits.size(), 0);
                    for (int y = 0; y < height; ++y) {
                        std::uint8_t* row = want.data() + stride * (topDown ? y : height - 1 - y);
                        for (int x = 0; x < width; ++x) {
                            const int r = x * 30 + 7, g = y * 50 + 9, b = 201;
                            if (bitCount == 16) {
                                // Five bits each, red highest. Pixel (0, 0) has r 7, g 9, b 201:
                                // 0, 1 << 5 and 25 make 57, stored as 0x39, 0x00.
                                const int v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                                row[2 * x] = std::uint8_t(v);
                                row[2 * x + 1] = std::uint8_t(v >> 8);
                            } else {
                                const int n = bitCount / 8;
                                row[n * x] = std::uint8_t(b);
                                row[n * x + 1] = std::uint8_t(g);
                                row[n * x + 2] = std::uint8_t(r);
                            }
                        }
                    }
                    ASSERT_EQ(bits, want);
                }
}

TEST(GetDIBits, WithoutBitsFillsInTheHeader) {
    // The bitmap takes its depth from the display when it is made: the setting is put back before
    // GetDIBits is called and the header still says 24. The reset also keeps later tests from
    // running at this depth.
    SetDisplayBitsPerPixelForTesting(24);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 7, 3));
    ResetDisplayBitsPerPixelForTesting();
    BITMAPINFO info;
    EXPECT_NE(GetDIBits(dc.get(), bitmap.get(), 0, 3, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 7);
    EXPECT_EQ(info.bmiHeader.biHeight, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u * 3u); // 21 bytes padded to 24
    BITMAPINFO eight = info;
    eight.bmiHeader.biBitCount = 8;
    // Room for 3 rows of 8 bytes and more, so the refusal is not for want of space.
    std::vector<std::uint8_t> bits(64);
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 3, bits.data(), &eight, DIB_RGB_COLORS), 0)
        << "8-bit output is not offered";
}

TEST(Blits, BitBltAndStretchBltCopyBetweenDevicesWithEachOperation) {
    const Picture picture = pictureFor(Encoding::Bgr24, 4, 3);
    const TestDib dib = test::encode(picture, Encoding::Bgr24, false);
    Target source(4, 3);
    SetDIBitsToDevice(source.dc(), 0, 0, 4, 3, 0, 0, 0, 3, dib.bits.data(), &dib.info,
                      DIB_RGB_COLORS);
    // Set after the picture is in the source, since this clip would have held back that draw too.
    source.clip(0, 0, 1, 1); // the source's clip plays no part
    for (const auto& r : kRops) {
        SCOPED_TRACE(r.name);
        Target target(10, 8);
        paintPattern(target, 10, 8);
        const QImage before = target.image();
        // Doubles the 4 x 3 source both ways, so pixel (i, j) of the rectangle takes source pixel
        // (i / 2, j / 2). BLACKNESS and WHITENESS return true here like the rest.
        EXPECT_TRUE(StretchBlt(target.dc(), 1, 1, 8, 6, source.dc(), 0, 0, 4, 3, r.rop));
        QImage want = before.copy();
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 8; ++i)
                want.setPixel(
                    1 + i, 1 + j,
                    applyRop(r.rop, picture.at(i / 2, j / 2), before.pixel(1 + i, 1 + j)));
        EXPECT_EQ(test::firstDifference(target.image(), want), "");
    }
    Target target(6, 6);
    const QImage before = target.image();
    target.clip(0, 0, 3, 6);
    EXPECT_TRUE(BitBlt(target.dc(), 1, 2, 4, 3, source.dc(), 0, 0, SRCCOPY));
    QImage want = test::expectedStretch(before, picture, 1, 2, 4, 3, 0, 0, 4, 3, QRect(0, 0, 3, 6));
    EXPECT_EQ(test::firstDifference(target.image(), want), "");
}

// One-to-one copies go row by row; the pixels are those of the rule: each
// destination pixel in the rectangle and the clip box takes the source pixel
// at the same offset, where there is one.
TEST(Blits, OneToOneCopyTakesTheSourcePixelAtTheSameOffset) {
    std::mt19937 random(41);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 200; ++round) {
        const int sw = between(1, 20), sh = between(1, 15), tw = between(1, 20),
                  th = between(1, 15);
        // Starts from -8 and sizes up to 25 on rasters of at most 20 x 15 make rectangles that can
        // overhang or miss source and target on every side; sizes of 0 may come up too.
        const int xDest = between(-8, tw + 2), yDest = between(-8, th + 2);
        const int xSrc = between(-8, sw + 2), ySrc = between(-8, sh + 2);
        const int w = between(0, 25), h = between(0, 20);
        const QRect clip(QPoint(between(-3, tw), between(-3, th)),
                         QPoint(between(-3, tw + 3), between(-3, th + 3)));
        SCOPED_TRACE(testing::Message() << "round " << round);
        Target source(sw, sh);
        // Up to 20 columns in steps of 11 and 15 rows in steps of 13 stay below 256, so each
        // source pixel has a colour of its own and a wrong offset shows.
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                SetPixel(source.dc(), x, y, RGB(BYTE(x * 11), BYTE(y * 13), BYTE(round)));
        Target target(tw, th);
        paintPattern(target, tw, th);
        const QImage before = target.image();
        // QRect's corners belong to it while the region's right and bottom edges do not, hence +
        // 1. The clip comes after paintPattern, which it would otherwise limit.
        target.clip(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
        // Succeeds even when nothing is left to copy, as with w = 0 or a source rectangle outside
        // the bitmap.
        EXPECT_TRUE(BitBlt(target.dc(), xDest, yDest, w, h, source.dc(), xSrc, ySrc, SRCCOPY));
        QImage want = before.copy();
        const QImage from = source.image();
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Goes back from target to source: with xDest 3 and xSrc -1, column 5 takes source
                // column 1, and column 3 has none and stays as painted.
                const int sx = x - xDest + xSrc, sy = y - yDest + ySrc;
                if (x >= xDest && x < xDest + w && y >= yDest && y < yDest + h &&
                    clip.contains(x, y) && sx >= 0 && sx < sw && sy >= 0 && sy < sh)
                    want.setPixel(x, y, from.pixel(sx, sy));
            }
        ASSERT_EQ(test::firstDifference(target.image(), want), "");
    }
}

// Shifts a row one pixel to the right within itself. Reds 0, 40, 80, 120, 160, 200 must become 0,
// 0, 40, 80, 120, 160; a plain copy from left to right would read pixels it had just written and
// spread the first 0 over the row.
TEST(Blits, OverlappingBlitWithinOneBitmapReadsTheOldPixels) {
    Target target(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixel(target.dc(), x, 0, RGB(BYTE(x * 40), 0, 0));
    EXPECT_TRUE(BitBlt(target.dc(), 1, 0, 5, 1, target.dc(), 0, 0, SRCCOPY));
    const QImage got = target.image();
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(qRed(got.pixel(x, 0)), (x - 1) * 40) << x;
}

// Blits report failure as false: for a source without pixels, a missing DC, a negative width and
// an operation not in kRops. A null source fails with SRCCOPY, which reads it, but not with
// WHITENESS.
TEST(Blits, FailWithZeroWhenTheyCannot) {
    Target source(4, 4);
    Target target(4, 4);
    WindowDC screen(GetDesktopWindow());
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 4, 4, screen.get(), 0, 0, SRCCOPY))
        << "the display has no pixels to read";
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, -4, 4, source.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 4, 4, 0x00AA0029));
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 4, 4, nullptr, 0, 0, WHITENESS)) << "no source needed";
    EXPECT_EQ(target.image().pixel(3, 3), 0xFFFFFFFFu);
}

} // namespace
} // namespace pix
