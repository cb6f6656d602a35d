// The message-box seam, the fake devices and the handle owners.
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/gdi/MessageBoxSeam.h"
#include "platform/gdi/WindowHandle.h"
#include "tests/gdi/GdiTestSupport.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

// While the recorder lives, MessageBox hands it each request and returns the answer given to its
// constructor. IDNO is used because it differs from the default IDOK, so the result shows that the
// recorder answered. Requests are kept in call order.
TEST(MessageBoxSeam, RecorderSeesEveryFieldAndAnswers) {
    WindowHandle window;
    MessageBoxRecorder recorder(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Konnte Bitmap nicht erzeugen!", nullptr, MB_OK), IDNO);
    EXPECT_EQ(MessageBox(&window, "Speichern?", "Pixamund", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    ASSERT_EQ(recorder.requests().size(), 2u);
    const MessageBoxRequest& first = recorder.requests()[0];
    EXPECT_EQ(first.owner, nullptr);
    EXPECT_EQ(first.text, "Konnte Bitmap nicht erzeugen!");
    EXPECT_FALSE(first.caption.has_value()) << "no caption: the system's default title";
    EXPECT_EQ(first.type, MB_OK);
    const MessageBoxRequest& second = recorder.requests()[1];
    EXPECT_EQ(second.owner, &window);
    EXPECT_EQ(second.caption, "Pixamund");
    EXPECT_EQ(second.type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Konnte Bitmap nicht erzeugen!", "Speichern?"}));
}

// The recorder made last answers, and when it goes out of scope the one before it takes over
// again; with none left, the answer is IDOK. The nested scopes end the recorders in the reverse
// order of their making.
TEST(MessageBoxSeam, HandlersNestAndTheDefaultAnswersOk) {
    EXPECT_EQ(MessageBox(nullptr, "nur auf stderr", nullptr, MB_OK), IDOK);
    {
        MessageBoxRecorder outer(IDYES);
        {
            MessageBoxRecorder inner(IDCANCEL);
            EXPECT_EQ(MessageBox(nullptr, "innen", nullptr, MB_OK), IDCANCEL);
            // The inner recorder keeps the request to itself: nothing is passed on to the outer
            // one, whose list later holds just the second text.
            EXPECT_TRUE(outer.requests().empty());
        }
        EXPECT_EQ(MessageBox(nullptr, "außen", nullptr, MB_OK), IDYES);
        EXPECT_EQ(outer.texts(), std::vector<std::string>{"außen"});
    }
    int calls = 0;
    // SetMessageBoxHandler returns the handler it replaces, so that the caller can put it back.
    // The lambda refers to the local calls and must be uninstalled before the test ends, or a
    // later message box would write to a dead variable.
    MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++calls;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_OK), IDNO);
    EXPECT_EQ(calls, 1);
    SetMessageBoxHandler(previous);
    SetMessageBoxHandler(nullptr); // empty: the default again
    EXPECT_EQ(MessageBox(nullptr, "y", nullptr, MB_OK), IDOK);
    EXPECT_EQ(calls, 1);
}

TEST(FakeDevice, PrinterHasAPageRasterAtItsResolution) {
    // The three numbers are page width, page height and dots per inch; they come back below as the
    // page's size and as LOGPIXELSY.
    FakeDevice printer(FakeDeviceOptions::printer(300, 200, 150));
    EXPECT_EQ(GetDeviceCaps(printer.dc(), TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(printer.dc(), LOGPIXELSY), 150);
    EXPECT_TRUE(GetDeviceCaps(printer.dc(), RASTERCAPS) & RC_DIBTODEV);
    EXPECT_EQ(printer.page().size(), QSize(300, 200));
    EXPECT_EQ(PrinterPage(printer.dc()).pixel(0, 0), 0xFFFFFFFFu) << "paper is white";

    const test::Picture picture = test::patternPicture(3, 2, 8);
    const test::TestDib dib = test::encode(picture, test::Encoding::Bgr24, false);
    EXPECT_EQ(StretchDIBits(printer.dc(), 10, 20, 3, 2, 0, 0, 3, 2, dib.bits.data(), &dib.info,
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    // Page pixel (12, 21) is picture pixel (12 - 10, 21 - 20) = (2, 1), of index (2 + 3 + 1) % 8 =
    // 6. Row 0 has index 2 in that column, so a page drawn upside down would fail here.
    EXPECT_EQ(printer.page().pixel(12, 21), picture.at(2, 1));
    ASSERT_EQ(printer.count(DeviceCallKind::StretchDIBits), 1);
    EXPECT_EQ(printer.calls()[0].result, 2);
}

TEST(FakeDevice, RealRasterPrinterPageGoesToQt) {
    // The same printer functions on a DC made without a FakeDevice. The page is not a bitmap
    // selected into the DC, so PrinterPage finds it while CurrentBitmap gives null; a width of 0
    // yields no DC at all.
    UniqueDC printer(CreateRasterPrinterDC(50, 70, 300));
    ASSERT_TRUE(printer);
    EXPECT_EQ(PrinterPage(printer.get()).size(), QSize(50, 70));
    EXPECT_EQ(CurrentBitmap(printer.get()), nullptr);
    EXPECT_EQ(CreateRasterPrinterDC(0, 70, 300), nullptr);
}

// Each switch makes its operation fail the way the drawing code must handle.
TEST(FakeDevice, SwitchesMakeOperationsFail) {
    const test::Picture picture = test::patternPicture(4, 4, 8);
    const test::TestDib dib = test::encode(picture, test::Encoding::Bgr24, false);

    FakeDeviceOptions options;
    // These switches are set before the device exists; the later ones are changed through
    // options() on the live device, so the fake must look at them at each call and not just when
    // it is made.
    options.failStretchDIBits = true;
    // Takes the RC_DIBTODEV bit out of RASTERCAPS, by which callers learn whether
    // SetDIBitsToDevice is on offer.
    options.dibToDevice = false;
    options.failCompatibleBitmap = true;
    FakeDevice device(options);
    EXPECT_EQ(GetDeviceCaps(device.dc(), RASTERCAPS) & RC_DIBTODEV, 0);
    EXPECT_EQ(StretchDIBits(device.dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), &dib.info,
                            DIB_RGB_COLORS, SRCCOPY),
              GDI_ERROR);
    EXPECT_EQ(CreateCompatibleBitmap(device.dc(), 4, 4), nullptr);
    EXPECT_EQ(device.page().pixel(0, 0), 0xFFFFFFFFu) << "nothing drawn";

    // Bitmaps must work again from here on: the next steps need one as the target of SetDIBits and
    // as the source of StretchBlt.
    device.options().failCompatibleBitmap = false;
    device.options().failSetDIBits = true;
    device.options().failStretchBlt = true;
    device.options().failSetDIBitsToDevice = true;
    // A memory DC made from the fake stays tied to it: the SetDIBits switch fails calls on this
    // DC, and they are recorded in the device's list with the memory DC's handle.
    UniqueDC memory(CreateCompatibleDC(device.dc()));
    EXPECT_EQ(GetDeviceCaps(memory.get(), TECHNOLOGY), DT_RASDISPLAY);
    UniqueBitmap bitmap(CreateCompatibleBitmap(device.dc(), 4, 4));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(
        SetDIBits(memory.get(), bitmap.get(), 0, 4, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 0);
    // The former bitmap is kept to be selected again at the end, as GDI does not delete a bitmap
    // that is still selected into a DC, and bitmap is destroyed before memory.
    HBITMAP old = SelectObject(memory.get(), bitmap.get());
    EXPECT_FALSE(StretchBlt(device.dc(), 0, 0, 4, 4, memory.get(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(SetDIBitsToDevice(device.dc(), 0, 0, 4, 4, 0, 0, 0, 4, dib.bits.data(), &dib.info,
                                DIB_RGB_COLORS),
              0);
    SelectObject(memory.get(), old);

    EXPECT_EQ(device.count(DeviceCallKind::StretchDIBits), 1);
    // Failed calls are recorded too: one refused bitmap and one that was made.
    EXPECT_EQ(device.count(DeviceCallKind::CreateCompatibleBitmap), 2);
    EXPECT_EQ(device.count(DeviceCallKind::SetDIBits), 1);
    EXPECT_EQ(device.callsOf(DeviceCallKind::SetDIBits)[0].dc, memory.get());
    EXPECT_EQ(device.count(DeviceCallKind::StretchBlt), 1);
    EXPECT_EQ(device.count(DeviceCallKind::SetDIBitsToDevice), 1);
    EXPECT_EQ(device.page().pixel(0, 0), 0xFFFFFFFFu) << "still nothing drawn";
}

TEST(FakeDevice, CountsRowTransfersWithTheirDestinationRows) {
    FakeDevice display;
    const test::Picture row = test::patternPicture(6, 1, 8);
    const test::TestDib dib = test::encode(row, test::Encoding::Bgr24, false);
    for (int y : {4, 5, 6})
        SetDIBitsToDevice(display.dc(), 2, y, 6, 1, 0, 0, 0, 1, dib.bits.data(), &dib.info,
                          DIB_RGB_COLORS);
    const std::vector<DeviceCall> calls = display.callsOf(DeviceCallKind::SetDIBitsToDevice);
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Call i went to row 4 + i, so the list keeps the order of the calls; bits is the very
        // pointer that was passed.
        EXPECT_EQ(calls[i].yDest, 4 + int(i));
        EXPECT_EQ(calls[i].bits, dib.bits.data());
        EXPECT_EQ(calls[i].result, 1);
    }
    // Columns start at 2, so page column 7 shows row pixel 5; row 6 is the last of the three.
    EXPECT_EQ(display.page().pixel(7, 6), row.at(5, 0));
    display.clearCalls();
    EXPECT_TRUE(display.calls().empty());
}

// Each owner frees its object exactly once: the live count rises by what was
// made and falls back to where it was, a moved-from owner frees nothing.
TEST(Handles, EachOwnerFreesItsObjectOnceAfterAMove) {
    // One row of the table: the loop below calls makeMoveAndDrop, which checks the count while the
    // object lives; by its return both owners are gone and the count must be back.
    struct Case {
        const char* name;
        // Makes one object, moves its owner; alive: the count expected meanwhile.
        std::function<void(long alive)> makeMoveAndDrop;
        long made; // objects it makes
    };
    const auto palette = [] {
        LOGPALETTE lp;
        lp.palNumEntries = 2;
        return UniquePalette(CreatePalette(&lp));
    };
    const Case cases[] = {
        {"UniqueDC",
         [](long alive) {
             UniqueDC dc(CreateCompatibleDC(nullptr));
             UniqueDC moved = std::move(dc);
             EXPECT_FALSE(dc);
             EXPECT_EQ(LiveGdiObjectCount(), alive);
         },
         1},
        {"UniqueBitmap",
         [](long alive) {
             const WindowDC screen(GetDesktopWindow());
             UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 2, 2));
             UniqueBitmap moved = std::move(bitmap);
             EXPECT_FALSE(bitmap);
             EXPECT_TRUE(moved);
             EXPECT_EQ(LiveGdiObjectCount(), alive);
         },
         2}, // and the screen's DC
        {"UniqueRegion",
         [](long alive) {
             UniqueRegion region(CreateRectRgn(0, 0, 4, 4));
             UniqueRegion moved = std::move(region);
             EXPECT_TRUE(moved);
             EXPECT_EQ(LiveGdiObjectCount(), alive);
         },
         1},
        {"UniquePalette",
         [&palette](long alive) {
             UniquePalette made = palette();
             UniquePalette moved = std::move(made);
             EXPECT_TRUE(moved);
             EXPECT_EQ(LiveGdiObjectCount(), alive);
         },
         1},
        {"WindowDC",
         [](long alive) {
             WindowDC screen(GetDesktopWindow());
             WindowDC other = std::move(screen);
             EXPECT_FALSE(screen);
             EXPECT_EQ(LiveGdiObjectCount(), alive);
             EXPECT_EQ(GetDeviceCaps(other.get(), TECHNOLOGY), DT_RASDISPLAY);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = LiveGdiObjectCount();
        c.makeMoveAndDrop(before + c.made);
        EXPECT_EQ(LiveGdiObjectCount(), before);
    }
    EXPECT_EQ(ReleaseDC(GetDesktopWindow(), nullptr), 0);
}

TEST(Handles, TheLiveCountSeesEachKindMadeAndFreed) {
    const long start = LiveGdiObjectCount();
    {
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        EXPECT_EQ(LiveGdiObjectCount(), start + 1) << "a memory DC with its default bitmap";
        const UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 3, 3));
        const UniqueRegion region(CreateRectRgn(0, 0, 1, 1));
        const WindowDC screen(GetDesktopWindow());
        EXPECT_EQ(LiveGdiObjectCount(), start + 4);
        // Declared last, so it is destroyed first and the selection ends before the bitmap and the
        // DC are freed.
        const SelectedBitmap selected(dc.get(), bitmap.get());
        EXPECT_EQ(LiveGdiObjectCount(), start + 4) << "a selection makes nothing";
    }
    EXPECT_EQ(LiveGdiObjectCount(), start);
    // Refused requests make nothing either.
    {
        const UniqueDC scratch(CreateCompatibleDC(nullptr));
        EXPECT_EQ(CreateCompatibleBitmap(scratch.get(), 0, 5), nullptr);
        EXPECT_EQ(CreateRasterPrinterDC(0, 0, 300), nullptr);
        EXPECT_EQ(LiveGdiObjectCount(), start + 1);
    }
    EXPECT_EQ(LiveGdiObjectCount(), start);
    // A bitmap released by hand while its DC lives.
    const UniqueDC dc(CreateCompatibleDC(nullptr));
    HBITMAP bitmap = CreateCompatibleBitmap(dc.get(), 2, 2);
    EXPECT_EQ(LiveGdiObjectCount(), start + 2);
    // The bitmap was not selected into dc, so it can be deleted while the DC lives; the one object
    // left is dc.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(LiveGdiObjectCount(), start + 1);
}

} // namespace
} // namespace pix
