// The template's labels in the rendered view: white text with a black outline
// at their positions, cut at the frame, and nothing else changed.
#include "EditorTestSupport.h"
#include "ViewReference.h"
#include "editor/core/EditorView.h"
#include "editor/core/FrameFit.h"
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
        int black = 0, white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb c = view.pixel(x, y);
                black += c == qRgb(0, 0, 0);
                // White text shows against a tinted background, or inside
                // its black outline anywhere.
                white += c == qRgb(255, 255, 255) && bands.pixel(x, y) != c;
            }
        EXPECT_GT(black, 30) << "outline";
        if (bands.pixel(label.box.left() + 4, label.box.top() + 8) != qRgb(255, 255, 255)) {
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

} // namespace
} // namespace pix
