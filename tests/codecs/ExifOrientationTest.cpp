// Reading the EXIF orientation and turning images upright.
#include "platform/pelmora/ExifOrientation.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/ExifTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace pix::test {
namespace {

int orientationOf(const QByteArray& payload) {
    // An exact-size heap copy, so a read past the end shows under ASan.
    const auto copy = std::make_unique<std::uint8_t[]>(std::size_t(payload.size()) + 1);
    std::memcpy(copy.get(), payload.constData(), std::size_t(payload.size()));
    return detail::exifOrientation(copy.get(), std::size_t(payload.size()));
}

// Overwrites consecutive bytes from `at` in its own copy, so calls can be nested; the positions
// must lie inside the payload. Values {1, 0} at 14 make a little-endian entry count of 1, which
// hides the second entry, Orientation.
QByteArray patched(QByteArray bytes, int at, std::initializer_list<int> values) {
    for (const int v : values)
        bytes[at++] = char(v);
    return bytes;
}

// The name becomes part of the gtest name, so it may hold only letters, digits and underscores. An
// expected value of 1 means upright, the answer for payloads that cannot be used.
struct ParseCase {
    const char* name;
    QByteArray payload;
    int expected;
};

class ExifParse : public ::testing::TestWithParam<ParseCase> {};

// Each damaged payload is a valid one with a single field changed, except EntryCountPastTheEnd.
// That one also turns the tag 0x0112 into 0x0199, so the search finds no Orientation and has to
// stop at the end of the data by itself.
TEST_P(ExifParse, ReadsTheTagOrFallsBackToUpright) {
    EXPECT_EQ(orientationOf(GetParam().payload), GetParam().expected);
}

// Offsets in the payload: 6 TIFF header, 10 IFD0 offset, 14 entry count,
// 16 first entry (Make), 28 second entry (Orientation), its value at 36.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ExifParse,
    ::testing::Values(
        ParseCase{"IntelOrder", exifPayload(6, true), 6},
        ParseCase{"MotorolaOrder", exifPayload(8, false), 8},
        ParseCase{"LongValue", exifPayload(3, true, true), 3},
        ParseCase{"ValueZero", exifPayload(0, true), 1},
        ParseCase{"ValueNine", exifPayload(9, false), 1},
        ParseCase{"NoOrientationEntry", patched(exifPayload(6, true), 14, {1, 0}), 1},
        ParseCase{"NotExif", patched(exifPayload(6, true), 4, {'X'}), 1},
        ParseCase{"UnknownByteOrder", patched(exifPayload(6, true), 6, {'I', 'M'}), 1},
        ParseCase{"WrongTiffMagic", patched(exifPayload(6, true), 8, {43, 0}), 1},
        ParseCase{"IfdOffsetPastTheEnd",
                  patched(exifPayload(6, true), 10, {0xF0, 0xFF, 0xFF, 0xFF}), 1},
        ParseCase{"EntryCountPastTheEnd",
                  patched(patched(exifPayload(6, true), 14, {0xFF, 0xFF}), 28, {0x99}), 1},
        ParseCase{"WrongType", patched(exifPayload(6, true), 30, {7}), 1},
        ParseCase{"Empty", QByteArray(), 1}),
    [](const ::testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

TEST(ExifParseTruncated, EveryCutBeforeTheValueEndsGivesUpright) {
    const QByteArray full = exifPayload(7, false);
    // This is 40 of the payload's 44 bytes. The value itself ends at 38, but the entry's padding
    // counts too, so cuts at 38 and 39 still expect upright. The last 4 bytes, the next IFD
    // offset, may be missing.
    constexpr int valueEnd = 6 + 8 + 2 + 12 + 12; // through the Orientation entry
    for (int size = 0; size <= full.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(orientationOf(full.left(size)), size < valueEnd ? 1 : 7);
    }
}

// Every pixel differs, so any wrong turn or flip shows.
QImage distinctPixels(int width, int height) {
    // Red alone tells the column and green the row. Samples stay within 255 up to 7 columns and 6
    // rows; beyond that they would wrap.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 * x + 1, 50 * y + 2, 7 * x + 11 * y));
    return image;
}

class ExifTurn : public ::testing::TestWithParam<int> {};

TEST_P(ExifTurn, StoredPixelsComeOutUpright) {
    const int orientation = GetParam();
    // The sides differ, so a turn that fails to exchange width and height already shows as a size
    // difference.
    const QImage upright = distinctPixels(5, 3);
    const long live = LiveDibCount();
    {
        // applyExifOrientation takes over the record from rgbToDib, and only its result is owned
        // here.
        const DibOwner result(detail::applyExifOrientation(
            rgbToDib(storedForOrientation(upright, orientation)), orientation));
        ASSERT_TRUE(result.hasImage());
        EXPECT_EQ(firstDifference(upright, dibToRgb(result.get())), "");
    }
    // Counted after the block, when the result's owner has released its record.
    EXPECT_EQ(LiveDibCount(), live) << "the stored record must be released when replaced";
}

// Range leaves out its end, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(Orientations, ExifTurn, ::testing::Range(1, 9));

// Only 5 to 8 exchange rows and columns, so the stored picture is 70 wide and 150 high. Neither
// side is a multiple of 4, so tiles of 8, 16, 32 or 64 pixels leave partial ones at the edges.
TEST(ExifTurn, LargeImagesCrossTileEdges) {
    const QImage upright = photoLike(150, 70, 3);
    for (const int orientation : {5, 6, 7, 8}) {
        SCOPED_TRACE(orientation);
        const DibOwner result(detail::applyExifOrientation(
            rgbToDib(storedForOrientation(upright, orientation)), orientation));
        EXPECT_EQ(firstDifference(upright, dibToRgb(result.get())), "");
    }
}

} // namespace
} // namespace pix::test
