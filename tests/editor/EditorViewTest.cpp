// The editor view's pixels without labels (no GUI application here, so no
// fonts): surround, border, frame, the placed image cut at the frame, and the
// template's bands.
#include "editor/core/EditorView.h"

#include "EditorTestSupport.h"
#include "ViewReference.h"
#include "editor/core/FrameFit.h"
#include "platform/gdi/FakeDevices.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace pix
