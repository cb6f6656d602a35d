// The about box: its design, the start year in the notice line, the web
// button through the URL opener, and the picture decoded with libjpeg-turbo.
#include "app/AboutBoxUnit.h"
#include "app/AboutPicture.h"
#include "widgets/BevelPanel.h"
#include "widgets/ButtonsXP.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace pix {
namespace {

// Four X in a row make the placeholder, matched from the left, so five of them with 2026 give
// "2026X". The year goes in as a plain number without padding (987 stays three digits), and a
// caption without placeholder comes back unchanged.
TEST(InsertYear, ReplacesTheFirstPlaceholderOnly) {
    struct Case {
        const char* caption;
        int year;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Copyright © XXXX Valdrune", 2026, "Copyright © 2026 Valdrune"},
          Case{"XXXX bis XXXX", 2031, "2031 bis XXXX"}, Case{"ohne Jahr", 2026, "ohne Jahr"},
          Case{"(c) XXXX", 987, "(c) 987"}, Case{"XXXXX", 2026, "2026X"}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(InsertYear(QString::fromUtf8(c.caption), c.year), QString::fromUtf8(c.expected));
    }
}

TEST(AboutBox, Design) {
    TAboutBox box;
    // A box under construction makes itself known through the global AboutBox pointer.
    EXPECT_EQ(AboutBox, &box);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(box.size(), QSize(664, 453));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "not sizeable";

    EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 649, 385));
    EXPECT_EQ(box.Panel1->color(), QColor(240, 202, 166));
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(16, 40, 306, 322));
    // The pixmap has the label's own size, so the picture is shown unscaled.
    EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(306, 322));

    EXPECT_EQ(box.ProductName->pos(), QPoint(8, 8));
    // The size is set in pixels, not points, so the layout does not shift with the screen's
    // resolution.
    EXPECT_EQ(box.ProductName->font().pixelSize(), 24);
    EXPECT_TRUE(box.ProductName->font().bold());
    // family() gives the name that was asked for, so this holds on a machine without that font
    // too.
    EXPECT_EQ(box.ProductName->font().family(), QStringLiteral("Arial Narrow"));
    EXPECT_EQ(box.ProductName->palette().color(QPalette::WindowText), QColor(Qt::black));

    EXPECT_EQ(box.Copyright->pos(), QPoint(336, 40));
    EXPECT_EQ(box.Comments->geometry(), QRect(336, 56, 257, 33));
    EXPECT_TRUE(box.Comments->wordWrap());
    EXPECT_EQ(box.Label1->pos(), QPoint(336, 96));
    EXPECT_TRUE(box.Label1->font().bold());
    EXPECT_EQ(box.Label2->pos(), QPoint(336, 112));
    EXPECT_EQ(box.Label3->geometry(), QRect(336, 128, 238, 121));
    EXPECT_TRUE(box.Label3->wordWrap());
    for (const QLabel* label : {box.Comments, box.Label1, box.Label2, box.Label3})
        EXPECT_FALSE(label->text().isEmpty());

    EXPECT_EQ(box.BitBtnXP1->geometry(), QRect(336, 240, 169, 25));
    EXPECT_EQ(box.BitBtnXP1->text(), QStringLiteral("www.valdrune.example"));
    // Centred to the pixel: 241 on the left, 664 - 241 - 181 = 242 on the right.
    EXPECT_EQ(box.BitBtn1->geometry(), QRect(241, 404, 181, 37));
    EXPECT_EQ(box.BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.BitBtn1->isDefault());
}

TEST(AboutBox, NoticeLineCarriesTheStartYear) {
    TAboutBox box;
    const QString text = box.Copyright->text();
    EXPECT_FALSE(text.contains(QStringLiteral("XXXX")));
    // The expected year comes from the clock, as the box's own does, so the test needs no change
    // from year to year.
    EXPECT_TRUE(text.contains(QString::number(QDate::currentDate().year())));
    box.show();
    EXPECT_EQ(box.Copyright->text(), text) << "set once, at creation";
}

TEST(AboutBox, WebButtonOpensTheAddressAndEnterCloses) {
    TAboutBox box;
    std::vector<QUrl> opened;
    // The opener stands in for the browser: the click is recorded and no browser starts.
    box.SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    // open() shows the box modally but returns at once; exec() would block here until the box
    // closed.
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::mouseClick(box.BitBtnXP1, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://www.valdrune.example")));
    EXPECT_TRUE(box.isVisible()) << "the web button does not close the box";

    // The key goes to the dialog itself, which passes Return on to its default button, BitBtn1;
    // that is why the result is Accepted.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(AboutPicture, DecodedFromTheResourceWithItsColours) {
    const QImage picture = AboutPicture();
    ASSERT_EQ(picture.size(), QSize(306, 322));
    // JPEG is lossy, so a channel may be off by up to 6 from the colour that was drawn.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    };
    // The panel colour outside the frame, the light mat inside it.
    EXPECT_TRUE(near(picture.pixelColor(2, 2), QColor(240, 202, 166)));
    EXPECT_TRUE(near(picture.pixelColor(30, 160), QColor(248, 244, 236)));
}

TEST(AboutPicture, NoJpegGivesANullImage) {
    EXPECT_TRUE(DecodeJpeg(QByteArray()).isNull());
    // A JPEG start marker with text behind it: the decoder has to fail on the content after the
    // first two bytes. The length 12 counts these two and the ten characters that follow.
    EXPECT_TRUE(DecodeJpeg(QByteArray("\xFF\xD8 kein JPEG", 12)).isNull());
    QFile file(QStringLiteral(":/pixamund/icons/128x128/de.pixamund.Pixamund.png"));
    // Has to be an ASSERT: an unopened file would read as empty data, and the PNG check would pass
    // without a PNG.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(DecodeJpeg(file.readAll()).isNull()) << "a PNG is no JPEG";
}

} // namespace
} // namespace pix
