// The write step: the rendered photo reaches the file at its size, with its
// resolution stored, in the chosen format; failures leave everything as it was
// and say why in German.
#include "output/core/PhotoWriter.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/output/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace pix {
namespace {

using test::DensityUnit;

// Every pixel of the 35 x 45 source tells where it came from.
DibOwner CodedImage() {
    // The record is 24-bit, so the channel values set below are held exactly, with no palette to
    // round them.
    DibOwner dib(newdib(35, 45, 24, nullptr, 0));
    // Red is x * 7 (at most 238) and green is y * 5 (at most 220), so neither overflows its byte
    // and no two pixels share a colour. The row goes in as 44 - y because the record counts rows
    // from the bottom: the pixel at x 2, y 3 from the top is stored in row 41 as red 14, green 15,
    // blue 0x40.
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 35; ++x)
            setpixel(dib.get(), x, 44 - y,
                     std::uint32_t(x * 7) << 16 | std::uint32_t(y * 5) << 8 | 0x40u);
    return dib;
}

// Gives each test a temporary folder and a picture to render photos from. The picture only borrows
// the record that image_ owns, so image_ has to stay alive and unreplaced for as long as Photo()
// is called.
class PhotoWrite : public testing::Test {
protected:
    PhotoWrite() : image_(CodedImage()) {
        picture_.CurrentDib = image_.get();
        picture_.State.ImageWidthMm = 35.0; // the image spans the photo's width
    }
    // The fake disk limit is set through a free function and outlasts the fixture. Lifting it here
    // also covers a test that an ASSERT ends early; otherwise later tests would inherit the full
    // disk.
    void TearDown() override { detail::SetFakeDiskFullAfter(-1); }

    UniqueBitmap Photo(int dpi) const { return GetPassBit(picture_, dpi); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Hidden and system files are listed too, so a leftover temporary with a leading dot would
    // show up. Subfolders are not listed, and names come sorted, which the comparisons with fixed
    // lists rely on.
    QStringList Entries(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? dir_.path() : folder)
            .entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir_;
    // Declared before picture_, so it is destroyed after it and the borrowed pointer does not
    // outlive its record.
    DibOwner image_;
    EditorPicture picture_;
};

TEST_F(PhotoWrite, DibFromBitmapHoldsTheBitmapsPixelsBottomUp) {
    const UniqueBitmap photo = Photo(96);
    std::string message;
    const DibOwner dib = DibFromBitmap(photo.get(), &message);
    ASSERT_TRUE(dib) << message;
    const QImage pixels = test::PixelsOfBitmap(photo.get());
    ASSERT_EQ(dib.get().Info->bmiHeader.biBitCount, 24);
    ASSERT_EQ(dib.get().Info->bmiHeader.biWidth, pixels.width());
    ASSERT_EQ(dib.get().Info->bmiHeader.biHeight, pixels.height());
    // Samples every 7th row and 5th column. The record's row is height - 1 - y, since row 0 is the
    // bottom one, and the mask drops the alpha byte that QImage adds to the colour.
    for (int y = 0; y < pixels.height(); y += 7)
        for (int x = 0; x < pixels.width(); x += 5)
            ASSERT_EQ(getpixel(dib.get(), x, pixels.height() - 1 - y),
                      pixels.pixel(x, y) & 0xFFFFFFu)
                << x << "," << y;

    // A null bitmap yields an empty owner and overwrites the message with the German reason.
    EXPECT_FALSE(DibFromBitmap(nullptr, &message));
    EXPECT_EQ(message, "Es ist kein Bild zum Speichern vorhanden.");
}

struct FormatCase {
    int filterIndex;
    const char* fileName; // as written
    int tolerance;        // per colour channel; 0 for the lossless formats
};

class PhotoWriteFormat : public PhotoWrite, public testing::WithParamInterface<FormatCase> {};

TEST_P(PhotoWriteFormat, WritesThePhotoAtItsSizeWithItsResolution) {
    const FormatCase& c = GetParam();
    // 35 mm gives 413.4 and 45 mm gives 531.5 pixels; fractions are cut off, hence the 413 x 531
    // expected below.
    const UniqueBitmap photo = Photo(300); // 35 x 45 mm at 300 dpi
    const PhotoWriteResult result =
        WritePhoto(photo.get(), {Path("pass").toStdString(), c.filterIndex, 300});
    ASSERT_TRUE(result.Saved) << result.Message;
    EXPECT_TRUE(result.Message.empty());
    EXPECT_EQ(result.FileName, Path(c.fileName).toStdString());
    EXPECT_EQ(Entries(), QStringList{c.fileName}); // no temporary left

    const QImage written = test::DecodeWithLibrary(Path(c.fileName));
    ASSERT_EQ(written.size(), QSize(413, 531));
    // Compares with the bitmap that was handed to the writer, so only the file format's own loss
    // counts against the tolerance.
    EXPECT_LE(test::MaxChannelDifference(written, test::PixelsOfBitmap(photo.get())), c.tolerance);

    const test::StoredResolution stored =
        test::ReadStoredResolution(test::ReadAll(Path(c.fileName)));
    ASSERT_TRUE(stored.Found);
    // The unit depends on the format: BMP and PNG store whole pixels per metre, while JPEG can
    // state dots per inch directly.
    if (stored.Unit == DensityUnit::DotsPerInch) {
        EXPECT_EQ(stored.X, 300);
        EXPECT_EQ(stored.Y, 300);
    } else {
        EXPECT_EQ(stored.Unit, DensityUnit::PixelsPerMetre);
        EXPECT_EQ(stored.X, 11811); // round(300 / 0.0254)
        EXPECT_EQ(stored.Y, 11811);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PhotoWriteFormat,
                         testing::Values(FormatCase{1, "pass.bmp", 0}, FormatCase{2, "pass.dib", 0},
                                         FormatCase{9, "pass.rle", 0},
                                         FormatCase{5, "pass.jif", 12},
                                         FormatCase{6, "pass.jpg", 12},
                                         FormatCase{13, "pass.png", 0}),
                         [](const testing::TestParamInfo<FormatCase>& param) {
                             return "Entry" + std::to_string(param.param.filterIndex);
                         });

TEST_F(PhotoWrite, ANameWithAnExtensionKeepsItAndGetsTheChosenFormat) {
    const UniqueBitmap photo = Photo(96);
    const PhotoWriteResult result =
        WritePhoto(photo.get(), {Path("foto.JPG").toStdString(), 13, 96});
    ASSERT_TRUE(result.Saved) << result.Message;
    EXPECT_EQ(Entries(), QStringList{"foto.JPG"});
    // The content is checked by its signature because the name says JPG: entry 13 alone decides
    // the format.
    EXPECT_TRUE(test::ReadAll(Path("foto.JPG")).startsWith("\x89PNG"));
}

TEST_F(PhotoWrite, TheSmallestResolutionGivesAOnePixelPhoto) {
    // The quotients are 1.38 and 1.77, so truncation gives 1 x 1 where rounding would give a
    // height of 2.
    const UniqueBitmap photo = Photo(1); // trunc(35 / 25.39995) x trunc(45 / 25.39995)
    const PhotoWriteResult result = WritePhoto(photo.get(), {Path("klein").toStdString(), 13, 1});
    ASSERT_TRUE(result.Saved) << result.Message;
    EXPECT_EQ(test::DecodeWithLibrary(Path("klein.png")).size(), QSize(1, 1));
    const test::StoredResolution stored =
        test::ReadStoredResolution(test::ReadAll(Path("klein.png")));
    EXPECT_EQ(stored.X, 39); // round(1 / 0.0254)
}

TEST_F(PhotoWrite, TheLargestResolutionIsWrittenInFull) {
    // 6614 x 8503 pixels, about 170 MB as a bitmap file.
    const UniqueBitmap photo = Photo(4800);
    const PhotoWriteResult result = WritePhoto(photo.get(), {Path("gross").toStdString(), 1, 4800});
    ASSERT_TRUE(result.Saved) << result.Message;
    QFile file(Path("gross.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 54 bytes are the 14-byte file header plus the 40-byte info header; width and height are at
    // offsets 18 and 22. Reading just these avoids decoding the whole picture.
    const QByteArray header = file.read(54);
    ASSERT_EQ(header.size(), 54);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 18), 6614);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 22), 8503);
    // A row is 6614 * 3 = 19842 bytes, padded to 19844.
    EXPECT_EQ(file.size(), 54 + qint64(19844) * 8503);       // rows padded to 4 bytes
    EXPECT_EQ(test::ReadStoredResolution(header).X, 188976); // round(4800 / 0.0254)
}

TEST_F(PhotoWrite, GifTiffAndJpeg2000AreWrittenAndReopen) {
    const UniqueBitmap photo = Photo(96);
    for (const auto& [index, fileName] :
         {std::pair{3, "pass.gif"}, std::pair{11, "pass.tif"}, std::pair{12, "pass.jp2"}}) {
        SCOPED_TRACE(fileName);
        const PhotoWriteResult result =
            WritePhoto(photo.get(), {Path("pass").toStdString(), index, 96});
        ASSERT_TRUE(result.Saved) << result.Message;
        EXPECT_EQ(result.FileName, Path(fileName).toStdString());
        // Reads the file back through the library's own OpenDib and checks the dimensions, not the
        // pixels.
        const DibOwner back(OpenDib(Path(fileName).toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(back.hasImage());
        EXPECT_EQ(back.get().Info->bmiHeader.biWidth, 132); // 35 mm at 96 dpi
        EXPECT_EQ(back.get().Info->bmiHeader.biHeight, 170);
    }
    // All three share the typed name "pass", so each entry must have added its own extension; the
    // list is in name order.
    EXPECT_EQ(Entries(), (QStringList{"pass.gif", "pass.jp2", "pass.tif"}));
}

TEST_F(PhotoWrite, AnUnreachableFolderFailsWithTheFileNamedAndWritesNothing) {
    // A plain file that the first case uses as if it were a folder.
    ASSERT_TRUE(test::WriteAll(Path("datei"), "kein Ordner"));
    struct Case {
        std::string typed, written;
    };
    const std::string base = dir_.path().toStdString();
    const Case cases[] = {
        {base + "/datei/pass", base + "/datei/pass.png"},     // the folder is a file
        {base + "/fehlt/pass.png", base + "/fehlt/pass.png"}, // the folder does not exist
        {"/proc/pass", "/proc/pass.png"}, // no files can be made there, not even by root
    };
    const UniqueBitmap photo = Photo(96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const PhotoWriteResult result = WritePhoto(photo.get(), {c.typed, 13, 96});
        EXPECT_FALSE(result.Saved);
        EXPECT_EQ(result.FileName, c.written);
        // The message has to quote the final name, including the extension added to what was
        // typed.
        EXPECT_NE(result.Message.find("„" + c.written + "“ konnte nicht gespeichert werden"),
                  std::string::npos)
            << result.Message;
    }
    EXPECT_EQ(Entries(), QStringList{"datei"});
    EXPECT_FALSE(QFile::exists("/proc/pass.png"));
}

TEST_F(PhotoWrite, AFailedWriteLeavesTheOldFileAsItWas) {
    const QByteArray old = "das alte Passbild";
    const UniqueBitmap photo = Photo(96);
    // A read-only folder stops everybody but root; a full disk (faked) stops root too.
    QString folder = dir_.path();
    // Root ignores the folder's permission bits, so this half would not fail as expected there.
    if (!test::RunningAsRoot()) {
        folder = Path("schreibgeschuetzt");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(test::WriteAll(folder + "/pass.png", old));
        // The old file must be in place before write permission is withdrawn. It is given back
        // right after the write, ahead of the checks, so that the temporary folder can be removed.
        ASSERT_EQ(::chmod(folder.toUtf8().constData(), 0555), 0);
        const PhotoWriteResult result =
            WritePhoto(photo.get(), {(folder + "/pass").toStdString(), 13, 96});
        ::chmod(folder.toUtf8().constData(), 0755);
        EXPECT_FALSE(result.Saved);
        EXPECT_NE(result.Message.find("Zugriff verweigert"), std::string::npos) << result.Message;
        EXPECT_EQ(test::ReadAll(folder + "/pass.png"), old);
        EXPECT_EQ(Entries(folder), QStringList{"pass.png"});
    }
    ASSERT_TRUE(test::WriteAll(Path("pass.png"), old));
    // Set only after the old file is written, so the limit bears on the photo's write alone;
    // TearDown lifts it.
    detail::SetFakeDiskFullAfter(100);
    const PhotoWriteResult result = WritePhoto(photo.get(), {Path("pass").toStdString(), 13, 96});
    EXPECT_FALSE(result.Saved);
    EXPECT_NE(result.Message.find("„" + Path("pass.png").toStdString() + "“"), std::string::npos)
        << result.Message;
    EXPECT_NE(result.Message.find("Kein Speicherplatz"), std::string::npos) << result.Message;
    EXPECT_EQ(test::ReadAll(Path("pass.png")), old);
    // The read-only subfolder from above does not appear, since Entries lists files only.
    EXPECT_EQ(Entries(), QStringList{"pass.png"}); // no temporary left
}

} // namespace
} // namespace pix
