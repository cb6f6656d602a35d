// The turned photo's block averages: each block the rounded mean of its
// pixels (partial blocks at the right and top edges included), a part made
// alone the same bytes as the whole copy's, the level per reduction, and the
// turned photo byte for byte the same with the window's kept copies as
// without them, a copy made once per image and level.
#include "editor/core/PhotoBlockCopy.h"

#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorState.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace pix {
namespace {

using test::MakeDib24;

QRgb Noise(int x, int y) {
    const std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    return qRgb(int(h % 256), int((h >> 8) % 256), int((h >> 16) % 256));
}

// Byte c of the pixel in storage row s, column x.
int ByteAt(const TDib& dib, int x, int s, int c) {
    return dib.Bits[std::ptrdiff_t(dib.LineBytes) * s + std::ptrdiff_t(x) * 3 + c];
}

TEST(PhotoBlockCopy, BlocksAreTheRoundedMeansOfThePixelsTheyHold) {
    const int width = 11, height = 6; // at level 2: 3 x 2 blocks, the last column and row partial
    const DibOwner image = MakeDib24(width, height, Noise);
    const DibOwner copy = ReduceBlocks(image.get(), 2, WholeGrid(width, height, 2));
    ASSERT_TRUE(copy);
    ASSERT_EQ(DibWidth(copy.get()), 3);
    ASSERT_EQ(DibHeight(copy.get()), 2);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int s = row * 4; s < std::min(height, row * 4 + 4); ++s)
                    for (int x = column * 4; x < std::min(width, column * 4 + 4); ++x, ++count)
                        sum += ByteAt(image.get(), x, s, c);
                EXPECT_EQ(ByteAt(copy.get(), column, row, c),
                          int(std::floor(double(sum) / count + 0.5)))
                    << "block " << column << ", " << row << ", byte " << c;
            }
}

TEST(PhotoBlockCopy, APartMadeAloneHoldsTheWholeCopysBytes) {
    const DibOwner image = MakeDib24(197, 131, Noise);
    const int level = 3;
    const DibOwner whole = ReduceBlocks(image.get(), level, WholeGrid(197, 131, level));
    ASSERT_TRUE(whole);
    // Reaching the partial last column and row of blocks.
    const BlockRect part{17, 25, 9, 17};
    const DibOwner alone = ReduceBlocks(image.get(), level, part);
    ASSERT_TRUE(alone);
    for (int row = part.FirstRow; row < part.EndRow; ++row)
        for (int column = part.Left; column < part.Right; ++column)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(ByteAt(alone.get(), column - part.Left, row - part.FirstRow, c),
                          ByteAt(whole.get(), column, row, c))
                    << "block " << column << ", " << row;
}

TEST(PhotoBlockCopy, LevelIsTheLargestPowerOfTwoUpToTheReduction) {
    const struct {
        double Reduction;
        int Width, Height, Level;
    } cases[] = {
        {1.0, 6000, 4000, 0},
        {1.99, 6000, 4000, 0},
        {2.0, 6000, 4000, 1},
        {3.99, 6000, 4000, 1},
        {4.0, 6000, 4000, 2},
        {14.5, 6000, 4000, 3},
        {1000, 60000, 40000, MaxPhotoCopyLevel},
        {40, 5, 3000, 2},
        {40, 3, 3000, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoCopyLevel(c.Reduction, c.Width, c.Height), c.Level)
            << c.Reduction << " times, " << c.Width << " x " << c.Height;
}

bool SameBytes(const DibOwner& a, const DibOwner& b) {
    const TDib &x = a.get(), &y = b.get();
    return DibWidth(x) == DibWidth(y) && DibHeight(x) == DibHeight(y) &&
           x.LineBytes == y.LineBytes &&
           std::memcmp(x.Bits, y.Bits, std::size_t(x.LineBytes) * DibHeight(x)) == 0;
}

// 1200 x 900 pixels of noise, turned and zoomed so that 35 mm photos at 96
// and 150 dpi reduce it between 2.3 and 9.1 times.
TEST(PhotoBlockCopy, TurnedPhotoIsTheSameWithTheWindowsKeptCopiesAsWithout) {
    const DibOwner image = MakeDib24(1200, 900, Noise);
    PhotoCopyCache cache;
    for (const int zoom : {100, 160, 250})
        for (const int dpi : {96, 150}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << dpi << " dpi");
            EditorPicture picture;
            picture.CurrentDib = image.get();
            picture.State.RotationDegrees = -4.5;
            ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, zoom);
            picture.State.ImageOffsetX -= 3.0;
            const DibOwner alone = GetPassDib(picture, dpi);
            picture.TurnedPhotoCache = &cache;
            const DibOwner kept = GetPassDib(picture, dpi);
            ASSERT_TRUE(alone);
            ASSERT_TRUE(kept);
            EXPECT_TRUE(SameBytes(alone, kept));
        }
    // One copy for each level the six photos need (9.1, 5.8, 5.7, 3.6, 3.6
    // and 2.3 times: levels 3, 2 and 1), made once each.
    const int builds = cache.Builds();
    EXPECT_EQ(builds, 3);
    EditorPicture again;
    again.CurrentDib = image.get();
    again.State.RotationDegrees = 3.0;
    again.TurnedPhotoCache = &cache;
    GetPassDib(again, 96);
    EXPECT_EQ(cache.Builds(), builds) << "a kept copy was made again";
    // Another image (the window counts each replacement) gets its own.
    again.ImageGeneration = 1;
    GetPassDib(again, 96);
    EXPECT_EQ(cache.Builds(), builds + 1);
}

} // namespace
} // namespace pix
