// The turned view where it enlarges (no reduced copy): every frame pixel
// shows the source pixel its centre falls on, as mapping each pixel on its
// own through the turn gives, for 24-bit records with and without row
// padding and for 32-bit ones. The row walk steps in 32.32 fixed point, so a
// pixel may take the neighbour across a pixel edge (or the white beyond the
// image's edge) only where its centre lies within 1e-6 source pixels of that
// edge.
#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/FrameFit.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/Placement.h"
#include "imaging/Pelmora.h"
#include "platform/pelmora/Pelmora2.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace pix {
namespace {

using test::PixelsOf;

constexpr int ViewWidth = 575, ViewHeight = 450;
constexpr double EdgeTolerance = 1e-6; // source pixels
constexpr QRgb White = 0xFFFFFFFFu;

// A colour no other pixel of an image below 4096 x 16 pixels has: x in blue
// and the low bits of red, y in green and red's high bits.
QRgb Unique(int x, int y) {
    return qRgb((x >> 8) | (y >> 8) << 4, y & 255, x & 255);
}

struct Located {
    int X = -1, Y = -1;
};

Located SourceOf(QRgb c) {
    return {qBlue(c) | (qRed(c) & 15) << 8, qGreen(c) | (qRed(c) >> 4) << 8};
}

DibOwner MakeUniqueDib(int width, int height, int bitCount) {
    DibOwner dib(newdib(width, height, bitCount, nullptr, 0));
    if (!dib)
        throw std::runtime_error("newdib failed");
    const int bytes = bitCount / 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.get().Bits + std::ptrdiff_t(dib.get().LineBytes) * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = Unique(x, y);
            std::uint8_t* p = row + std::ptrdiff_t(bytes) * x;
            p[0] = std::uint8_t(qBlue(c));
            p[1] = std::uint8_t(qGreen(c));
            p[2] = std::uint8_t(qRed(c));
            if (bytes == 4)
                p[3] = 0x5A; // unused byte: must not show
        }
    }
    return dib;
}

struct Case {
    double Degrees;
    int Zoom;
    int Width, Height, BitCount;
    double LeftMm, TopMm; // the unturned image's corner from the frame's
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Degrees << " degrees, zoom " << c.Zoom << ", " << c.Width << " x " << c.Height
        << " at " << c.BitCount << " bits";
}

bool NearEdge(double v) {
    return std::abs(v - std::round(v)) < EdgeTolerance;
}

class TurnedViewNearest : public testing::TestWithParam<Case> {};

TEST_P(TurnedViewNearest, EveryPixelShowsTheSourcePixelItsCentreFallsOn) {
    const Case c = GetParam();
    const DibOwner image = MakeUniqueDib(c.Width, c.Height, c.BitCount);
    EditorPicture picture;
    picture.CurrentDib = image.get();
    picture.SchabloneCheck = false;
    ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, c.Zoom);
    picture.State.ImageOffsetX = c.LeftMm;
    picture.State.ImageOffsetY = c.TopMm;
    picture.State.RotationDegrees = c.Degrees;
    const RenderedView view = RenderEditorView(nullptr, ViewWidth, ViewHeight, picture);
    ASSERT_TRUE(view.Bitmap);
    const QImage pixels = PixelsOf(view.Bitmap.get());

    const FrameRect frame = FitFrame(ViewWidth, ViewHeight, picture.BreitEd, picture.HochEd);
    const WideImagePlacement at = PlaceImageWide(frame.Left, frame.Top, frame.FW, picture.BreitEd,
                                                 picture.State, c.Width, c.Height);
    // The view enlarges: no reduced copy is drawn from.
    ASSERT_GT(double(at.DestWidth) / c.Width, 1.0);
    const AffineMap map = TargetToSource(double(at.XDest), double(at.YDest), double(at.DestWidth),
                                         double(at.DestHeight), c.Width, c.Height, c.Degrees);
    int imagePixels = 0, nearEdge = 0, wrong = 0;
    for (int y = frame.Top; y < frame.Bottom; ++y)
        for (int x = frame.Left; x < frame.Right; ++x) {
            const PlanePoint p = map({x + 0.5, y + 0.5});
            const int sx = int(std::floor(p.X)), sy = int(std::floor(p.Y));
            const bool inside = sx >= 0 && sx < c.Width && sy >= 0 && sy < c.Height;
            const QRgb want = inside ? Unique(sx, sy) : White;
            const QRgb got = pixels.pixel(x, y);
            imagePixels += inside ? 1 : 0;
            if (got == want)
                continue;
            // Only across an edge the centre all but touches.
            bool excused = false;
            if (got == White) {
                excused = NearEdge(p.X) || NearEdge(p.Y);
            } else {
                const Located s = SourceOf(got);
                const bool xOk = s.X == sx || (std::abs(s.X - sx) == 1 && NearEdge(p.X));
                const bool yOk = s.Y == sy || (std::abs(s.Y - sy) == 1 && NearEdge(p.Y));
                excused = xOk && yOk;
            }
            if (excused) {
                ++nearEdge;
            } else if (++wrong <= 5) {
                ADD_FAILURE() << "view pixel (" << x << ", " << y << ") shows " << std::hex << got
                              << ", its centre falls on source (" << std::dec << p.X << ", " << p.Y
                              << ")";
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(imagePixels, 10000);
    EXPECT_LE(nearEdge, imagePixels / 1000);
}

// Widths 200 and 160 have unpadded 24-bit rows (the top row's last pixel ends
// the record); 201 and 97 padded ones. The corners put the image's edges and
// its top row into the frame where the zoom allows.
INSTANTIATE_TEST_SUITE_P(Enlarged, TurnedViewNearest,
                         testing::Values(Case{7.0, 100, 200, 150, 24, 0.0, 0.0},
                                         Case{7.0, 400, 200, 150, 24, 5.0, 5.0},
                                         Case{-7.0, 1000, 201, 151, 24, 3.0, 4.0},
                                         Case{3.0, 150, 201, 151, 24, -10.0, -2.0},
                                         Case{45.0, 250, 160, 160, 24, 2.0, -20.0},
                                         Case{-30.0, 400, 200, 150, 32, -60.0, -40.0},
                                         Case{-45.0, 1000, 97, 203, 32, -160.0, -340.0},
                                         Case{30.0, 120, 160, 96, 24, 0.0, 3.0}));

} // namespace
} // namespace pix
