// GIF through giflib: files made here by giflib's encoder, read back pixel
// for pixel; hostile headers and cut data refused cheaply; photos and
// few-colour pictures written by SaveDib and read back by OpenDib and by
// GraphicsMagick.
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <vector>

namespace pix::test {
namespace {

// One frame of a GIF made by giflib: its place on the screen and its indices.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // Any value below 0 means no transparent index; gifBytes writes a graphics control extension
    // only for 0 and above.
    int transparent = -1;
    std::vector<QRgb> localTable;      // empty: the global table
    std::vector<GifPixelType> indices; // top row first, in natural row order
};

// This is giflib's output callback: UserData is the pointer handed to EGifOpen, here the
// QByteArray that gifBytes returns. Reporting fewer bytes than `length` would make giflib treat
// the write as failed.
int appendTo(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The caller owns the returned map and must release it with GifFreeMapObject.
ColorMapObject* mapOf(const std::vector<QRgb>& table) {
    std::vector<GifColorType> colours;
    for (const QRgb c : table)
        colours.push_back(
            GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    // Sizes round up because GifMakeMapObject returns null for a count that is not a power of two:
    // 200 colours become 256 entries, 100 become 128, and the added ones are black.
    std::size_t size = 2; // giflib's tables have 2^n entries
    while (size < colours.size())
        size *= 2;
    colours.resize(size, GifColorType{0, 0, 0});
    return GifMakeMapObject(int(colours.size()), colours.data());
}

// Encodes the frames in the order giflib demands: version, screen descriptor, then for each frame
// its extension, its image descriptor and its rows. The global table is always written, even when
// a frame brings its own.
QByteArray gifBytes(int screenWidth, int screenHeight, const std::vector<QRgb>& globalTable,
                    const std::vector<GifFrame>& frames) {
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendTo, &error);
    // True selects GIF89a, the version that defines the graphics control extension used below. It
    // has to come before the screen descriptor, since that call writes the signature.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = mapOf(globalTable);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
    // giflib keeps its own copy of a map passed to it, so this one, and each local one below, can
    // be freed at once.
    GifFreeMapObject(global);
    for (const GifFrame& frame : frames) {
        if (frame.transparent >= 0) {
            // The flag 0x01 says that the last byte holds a transparent index; the two bytes
            // between are the delay, here zero.
            const GifByteType control[4] = {0x01, 0, 0, GifByteType(frame.transparent)};
            // A graphics control extension applies to the image that follows it, so it must be
            // written before the image descriptor.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        ColorMapObject* local = frame.localTable.empty() ? nullptr : mapOf(frame.localTable);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local);
        if (local != nullptr)
            GifFreeMapObject(local);
        // EGifPutLine stores rows in the order they arrive and does not interlace them itself. For
        // a height of 29 the passes send rows 0, 8, 16, 24, then 4, 12, 20, 28, then 2, 6 and so
        // on to 26, then the odd rows.
        std::vector<int> order;
        if (frame.interlaced) {
            for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < frame.height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        }
        for (const int y : order) {
            // The row is copied because EGifPutLine takes a non-const pointer. `indices` must hold
            // width * height entries, or these iterators run past its end.
            std::vector<GifPixelType> row(frame.indices.begin() + y * frame.width,
                                          frame.indices.begin() + (y + 1) * frame.width);
            EGifPutLine(gif, row.data(), frame.width);
        }
    }
    // Closing writes the trailer and frees the giflib handle; `bytes` is a complete file only
    // after this call.
    EGifCloseFile(gif, &error);
    return bytes;
}

// Since 5 is odd, the red values of up to 256 entries all differ, so a wrong index shows up as a
// wrong colour. With seed 9, entry 1 is (14, 29, 3).
std::vector<QRgb> rampTable(int count, int seed) {
    std::vector<QRgb> table;
    for (int i = 0; i < count; ++i)
        table.push_back(qRgb((i * 5 + seed) % 256, (i * 11 + 2 * seed) % 256, (i * 3) % 256));
    return table;
}

// Neighbouring pixels get different indices, and every index stays below `colours`, so it fits a
// table of that many entries. With 200 colours, pixel (1, 1) gets index 10; with 2 the pattern is
// a checkerboard.
GifFrame frameOf(int left, int top, int width, int height, int colours) {
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.indices.push_back(GifPixelType((x * 7 + y * 3) % colours));
    return frame;
}

// The expected picture: white screen, the frame's colours, transparent white.
QImage expectedPicture(int screenWidth, int screenHeight, const std::vector<QRgb>& table,
                       const GifFrame& frame) {
    QImage image(screenWidth, screenHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    // A local table replaces the global one completely; the two are never mixed.
    const std::vector<QRgb>& colours = frame.localTable.empty() ? table : frame.localTable;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int index = frame.indices[std::size_t(y * frame.width + x)];
            image.setPixel(frame.left + x, frame.top + y,
                           index == frame.transparent ? qRgb(255, 255, 255)
                                                      : colours[std::size_t(index)]);
        }
    return image;
}

struct GifLayout {
    const char* what;
    int screenWidth, screenHeight;
    GifFrame frame;
    // Adds a second frame over the whole screen. expectedPicture is still given only `frame`, so
    // the test demands that the first one is what opens.
    bool secondFrame = false;
};

class GifCodec : public FormatFileTest {};

TEST_F(GifCodec, LayoutsReadPixelForPixel) {
    const std::vector<QRgb> table = rampTable(200, 9);
    GifFrame interlaced = frameOf(0, 0, 37, 29, 200);
    interlaced.interlaced = true;
    // With 50 colours index 3 does occur, for instance at x 0, y 1, so the white substitution is
    // really exercised.
    GifFrame transparent = frameOf(0, 0, 20, 12, 50);
    transparent.transparent = 3;
    GifFrame local = frameOf(0, 0, 16, 16, 4);
    local.localTable = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(10, 20, 30)};
    // A table with spare entries: the screen around the frame takes one as white.
    GifFrame inside = frameOf(5, 7, 20, 10, 100);
    inside.localTable = rampTable(100, 3);
    const std::vector<GifLayout> layouts = {
        {"full frame", 33, 21, frameOf(0, 0, 33, 21, 200)},
        {"two colours", 17, 9, frameOf(0, 0, 17, 9, 2)},
        {"interlaced", 37, 29, interlaced},
        {"transparent index shows white", 20, 12, transparent},
        {"local colour table", 16, 16, local},
        {"frame inside a larger screen", 40, 30, inside},
        {"first frame of two", 25, 15, frameOf(0, 0, 25, 15, 200), true},
    };
    for (const GifLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::vector<GifFrame> frames = {layout.frame};
        if (layout.secondFrame) {
            // Its colours are nearly black and come from its own table, so drawing it over the
            // first frame would change the picture.
            GifFrame other = frameOf(0, 0, layout.screenWidth, layout.screenHeight, 2);
            other.localTable = {qRgb(1, 2, 3), qRgb(4, 5, 6)};
            frames.push_back(other);
        }
        const OpenOutcome outcome =
            openBytes(gifBytes(layout.screenWidth, layout.screenHeight, table, frames));
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(firstDifference(
                      expectedPicture(layout.screenWidth, layout.screenHeight, table, layout.frame),
                      outcome.pixels),
                  "");
        EXPECT_EQ(outcome.liveChange, 0);
    }
}

TEST_F(GifCodec, HostileFilesAreRefusedCheaply) {
    const std::vector<QRgb> table = rampTable(200, 1);
    const QByteArray intact = gifBytes(64, 48, table, {frameOf(0, 0, 64, 48, 200)});
    // Shows that the unpatched file opens, so the refusals below come from the changes made to it.
    ASSERT_TRUE(openBytes(intact).image);
    QByteArray hugeScreen = intact;
    // The screen's width and height follow the six signature bytes as two little-endian 16-bit
    // numbers.
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = char(0xFF); // 65535 x 65535
    expectRefusedCheaply("65535 x 65535 screen in a small file", hugeScreen);
    // A 30000 x 30000 frame (900 million pixels) on such a screen, data 2 KB.
    QByteArray hugeFrame = hugeScreen;
    // The search starts behind the 13 header bytes and the global table, which mapOf padded from
    // 200 to 256 entries. Starting earlier could hit a colour byte that happens to equal the comma
    // that introduces an image.
    const qsizetype descriptor = intact.indexOf(',', 13 + 3 * 256);
    ASSERT_GT(descriptor, 0);
    // Bytes 5 to 8 after the comma are the frame's width and height, low byte first: 0x30, 0x75 is
    // 0x7530, or 30000.
    hugeFrame[descriptor + 5] = char(0x30);
    hugeFrame[descriptor + 6] = char(0x75);
    hugeFrame[descriptor + 7] = char(0x30);
    hugeFrame[descriptor + 8] = char(0x75);
    expectRefusedCheaply("30000 x 30000 frame", hugeFrame);
    expectRefusedCheaply("data cut in the middle", intact.left(intact.size() / 2));
    expectRefusedCheaply("header only", intact.left(13));
    expectRefusedCheaply("no image, only the trailer", intact.left(13 + 3 * 256) + ";");
}

TEST_F(GifCodec, FewColoursAreWrittenExactly) {
    // A GIF colour table holds at most 256 entries, so this is the largest count for which an
    // exact result can be asked.
    const QImage picture = fewColours(61, 47, 256);
    const QString file = path("wenige.gif");
    ASSERT_TRUE(save(picture, file, 3, 300));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(firstDifference(picture, outcome.pixels), "");
    // The prefix fits both GIF87a and GIF89a, so the test does not fix which one is written.
    EXPECT_TRUE(readAll(file).startsWith("GIF8"));
}

TEST_F(GifCodec, PhotoIsWrittenWithAPaletteCloseToIt) {
    const QImage photo = photoLike(320, 240, 5);
    const QString file = path("foto.gif");
    ASSERT_TRUE(save(photo, file, 3, 600));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    // Mean error of the dithered 256-colour picture, in sample levels; a
    // 3-3-2 bit fixed palette gives about 9 here, a plain nearest colour
    // without diffusion leaves visible bands but a similar mean.
    EXPECT_LT(meanAbsDifference(photo, outcome.pixels), 4.0);
    // Diffusion keeps local averages: 8 x 8 block means stay close.
    const QImage smallSource =
        photo.scaled(40, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smallResult =
        outcome.pixels.scaled(40, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The limit is tighter than the 4.0 for single pixels because errors of opposite sign within a
    // block cancel in its mean.
    EXPECT_LT(meanAbsDifference(smallSource, smallResult), 1.5);

    QString why;
    const QString identify = runTool("gm", {"identify", "-verbose", file}, &why);
    // The checks on our own reading have already run, so a tool that gives no output skips only
    // the cross-check.
    if (identify.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The word boundary keeps a height such as 2400 from matching.
    EXPECT_TRUE(identify.contains(QRegularExpression(R"(Geometry: 320x240\b)")))
        << identify.toStdString();
    EXPECT_TRUE(identify.contains(QStringLiteral("GIF"))) << identify.toStdString();
}

TEST_F(GifCodec, TooWideForGifGivesAGermanReason) {
    std::string message;
    // GIF stores sides in 16 bits, so 70000 cannot be expressed. The message has to name the
    // limit, and no file may remain at the target path.
    EXPECT_FALSE(save(QImage(70000, 1, QImage::Format_RGB888), path("breit.gif"), 3, 96, &message));
    EXPECT_NE(message.find("65535"), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(path("breit.gif")));
}

} // namespace
} // namespace pix::test
