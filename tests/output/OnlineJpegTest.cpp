// The online application's file: exact pixel size, a file size within the
// bounds at the highest quality that stays under the upper one (the next
// quality up is over it), a bare baseline JFIF file with its density, and
// nothing written when no quality meets the bounds.
#include "output/core/OnlineJpeg.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"
#include "output/core/OnlinePhotoRule.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/output/SavedFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace pix {
namespace {

// A portrait-like picture with fine detail, so that quality changes the size
// a lot: smooth shading under deterministic noise.
DibOwner DetailedPhoto(int width, int height) {
    DibOwner dib(newdib(width, height, 24, nullptr, 0));
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned overflow wraps by definition, so the fixed seed gives the same picture on
            // every run. The file sizes that the cases below rely on, such as 294 KB at quality
            // 95, hang on it.
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 0x3F) - 32;
            const auto channel = [&](int base) {
                // Without the clamp a sum outside 0 to 255 would spill into the neighbouring
                // channels. The noise runs from -32 to 31, so the first column can reach 30 - 32 =
                // -2 and the last 229 + 31 = 260.
                return std::uint32_t(std::clamp(base + noise, 0, 255));
            };
            setpixel(dib.get(), x, y,
                     channel(x * 200 / width + 30) << 16 | channel(y * 180 / height + 40) << 8 |
                         channel(128));
        }
    return dib;
}

// The three belong together: 600 * 45 / 35 = 771.4 and 600 * 25.4 / 35 = 435.4, both rounded. A
// changed width needs the other two worked out again.
constexpr int PhotoWidth = 600;
constexpr int PhotoHeight = 771; // 35 x 45 mm
constexpr int PhotoDpi = 435;    // 600 pixels over 35 mm

// Holds the picture and an empty folder for each test. SizeAt encodes at one fixed quality without
// any search, which gives the tests a second way to learn how large the next quality up would be.
class OnlineJpeg : public testing::Test {
protected:
    const TDib& Photo() const { return photo_.get(); }
    qint64 SizeAt(int quality) const {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(EncodeJpegToMemory(Photo(), PhotoDpi, quality, bytes, nullptr));
        return qint64(bytes.size());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QStringList Files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    const DibOwner photo_ = DetailedPhoto(PhotoWidth, PhotoHeight);
    QTemporaryDir dir_;
};

// The markers before the scan, each once, in file order.
std::vector<int> MarkersBeforeScan(const QByteArray& file) {
    std::vector<int> markers;
    // A JPEG starts with FF D8. Other data give an empty list, which the caller has to check
    // before it reads the first marker.
    if (file.size() < 4 || std::uint8_t(file[0]) != 0xFF || std::uint8_t(file[1]) != 0xD8)
        return markers;
    qsizetype at = 2;
    // Four bytes have to be left: FF, the marker and the two bytes of the length.
    while (at + 4 <= file.size() && std::uint8_t(file[at]) == 0xFF) {
        const int marker = std::uint8_t(file[at + 1]);
        markers.push_back(marker);
        // After the scan header comes compressed data instead of further segments with a length,
        // so the walk ends here, with 0xDA as the last entry.
        if (marker == 0xDA)
            break;
        // The length is big-endian and counts its own two bytes but not the marker's two, hence
        // the 2 added below: a JFIF segment of length 16 at offset 2 puts the next marker at 20.
        const int length = std::uint8_t(file[at + 2]) << 8 | std::uint8_t(file[at + 3]);
        at += 2 + length;
    }
    return markers;
}

TEST(OnlinePhotoRules, EveryBuiltInDocumentLoadsWithItsBounds) {
    struct Row {
        const char* country;
        const char* document;
        OnlinePhotoRule rule;
    };
    // Lower bounds count 1024 bytes to the KB and upper ones 1000, so a file between them meets
    // both limits whichever way a KB is counted: 54 * 1024 = 55,296 lies above 54,000, and
    // 10,240,000 lies below 10240 * 1024.
    const Row expected[] = {
        {"US", "visa", {600, 600, 1200, 1200, 0, 240 * 1000}},
        {"US", "passport", {600, 600, 1200, 1200, 54 * 1024, 10240 * 1000}},
        {"GB", "passport", {600, 750, 0, 0, 50 * 1024, 10240 * 1000}},
        {"CN", "visa", {354, 472, 420, 560, 40 * 1024, 120 * 1000}},
        {"IN", "e_visa", {350, 350, 1000, 1000, 10 * 1024, 1024 * 1000}},
    };
    // A document added to the built-in ones fails here until it has a row in the list above.
    ASSERT_EQ(OnlinePhotoDocuments().size(), std::size(expected));
    EXPECT_EQ(OnlinePhotoDocuments()[0].Label, QStringLiteral("Vereinigte Staaten – Visum"));
    EXPECT_EQ(OnlinePhotoDocuments()[4].Label, QStringLiteral("Indien – e-Visum"));
    for (const Row& row : expected) {
        SCOPED_TRACE(std::string(row.country) + " " + row.document);
        const std::optional<OnlinePhotoRule> rule =
            OnlinePhotoRuleFor(QString::fromUtf8(row.country), QString::fromUtf8(row.document));
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(rule->minW, row.rule.minW);
        EXPECT_EQ(rule->minH, row.rule.minH);
        EXPECT_EQ(rule->maxW, row.rule.maxW);
        EXPECT_EQ(rule->maxH, row.rule.maxH);
        EXPECT_EQ(rule->minBytes, row.rule.minBytes);
        EXPECT_EQ(rule->maxBytes, row.rule.maxBytes);
    }
    EXPECT_FALSE(OnlinePhotoRuleFor(QStringLiteral("DE"), QStringLiteral("passport")));
}

TEST(OnlineJpegRequests, DefaultsAndDocumentsFillInTheDialog) {
    const OnlineJpegRequest free = DefaultOnlineJpegRequest(35, 45);
    EXPECT_EQ(free.Width, 600);
    EXPECT_EQ(free.Height, 771);
    EXPECT_EQ(free.MinBytes, 0);
    EXPECT_EQ(free.MaxBytes, 240000);

    const OnlineJpegRequest us = OnlineJpegRequestFor(*OnlinePhotoRuleFor("US", "visa"), 51, 51);
    EXPECT_EQ(us.Width, 600);
    EXPECT_EQ(us.Height, 600);
    EXPECT_EQ(us.MaxBytes, 240000);
    // The pixel size is the rule's smallest as it stands, not one worked out from 33 x 48 mm.
    const OnlineJpegRequest cn = OnlineJpegRequestFor(*OnlinePhotoRuleFor("CN", "visa"), 33, 48);
    EXPECT_EQ(cn.Width, 354);
    EXPECT_EQ(cn.Height, 472);
    EXPECT_EQ(cn.MinBytes, 40 * 1024);
    EXPECT_EQ(cn.MaxBytes, 120000);

    // The comparison has to allow for whole pixels: 600 / 771 is 0.7782 and 35 / 45 is 0.7778.
    EXPECT_TRUE(HasPhotoProportions(600, 771, 35, 45));
    EXPECT_TRUE(HasPhotoProportions(600, 600, 51, 51));
    EXPECT_FALSE(HasPhotoProportions(600, 600, 35, 45));
    EXPECT_EQ(OnlineJpegDpi(600, 35), 435);
    EXPECT_EQ(OnlineJpegDpi(600, 50.8), 300);
}

TEST(OnlineJpegFilter, AppendsOneEntryAfterTheLibrarysSaveFilter) {
    EXPECT_EQ(SinglePhotoSaveFilter(),
              std::string(GetDIBSaveFilter()) + "|JPEG für Online-Antrag (*.jpg)|*.jpg");
}

// A fake encoder whose file grows by 1000 bytes a quality step: the search
// finds the exact answer for every bound with at most eight encodes.
TEST(QualityBisection, FindsTheHighestFittingQualityInAtMostEightEncodes) {
    for (qint64 maxBytes = 500; maxBytes <= 101000; maxBytes += 250) {
        SCOPED_TRACE(maxBytes);
        std::set<int> asked;
        const JpegAtQuality encode = [&](int quality, std::vector<std::uint8_t>& bytes,
                                         std::string*) {
            EXPECT_TRUE(asked.insert(quality).second) << "quality " << quality << " twice";
            bytes.assign(std::size_t(quality) * 1000, 0);
            return true;
        };
        const QualitySearch search = FindHighestQuality(encode, 0, maxBytes);
        // Seven halvings are enough for 100 qualities, as two to the seventh is 128; the limit
        // leaves one encode to spare.
        EXPECT_LE(search.Encodes, 8);
        EXPECT_EQ(search.Encodes, int(asked.size()));
        // The division rounds down to the last quality that fits: for 2750 it is 2 with 2000
        // bytes, as 3 would need 3000. Bounds of 500 and 750 give 0, below the lowest quality 1,
        // and from 100000 on the result stays at 100.
        const int expected = int(std::min<qint64>(100, maxBytes / 1000));
        if (expected == 0) {
            EXPECT_EQ(search.Result, QualitySearch::Outcome::TooLargeAtLowest);
        } else {
            EXPECT_EQ(search.Result, QualitySearch::Outcome::Fits);
            EXPECT_EQ(search.Quality, expected);
            EXPECT_EQ(qint64(search.Bytes.size()), expected * 1000);
        }
    }
}

TEST(QualityBisection, AnEncoderFailureEndsTheSearchWithItsReason) {
    // The callback writes through reason without a test, so the search has to pass a valid
    // pointer.
    const JpegAtQuality encode = [](int, std::vector<std::uint8_t>&, std::string* reason) {
        *reason = "kaputt";
        return false;
    };
    const QualitySearch search = FindHighestQuality(encode, 0, 1000);
    EXPECT_EQ(search.Result, QualitySearch::Outcome::Failed);
    EXPECT_EQ(search.Reason, "kaputt");
    // One failure ends the search; no other quality is tried.
    EXPECT_EQ(search.Encodes, 1);
}

class UpperBound : public OnlineJpeg, public testing::WithParamInterface<qint64> {};

TEST_P(UpperBound, TheFileIsTheHighestQualityUnderTheBound) {
    const qint64 maxBytes = GetParam();
    int encodes = 0;
    const JpegAtQuality real = JpegEncoderOf(Photo(), PhotoDpi);
    const JpegAtQuality counted = [&](int quality, std::vector<std::uint8_t>& bytes,
                                      std::string* reason) {
        ++encodes;
        return real(quality, bytes, reason);
    };
    const OnlineJpegRequest request{PhotoWidth, PhotoHeight, 0, maxBytes};
    const PhotoWriteResult result =
        WriteOnlineJpeg(Path("pass.jpg").toStdString(), request, counted);
    ASSERT_TRUE(result.Saved) << result.Message;
    EXPECT_LE(encodes, 8);

    const QByteArray file = test::ReadAll(Path("pass.jpg"));
    EXPECT_LE(file.size(), maxBytes);
    // The same search repeated on its own must give the file's bytes exactly, so the write step
    // may not change what the search found. It uses the bare encoder and leaves the count alone.
    const QualitySearch search = FindHighestQuality(real, 0, maxBytes);
    ASSERT_EQ(search.Result, QualitySearch::Outcome::Fits);
    EXPECT_EQ(file, QByteArray(reinterpret_cast<const char*>(search.Bytes.data()),
                               qsizetype(search.Bytes.size())));
    // Quality 100 has no next one to compare with; a generous bound such as 10240000 ends there.
    if (search.Quality < 100) {
        EXPECT_GT(SizeAt(search.Quality + 1), maxBytes) << "quality " << search.Quality;
    }

    const QImage decoded = test::DecodeWithLibrary(Path("pass.jpg"));
    EXPECT_EQ(decoded.size(), QSize(PhotoWidth, PhotoHeight));
    // Baseline JFIF with the density, nothing else: no EXIF or other APPn.
    const std::vector<int> markers = MarkersBeforeScan(file);
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(markers.front(), 0xE0);
    // Bytes 0 to 5 are FF D8, the marker and the length. The explicit 5 keeps the closing zero
    // byte, at which a plain conversion from the literal would stop.
    EXPECT_TRUE(file.mid(6, 5) == QByteArray("JFIF\0", 5));
    for (const int marker : markers) {
        EXPECT_FALSE(marker >= 0xE1 && marker <= 0xEF) << std::hex << marker;
        // C1 to CF are the other kinds of frame header, except C4, C8 and CC: C4 holds Huffman
        // tables, CC arithmetic coding settings, and C8 is reserved. C4 belongs in a baseline file
        // and must pass.
        EXPECT_FALSE(marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC)
            << "not baseline: " << std::hex << marker;
    }
    EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC0), markers.end());
    const test::StoredResolution stored = test::ReadStoredResolution(file);
    EXPECT_EQ(stored.Unit, test::DensityUnit::DotsPerInch);
    EXPECT_EQ(stored.X, PhotoDpi);
    EXPECT_EQ(stored.Y, PhotoDpi);
    EXPECT_EQ(Files(), QStringList{"pass.jpg"});
}

// From the smallest bound a quality meets to one every quality meets.
INSTANTIATE_TEST_SUITE_P(Bounds, UpperBound,
                         testing::Values(qint64(40000), qint64(60000), qint64(120000),
                                         qint64(240000), qint64(10240000)),
                         [](const testing::TestParamInfo<qint64>& param) {
                             return "AtMost" + std::to_string(param.param / 1000) + "KB";
                         });

struct ImpossibleCase {
    const char* name;
    qint64 minBytes;
    qint64 maxBytes;
    const char* shown;
};

class ImpossibleBounds : public OnlineJpeg, public testing::WithParamInterface<ImpossibleCase> {};

TEST_P(ImpossibleBounds, SayWhyInGermanAndWriteNothing) {
    const ImpossibleCase& c = GetParam();
    const OnlineJpegRequest request{PhotoWidth, PhotoHeight, c.minBytes, c.maxBytes};
    const PhotoWriteResult result =
        WriteOnlineJpeg(Path("pass.jpg").toStdString(), request, JpegEncoderOf(Photo(), PhotoDpi));
    EXPECT_FALSE(result.Saved);
    EXPECT_NE(result.Message.find("wurde nicht gespeichert"), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find(c.shown), std::string::npos) << result.Message;
    EXPECT_TRUE(Files().isEmpty());
}

// A size can miss the bounds on either side. 20 * 1024 * 1024 bytes are far more than the
// 1,387,800 of the raw pixels. In the last case 293 * 1024 = 300,032 lies above the size at
// quality 95 and 320,000 below that at 96, so the best quality under the upper bound fails the
// lower one.
INSTANTIATE_TEST_SUITE_P(Cases, ImpossibleBounds,
                         testing::Values(ImpossibleCase{"EvenQualityOneIsTooLarge", 0, 2000,
                                                        "niedrigsten JPEG-Qualität"},
                                         ImpossibleCase{"EvenQualityHundredIsTooSmall",
                                                        20 * 1024 * 1024, 30 * 1000 * 1000,
                                                        "Untergrenze von"},
                                         // The photo's file is 294 KB at quality 95 and 321 KB at
                                         // 96: none lies between 293 KiB and 320 KB.
                                         ImpossibleCase{"NoQualityBetweenTheBounds", 293 * 1024,
                                                        320000, "Untergrenze von"}),
                         [](const testing::TestParamInfo<ImpossibleCase>& param) {
                             return std::string(param.param.name);
                         });

// The ready bytes go through the same atomic write as every save: a disk
// that runs full keeps the old file and leaves no temporary behind.
TEST_F(OnlineJpeg, AFullDiskKeepsTheOldFileAndNamesTheReason) {
    ASSERT_TRUE(test::WriteAll(Path("pass.jpg"), "das alte Passbild"));
    // Set only after the old file is written. 1000 bytes run out part-way through the new one,
    // which is over 2000 bytes even at quality 1.
    detail::SetFakeDiskFullAfter(1000);
    const PhotoWriteResult result = WriteOnlineJpeg(
        Path("pass.jpg").toStdString(), OnlineJpegRequest{PhotoWidth, PhotoHeight, 0, 240000},
        JpegEncoderOf(Photo(), PhotoDpi));
    // Reset before the checks: the setting is not tied to the fixture and would otherwise reach
    // later tests.
    detail::SetFakeDiskFullAfter(-1);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Message, "Die Datei „" + Path("pass.jpg").toStdString() +
                                  "“ konnte nicht gespeichert werden: Kein Speicherplatz mehr auf "
                                  "dem Datenträger.");
    EXPECT_EQ(test::ReadAll(Path("pass.jpg")), QByteArray("das alte Passbild"));
    EXPECT_EQ(Files(), QStringList{"pass.jpg"});
}

TEST_F(OnlineJpeg, AMissingFolderIsNamedAndNothingIsWritten) {
    const std::string target = Path("fehlt/pass.jpg").toStdString();
    const PhotoWriteResult result =
        WriteOnlineJpeg(target, OnlineJpegRequest{PhotoWidth, PhotoHeight, 0, 240000},
                        JpegEncoderOf(Photo(), PhotoDpi));
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Message,
              "Die Datei „" + target + "“ konnte nicht gespeichert werden: Ordner nicht gefunden.");
    EXPECT_TRUE(Files().isEmpty());
}

// The photo rendered at the pixel size asked, placed as GetPassDib places it.
TEST(PassDibOfSize, IsGetPassDibAtTheSameScale) {
    const DibOwner image = DetailedPhoto(70, 90);
    EditorPicture picture;
    picture.CurrentDib = image.get();
    // At 254 dpi, 10 pixels a millimetre, 35 mm give the 350 columns that GetPassDibOfSize is
    // asked for directly, so both calls enlarge the 70 x 90 image five times.
    picture.State.ImageWidthMm = 35.0;
    const DibOwner atDpi = GetPassDib(picture, 254); // 350 x 450
    const DibOwner ofSize = GetPassDibOfSize(picture, 350, 450);
    ASSERT_EQ(DibWidth(ofSize.get()), 350);
    ASSERT_EQ(DibHeight(ofSize.get()), 450);
    ASSERT_EQ(DibHeight(atDpi.get()), 450);
    // Only the 350 * 3 pixel bytes of a row are compared: rows are padded to a multiple of four,
    // 1050 to 1052, and the padding is no part of the picture. Each side steps by its own
    // LineBytes.
    for (int y = 0; y < 450; ++y)
        ASSERT_EQ(std::memcmp(atDpi.get().Bits + std::ptrdiff_t(y) * atDpi.get().LineBytes,
                              ofSize.get().Bits + std::ptrdiff_t(y) * ofSize.get().LineBytes,
                              350 * 3),
                  0)
            << "row " << y;
}

} // namespace
} // namespace pix
