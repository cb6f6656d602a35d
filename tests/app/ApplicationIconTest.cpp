// The window icon: the one drawing's pictures at every size the desktop
// asks for, built into the program.
#include "app/Pixamund.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace pix {
namespace {

TEST(ApplicationIcon, HasEverySizeOfTheOneDrawing) {
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        const QImage picture(
            QStringLiteral(":/pixamund/icons/%1x%1/de.pixamund.Pixamund.png").arg(size));
        ASSERT_EQ(picture.size(), QSize(size, size));
        EXPECT_TRUE(picture.hasAlphaChannel());
        EXPECT_EQ(qAlpha(picture.pixel(0, size - 1)), 0) << "the corner beside the photo is clear";
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << "the photo is opaque";
    }
    // The crop frame's orange corner, top left, in the large picture.
    const QImage large(QStringLiteral(":/pixamund/icons/256x256/de.pixamund.Pixamund.png"));
    const QColor corner = large.pixelColor(36, 12);
    EXPECT_NEAR(corner.red(), 0xe8, 4);
    EXPECT_NEAR(corner.green(), 0x59, 4);
    EXPECT_NEAR(corner.blue(), 0x0c, 4);
}

} // namespace
} // namespace pix
