// The canvas: pixel-exact rectangles and polygons, and text.
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandles.h"
#include "tests/gdi/GdiTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace pix {
namespace {

const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

// A canvas over a memory DC's bitmap that starts grey.
class CanvasTarget final {
public:
    CanvasTarget(int width, int height)
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(CreateCompatibleBitmap(dc_.get(), width, height)),
          selected_(dc_.get(), bitmap_.get()), canvas_(dc_.get()) {
        canvas_.SetPenColor(RGB(128, 128, 128));
        canvas_.SetBrushColor(RGB(128, 128, 128));
        canvas_.Rectangle(0, 0, width, height);
        canvas_.SetPenColor(RGB(255, 0, 0));
        canvas_.SetBrushColor(RGB(0, 255, 0));
    }

    Canvas& canvas() { return canvas_; }
    HDC dc() const { return dc_.get(); }
    QImage image() const { return BitmapImage(bitmap_.get()).copy(); }
    void clip(int l, int t, int r, int b) const {
        UniqueRegion region(CreateRectRgn(l, t, r, b));
        SelectClipRgn(dc(), region.get());
    }

private:
    UniqueDC dc_;
    UniqueBitmap bitmap_;
    SelectedBitmap selected_;
    Canvas canvas_;
};

// Expected rectangle: outline on the inside edge, interior brush.
QImage expectedRectangle(QImage image, int l, int t, int r, int b, QRect clip = QRect()) {
    if (clip.isNull())
        clip = image.rect();
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            if (!clip.contains(x, y))
                continue;
            const bool edge = x == l || x == r - 1 || y == t || y == b - 1;
            image.setPixel(x, y, edge ? kRed : kGreen);
        }
    return image;
}

TEST(CanvasRectangle, OutlinesInsideAndFillsWithRightAndBottomExclusive) {
    const struct {
        const char* name;
        int l, t, r, b;     // as passed
        int el, et, er, eb; // as drawn
        QRect clip;
    } cases[] = {
        {"10 x 10 at the origin", 0, 0, 10, 10, 0, 0, 10, 10, {}},
        {"corners swapped", 10, 9, 2, 3, 2, 3, 10, 9, {}},
        {"2 x 2 is all outline", 4, 4, 6, 6, 4, 4, 6, 6, {}},
        {"overhanging the bitmap", -3, 5, 20, 16, -3, 5, 20, 16, {}},
        {"clipped", 1, 1, 11, 11, 1, 1, 11, 11, QRect(3, 0, 4, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasTarget target(14, 12);
        const QImage before = target.image();
        if (!c.clip.isNull())
            target.clip(c.clip.left(), c.clip.top(), c.clip.right() + 1, c.clip.bottom() + 1);
        target.canvas().Rectangle(c.l, c.t, c.r, c.b);
        EXPECT_EQ(test::firstDifference(target.image(),
                                        expectedRectangle(before, c.el, c.et, c.er, c.eb, c.clip)),
                  "");
    }
}

TEST(CanvasRectangle, FillRectUsesTheBrushOnly) {
    CanvasTarget target(6, 6);
    QImage want = target.image();
    target.canvas().FillRect(RECT{1, 2, 4, 5});
    for (int y = 2; y < 5; ++y)
        for (int x = 1; x < 4; ++x)
            want.setPixel(x, y, kGreen);
    EXPECT_EQ(test::firstDifference(target.image(), want), "");
}

std::set<std::pair<int, int>> pixelsOf(const QImage& image, QRgb colour) {
    std::set<std::pair<int, int>> result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                result.insert({x, y});
    return result;
}

TEST(CanvasPolygon, DiamondCoversExactlyItsInsideAndOutline) {
    CanvasTarget target(13, 13);
    target.canvas().SetPenColor(RGB(255, 0, 0));
    target.canvas().SetBrushColor(RGB(255, 0, 0));
    const POINT diamond[] = {{6, 1}, {11, 6}, {6, 11}, {1, 6}};
    target.canvas().Polygon(diamond);
    std::set<std::pair<int, int>> want;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (std::abs(x - 6) + std::abs(y - 6) <= 5)
                want.insert({x, y});
    EXPECT_EQ(pixelsOf(target.image(), kRed), want);
}

TEST(CanvasPolygon, QuadrilateralLeavesTheOutsideCornersAlone) {
    CanvasTarget target(12, 12);
    // Order P1, P2, P4, P3 as the tint passes it.
    const POINT quad[] = {{3, 1}, {10, 2}, {8, 10}, {1, 8}};
    target.canvas().Polygon(quad);
    const QImage got = target.image();
    for (const POINT& p : quad)
        EXPECT_EQ(got.pixel(p.x, p.y), kRed) << "vertex " << p.x << "," << p.y;
    EXPECT_EQ(got.pixel(5, 5), kGreen) << "inside";
    // Corners of the bounding box (1..10, 1..10) lie outside the shape.
    for (const auto& corner : {std::pair{1, 1}, {10, 1}, {1, 10}, {10, 10}, {2, 1}, {1, 2}})
        EXPECT_EQ(got.pixel(corner.first, corner.second), kGrey)
            << corner.first << "," << corner.second;
    // Nothing outside the bounding box, and every row a single run (convex).
    for (int y = 0; y < 12; ++y) {
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < 12; ++x) {
            const bool painted = got.pixel(x, y) != kGrey;
            if (painted && (x < 1 || x > 10 || y < 1 || y > 10))
                ADD_FAILURE() << "painted outside the box at " << x << "," << y;
            if (painted && !inside)
                ++runs;
            inside = painted;
        }
        EXPECT_LE(runs, 1) << "row " << y;
    }
}

TEST(CanvasPolygon, RectangleFromTheTintBlackensTheWholeBlockAndObeysTheClip) {
    CanvasTarget target(9, 7);
    target.canvas().SetPenColor(RGB(0, 0, 0));
    target.canvas().SetBrushColor(RGB(0, 0, 0));
    target.clip(2, 0, 9, 5);
    const POINT block[] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
    target.canvas().Polygon(block);
    const QImage got = target.image();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(got.pixel(x, y), (x >= 2 && y < 5) ? qRgb(0, 0, 0) : kGrey) << x << "," << y;
}

// --- Polygons of any size -----------------------------------------------------
//
// Vertices anywhere in the 32-bit range, drawn into a small bitmap: the fill
// and outline inside must be exact and the call must finish at once.

__extension__ using Int128 = __int128;

// Independent reference of the polygon's pixels in a width x height raster.
// Fill: the pixel centre (x, y) is inside when an odd number of edges,
// counted half-open in y, cross its row at or left of x (by cross
// multiplication, exact). Outline: along each edge's longer axis, the pixel
// nearest to the exact line, a tie going toward the edge's end.
QImage referencePolygon(int width, int height, std::span<const POINT> points, QRect clip) {
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(kGrey);
    const std::size_t n = points.size();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int crossings = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const POINT& p = points[i];
                const POINT& q = points[(i + 1) % n];
                if (p.y == q.y || y < std::min(p.y, q.y) || y >= std::max(p.y, q.y))
                    continue;
                // crossing x <= x  <=>  (y - p.y)(q.x - p.x) <= (x - p.x)(q.y - p.y) for q.y > p.y
                const Int128 lhs = Int128{std::int64_t{y} - p.y} * (std::int64_t{q.x} - p.x);
                const Int128 rhs = Int128{std::int64_t{x} - p.x} * (std::int64_t{q.y} - p.y);
                crossings += q.y > p.y ? lhs <= rhs : lhs >= rhs;
            }
            if (crossings % 2 == 1 && clip.contains(x, y))
                out.setPixel(x, y, kGreen);
        }
    for (std::size_t i = 0; i < n; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % n];
        const long double dx = (long double)b.x - a.x;
        const long double dy = (long double)b.y - a.y;
        const bool alongX = std::fabs(dx) >= std::fabs(dy);
        const int extent = alongX ? width : height;
        for (int t = 0; t < extent; ++t) {
            const long double from = alongX ? a.x : a.y;
            const long double to = alongX ? b.x : b.y;
            if (t < std::min(from, to) || t > std::max(from, to))
                continue;
            long double other = alongX ? a.y : a.x;
            if (from != to)
                other += (alongX ? dy : dx) * (t - from) / (to - from);
            const long double end = alongX ? b.y : b.x;
            long double nearest = std::floor(other + 0.5L);
            if (other - std::floor(other) == 0.5L && end < other)
                nearest -= 1; // a tie goes toward the end
            const long double px = alongX ? t : nearest;
            const long double py = alongX ? nearest : t;
            if (px >= 0 && px < width && py >= 0 && py < height && clip.contains(int(px), int(py)))
                out.setPixel(int(px), int(py), kRed);
        }
    }
    return out;
}

struct PolygonCase {
    const char* name;
    std::vector<POINT> points;
    QRect clip; // null: the whole bitmap
};

void PrintTo(const PolygonCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasPolygonExtremes : public testing::TestWithParam<PolygonCase> {};

TEST_P(CanvasPolygonExtremes, FillAndOutlineInsideTheBitmapAreExact) {
    const PolygonCase& c = GetParam();
    constexpr int W = 16, H = 12;
    CanvasTarget target(W, H);
    const QRect clip = c.clip.isNull() ? QRect(0, 0, W, H) : c.clip;
    if (!c.clip.isNull())
        target.clip(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    target.canvas().Polygon(c.points);
    const QImage got = target.image();
    const QImage want = referencePolygon(W, H, c.points, clip);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(got.pixel(x, y), want.pixel(x, y)) << "pixel " << x << ", " << y;
}

constexpr LONG kMin = INT_MIN;
constexpr LONG kMax = INT_MAX;

INSTANTIATE_TEST_SUITE_P(
    Vertices, CanvasPolygonExtremes,
    testing::Values(
        // Concave, small: as it always was.
        PolygonCase{"ordinary_concave", {{1, 1}, {14, 2}, {7, 5}, {13, 10}, {2, 9}}, {}},
        PolygonCase{"ordinary_clipped", {{1, 1}, {14, 2}, {7, 5}, {13, 10}, {2, 9}}, {3, 2, 9, 7}},
        // The whole 32-bit plane: the bitmap is all brush.
        PolygonCase{"square_INT_MIN_to_INT_MAX",
                    {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}},
                    {}},
        // A vertex on the last row: the row loop must end.
        PolygonCase{"apex_at_y_INT_MAX", {{0, 0}, {10, 0}, {5, kMax}}, {}},
        PolygonCase{"apex_at_y_INT_MIN", {{1, 11}, {12, 11}, {6, kMin}}, {}},
        // Edges across the whole range whose pixels in the bitmap are known.
        PolygonCase{"diagonal_edges", {{kMin + 1, kMin + 1}, {kMax, kMax}, {kMin + 1, kMax}}, {}},
        PolygonCase{
            "horizontal_and_vertical_edges", {{3, 4}, {kMax, 4}, {kMax, kMax}, {3, kMax}}, {}},
        // A thin sliver from far left to far right through the bitmap.
        PolygonCase{"sliver_through_the_bitmap", {{kMin, 2}, {kMax, 8}, {kMax, 9}, {kMin, 3}}, {}},
        // Huge and entirely beside the bitmap: nothing drawn.
        PolygonCase{"beside_the_bitmap", {{kMin, kMin}, {-1, kMin}, {-1, kMax}, {kMin, kMax}}, {}},
        // Huge, clipped to a box inside the bitmap.
        PolygonCase{
            "huge_triangle_clipped", {{kMin, kMax}, {7, kMin}, {kMax, kMax}}, {4, 3, 8, 6}}),
    [](const testing::TestParamInfo<PolygonCase>& param) { return std::string(param.param.name); });

class CanvasText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "gdi_test";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    // Gone before main returns: Qt cannot take it down during static destruction.
    static void TearDownTestSuite() { app_.reset(); }
    static std::unique_ptr<QGuiApplication> app_;
};
std::unique_ptr<QGuiApplication> CanvasText::app_;

TEST_F(CanvasText, TransparentTextStaysInItsCellInTwoColours) {
    CanvasTarget target(200, 40);
    Canvas& canvas = target.canvas();
    canvas.SetFont(QStringLiteral("Arial"), 15);
    canvas.SetFontColor(RGB(255, 255, 255));
    SetBkMode(target.dc(), TRANSPARENT);
    const QString text = QStringLiteral("Kinnlinie Öß");
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    EXPECT_GT(width, 40);
    EXPECT_GE(height, 15);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral(" ")), height);
    canvas.SetFont(QStringLiteral("Arial"), -15);
    EXPECT_EQ(canvas.TextHeight(text), height) << "a negative height names the same size";

    canvas.TextOut(10, 5, text);
    const QImage got = target.image();
    int white = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb p = got.pixel(x, y);
            ASSERT_TRUE(p == kGrey || p == qRgb(255, 255, 255))
                << "antialiased pixel at " << x << "," << y;
            if (p != kGrey) {
                ++white;
                EXPECT_TRUE(QRect(10, 5, width, height).contains(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(white, 20);

    // The same call gives the same pixels.
    CanvasTarget again(200, 40);
    again.canvas().SetFont(QStringLiteral("Arial"), 15);
    again.canvas().SetFontColor(RGB(255, 255, 255));
    SetBkMode(again.dc(), TRANSPARENT);
    again.canvas().TextOut(10, 5, text);
    EXPECT_EQ(test::firstDifference(again.image(), got), "");
}

// Whatever font stands in for the one asked for: a longer text measures wider
// and sets more pixels, all inside the box it measures.
TEST_F(CanvasText, WidthAndInkGrowWithTheText) {
    int previousWidth = 0;
    int previousInk = 0;
    for (const QString& text : {QStringLiteral("W"), QStringLiteral("WW"), QStringLiteral("WWW")}) {
        SCOPED_TRACE(text.toStdString());
        CanvasTarget target(120, 40);
        Canvas& canvas = target.canvas();
        canvas.SetFont(QStringLiteral("Arial"), 15);
        canvas.SetFontColor(RGB(255, 255, 255));
        SetBkMode(target.dc(), TRANSPARENT);
        const QRect box(10, 5, canvas.TextWidth(text), canvas.TextHeight(text));
        canvas.TextOut(box.left(), box.top(), text);
        const QImage got = target.image();
        int inkInside = 0;
        int inkOutside = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != kGrey)
                    ++(box.contains(x, y) ? inkInside : inkOutside);
        EXPECT_GT(box.width(), previousWidth);
        EXPECT_GT(inkInside, previousInk);
        EXPECT_EQ(inkOutside, 0);
        previousWidth = box.width();
        previousInk = inkInside;
    }
}

TEST_F(CanvasText, OpaqueTextFillsItsCellAndTheClipCutsIt) {
    CanvasTarget target(120, 30);
    Canvas& canvas = target.canvas();
    canvas.SetFont(QStringLiteral("Arial"), 15);
    SetBkColor(target.dc(), RGB(0, 0, 255));
    target.clip(0, 0, 30, 30);
    canvas.TextOut(4, 3, QStringLiteral("Augenbereich"));
    const QImage got = target.image();
    const QRect cell(4, 3, canvas.TextWidth(QStringLiteral("Augenbereich")),
                     canvas.TextHeight(QStringLiteral("Augenbereich")));
    int background = 0;
    int ink = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb p = got.pixel(x, y);
            if (!cell.contains(x, y) || x >= 30) {
                EXPECT_EQ(p, kGrey) << x << "," << y;
            } else {
                EXPECT_TRUE(p == qRgb(0, 0, 255) || p == qRgb(0, 0, 0)) << x << "," << y;
                ++(p == qRgb(0, 0, 255) ? background : ink);
            }
        }
    // Both the cell's background and the glyphs show in the clipped part.
    EXPECT_GT(background, 0);
    EXPECT_GT(ink, 0);
}

} // namespace
} // namespace pix
