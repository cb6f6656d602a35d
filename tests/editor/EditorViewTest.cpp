// The editor view's pixels without labels (no GUI application here, so no
// fonts): surround, border, frame, the placed image cut at the frame, and the
// template's bands.
#include "editor/core/EditorView.h"

#include "EditorTestSupport.h"
#include "ViewReference.h"
#include "editor/core/EditorState.h"
#include "editor/core/FrameFit.h"
#include "platform/gdi/FakeDevices.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

using test::ExpectedView;
using test::MakeDib24;
using test::PixelsOf;
using test::Rgb;
using test::RgbAt;

QRgb Coded(int x, int y) {
    return qRgb(x % 256, y % 256, 200 - (x + y) % 100);
}
QRgb White(int, int) {
    return qRgb(255, 255, 255);
}

class EditorView : public testing::Test {
protected:
    EditorView() : image_(MakeDib24(35, 45, White)) { picture_.CurrentDib = image_.get(); }

    void Use(int width, int height, std::function<QRgb(int, int)> colour) {
        image_ = MakeDib24(width, height, colour);
        picture_.CurrentDib = image_.get();
        width_ = width;
        height_ = height;
        colour_ = std::move(colour);
    }

    QImage Render(int viewWidth, int viewHeight) {
        RenderedView view = RenderEditorView(nullptr, viewWidth, viewHeight, picture_);
        EXPECT_EQ(view.FrameWidthPx,
                  FitFrame(viewWidth, viewHeight, picture_.BreitEd, picture_.HochEd).FW);
        return PixelsOf(view.Bitmap.get());
    }

    QImage Expected(int viewWidth, int viewHeight) const {
        return ExpectedView(viewWidth, viewHeight, picture_, width_, height_, colour_);
    }

    DibOwner image_;
    EditorPicture picture_;
    int width_ = 35, height_ = 45;
    std::function<QRgb(int, int)> colour_ = White;
};

TEST_F(EditorView, DesignedViewWithTheStartImage) {
    const QImage view = Render(575, 450);
    ASSERT_EQ(view.size(), QSize(575, 450));
    EXPECT_EQ(view, Expected(575, 450));

    const Rgb grey{128, 128, 128}, black{0, 0, 0}, white{255, 255, 255};
    const Rgb once{165, 165, 255}, twice{107, 107, 255};
    EXPECT_EQ(RgbAt(view, 0, 0), grey);
    EXPECT_EQ(RgbAt(view, 114, 100), grey);
    EXPECT_EQ(RgbAt(view, 115, 100), black) << "left border";
    EXPECT_EQ(RgbAt(view, 458, 100), black) << "right border";
    EXPECT_EQ(RgbAt(view, 200, 4), black) << "top border";
    EXPECT_EQ(RgbAt(view, 200, 445), black) << "bottom border";
    EXPECT_EQ(RgbAt(view, 459, 100), grey);
    EXPECT_EQ(RgbAt(view, 200, 3), grey) << "band 1 reaches above the frame, but is cut";
    EXPECT_EQ(RgbAt(view, 120, 100), once) << "face height, outer band";
    EXPECT_EQ(RgbAt(view, 120, 50), twice) << "both face height bands";
    EXPECT_EQ(RgbAt(view, 120, 381), white);
    EXPECT_EQ(RgbAt(view, 120, 382), once) << "chin line from row 382";
    EXPECT_EQ(RgbAt(view, 120, 384), once) << "chin line to row 384";
    EXPECT_EQ(RgbAt(view, 120, 385), white);
    EXPECT_EQ(RgbAt(view, 120, 133), white);
    EXPECT_EQ(RgbAt(view, 120, 134), once) << "eye zone from row 134";
    EXPECT_EQ(RgbAt(view, 120, 230), once) << "eye zone to row 230";
    EXPECT_EQ(RgbAt(view, 265, 300), white);
    EXPECT_EQ(RgbAt(view, 266, 300), once) << "nose column from column 266";
    EXPECT_EQ(RgbAt(view, 308, 300), once) << "nose column to column 308";
    EXPECT_EQ(RgbAt(view, 309, 300), white);
    EXPECT_EQ(RgbAt(view, 280, 200), twice) << "nose column over the eye zone";
    EXPECT_EQ(RgbAt(view, 280, 383), twice) << "nose column over the chin line";
    EXPECT_EQ(RgbAt(view, 280, 444), once) << "nose column to the frame's bottom";
}

TEST_F(EditorView, TallViewCentresTheFrameVertically) {
    const QImage view = Render(800, 1200);
    EXPECT_EQ(view, Expected(800, 1200));
    EXPECT_EQ(RgbAt(view, 4, 600), (Rgb{0, 0, 0}));
    EXPECT_EQ(RgbAt(view, 400, 91), (Rgb{0, 0, 0}));
    EXPECT_EQ(RgbAt(view, 400, 1107), (Rgb{0, 0, 0}));
}

TEST_F(EditorView, TemplateOffShowsOnlyFrameAndImage) {
    picture_.SchabloneCheck = false;
    Use(120, 80, Coded);
    for (auto [x, y, w] : {std::tuple{0.0, 0.0, 35.0},
                           {-17.5, -22.5, 70.0},
                           {5.0, 30.0, 10.0},
                           {-120.0, -300.0, 350.0},
                           {-3.3, 7.7, 3.5}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << w);
        picture_.State.ImageOffsetX = x;
        picture_.State.ImageOffsetY = y;
        picture_.State.ImageWidthMm = w;
        EXPECT_EQ(Render(575, 450), Expected(575, 450));
    }
}

TEST_F(EditorView, BandsOverAPlacedImage) {
    Use(640, 480, Coded);
    picture_.State.ImageOffsetX = -20.25;
    picture_.State.ImageOffsetY = -6.5;
    picture_.State.ImageWidthMm = 87.5;
    EXPECT_EQ(Render(575, 450), Expected(575, 450));
    EXPECT_EQ(Render(1920, 1080), Expected(1920, 1080));
}

// Memory DCs made for a fake display record their transfers, so the bands
// are tinted the general way there (copy, read, mix, draw back) instead of in
// place: the picture must be the same.
TEST_F(EditorView, SamePictureWhenBandsAreTintedTheGeneralWay) {
    Use(640, 480, Coded);
    const FakeDevice display;
    for (auto [vw, vh, x, y, w] : {std::tuple{575, 450, -20.25, -6.5, 87.5},
                                   {1920, 1080, 3.0, 1.5, 20.0},
                                   {333, 777, -100.0, -80.0, 400.0},
                                   {96, 40, 0.0, 0.0, 35.0}}) {
        SCOPED_TRACE(testing::Message()
                     << vw << " x " << vh << ", " << x << ", " << y << ", " << w);
        picture_.State.ImageOffsetX = x;
        picture_.State.ImageOffsetY = y;
        picture_.State.ImageWidthMm = w;
        const RenderedView general = RenderEditorView(display.dc(), vw, vh, picture_);
        ASSERT_TRUE(general.Bitmap);
        const QImage view = Render(vw, vh);
        EXPECT_EQ(PixelsOf(general.Bitmap.get()), view);
        EXPECT_EQ(view, Expected(vw, vh));
    }
    EXPECT_GT(display.count(DeviceCallKind::StretchBlt), 0) << "the bands' copies";
}

TEST_F(EditorView, ImageDraggedFarAwayLeavesTheFrameWhite) {
    Use(50, 50, [](int, int) { return qRgb(0, 0, 0); });
    picture_.SchabloneCheck = false;
    picture_.State.ImageOffsetX = 200.0;
    const QImage view = Render(575, 450);
    EXPECT_EQ(view, Expected(575, 450));
    EXPECT_EQ(RgbAt(view, 300, 200), (Rgb{255, 255, 255}));
}

TEST_F(EditorView, OtherPhotoSizes) {
    Use(200, 300, Coded);
    picture_.BreitEd = 50;
    picture_.HochEd = 60;
    picture_.State.ImageWidthMm = 50.0;
    EXPECT_EQ(Render(575, 450), Expected(575, 450));
    picture_.BreitEd = 100;
    picture_.HochEd = 50;
    EXPECT_EQ(Render(575, 450), Expected(575, 450));
}

TEST_F(EditorView, ViewTooSmallOrSizeZeroShowsOnlyGrey) {
    QImage grey(8, 8, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    RenderedView tiny = RenderEditorView(nullptr, 8, 8, picture_);
    EXPECT_LE(tiny.FrameWidthPx, 0);
    EXPECT_EQ(PixelsOf(tiny.Bitmap.get()), grey);

    picture_.BreitEd = 0;
    RenderedView zero = RenderEditorView(nullptr, 575, 450, picture_);
    EXPECT_EQ(zero.FrameWidthPx, 0);
    EXPECT_EQ(RgbAt(PixelsOf(zero.Bitmap.get()), 287, 225), (Rgb{128, 128, 128}));
}

TEST_F(EditorView, ViewOfNoSizeGivesNoBitmap) {
    RenderedView none = RenderEditorView(nullptr, 0, 450, picture_);
    EXPECT_FALSE(none.Bitmap);
}

TEST_F(EditorView, NoImageLeavesTheFrameWhite) {
    picture_.CurrentDib = TDib{};
    picture_.SchabloneCheck = false;
    const QImage view = Render(575, 450);
    EXPECT_EQ(RgbAt(view, 300, 200), (Rgb{255, 255, 255}));
    EXPECT_EQ(RgbAt(view, 115, 200), (Rgb{0, 0, 0}));
}

// --- Values typed beyond the edits' ranges -----------------------------------
//
// The edits clamp only when they lose focus, so the view gets every value
// they can read, up to INT_MAX. The picture must still be the nearest-
// neighbour image, placed by the rule without any 32-bit overflow.

struct ExtremeCase {
    const char* name;
    int breitEd;
    int hochEd;
    std::vector<int> zooms;  // typed one after the other, from 100 %
    bool showsImage = false; // some of the image is in the frame
    bool setOffsets = false; // offsets set after the zooms
    double offsetX = 0.0;
    double offsetY = 0.0;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.name;
}

// Every pixel of a 200 x 150 image has its own colour.
QRgb Unique(int x, int y) {
    return qRgb(x, y, (x * 7 + y * 3) % 256);
}

// The expected colour of view pixel (x, y) inside the frame, computed on its
// own: the placement's truncations in double as the rule has them, the
// mapping of view pixel to image pixel in 64-bit integers.
QRgb ReferencePixel(int x, int y, const FrameRect& f, const EditorPicture& p, int imageWidth,
                    int imageHeight) {
    const long double destWidth =
        std::trunc(double(f.FW) * p.State.ImageWidthMm / double(p.BreitEd));
    const long double left =
        f.Left + std::trunc(double(f.FW) * p.State.ImageOffsetX / double(p.BreitEd));
    const long double top =
        f.Top + std::trunc(double(f.FW) * p.State.ImageOffsetY / double(p.BreitEd));
    // Outside the 64-bit range the image cannot reach a view of a few hundred pixels.
    if (std::fabs(left) > 4e18L || std::fabs(top) > 4e18L || destWidth > 4e18L || destWidth <= 0)
        return qRgb(255, 255, 255);
    const auto dw = static_cast<std::int64_t>(destWidth);
    const auto xd = static_cast<std::int64_t>(left);
    const auto yd = static_cast<std::int64_t>(top);
    const std::int64_t dh = dw * imageHeight / imageWidth;
    if (dh <= 0 || x < xd || x - xd >= dw || y < yd || y - yd >= dh)
        return qRgb(255, 255, 255);
    const std::int64_t sx = imageWidth * (x - xd) / dw;
    const std::int64_t sy = imageHeight * (y - yd) / dh;
    return Unique(int(sx), int(sy));
}

class ExtremeStates : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeStates, ShowTheNearestNeighbourImageCutAtTheFrame) {
    const ExtremeCase& c = GetParam();
    constexpr int W = 200, H = 150, VW = 575, VH = 450;
    const DibOwner image = MakeDib24(W, H, Unique);
    EditorPicture picture;
    picture.CurrentDib = image.get();
    picture.SchabloneCheck = false;
    picture.BreitEd = c.breitEd;
    picture.HochEd = c.hochEd;
    ApplyWidthChange(picture.State, c.breitEd, 100);
    for (int zoom : c.zooms)
        ApplyZoomChange(picture.State, c.breitEd, c.hochEd, zoom);
    if (c.setOffsets) {
        picture.State.ImageOffsetX = c.offsetX;
        picture.State.ImageOffsetY = c.offsetY;
    }

    const RenderedView rendered = RenderEditorView(nullptr, VW, VH, picture);
    ASSERT_TRUE(rendered.Bitmap);
    const QImage view = PixelsOf(rendered.Bitmap.get());
    const FrameRect f = FitFrame(VW, VH, c.breitEd, c.hochEd);
    EXPECT_EQ(rendered.FrameWidthPx, f.FW);

    int imagePixels = 0;
    for (int y = 0; y < VH; ++y)
        for (int x = 0; x < VW; ++x) {
            const bool inside =
                !f.empty() && x >= f.Left && x < f.Right && y >= f.Top && y < f.Bottom;
            const bool border = !f.empty() && !inside && x >= f.Left - 1 && x <= f.Right &&
                                y >= f.Top - 1 && y <= f.Bottom;
            const QRgb expected = inside   ? ReferencePixel(x, y, f, picture, W, H)
                                  : border ? qRgb(0, 0, 0)
                                           : qRgb(128, 128, 128);
            imagePixels += inside && expected != qRgb(255, 255, 255);
            ASSERT_EQ(view.pixel(x, y), expected) << "view pixel " << x << ", " << y;
        }
    EXPECT_EQ(imagePixels > 0, c.showsImage) << imagePixels << " image pixels";
}

// The frame is 342 x 440 at (116, 5) for 35 x 45 mm in a 575 x 450 view.
INSTANTIATE_TEST_SUITE_P(
    TypedValues, ExtremeStates,
    testing::Values(
        ExtremeCase{"zoom_5000000", 35, 45, {5'000'000}, true},
        ExtremeCase{"zoom_50000000", 35, 45, {5'000'000, 50'000'000}, true},
        ExtremeCase{"zoom_INT_MAX", 35, 45, {INT_MAX}, true},
        ExtremeCase{"zoom_INT_MAX_width_INT_MAX", INT_MAX, 45, {INT_MAX}, false},
        // 10^9 mm wide and high: a frame of the usual shape, the image at 100 %.
        ExtremeCase{"width_and_height_1e9", 1'000'000'000, 1'000'000'000, {}, true},
        // 10^9 mm wide, 45 high: a frame 0 rows high, nothing but grey.
        ExtremeCase{"width_1e9", 1'000'000'000, 45, {}, false},
        // The image's top-left corner inside the frame at INT_MAX %.
        ExtremeCase{"corner_in_frame_at_INT_MAX", 35, 45, {INT_MAX}, true, true, 10.25, 7.5},
        // Its bottom-right corner inside the frame at 50,000,000 %: the
        // image is 17,500,000 mm wide and 13,125,000 mm high.
        ExtremeCase{"far_corner_in_frame",
                    35,
                    45,
                    {50'000'000},
                    true,
                    true,
                    20.0 - 17'500'000.0,
                    30.0 - 13'125'000.0},
        // The same at INT_MAX %: 751,619,276.45 mm wide, three quarters of it high.
        ExtremeCase{"far_corner_in_frame_at_INT_MAX",
                    35,
                    45,
                    {INT_MAX},
                    true,
                    true,
                    20.0 - 751619276.45,
                    30.0 - 751619276.45 * 0.75},
        ExtremeCase{"far_left_and_above", 35, 45, {50'000'000}, false, true, -1e15, -1e15},
        ExtremeCase{"far_right_and_below", 35, 45, {50'000'000}, false, true, 1e15, 1e15},
        ExtremeCase{"beyond_64_bits", 35, 45, {INT_MAX}, false, true, -1e300, 1e300},
        ExtremeCase{"huge_image_far_left_at_1000", 35, 45, {1000}, false, true, -1e12, -1e12}),
    [](const testing::TestParamInfo<ExtremeCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace pix
