// The design font, the outer-size arithmetic and the caption check that the
// window tests use.
#include "widgets/DesignFont.h"

#include "tests/widgets/CaptionFit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/OuterSize.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pix {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(DesignFont, IsLiberationSansAtElevenPixels) {
    const QFontInfo resolved(DesignFont());
    EXPECT_EQ(resolved.family(), QStringLiteral("Liberation Sans")) << "fonts-liberation2 missing?";
    EXPECT_EQ(resolved.pixelSize(), 11);
    EXPECT_FALSE(resolved.bold());
    EXPECT_FALSE(resolved.italic());
}

struct FrameCase {
    QSize outer;
    QMargins frame;
    QSize client;
};

TEST(OuterSize, ClientSizeIsTheOuterSizeLessTheFrame) {
    for (const FrameCase& c : {
             FrameCase{{780, 580}, {0, 0, 0, 0}, {780, 580}},  // no frame (yet)
             FrameCase{{780, 580}, {4, 30, 4, 4}, {772, 546}}, // title bar and borders
             FrameCase{{780, 580}, {1, 2, 3, 4}, {776, 574}},  // every side counts once
             FrameCase{{780, 580}, {0, 37, 0, 0}, {780, 543}}, // title bar only
             FrameCase{{10, 10}, {8, 30, 8, 8}, {0, 0}},       // never negative
         }) {
        SCOPED_TRACE(testing::Message() << c.frame.left() << "," << c.frame.top() << ","
                                        << c.frame.right() << "," << c.frame.bottom());
        EXPECT_EQ(ClientSizeForOuterSize(c.outer, c.frame), c.client);
    }
}

TEST(OuterSize, FrameIncludedOnceTheWindowHasOne) {
    // The offscreen platform gives a framed window its frame when it is shown,
    // after the size was first applied; a frameless one never gets one.
    for (const bool frameless : {false, true}) {
        SCOPED_TRACE(frameless ? "frameless" : "framed");
        QWidget window(nullptr, frameless ? Qt::FramelessWindowHint : Qt::WindowFlags());
        ApplyOuterSize(window, QSize(300, 200));
        EXPECT_EQ(window.size(), QSize(300, 200)) << "no frame known before show";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        EXPECT_EQ(window.frameGeometry().size(), QSize(300, 200));
        EXPECT_EQ(FrameMargins(window).isNull(), frameless);
        if (frameless)
            EXPECT_EQ(window.size(), QSize(300, 200));
        else
            EXPECT_LT(window.width(), 300) << "the client area gave way to the frame";

        // A size given afterwards stands.
        window.resize(250, 150);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(250, 150));
    }
}

// The check itself: a caption one pixel too wide for its control is found,
// one that fits is not.
class CaptionCheck : public ::testing::Test {
protected:
    CaptionCheck() {
        window.setFont(DesignFont());
        window.resize(400, 100);
    }
    int advance(const QString& text) const {
        return QFontMetrics(window.font()).horizontalAdvance(text);
    }

    QWidget window;
};

TEST_F(CaptionCheck, GlyphButtonCountsGlyphAndSpacing) {
    auto* button = new TBitBtnXP(&window);
    button->setObjectName(QStringLiteral("Button"));
    button->setCaption(QStringLiteral("Drucker einrichten..."));
    QPixmap glyph(24, 24);
    glyph.fill(Qt::red);
    button->setGlyph(glyph);
    button->setGeometry(0, 0, 300, 33);
    const int frame = 300 - test::CaptionArea(*button).width();
    const int fits = advance(button->text()) + 24 + test::GlyphSpacing + frame;

    button->resize(fits, 33);
    EXPECT_THAT(test::ClippedCaptions(window), IsEmpty());
    button->resize(fits - 1, 33);
    EXPECT_THAT(test::ClippedCaptions(window), ElementsAre(HasSubstr("Button")));
}

TEST_F(CaptionCheck, LabelsAreMeasuredInsideTheWindowAndWrappedOnesByHeight) {
    auto* label = new QLabel(QStringLiteral("Rand links:"), &window);
    label->setObjectName(QStringLiteral("Label"));
    label->setGeometry(10, 10, advance(label->text()), 16);
    EXPECT_THAT(test::ClippedCaptions(window), IsEmpty());
    label->move(400 - label->width() + 1, 10); // last pixel outside the window
    EXPECT_THAT(test::ClippedCaptions(window), ElementsAre(HasSubstr("Label")));

    auto* wrapped = new QLabel(QStringLiteral("Eins zwei drei vier fünf sechs sieben"), &window);
    wrapped->setObjectName(QStringLiteral("Wrapped"));
    wrapped->setWordWrap(true);
    label->move(10, 10);
    wrapped->setGeometry(10, 30, 80, 16); // more than one line of text in one line's height
    EXPECT_THAT(test::ClippedCaptions(window), ElementsAre(HasSubstr("Wrapped")));
    wrapped->resize(80, 70);
    EXPECT_THAT(test::ClippedCaptions(window), IsEmpty());
}

} // namespace
} // namespace pix
