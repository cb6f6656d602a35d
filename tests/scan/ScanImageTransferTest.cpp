// What the editor accepts from the scan helper: an image only when its
// header, its memfd's size and seals all agree; packets only as far as they
// hold what is read from them.
#include "platform/scan/core/ScanImageTransfer.h"

#include "platform/pelmora/Pelmora2.h"
#include "platform/scan/core/ScanProtocol.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace pix::scan {
namespace {

// A 5 x 3 grey record with known rows, through the helper's side.
struct Sent {
    // Each row holds 5 bytes of pixels padded to a multiple of 4, so LineBytes is 8 and the whole
    // record takes 24 bytes.
    DibOwner image{newdib(5, 3, 8, nullptr, 0)};
    ScanImageHeader header;
    UniqueFd fd;
    Sent() {
        // Runs over the padding as well, giving the bytes 0 to 23, so that a later comparison of
        // all 24 bytes has no undefined ones in it.
        for (int i = 0; i < image.get().LineBytes * 3; ++i)
            image.get().Bits[i] = static_cast<std::uint8_t>(i);
        // Fills header as well as returning the descriptor. An ASSERT cannot be used in a
        // constructor, so the tests check fd themselves.
        fd = imageToMemfd(image.get(), header);
    }
};

TEST(ScanImageTransfer, TheRecordComesBackWithItsRowsAndResolution) {
    // Taken before the inner block and compared after it: by then sent and got are destroyed, so a
    // record that was not released shows as a difference.
    const long before = LiveDibCount();
    {
        Sent sent;
        // The constructor has already sent the record without this value, so it must be sent again
        // for the header to carry it. 11811 pixels per metre is about 300 dpi.
        sent.image.get().Info->bmiHeader.biXPelsPerMeter = 11811;
        sent.fd = imageToMemfd(sent.image.get(), sent.header);
        ASSERT_TRUE(sent.fd.valid());
        // Starts at the opposite of the expected value, so the check for None proves that the call
        // set it.
        ImageFault fault = ImageFault::Inconsistent;
        const DibOwner got = imageFromMemfd(sent.header, sent.fd.get(), fault);
        ASSERT_TRUE(got.hasImage());
        EXPECT_EQ(fault, ImageFault::None);
        EXPECT_EQ(got.get().Info->bmiHeader.biWidth, 5);
        EXPECT_EQ(got.get().Info->bmiHeader.biXPelsPerMeter, 11811);
        // One entry from inside the palette stands for the colour table, which has to travel along
        // with the rows.
        EXPECT_EQ(got.get().Info->bmiColors[0x40].rgbGreen,
                  sent.image.get().Info->bmiColors[0x40].rgbGreen);
        // 24 bytes are 3 rows of 8, padding included.
        EXPECT_EQ(0, std::memcmp(got.get().Bits, sent.image.get().Bits, 24));
    }
    EXPECT_EQ(LiveDibCount(), before);
}

// One way to break a valid transfer. spoil changes the header, the descriptor or both in place;
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BadImage {
    const char* name;
    std::function<void(ScanImageHeader&, UniqueFd&)> spoil;
};

class ScanImageRefused : public ::testing::TestWithParam<BadImage> {};

TEST_P(ScanImageRefused, GivesNoRecord) {
    const long before = LiveDibCount();
    {
        Sent sent;
        // The transfer must be good before spoil runs, otherwise a refusal would say nothing about
        // the case being tested.
        ASSERT_TRUE(sent.fd.valid());
        GetParam().spoil(sent.header, sent.fd);
        // Starts at None, so Inconsistent can only come from the call.
        ImageFault fault = ImageFault::None;
        EXPECT_FALSE(imageFromMemfd(sent.header, sent.fd.get(), fault).hasImage());
        EXPECT_EQ(fault, ImageFault::Inconsistent);
    }
    EXPECT_EQ(LiveDibCount(), before);
}

// A memfd of size bytes without seals, as a helper that does not seal would send.
UniqueFd unsealed(std::int64_t size) {
    // Without MFD_ALLOW_SEALING the kernel also refuses to add seals to this memfd later.
    UniqueFd fd(::memfd_create("test", MFD_CLOEXEC));
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // one.
    EXPECT_EQ(::ftruncate(fd.get(), size), 0);
    return fd;
}

INSTANTIATE_TEST_SUITE_P(Helper, ScanImageRefused,
                         ::testing::Values(BadImage{"WiderThanItsRows",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        // 9 pixels need rows of 12 bytes, while the data
                                                        // holds rows of 8.
                                                        h.width = 9;
                                                    }},
                                           BadImage{"TallerThanItsRows",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        // 4 rows of 8 bytes need 32 bytes, while dataBytes
                                                        // still says 24.
                                                        h.height = 4;
                                                    }},
                                           BadImage{"DataBytesBeyondTheMemfd",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        // Here the header agrees with itself, 6 rows of 8
                                                        // bytes being 48; only the memfd's real size of 24
                                                        // contradicts it.
                                                        h.height = 6;
                                                        h.dataBytes = 48;
                                                    }},
                                           BadImage{"UnsupportedDepth",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        h.bitCount = 32;
                                                    }},
                                           BadImage{"PaletteOfTheWrongSize",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        // The record has 8 bits per pixel, and its palette
                                                        // reaches past 16 entries: the test above reads
                                                        // entry 0x40.
                                                        h.paletteCount = 16;
                                                    }},
                                           BadImage{"NegativeHeight",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        // Bitmap headers may use a negative height for rows
                                                        // stored top down; in a transfer it is refused, even
                                                        // though the number of rows would fit.
                                                        h.height = -3;
                                                    }},
                                           BadImage{"BeyondTheSizeLimit",
                                                    [](ScanImageHeader& h, UniqueFd&) {
                                                        h.width = MaxScanSide;
                                                        h.height = MaxScanSide;
                                                        // Widened before multiplying so that the product is
                                                        // computed in 64 bits.
                                                        h.dataBytes =
                                                            std::int64_t{MaxScanSide} * MaxScanSide;
                                                    }},
                                           BadImage{"NoMemfd",
                                                    [](ScanImageHeader&, UniqueFd& fd) {
                                                        // Leaves no open descriptor, while the header stays
                                                        // intact.
                                                        fd.reset();
                                                    }},
                                           BadImage{"MemfdWithoutSeals",
                                                    [](ScanImageHeader& h, UniqueFd& fd) {
                                                        // Has exactly the size the header names, so the
                                                        // missing seals are the only thing wrong. The
                                                        // assignment replaces the sealed memfd.
                                                        fd = unsealed(h.dataBytes);
                                                    }},
                                           BadImage{"NotAFileAtAll",
                                                    [](ScanImageHeader&, UniqueFd& fd) {
                                                        // A valid, readable descriptor, unlike the case
                                                        // without a memfd, but a device has neither a file
                                                        // size nor seals.
                                                        fd.reset(::open("/dev/zero", O_RDONLY));
                                                    }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ScanProtocol, ReadsOnlyWhatThePacketHolds) {
    protocol::Writer w(protocol::Kind::Reply);
    w.u32(1).text("Noname").f64(2.5);
    // Kept in a vector of its own because the same packet is cut short further down.
    std::vector<std::uint8_t> bytes = w.bytes();
    {
        protocol::Reader r(bytes);
        std::uint32_t ok = 0;
        std::string text;
        double value = 0;
        ASSERT_EQ(r.kind(), protocol::Kind::Reply);
        // The reads must follow the order of writing; && keeps that order and stops at the first
        // that fails.
        EXPECT_TRUE(r.u32(ok) && r.text(text) && r.f64(value));
        EXPECT_EQ(text, "Noname");
        EXPECT_TRUE(r.atEnd());
        EXPECT_FALSE(r.u32(ok)); // nothing more
    }
    // A text whose length runs past the packet, and a number that is not finite.
    bytes.resize(bytes.size() - 10);
    {
        // The 10 bytes cut off are the 8 of the number and the last 2 of the text, so its length
        // still says 6 while 4 letters remain.
        protocol::Reader r(bytes);
        std::uint32_t ok = 0;
        std::string text;
        EXPECT_TRUE(r.u32(ok));
        EXPECT_FALSE(r.text(text));
        EXPECT_FALSE(r.ok());
    }
    protocol::Writer nan(protocol::Kind::Reply);
    // The writer takes the NaN as it is; refusing it is the reader's part.
    nan.f64(std::numeric_limits<double>::quiet_NaN());
    protocol::Reader r(nan.bytes());
    double value = 0;
    EXPECT_FALSE(r.f64(value));
}

} // namespace
} // namespace pix::scan
