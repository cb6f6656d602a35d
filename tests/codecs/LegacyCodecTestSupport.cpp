// Helpers for the PCX, TGA and IFF/ILBM tests.
#include "tests/codecs/LegacyCodecTestSupport.h"

#include "platform/pelmora/DibStorage.h"

#include <cstring>
#include <memory>

namespace pix::test {

// Each value is cut to its low 8 bits, which the 16-bit helpers rely on for their high byte. 300
// appended by appendLe16 gives 2C 01.
void append(Bytes& bytes, std::initializer_list<unsigned> values) {
    for (const unsigned v : values)
        bytes.push_back(std::uint8_t(v));
}
void appendLe16(Bytes& bytes, unsigned value) {
    append(bytes, {value & 0xFF, value >> 8});
}
void appendBe16(Bytes& bytes, unsigned value) {
    append(bytes, {value >> 8, value & 0xFF});
}
void appendBe32(Bytes& bytes, std::uint32_t value) {
    appendBe16(bytes, value >> 16);
    appendBe16(bytes, value & 0xFFFF);
}

// Exactly four characters of id are read. The size field leaves out the pad byte: 3 bytes of data
// are recorded as 3 but take 12 bytes in all, with 8 of header and 1 of padding.
void appendChunk(Bytes& bytes, const char* id, const Bytes& data) {
    bytes.insert(bytes.end(), id, id + 4);
    appendBe32(bytes, std::uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() & 1)
        bytes.push_back(0);
}

Bytes iffForm(const char* type, const Bytes& chunks) {
    Bytes form{'F', 'O', 'R', 'M'};
    // The FORM size covers the four type characters and the chunks, but not the 8 bytes of FORM
    // and the size itself.
    appendBe32(form, std::uint32_t(chunks.size() + 4));
    form.insert(form.end(), type, type + 4);
    form.insert(form.end(), chunks.begin(), chunks.end());
    return form;
}

TDib decodeBytes(TDib (*decoder)(std::FILE*), const Bytes& bytes) {
    // fmemopen may refuse a length of zero, so an empty file is replaced by a stream holding one
    // zero byte.
    static std::uint8_t empty = 0;
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Closer> stream(
        bytes.empty() ? fmemopen(&empty, 1, "rb")
                      : fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb"));
    return stream ? decoder(stream.get()) : TDib{};
}

std::vector<std::uint32_t> pixelsOf(const TDib& dib) {
    std::vector<std::uint32_t> pixels;
    // No image or another bit depth gives an empty list, so a comparison with expected pixels
    // fails instead of misreading the rows.
    if (dib.Bits == nullptr || dib.Info->bmiHeader.biBitCount != 24)
        return pixels;
    const std::int32_t width = dib.Info->bmiHeader.biWidth;
    const std::int32_t height = dib.Info->bmiHeader.biHeight;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = detail::rowFromTop(dib, y);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            // Rows hold blue, green, red: the bytes 0A 14 1E become 0x1E140A.
            pixels.push_back((std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
        }
    }
    return pixels;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered data may fail
    // to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace pix::test

#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/AllocationProbe.h"

#include <gtest/gtest.h>

namespace pix::test {

void checkDecodeCase(TDib (*decoder)(std::FILE*), const DecodeCase& c) {
    SCOPED_TRACE(c.name);
    const long live = LiveDibCount();
    // The probe and the owner are created anew in each pass, so the two routes are measured apart
    // and both records are released before the final count.
    for (const bool sniffed : {false, true}) {
        SCOPED_TRACE(sniffed ? "through the content sniffing" : "through the format's reader");
        const AllocationProbe probe;
        DibOwner dib(decodeBytes(sniffed ? detail::DecodeStream : decoder, c.bytes));
        if (c.width == 0) {
            EXPECT_FALSE(dib.hasImage());
            // Refused from the header, before anything large is allocated.
            if (AllocationProbe::watchesRequests()) {
                EXPECT_LT(probe.largestRequest(), std::size_t{1} << 20);
            }
            continue;
        }
        // A failure here returns from this function only, skipping the other route and the final
        // count; the calling test goes on.
        ASSERT_TRUE(dib.hasImage());
        EXPECT_EQ(dib.get().Info->bmiHeader.biWidth, c.width);
        EXPECT_EQ(dib.get().Info->bmiHeader.biHeight, c.height);
        EXPECT_EQ(pixelsOf(dib.get()), c.pixels);
    }
    EXPECT_EQ(LiveDibCount(), live);
}

} // namespace pix::test
