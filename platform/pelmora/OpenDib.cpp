// Opening image files: the format is recognised by content, not by name.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/ReducedJpeg.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pix {

namespace detail {

namespace {

// Reads the first bytes, rewinds so the chosen decoder starts at byte 0, then hands over at the
// first match. Content that matches nothing gives an empty TDib. Only the decoders that are passed
// `profile` can fill it; for the others it stays as the caller made it.
TDib decodeByContent(std::FILE* file, IccProfile& profile) {
    unsigned char magic[18] = {}; // a TGA header is 18 bytes
    const std::size_t got = std::fread(magic, 1, sizeof magic, file);
    std::rewind(file);
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M')
        return DecodeBmp(file);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return DecodeJpeg(file, profile);
    if (got >= 4 && std::memcmp(magic, "\x89PNG", 4) == 0)
        return DecodePng(file, profile);
    if (got >= 4 && std::memcmp(magic, "GIF8", 4) == 0)
        return DecodeGif(file);
    // II is little-endian and MM big-endian; * is 42 for classic TIFF and + is 43 for BigTIFF. The
    // signatures contain a zero byte, so they need memcmp with a length, not a string compare.
    if (got >= 4 && (std::memcmp(magic, "II*\0", 4) == 0 || std::memcmp(magic, "MM\0*", 4) == 0 ||
                     std::memcmp(magic, "II+\0", 4) == 0 || std::memcmp(magic, "MM\0+", 4) == 0))
        return DecodeTiff(file, profile);
    // Either the JP2 container's 12-byte signature box or a bare codestream, which starts with its
    // own markers.
    if ((got >= 12 && std::memcmp(magic, "\0\0\0\x0CjP  \r\n\x87\n", 12) == 0) ||
        (got >= 4 && std::memcmp(magic, "\xFF\x4F\xFF\x51", 4) == 0))
        return DecodeJp2(file, profile);
    // Bytes 4 to 7 hold the chunk size, which differs from file to file, so they are left out of
    // the test.
    if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WEBP", 4) == 0)
        return DecodeWebp(file, profile);
    if (got >= 12 && std::memcmp(magic + 4, "ftyp", 4) == 0) // HEIC, HEIF, AVIF
        return DecodeHeif(file, profile);
    if (got >= 12 && std::memcmp(magic, "FORM", 4) == 0 &&
        (std::memcmp(magic + 8, "ILBM", 4) == 0 || std::memcmp(magic + 8, "ACBM", 4) == 0 ||
         std::memcmp(magic + 8, "PBM ", 4) == 0))
        return DecodeIlbm(file);
    // One byte is too weak a signature, so version, encoding and bits per pixel must fit too: 0A
    // 05 01 08, as EncodePcx writes it, passes.
    if (got >= 4 && magic[0] == 0x0A && magic[1] <= 5 && magic[2] <= 1 &&
        (magic[3] == 1 || magic[3] == 2 || magic[3] == 4 || magic[3] == 8))
        return DecodePcx(file);
    if (LooksLikeTga(magic, got)) // no signature: tried last
        return DecodeTga(file);
    return {};
}

} // namespace

// Every reader's colours reach the caller in sRGB, converted here once.
TDib DecodeStream(std::FILE* file) {
    if (file == nullptr)
        return {};
    IccProfile profile;
    TDib dib = decodeByContent(file, profile);
    // Also reached with an empty dib when nothing was recognised or decoded.
    ConvertToSrgb(dib, profile);
    return dib;
}

} // namespace detail

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, Closer>;

// Only regular files: opening a pipe would wait for a writer, and a device
// may never end. O_NONBLOCK keeps the open itself from waiting.
FileHandle openRegularFile(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0')
        return nullptr;
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    std::FILE* stream = nullptr;
    // The check is made on the open descriptor, so it concerns the very file that will be read.
    // Until fdopen succeeds no stream owns the descriptor, and it must be closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (stream = ::fdopen(fd, "rb")) == nullptr) {
        ::close(fd);
        return nullptr;
    }
    // From here fclose, through Closer, closes the descriptor as well.
    return FileHandle(stream);
}

} // namespace

TDib OpenDib(const char* fileName, int /*option*/, HWND /*window*/) {
    const FileHandle file = openRegularFile(fileName);
    if (!file)
        return {};
    try {
        return detail::DecodeStream(file.get());
    } catch (...) { // a decoder must not throw; never let it reach the caller
        return {};
    }
}

// A JPEG goes straight to the decoder that takes `reduction`; other formats are decoded in full
// and reported as unreduced.
TDib OpenDibReduced(const char* fileName, JpegReduction& reduction) {
    const FileHandle file = openRegularFile(fileName);
    if (!file)
        return {};
    try {
        unsigned char magic[3] = {};
        const bool jpeg = std::fread(magic, 1, sizeof magic, file.get()) == sizeof magic &&
                          magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
        // DecodeStream reads its signature from the current position, so the three bytes must be
        // given back first.
        std::rewind(file.get());
        if (jpeg) {
            detail::IccProfile profile;
            TDib dib = detail::DecodeJpeg(file.get(), profile, reduction);
            detail::ConvertToSrgb(dib, profile);
            return dib;
        }
        TDib dib = detail::DecodeStream(file.get());
        // When another format fails to decode, `reduction` keeps the caller's values.
        if (dib.Bits != nullptr) {
            reduction.ScaleEighths = 8;
            reduction.Cut = false;
            reduction.Left = reduction.Top = 0;
            reduction.Width = reduction.ScaledWidth = dib.Info->bmiHeader.biWidth;
            // A top-down DIB has a negative height: -480 is reported as 480.
            reduction.Height = reduction.ScaledHeight = std::abs(dib.Info->bmiHeader.biHeight);
        }
        return dib;
    } catch (...) {
        return {};
    }
}

} // namespace pix
