// HEIC, HEIF and AVIF reading through libheif: the primary image, turned and
// mirrored as its transformation properties say (libheif applies them while
// decoding), with alpha composited on white, into a 24-bit record. Before
// decoding, libheif is told the largest side it may accept, and the image's
// size is checked against the pixel limit and against what the file's data
// can hold. So is every other picture size the file declares (the HEVC
// parameter sets' picture sizes, the canvases of grid and overlay items):
// libheif and its decoder allocate at those sizes checking only a limit on
// each side, so a small image hiding a huge tile or canvas is refused before
// libheif reads the file.
//
// Memory: libheif reads the file through a reader on the stream (no copy of
// the file of our own) and decodes into its own planes as Y'CbCr 4:2:0, half
// the record's size (libheif 1.15 cannot be asked for the coded layout;
// cameras write 4:2:0, other layouts are brought to it by libheif). The
// context goes before the record is allocated, and the planes' rows are
// converted into the record with the decoded image's matrix and range as
// libheif's own conversion takes them (its nclx colour profile, else BT.601
// full range). Rows converted are handed back to the system as the
// conversion goes on, so the planes and the record are not held whole at the
// same time. Images this does not convert (a matrix other than the usual
// ones, or planes it cannot read) take libheif's own RGB conversion.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/HeifDeclaredSizes.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/YcbcrRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <libheif/heif.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace pix::detail {

namespace {

constexpr std::uint64_t kMaxPixelsPerFileByte = 65536;
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
// Luma rows converted between two hand-backs of the rows behind them.
constexpr int kReleaseRows = 64;

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;
using NclxPtr = std::unique_ptr<heif_color_profile_nclx, NclxDeleter>;

// The largest side a record within the pixel limit can have (one row of 24-bit pixels).
int largestSide() {
    const std::uint64_t pixels = MaxImageBytes() / 3;
    return int(std::min<std::uint64_t>(pixels, INT32_MAX / 4));
}

// ---- libheif reading from the stream

struct StreamSource {
    std::FILE* file;
    std::uint64_t bytes;
};

std::int64_t sourcePosition(void* user) {
    return std::int64_t(::ftello(static_cast<StreamSource*>(user)->file));
}
int sourceRead(void* data, std::size_t size, void* user) {
    return std::fread(data, 1, size, static_cast<StreamSource*>(user)->file) == size ? 0 : 1;
}
int sourceSeek(std::int64_t position, void* user) {
    return ::fseeko(static_cast<StreamSource*>(user)->file, off_t(position), SEEK_SET) == 0 ? 0 : 1;
}
heif_reader_grow_status sourceWait(std::int64_t size, void* user) {
    return size >= 0 && std::uint64_t(size) <= static_cast<StreamSource*>(user)->bytes
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}
constexpr heif_reader kStreamReader{1, sourcePosition, sourceRead, sourceSeek, sourceWait};

// ---- the decoded image's planes

SamplePlane planeOf(const heif_image* image, heif_channel channel) {
    SamplePlane plane;
    if (heif_image_has_channel(image, channel) == 0)
        return plane;
    int stride = 0;
    plane.data = heif_image_get_plane_readonly(image, channel, &stride);
    plane.stride = stride;
    plane.width = heif_image_get_width(image, channel);
    plane.height = heif_image_get_height(image, channel);
    const int storage = heif_image_get_bits_per_pixel(image, channel);
    plane.bits = heif_image_get_bits_per_pixel_range(image, channel);
    if ((storage == 8) != (plane.bits == 8) || (storage != 8 && storage != 16))
        plane.data = nullptr; // a layout the rows cannot read
    return plane;
}

// 1 when the chroma plane has half the luma's samples along that side.
int chromaShift(int lumaSide, int chromaSide) {
    return chromaSide == lumaSide ? 0 : chromaSide == (lumaSide + 1) / 2 ? 1 : -1;
}

// The decoded image as planes the rows can convert; false for any other
// colour space, chroma layout or depth.
bool nativePlanes(const heif_image* image, YcbcrPlanes& planes) {
    const heif_colorspace space = heif_image_get_colorspace(image);
    const heif_chroma chroma = heif_image_get_chroma_format(image);
    planes = YcbcrPlanes{};
    planes.luma = planeOf(image, heif_channel_Y);
    if (heif_image_has_channel(image, heif_channel_Alpha) != 0) {
        planes.alpha = planeOf(image, heif_channel_Alpha);
        if (planes.alpha.data == nullptr)
            return false;
    }
    if (space == heif_colorspace_monochrome && chroma == heif_chroma_monochrome)
        return PlanesAreConsistent(planes);
    if (space != heif_colorspace_YCbCr ||
        (chroma != heif_chroma_420 && chroma != heif_chroma_422 && chroma != heif_chroma_444))
        return false;
    planes.cb = planeOf(image, heif_channel_Cb);
    planes.cr = planeOf(image, heif_channel_Cr);
    planes.chromaShiftX = chromaShift(planes.luma.width, planes.cb.width);
    planes.chromaShiftY = chromaShift(planes.luma.height, planes.cb.height);
    return planes.cb.data != nullptr && planes.cr.data != nullptr && PlanesAreConsistent(planes);
}

// The decoded image's matrix and range, as libheif's own RGB conversion
// takes them: the image's nclx colour profile, else BT.601 full range; false
// for a matrix the rows do not convert. libheif 1.15 attaches no profile from
// the file's 'colr' box to the decoded image, and its encoder writes such a
// box yet codes with BT.601 full range: the box is not consulted, so the
// pixels stay those libheif's conversion gives.
bool matrixOf(const heif_image* image, YcbcrMatrix& matrix) {
    heif_color_profile_nclx* found = nullptr;
    if (heif_image_get_nclx_color_profile(image, &found).code != heif_error_Ok)
        found = nullptr;
    const NclxPtr nclx(found);
    if (nclx == nullptr)
        return MatrixForCoefficients(6, true, matrix);
    return MatrixForCoefficients(int(nclx->matrix_coefficients), nclx->full_range_flag != 0,
                                 matrix);
}

// Hands the memory pages lying wholly inside [begin, end) back to the
// system. Used on rows of libheif's decoded planes that have been converted
// and are never read again before the image is released: the pages read as
// zero afterwards, the allocation itself stays libheif's.
void releasePages(const std::uint8_t* begin, const std::uint8_t* end) {
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Rows [0, rows) of a plane, handed back.
void releaseRows(const SamplePlane& plane, int rows) {
    if (plane.data != nullptr && rows > 0)
        releasePages(plane.data, plane.data + std::ptrdiff_t(rows) * plane.stride);
}

// ---- reading

class HeifReader final {
public:
    // profile, when given, receives the primary image's ICC profile (colr prof or rICC).
    explicit HeifReader(std::FILE* file, IccProfile* profile = nullptr)
        : source_{file, streamBytes(file)}, context_(heif_context_alloc()), profile_(profile) {}

    TDib read() {
        if (source_.bytes == 0 ||
            source_.bytes > std::min<std::uint64_t>(kMaxFileBytes, MaxImageBytes()) ||
            context_ == nullptr)
            return {};
        if (!declaredSizesFit())
            return {};
        std::rewind(source_.file);
        heif_context_set_maximum_image_size_limit(context_.get(), largestSide());
        if (heif_context_read_from_reader(context_.get(), &kStreamReader, &source_, nullptr).code !=
            heif_error_Ok)
            return {};
        heif_image_handle* primary = nullptr;
        if (heif_context_get_primary_image_handle(context_.get(), &primary).code != heif_error_Ok)
            return {};
        handle_.reset(primary);
        takeProfile();
        const int width = heif_image_handle_get_width(handle_.get());
        const int height = heif_image_handle_get_height(handle_.get());
        if (!fitsReadLimits(std::uint64_t(std::max(width, 0)), std::uint64_t(std::max(height, 0))))
            return {};
        heif_image* decoded = nullptr;
        // Asked for "undefined", libheif 1.15 gives planar 4:4:4 RGB.
        if (heif_decode_image(handle_.get(), &decoded, heif_colorspace_YCbCr, heif_chroma_420,
                              nullptr)
                .code != heif_error_Ok)
            return {};
        ImagePtr image(decoded);
        YcbcrPlanes planes;
        YcbcrMatrix matrix;
        if (nativePlanes(image.get(), planes) && matrixOf(image.get(), matrix)) {
            handle_.reset();
            context_.reset();
            return convertNative(planes, matrix);
        }
        image.reset();
        return convertByLibrary();
    }

private:
    void takeProfile() const {
        const std::size_t bytes = heif_image_handle_get_raw_color_profile_size(handle_.get());
        if (profile_ == nullptr || bytes == 0)
            return;
        try {
            profile_->resize(bytes);
        } catch (...) { // memory short: shown as stored
            profile_->clear();
            return;
        }
        if (heif_image_handle_get_raw_color_profile(handle_.get(), profile_->data()).code !=
            heif_error_Ok)
            profile_->clear();
    }

    // Within the pixel limit and no more pixels than the file's data can hold.
    bool fitsReadLimits(std::uint64_t width, std::uint64_t height) const {
        return fitsImageLimit(std::int64_t(std::min<std::uint64_t>(width, INT64_MAX)),
                              std::int64_t(std::min<std::uint64_t>(height, INT64_MAX)), 24) &&
               width * height <= source_.bytes * kMaxPixelsPerFileByte;
    }

    // Every picture size the file declares can be read and is within the read limits.
    bool declaredSizesFit() const {
        std::vector<PictureSize> sizes;
        if (!HeifDeclaredSizes(source_.file, source_.bytes, sizes))
            return false;
        return std::all_of(sizes.begin(), sizes.end(), [this](const PictureSize& size) {
            return fitsReadLimits(size.width, size.height);
        });
    }

    // The native planes into a new record, their rows handed back behind the
    // conversion.
    static TDib convertNative(const YcbcrPlanes& planes, const YcbcrMatrix& matrix) {
        // Turned images swap their sides: take the decoded size.
        const int width = planes.luma.width, height = planes.luma.height;
        if (!fitsImageLimit(width, height, 24))
            return {};
        DibOwner dib(allocateDib(width, height, 24));
        if (!dib)
            return {};
        const YcbcrRows rows(planes, matrix);
        for (int y = 0; y < height; ++y) {
            rows.convertRow(y, rowFromTop(dib.get(), y));
            const int done = y + 1;
            if (done % kReleaseRows == 0 || done == height) {
                releaseRows(planes.luma, done);
                releaseRows(planes.alpha, done);
                // Chroma rows before the one the next luma row reads.
                const int chromaDone = done == height ? planes.cb.height : rows.chromaRow(done);
                releaseRows(planes.cb, chromaDone);
                releaseRows(planes.cr, chromaDone);
            }
        }
        return dib.release();
    }

    // libheif's own conversion to interleaved RGB(A), rows copied into a new record.
    TDib convertByLibrary() {
        const bool alpha = heif_image_handle_has_alpha_channel(handle_.get()) != 0;
        heif_image* decoded = nullptr;
        if (heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              nullptr)
                .code != heif_error_Ok)
            return {};
        const ImagePtr image(decoded);
        handle_.reset();
        context_.reset();
        const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
        int stride = 0;
        const std::uint8_t* pixels =
            heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        if (pixels == nullptr || !fitsImageLimit(width, height, 24))
            return {};
        DibOwner dib(allocateDib(width, height, 24));
        if (!dib)
            return {};
        const int step = alpha ? 4 : 3;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = pixels + std::ptrdiff_t(y) * stride;
            std::uint8_t* out = rowFromTop(dib.get(), y);
            for (int x = 0; x < width; ++x, in += step, out += 3) {
                const unsigned a = alpha ? in[3] : 255u;
                out[0] = overWhite(in[2], a);
                out[1] = overWhite(in[1], a);
                out[2] = overWhite(in[0], a);
            }
        }
        return dib.release();
    }

    StreamSource source_;
    ContextPtr context_;
    HandlePtr handle_;
    IccProfile* profile_;
};

} // namespace

TDib DecodeHeif(std::FILE* file) {
    if (file == nullptr)
        return {};
    try {
        HeifReader reader(file);
        return reader.read();
    } catch (...) { // memory short, or libheif's C++ inside throwing
        return {};
    }
}

TDib DecodeHeif(std::FILE* file, IccProfile& profile) {
    if (file == nullptr)
        return {};
    try {
        HeifReader reader(file, &profile);
        return reader.read();
    } catch (...) {
        return {};
    }
}

} // namespace pix::detail
