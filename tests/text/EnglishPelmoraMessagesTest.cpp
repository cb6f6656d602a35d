// Under the English translation the image library's messages speak English:
// every failed save (no image, no name, unknown entry, missing folder, a
// depth a format cannot store, a full disk in every format) and the file
// dialogs' filter descriptions, whose patterns stay as they are.
#include "platform/pelmora/DialogFilter.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/text/CoreEnglish.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace pix {
namespace {

class EnglishSaveMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(english_.Installed()) << "the English translation was not found at "
                                          << test::CoreEnglish::FilePath().toStdString();
        ASSERT_TRUE(dir_.isValid());
        image_.reset(newdib(20, 10, 24, nullptr, 0));
        ASSERT_TRUE(image_);
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 10; ++y)
                setpixel(image_.get(), x, y, 0x204080u + std::uint32_t(x * 37 + y * 11));
    }
    void TearDown() override { detail::SetFakeDiskFullAfter(-1); }

    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

    static void ExpectEnglish(const std::string& message) {
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(test::HasGerman(message))
            << message
            << " (German: " << test::GermanWordIn(QString::fromStdString(message)).toStdString()
            << ")";
    }

    test::CoreEnglish english_;
    QTemporaryDir dir_;
    DibOwner image_;
};

TEST_F(EnglishSaveMessages, RefusedArgumentsAndAMissingFolder) {
    std::string message;
    EXPECT_FALSE(SaveDib(TDib{}, path("photo.bmp").c_str(), SaveOptions{}, &message));
    EXPECT_EQ(message, "There is no image to save.");
    EXPECT_FALSE(SaveDib(image_.get(), "", SaveOptions{}, &message));
    EXPECT_EQ(message, "No file name was given.");
    EXPECT_FALSE(SaveDib(image_.get(), path("photo.bmp").c_str(), SaveOptions{0}, &message));
    EXPECT_EQ(message,
              "The file “" + path("photo.bmp") + "” could not be saved: Unknown file type.");
    const std::string nowhere = path("missing/photo.bmp");
    EXPECT_FALSE(SaveDib(image_.get(), nowhere.c_str(), SaveOptions{}, &message));
    EXPECT_EQ(message, "The file “" + nowhere + "” could not be saved: Folder not found.");
}

// A full disk before the first byte and inside the header, for every
// entry of the save filter: each format's own writer gives the reason.
class EnglishDiskFull : public EnglishSaveMessages,
                        public ::testing::WithParamInterface<std::tuple<int, long long>> {};

TEST_P(EnglishDiskFull, SaysSoInEnglish) {
    const auto [index, budget] = GetParam();
    detail::SetFakeDiskFullAfter(budget);
    std::string message;
    EXPECT_FALSE(
        SaveDib(image_.get(), path("photo").c_str(), SaveOptions{index, 300, 90}, &message));
    ExpectEnglish(message);
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, EnglishDiskFull,
                         ::testing::Combine(::testing::Range(1, 15), ::testing::Values(0LL, 40LL)));

// Depths the writers refuse: 2 bits is no depth of the library's records,
// so every writer's own check answers.
class EnglishRefusedDepth : public EnglishSaveMessages,
                            public ::testing::WithParamInterface<int> {};

TEST_P(EnglishRefusedDepth, SaysSoInEnglish) {
    image_.get().Info->bmiHeader.biBitCount = 2;
    std::string message;
    EXPECT_FALSE(
        SaveDib(image_.get(), path("photo").c_str(), SaveOptions{GetParam(), 300, 90}, &message));
    image_.get().Info->bmiHeader.biBitCount = 24;
    ExpectEnglish(message);
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, EnglishRefusedDepth, ::testing::Range(1, 15));

TEST_F(EnglishSaveMessages, InMemoryJpegWithoutAnImage) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    EXPECT_FALSE(EncodeJpegToMemory(TDib{}, 300, 90, bytes, &reason));
    EXPECT_EQ(reason, "There is no image to save");
}

TEST_F(EnglishSaveMessages, FilterDescriptionsAreEnglishAndPatternsUnchanged) {
    for (const char* filter : {GetDIBOpenFilter(), GetDIBSaveFilter()}) {
        const std::vector<DialogFilterEntry> entries = ParseDialogFilter(filter);
        ASSERT_FALSE(entries.empty());
        for (const DialogFilterEntry& entry : entries)
            EXPECT_FALSE(test::HasGerman(entry.description)) << entry.description;
    }
    const std::vector<DialogFilterEntry> save = ParseDialogFilter(GetDIBSaveFilter());
    ASSERT_EQ(save.size(), 14u);
    EXPECT_EQ(save[1].description, "Device-independent bitmap (*.dib)");
    EXPECT_EQ(save[5].description, "JPEG image (*.jpg)");
    EXPECT_EQ(DialogFilterExtension(GetDIBSaveFilter(), 13), ".png");
    EXPECT_EQ(ParseDialogFilter(GetDIBOpenFilter()).front().description, "All images");
}

} // namespace
} // namespace pix
