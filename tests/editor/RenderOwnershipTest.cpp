// What the rendering routines make, they free: device contexts, bitmaps,
// regions, palettes and image records come back to their counts, also when a
// failing device refuses their transfers, and no message is shown for it.
// Images of 8 bits and of 1 bit go through the view and the photo too.
#include "EditorTestSupport.h"
#include "ViewReference.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/PassBit.h"
#include "editor/core/Tint.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace pix {
namespace {

using test::MakeDib24;
using test::PixelsOf;

// For the 35 x 45 image used below nothing wraps (34 * 7 = 238, 44 * 5 = 220), so no two pixels
// share a colour.
QRgb Coded(int x, int y) {
    return qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256);
}

// One way for the device to fail. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct Failure {
    const char* name;
    void (*apply)(FakeDeviceOptions&);
};

// The test parameters point into this table, so it has static storage and outlives them.
const Failure kFailures[] = {
    {"StretchDIBitsFails",
     [](FakeDeviceOptions& o) {
         o.failStretchDIBits = true;
     }},
    {"SetDIBitsToDeviceFails",
     [](FakeDeviceOptions& o) {
         o.failSetDIBitsToDevice = true;
     }},
    {"SetDIBitsFails",
     [](FakeDeviceOptions& o) {
         o.failSetDIBits = true;
     }},
    {"StretchBltFails",
     [](FakeDeviceOptions& o) {
         o.failStretchBlt = true;
     }},
    {"NoCompatibleBitmap",
     [](FakeDeviceOptions& o) {
         o.failCompatibleBitmap = true;
     }},
    {"NoDibToDevice",
     [](FakeDeviceOptions& o) {
         o.dibToDevice = false;
     }},
    {"EverythingFails",
     [](FakeDeviceOptions& o) {
         o.failStretchDIBits = o.failSetDIBitsToDevice = o.failSetDIBits = o.failStretchBlt =
             o.failCompatibleBitmap = true;
         // This flag runs the other way round from the rest: false is the failing state.
         o.dibToDevice = false;
     }},
};

// The code under test in each run; the two halftone values are both DrawDib, once to a smaller and
// once to a larger destination.
enum class Routine { Tint, View, Photo, HalftoneShrinking, HalftoneEnlarging };

const char* Name(Routine routine) {
    switch (routine) {
    case Routine::Tint:
        return "Tint";
    case Routine::View:
        return "View";
    case Routine::Photo:
        return "Photo";
    case Routine::HalftoneShrinking:
        return "HalftoneShrinking";
    case Routine::HalftoneEnlarging:
        return "HalftoneEnlarging";
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when an added routine has no name here.
    return "";
}

// The display pretends 8 bits for a scope, so 24-bit images with halftoning
// asked take the halftone path.
class EightBitDisplay final {
public:
    EightBitDisplay() { SetDisplayBitsPerPixelForTesting(8); }
    ~EightBitDisplay() { ResetDisplayBitsPerPixelForTesting(); }
    // Not copyable, since the end of a copy would reset the display depth while the original still
    // needs it.
    EightBitDisplay(const EightBitDisplay&) = delete;
    EightBitDisplay& operator=(const EightBitDisplay&) = delete;
};

class ThroughAFailingDevice : public testing::TestWithParam<std::tuple<Routine, const Failure*>> {};

// Takes the live counts once the fixture stands, runs one routine on the failing device and
// expects the same counts afterwards. What is drawn is not compared here; only ownership, the
// reported errors and the absence of messages are.
TEST_P(ThroughAFailingDevice, FreesEverythingItMadeAndShowsNothing) {
    const auto [routine, failure] = GetParam();
    const DibOwner image = MakeDib24(35, 45, Coded);
    EditorPicture picture;
    picture.CurrentDib = image.get();
    picture.State.ImageWidthMm = 50; // larger than the frame: cut at its edges

    FakeDeviceOptions options;
    failure->apply(options);
    // The tint's canvas is made before its bitmap requests start to fail.
    FakeDeviceOptions atStart = options;
    atStart.failCompatibleBitmap = false;
    FakeDevice device(atStart);
    const UniqueBitmap canvasBitmap(CreateCompatibleBitmap(device.dc(), 60, 50));
    const UniqueDC canvasDc(CreateCompatibleDC(device.dc()));
    ASSERT_TRUE(canvasBitmap && canvasDc);
    // Declared after the bitmap and the DC, so it is destroyed before them and the bitmap is no
    // longer selected when it is deleted.
    const SelectedBitmap selected(canvasDc.get(), canvasBitmap.get());
    // From here on the failure applies in full, refused bitmap requests included.
    device.options() = options;
    const EightBitDisplay eightBits;
    const MessageBoxRecorder boxes;

    // The canvas, its bitmap and the image already exist here and live past the last check, so
    // they cancel out and only what the routine leaves behind changes the counts.
    const long objects = LiveGdiObjectCount();
    const long records = LiveDibCount();
    switch (routine) {
    case Routine::Tint: {
        // Lives only inside this case's block, so nothing it may hold is still there when the
        // counts are compared.
        Canvas canvas(canvasDc.get());
        HighLightRectYellow2(canvas, InclusiveRect{5, 5, 40, 30}, RGB(0, 0, 255));
        break;
    }
    case Routine::View: {
        const RenderedView view = RenderEditorView(device.dc(), 200, 150, picture);
        // Only a refused bitmap may cost the view its bitmap; under the other failures one must
        // still come back.
        EXPECT_EQ(view.Bitmap == nullptr, options.failCompatibleBitmap);
        // Counted while the view still owns its bitmap; the end of the block gives it back before
        // the common check.
        EXPECT_EQ(LiveGdiObjectCount(), objects + (view.Bitmap ? 1 : 0))
            << "only the view's bitmap";
        break;
    }
    case Routine::Photo:
        // A photo the device refuses is an error for the caller to show.
        try {
            const UniqueBitmap photo = GetPassBit(picture, 96, device.dc());
            // Getting here means no exception came, so a refused bitmap must not pass as a
            // success. Under the other failures either outcome is accepted.
            EXPECT_FALSE(options.failCompatibleBitmap);
            EXPECT_EQ(LiveGdiObjectCount(), objects + 1) << "only the photo";
        } catch (const PassBitError& error) {
            // The German text says that something could not be created; only this fragment is
            // required, not the whole message.
            EXPECT_NE(std::string(error.what()).find("konnte nicht erzeugt werden"),
                      std::string::npos)
                << error.what();
        }
        break;
    case Routine::HalftoneShrinking:
        DrawDib(device.dc(), 3, 4, 20, 25, image.get(), 0, 0, 35, 45, true, SRCCOPY, false,
                nullptr);
        break;
    case Routine::HalftoneEnlarging:
        DrawDib(device.dc(), 3, 4, 70, 90, image.get(), 0, 0, 35, 45, true, SRCCOPY, false,
                nullptr);
        break;
    }
    EXPECT_EQ(LiveGdiObjectCount(), objects) << "device objects left behind";
    EXPECT_EQ(LiveDibCount(), records) << "image records left behind";
    // Compared as a list rather than by its size, so that a failing run prints the texts that were
    // shown.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// Every routine with every failure: 5 x 7 = 35 cases. The inner loop must run by reference,
// because the address of a loop copy would dangle once the case is stored.
std::vector<std::tuple<Routine, const Failure*>> AllCases() {
    std::vector<std::tuple<Routine, const Failure*>> cases;
    for (Routine routine : {Routine::Tint, Routine::View, Routine::Photo,
                            Routine::HalftoneShrinking, Routine::HalftoneEnlarging})
        for (const Failure& failure : kFailures)
            cases.emplace_back(routine, &failure);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Routines, ThroughAFailingDevice, testing::ValuesIn(AllCases()),
    [](const testing::TestParamInfo<std::tuple<Routine, const Failure*>>& param) {
        // Gives names such as Tint_StretchDIBitsFails, which must be unique within the suite.
        return std::string(Name(std::get<0>(param.param))) + "_" + std::get<1>(param.param)->name;
    });

// Indexed images: a colour table whose entry i is Palette(i), pixels Index(x, y).
QRgb Palette(int index) {
    // Green falls by one with each index from 0 to 255, so all entries differ and a wrong index
    // shows as a wrong colour. Entry 0 is (0, 255, 0), entry 1 is (3, 254, 11).
    return qRgb(index * 3 % 256, 255 - index, index * 11 % 256);
}

struct IndexedCase {
    const char* name;
    int bitCount;
    // The result must stay below 1 << bitCount, the number of colour table entries.
    int (*index)(int x, int y); // y from the top
};

const IndexedCase kIndexed[] = {
    {"EightBits", 8,
     [](int x, int y) {
         // Wraps inside the 35 x 45 image: the last pixel gives 34 * 5 + 44 * 3 = 302, which
         // becomes 46.
         return (x * 5 + y * 3) % 256;
     }},
    {"OneBit", 1,
     [](int x, int y) {
         // A chequerboard of blocks 3 pixels wide and 2 high.
         return (x / 3 + y / 2) % 2;
     }},
};

DibOwner MakeIndexed(const IndexedCase& c, int width, int height) {
    BITMAPINFO colours{};
    const int count = 1 << c.bitCount;
    for (int i = 0; i < count; ++i) {
        const QRgb rgb = Palette(i);
        // RGBQUAD holds blue first, then green and red, the reverse of qRgb's arguments.
        colours.bmiColors[i] = RGBQUAD{BYTE(qBlue(rgb)), BYTE(qGreen(rgb)), BYTE(qRed(rgb)), 0};
    }
    DibOwner dib(newdib(width, height, c.bitCount, &colours, count));
    // The index function counts rows from the top, setpixel from the bottom: at height 45, row 0
    // is written to row 44.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setpixel(dib.get(), x, height - 1 - y, std::uint32_t(c.index(x, y)));
    return dib;
}

class IndexedImage : public testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedImage, DrawnByTheViewAndThePhotoAndFreed) {
    const IndexedCase& c = GetParam();
    // Taken before the image is made, so its own release at the end of the inner block is checked
    // as well.
    const long objects = LiveGdiObjectCount();
    const long records = LiveDibCount();
    const MessageBoxRecorder boxes;
    {
        const DibOwner image = MakeIndexed(c, 35, 45);
        ASSERT_NE(image.get().Bits, nullptr);
        EditorPicture picture;
        picture.CurrentDib = image.get();
        picture.State.ImageWidthMm = 40;
        picture.State.ImageOffsetX = -2;
        picture.State.ImageOffsetY = 3;
        // The colour each pixel should have once looked up; the expected view and the 24-bit twin
        // are both built from it.
        const auto colour = [&c](int x, int y) {
            return Palette(c.index(x, y));
        };

        const RenderedView view = RenderEditorView(nullptr, 300, 260, picture);
        ASSERT_TRUE(view.Bitmap);
        EXPECT_EQ(PixelsOf(view.Bitmap.get()),
                  test::ExpectedView(300, 260, picture, 35, 45, colour));

        // The photo as from the same picture in 24 bits.
        const UniqueBitmap photo = GetPassBit(picture, 150);
        const DibOwner trueColour = MakeDib24(35, 45, colour);
        // A copy with the same size and offsets, so the depth of the image is the only difference
        // between the two photos.
        EditorPicture same = picture;
        same.CurrentDib = trueColour.get();
        const UniqueBitmap reference = GetPassBit(same, 150);
        // Checked separately, because two photos of the same wrong size could still equal each
        // other.
        EXPECT_EQ(PixelsOf(photo.get()).size(), QSize(206, 265));
        EXPECT_EQ(PixelsOf(photo.get()), PixelsOf(reference.get()));
        EXPECT_EQ(LiveGdiObjectCount(), objects + 3) << "the view's bitmap and the two photos";
    }
    // The inner block has ended, so the bitmaps and both images must be gone by now.
    EXPECT_EQ(LiveGdiObjectCount(), objects);
    EXPECT_EQ(LiveDibCount(), records);
    EXPECT_TRUE(boxes.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, IndexedImage, testing::ValuesIn(kIndexed),
                         [](const testing::TestParamInfo<IndexedCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace pix
