// The template's labels in the rendered view: white text with a black outline
// at their positions, cut at the frame, and nothing else changed.
#include "EditorTestSupport.h"
#include "ViewReference.h"
#include "editor/core/EditorView.h"
#include "editor/core/FrameFit.h"
#include "editor/core/OutlinedText.h"
#include "editor/core/TemplateGeometry.h"
#include "platform/gdi/Canvas.h"

#include <QRect>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

using test::ExpectedView;
using test::MakeDib24;
using test::MemoryCanvas;
using test::PixelsOf;

struct LabelBox {
    QString text;
    QRect box; // where the outlined text may draw
};

std::vector<LabelBox> LabelBoxes(const FrameRect& frame, int breitEd) {
    MemoryCanvas scratch(1, 1);
    Canvas canvas(scratch.dc());
    canvas.SetFont(QStringLiteral("Arial"), 15);
    const int th = canvas.TextHeight(QStringLiteral(" "));
    std::vector<LabelBox> boxes;
    for (const TemplateLabel& label : TemplateLabels(frame, breitEd, th)) {
        const QString text = QString::fromUtf8(label.Text);
        // The outline reaches one pixel left and up, two right and down;
        // allow two more for glyphs that overhang their advance.
        const QRect box(QPoint(label.X - 3, label.Y - 3),
                        QPoint(label.X + canvas.TextWidth(text) + 4, label.Y + th + 4));
        boxes.push_back({text, box});
    }
    return boxes;
}

class EditorViewLabels : public testing::Test {
protected:
    EditorViewLabels() : image_(MakeDib24(35, 45, [](int, int) { return qRgb(255, 255, 255); })) {
        picture_.CurrentDib = image_.get();
    }

    DibOwner image_;
    EditorPicture picture_;
};

TEST_F(EditorViewLabels, OutlinedTextAtEachLabelAndNothingElse) {
    const RenderedView rendered = RenderEditorView(nullptr, 575, 450, picture_);
    const QImage view = PixelsOf(rendered.Bitmap.get());
    const QImage bands =
        ExpectedView(575, 450, picture_, 35, 45, [](int, int) { return qRgb(255, 255, 255); });
    const FrameRect frame = FitFrame(575, 450, 35, 45);
    const QRect inside(QPoint(frame.Left, frame.Top), QPoint(frame.Right - 1, frame.Bottom - 1));
    const std::vector<LabelBox> boxes = LabelBoxes(frame, 35);

    for (const LabelBox& label : boxes) {
        SCOPED_TRACE(label.text.toStdString());
        const QRect box = label.box & inside;
        ASSERT_FALSE(box.isEmpty());
        int black = 0, white = 0, overBand = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb c = view.pixel(x, y);
                const bool band = bands.pixel(x, y) != qRgb(255, 255, 255);
                black += c == qRgb(0, 0, 0);
                overBand += band;
                // White text shows against a tinted background only.
                white += c == qRgb(255, 255, 255) && band;
            }
        EXPECT_GT(black, 30) << "outline";
        // A label mostly over a band shows its white text there.
        if (2 * overBand > box.width() * box.height()) {
            EXPECT_GT(white, 10) << "white text over a band";
        }
    }

    // Outside the label boxes the picture is exactly bands over the image;
    // outside the frame (where the nose label runs past the right edge) the
    // surround and border are untouched.
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 575; ++x) {
            const bool inLabel = inside.contains(x, y) &&
                                 std::any_of(boxes.begin(), boxes.end(), [&](const LabelBox& b) {
                                     return b.box.contains(x, y);
                                 });
            if (!inLabel) {
                ASSERT_EQ(view.pixel(x, y), bands.pixel(x, y)) << "at (" << x << ", " << y << ")";
            }
        }
}

TEST_F(EditorViewLabels, NoLabelsWithoutTheTemplate) {
    picture_.SchabloneCheck = false;
    const RenderedView rendered = RenderEditorView(nullptr, 575, 450, picture_);
    EXPECT_EQ(
        PixelsOf(rendered.Bitmap.get()),
        ExpectedView(575, 450, picture_, 35, 45, [](int, int) { return qRgb(255, 255, 255); }));
}

// The outlined text drawn the long way: sixteen black copies, then white.
void SeventeenCopies(Canvas& canvas, int x, int y, const QString& text) {
    canvas.SetFontColor(RGB(0, 0, 0));
    for (int dx = -1; dx <= 2; ++dx)
        for (int dy = -1; dy <= 2; ++dy)
            canvas.TextOut(x + dx, y + dy, text);
    canvas.SetFontColor(RGB(255, 255, 255));
    canvas.TextOut(x, y, text);
}

TEST(OutlinedTextOut, SamePixelsAsSeventeenCopies) {
    struct Case {
        const char* name;
        int x, y;
        const char* text;
        int bkMode;
        bool clip;
        int fontHeight = 15;
    };
    // The rendered glyphs are kept between calls by font and text: every case
    // runs twice, and the same text comes again in other fonts.
    const Case cases[] = {
        {"inside", 20, 30, "Optimale Gesichtshöhe: maximal", TRANSPARENT, false},
        {"across the clip's edges", 150, 45, "<= Nasenspitze in dem Bereich", TRANSPARENT, true},
        {"partly off the canvas", -30, -6, "Kinnlinie gjpqy ÄÖÜß", TRANSPARENT, false},
        {"opaque background", 12, 60, "Augenbereich minimal", OPAQUE, true},
        {"nothing to draw", 5, 5, " ", TRANSPARENT, false},
        {"a larger font", 20, 30, "Optimale Gesichtshöhe: maximal", TRANSPARENT, true, 22},
        {"a smaller font", 20, 30, "Optimale Gesichtshöhe: maximal", TRANSPARENT, false, 9},
        {"the label font again", 20, 30, "Optimale Gesichtshöhe: maximal", TRANSPARENT, true},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            const auto pattern = [](int x, int y) {
                return qRgb(x * 5 % 256, y * 9 % 256, 77);
            };
            MemoryCanvas fast(260, 90), slow(260, 90);
            fast.paint(pattern);
            slow.paint(pattern);
            const UniqueRegion clip(CreateRectRgn(40, 20, 200, 70));
            for (MemoryCanvas* m : {&fast, &slow}) {
                SetBkMode(m->dc(), c.bkMode);
                SetBkColor(m->dc(), RGB(10, 200, 10));
                if (c.clip)
                    SelectClipRgn(m->dc(), clip.get());
            }
            Canvas fastCanvas(fast.dc()), slowCanvas(slow.dc());
            fastCanvas.SetFont(QStringLiteral("Arial"), c.fontHeight);
            slowCanvas.SetFont(QStringLiteral("Arial"), c.fontHeight);
            OutlinedTextOut(fastCanvas, c.x, c.y, QString::fromUtf8(c.text));
            SeventeenCopies(slowCanvas, c.x, c.y, QString::fromUtf8(c.text));
            EXPECT_EQ(fast.pixels(), slow.pixels());
            EXPECT_EQ(fastCanvas.FontColor(), RGB(255, 255, 255));
        }
}

// A printer page has no memory raster: the outline is set pixel by pixel.
TEST(OutlinedTextOut, SamePixelsAsSeventeenCopiesOnAPrinterPage) {
    const UniqueDC fast(CreateRasterPrinterDC(300, 60, 300));
    const UniqueDC slow(CreateRasterPrinterDC(300, 60, 300));
    ASSERT_TRUE(fast && slow);
    const UniqueRegion clip(CreateRectRgn(10, 0, 150, 60));
    for (HDC dc : {fast.get(), slow.get()}) {
        SetBkMode(dc, TRANSPARENT);
        SelectClipRgn(dc, clip.get());
    }
    Canvas fastCanvas(fast.get()), slowCanvas(slow.get());
    fastCanvas.SetFont(QStringLiteral("Arial"), 15);
    slowCanvas.SetFont(QStringLiteral("Arial"), 15);
    OutlinedTextOut(fastCanvas, 8, 20, QStringLiteral("Augenbereich maximal"));
    SeventeenCopies(slowCanvas, 8, 20, QStringLiteral("Augenbereich maximal"));
    EXPECT_EQ(PrinterPage(fast.get()), PrinterPage(slow.get()));
    // Something drawn: inked pixels in the text's box, within the clip.
    const QImage page = PrinterPage(fast.get());
    int ink = 0;
    for (int y = 19; y < 19 + fastCanvas.TextHeight(QStringLiteral("Augenbereich maximal")) + 3;
         ++y)
        for (int x = 10; x < 150; ++x)
            ink += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 30);
}

} // namespace
} // namespace pix
