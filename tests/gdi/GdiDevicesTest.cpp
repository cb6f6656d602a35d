// Device contexts, capabilities, bitmaps, palettes, modes and clipping.
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandles.h"

#include <QCoreApplication>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace pix {
namespace {

// One kind of device context with the values it must report. Making and releasing travel together
// because a window's DC goes back through ReleaseDC while a created one ends with DeleteDC.
struct CapsCase {
    std::string name;
    std::function<HDC()> make;
    std::function<void(HDC)> release;
    int technology;
    int dpi;   // 0: the display's
    int bits;  // 0: the display's
    int width; // 0: the display's
    int height;
};

// Opens the desktop's DC anew on each call, so the answer reflects a depth override in force at
// that moment.
int displayCap(int index) {
    WindowDC screen(GetDesktopWindow());
    return GetDeviceCaps(screen.get(), index);
}

TEST(DeviceCaps, EachKindReportsItsTechnologyResolutionDepthAndSize) {
    // Static, so that the make and release lambdas of the printer case can share it without
    // capturing anything.
    static HDC printer = nullptr;
    const CapsCase cases[] = {
        {"display", [] { return GetDC(GetDesktopWindow()); },
         [](HDC dc) { ReleaseDC(GetDesktopWindow(), dc); }, DT_RASDISPLAY, 0, 0, 0, 0},
        {"memory for the display", [] { return CreateCompatibleDC(nullptr); },
         [](HDC dc) { DeleteDC(dc); }, DT_RASDISPLAY, 0, 0, 0, 0},
        {"raster printer", [] { return CreateRasterPrinterDC(850, 1100, 100); },
         [](HDC dc) { DeleteDC(dc); }, DT_RASPRINTER, 100, 24, 850, 1100},
        {"memory for a printer",
         [] {
             printer = CreateRasterPrinterDC(400, 300, 600);
             return CreateCompatibleDC(printer);
         },
         [](HDC dc) {
             // The memory DC goes first, while the printer it was made from still exists.
             DeleteDC(dc);
             DeleteDC(printer);
         },
         DT_RASPRINTER, 600, 24, 400, 300},
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = c.make();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), c.technology);
        const int caps = GetDeviceCaps(dc, RASTERCAPS);
        // Comparing with the flag itself, not just with non-zero, demands the complete bit pattern
        // of each transfer capability.
        for (int flag : {RC_DIBTODEV, RC_STRETCHDIB, RC_BITBLT, RC_STRETCHBLT})
            EXPECT_EQ(caps & flag, flag) << std::hex << flag;
        // A zero in the table means the value is looked up on the display. The raster printer must
        // give its own 100 dpi, and a memory DC made for the 600 dpi printer must repeat 600.
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi ? c.dpi : displayCap(LOGPIXELSX));
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi ? c.dpi : displayCap(LOGPIXELSY));
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits ? c.bits : displayCap(BITSPIXEL));
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width ? c.width : displayCap(HORZRES));
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height ? c.height : displayCap(VERTRES));
        c.release(dc);
    }
}

TEST(DeviceCaps, DisplayWithoutGuiApplicationIs96DpiAnd32Bits) {
    // The fixed values below are those of a run without an application object, so with one present
    // the test skips instead of failing.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "an application object exists in this run";
    WindowDC screen(GetDesktopWindow());
    EXPECT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen.get(), BITSPIXEL), 32);
}

TEST(DeviceCaps, DisplayDepthOverrideShowsInCapsAndInNewBitmaps) {
    // Read before the first override, as the value that must return after the reset.
    const int real = displayCap(BITSPIXEL);
    for (int depth : {8, 16, 24}) {
        SCOPED_TRACE(depth);
        SetDisplayBitsPerPixelForTesting(depth);
        // The probe the image code uses: a 1x1 bitmap on the desktop's DC.
        WindowDC screen(GetDesktopWindow());
        EXPECT_EQ(GetDeviceCaps(screen.get(), BITSPIXEL), depth);
        // Of the three depths only 8 may show the palette bit. At 16 and 24 the masked value must
        // be 0.
        EXPECT_EQ(GetDeviceCaps(screen.get(), RASTERCAPS) & RC_PALETTE,
                  depth <= 8 ? RC_PALETTE : 0);
        UniqueBitmap probe(CreateCompatibleBitmap(screen.get(), 1, 1));
        ASSERT_TRUE(probe);
        BITMAP info;
        // On success the call returns the number of bytes it filled in, here the whole BITMAP.
        ASSERT_EQ(GetObject(probe.get(), sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, depth);
        EXPECT_EQ(info.bmWidth, 1);
        EXPECT_EQ(info.bmHeight, 1);
        // The raster stays RGB32 whatever the reported depth.
        EXPECT_EQ(BitmapImage(probe.get()).format(), QImage::Format_RGB32);
    }
    // The override is set without naming a DC, so it outlasts the ones opened in the loop and has
    // to be taken back for later tests.
    ResetDisplayBitsPerPixelForTesting();
    EXPECT_EQ(displayCap(BITSPIXEL), real);
}

// Follows bitmap a through two DCs to pin down who holds it at each step. The order matters, since
// each result depends on the selection made before.
TEST(MemoryDc, StartsWithA1x1DefaultBitmapAndSwapsSelections) {
    UniqueBitmap first(CreateCompatibleBitmap(nullptr, 4, 4));
    EXPECT_FALSE(first) << "no device, no bitmap";

    UniqueDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    HBITMAP initial = CurrentBitmap(dc.get());
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(BitmapImage(initial).size(), QSize(1, 1));
    EXPECT_FALSE(DeleteObject(initial)) << "the default bitmap belongs to its DC";

    UniqueBitmap a(CreateCompatibleBitmap(dc.get(), 5, 3));
    UniqueBitmap b(CreateCompatibleBitmap(dc.get(), 2, 2));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(SelectObject(dc.get(), a.get()), initial);
    EXPECT_EQ(CurrentBitmap(dc.get()), a.get());
    RECT box;
    // The clip box follows the selected bitmap: 5 x 3 now, no longer the default 1 x 1.
    EXPECT_EQ(GetClipBox(dc.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 3);

    // One DC at a time; a selected bitmap cannot be deleted.
    UniqueDC other(CreateCompatibleDC(dc.get()));
    // Bitmap a is still selected in dc, so the second DC answers null and deletion fails.
    EXPECT_EQ(SelectObject(other.get(), a.get()), nullptr);
    EXPECT_FALSE(DeleteObject(a.get()));

    EXPECT_EQ(SelectObject(dc.get(), b.get()), a.get());
    // With the default bitmap back, dc holds neither a nor b, and a is free for the other DC.
    EXPECT_EQ(SelectObject(dc.get(), initial), b.get());
    HBITMAP otherInitial = CurrentBitmap(other.get());
    EXPECT_EQ(SelectObject(other.get(), a.get()), otherInitial);
    other.reset(); // deleting the DC lets go of the bitmap
    // release() gives up ownership, so the handle is not deleted a second time when a goes out of
    // scope.
    EXPECT_TRUE(DeleteObject(a.release()));
}

TEST(CompatibleBitmap, StartsBlackAndRefusesImpossibleSizes) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 3, 2));
    ASSERT_TRUE(bitmap);
    const QImage image = BitmapImage(bitmap.get());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // RGB32 keeps its top byte at 0xFF, so black reads as 0xFF000000 and not as 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), 0xFF000000u);

    // Besides zero and negative sides, two sizes are too large: 100000 x 100000 needs 40 GB at
    // four bytes a pixel, and 2147483647 x 2 is 4294967294 pixels, more than a signed 32-bit int
    // can count.
    const struct {
        int width, height;
    } refused[] = {{0, 10}, {10, 0}, {-1, 10}, {10, -5}, {100000, 100000}, {2147483647, 2}};
    for (const auto& size : refused) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        UniqueBitmap none(CreateCompatibleBitmap(dc.get(), size.width, size.height));
        EXPECT_FALSE(none);
    }
}

TEST(CompatibleBitmap, FilledStartsInItsColourAndFailsLikeThePlainOne) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateFilledCompatibleBitmap(dc.get(), 3, 2, RGB(128, 10, 250)));
    ASSERT_TRUE(bitmap);
    const QImage image = BitmapImage(bitmap.get());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(128, 10, 250));
    EXPECT_FALSE(UniqueBitmap(CreateFilledCompatibleBitmap(dc.get(), 0, 5, RGB(1, 2, 3))));

    // The fake is told to fail the creation. The count of one shows that the filled variant passes
    // through the device's ordinary bitmap call and does not try again.
    FakeDevice fake;
    fake.options().failCompatibleBitmap = true;
    EXPECT_FALSE(UniqueBitmap(CreateFilledCompatibleBitmap(fake.dc(), 4, 4, RGB(1, 2, 3))));
    EXPECT_EQ(fake.count(DeviceCallKind::CreateCompatibleBitmap), 1);
}

TEST(CompatibleBitmap, SharesItsRasterWithQtWithoutCopying) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 8, 8));
    // Both images stay alive together, so equal addresses mean one shared raster and not reused
    // memory. constBits() is needed because bits() would detach a shared QImage into a copy.
    const QImage a = BitmapImage(bitmap.get());
    const QImage b = BitmapImage(bitmap.get());
    EXPECT_EQ(a.constBits(), b.constBits());
}

TEST(MemoryRaster, IsTheSelectedBitmapOfAPlainMemoryDcOnly) {
    // The temporary WindowDC lives until the end of this statement, long enough to create the
    // bitmap.
    UniqueBitmap bitmap(CreateCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), 5, 3));
    UniqueDC dc(CreateCompatibleDC(nullptr));
    const HBITMAP initial = SelectObject(dc.get(), bitmap.get());
    const RasterAccess raster = MemoryRaster(dc.get());
    ASSERT_NE(raster.pixels, nullptr);
    EXPECT_EQ(raster.width, 5);
    EXPECT_EQ(raster.height, 3);
    // A word written in place is the pixel the DC and the bitmap show.
    auto* row = reinterpret_cast<std::uint8_t*>(raster.pixels) + 2 * raster.bytesPerLine;
    // The word holds red 0x10, green 0x20 and blue 0x30 from high to low. A COLORREF has red in
    // the low byte, so GetPixel must swap the order to match.
    reinterpret_cast<std::uint32_t*>(row)[4] = 0xFF102030u;
    EXPECT_EQ(GetPixel(dc.get(), 4, 2), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(BitmapImage(bitmap.get()).pixel(4, 2), 0xFF102030u);
    SelectObject(dc.get(), initial);

    // Nothing for a device without pixels, a page, or a fake device's memory DC.
    const WindowDC display(GetDesktopWindow());
    UniqueDC printer(CreateRasterPrinterDC(10, 10, 300));
    const FakeDevice fake;
    UniqueDC fakeMemory(CreateCompatibleDC(fake.dc()));
    for (HDC other : {display.get(), printer.get(), fakeMemory.get(), HDC{nullptr}})
        EXPECT_EQ(MemoryRaster(other).pixels, nullptr);
}

TEST(Palette, SelectReturnsThePreviousOneAndRealizeChangesNoPixel) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 2, 1));
    HBITMAP old = SelectObject(dc.get(), bitmap.get());
    SetPixel(dc.get(), 0, 0, RGB(10, 20, 30));

    // Three entries are declared, and RealizePalette below must report that number.
    LOGPALETTE lp;
    lp.palNumEntries = 3;
    lp.palPalEntry[1] = PALETTEENTRY{255, 0, 0, 0};
    UniquePalette palette(CreatePalette(&lp));
    ASSERT_TRUE(palette);
    EXPECT_EQ(CurrentPalette(dc.get()), GetDefaultPalette());

    HPALETTE previous = SelectPalette(dc.get(), palette.get(), 0);
    EXPECT_EQ(previous, GetDefaultPalette());
    EXPECT_EQ(RealizePalette(dc.get()), 3u);
    // The written pixel and the untouched black one both keep their colours, although the palette
    // in use has changed.
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc.get(), 1, 0), RGB(0, 0, 0));

    // Putting the previous palette back hands out ours, so it is no longer selected when its owner
    // deletes it.
    EXPECT_EQ(SelectPalette(dc.get(), previous, 1), palette.get());
    EXPECT_EQ(CurrentPalette(dc.get()), GetDefaultPalette());
    EXPECT_EQ(SelectPalette(dc.get(), nullptr, 0), nullptr);
    // Null and a description left without entries are both refused.
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    LOGPALETTE empty;
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    // The call reports success but destroys nothing, which the 20 entries realized on a fresh DC
    // confirm.
    EXPECT_TRUE(DeleteObject(GetDefaultPalette())) << "stock objects ignore DeleteObject";
    UniqueDC fresh(CreateCompatibleDC(nullptr));
    EXPECT_EQ(RealizePalette(fresh.get()), 20u) << "the default palette survived";
    // The bitmap is declared after the DC and so is destroyed first. It must be deselected by
    // then, because a selected bitmap cannot be deleted.
    SelectObject(dc.get(), old);
}

TEST(Modes, SettersReturnThePreviousValue) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    // A new DC starts in BLACKONWHITE, and each setter then returns what the call before it had
    // set.
    EXPECT_EQ(GetStretchBltMode(dc.get()), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc.get(), COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc.get(), HALFTONE), COLORONCOLOR);
    EXPECT_EQ(GetStretchBltMode(dc.get()), HALFTONE);
    // Zero is the failure result, for an unknown mode as well as for a null DC.
    EXPECT_EQ(SetStretchBltMode(dc.get(), 99), 0);
    EXPECT_EQ(SetStretchBltMode(nullptr, COLORONCOLOR), 0);

    // The first previous values show the defaults of a new DC: opaque background mode and white
    // background colour.
    EXPECT_EQ(SetBkMode(dc.get(), TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
    EXPECT_EQ(SetBkColor(dc.get(), RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc.get()), RGB(1, 2, 3));
}

TEST(ClipBox, IsTheClipRegionWithinTheDeviceBounds) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 20, 10));
    HBITMAP old = SelectObject(dc.get(), bitmap.get());
    // Each region is cut to the 20 x 10 bitmap: overhanging, -5..30 by 4..40, becomes 0..20 by
    // 4..10. Swapped corners are put in order first, and a region with no area left gives
    // NULLREGION with an all-zero box.
    const struct {
        const char* name;
        RECT region; // left < 0 marks "no clip"
        int kind;
        RECT box;
    } cases[] = {
        {"no clip", {-1, -1, -1, -1}, SIMPLEREGION, {0, 0, 20, 10}},
        {"inside", {2, 3, 8, 9}, SIMPLEREGION, {2, 3, 8, 9}},
        {"overhanging", {-5, 4, 30, 40}, SIMPLEREGION, {0, 4, 20, 10}},
        {"corners swapped", {8, 9, 2, 3}, SIMPLEREGION, {2, 3, 8, 9}},
        {"outside", {25, 0, 30, 5}, NULLREGION, {0, 0, 0, 0}},
        {"empty", {4, 4, 4, 8}, NULLREGION, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left and right must both be -1 to mean no clip. The overhanging case also starts below
        // zero, at -5, but does select a region.
        if (c.region.left == -1 && c.region.right == -1) {
            EXPECT_EQ(SelectClipRgn(dc.get(), nullptr), SIMPLEREGION);
        } else {
            UniqueRegion region(
                CreateRectRgn(c.region.left, c.region.top, c.region.right, c.region.bottom));
            // Each selection replaces the last clip instead of intersecting with it, so the cases
            // do not affect one another.
            SelectClipRgn(dc.get(), region.get());
        }
        RECT box;
        EXPECT_EQ(GetClipBox(dc.get(), &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
    SelectObject(dc.get(), old);
}

TEST(ClipBox, SelectedRegionIsACopyAndSelectObjectClipsToo) {
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 20, 10));
    HBITMAP old = SelectObject(dc.get(), bitmap.get());
    {
        UniqueRegion region(CreateRectRgn(1, 1, 5, 5));
        // Null is the expected answer for a region and no sign of refusal: the clip box below has
        // shrunk to it.
        EXPECT_EQ(SelectObject(dc.get(), region.get()), nullptr);
    } // the region is gone; the DC keeps its copy
    RECT box;
    EXPECT_EQ(GetClipBox(dc.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 5);
    // The region ends before column 5, so a write at 6 is rejected with CLR_INVALID although the
    // bitmap is 20 wide. Column 4 is the last one inside and accepts the colour.
    EXPECT_EQ(SetPixel(dc.get(), 6, 2, RGB(255, 0, 0)), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc.get(), 4, 2, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc.get(), 4, 2), RGB(255, 0, 0));
    SelectObject(dc.get(), old);
}

} // namespace
} // namespace pix
