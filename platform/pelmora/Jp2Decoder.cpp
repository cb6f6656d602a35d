// JPEG 2000 reading through OpenJPEG: .jp2 files and bare codestreams (.j2k, .j2c, .jpc). One
// component becomes an 8-bit grey record, grey with alpha likewise (composited on white); three or
// four (RGB, sYCC, with alpha) a 24-bit one. Sub-sampled components are spread over the reference
// grid, samples of more than 8 bits reduced with rounding, signed ones shifted. OpenJPEG decodes
// into planes of 32-bit samples of its own: an image of several tiles one tile at a time into a
// tile-sized buffer, a single-tile image whole. Before it does, the boxes are walked once into a
// Jp2Layout (codestream, channel boxes, resolution), the header's size is checked against the pixel
// limit, those planes against a cap, and the pixel count against what the file's data can hold. The
// record gets the capture resolution, else the display one. OpenJPEG's code-block work runs on one
// thread per core.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Jp2Layout.h"
#include "platform/pelmora/Jp2Support.h"
#include "platform/pelmora/LegacyCodecSupport.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <openjpeg.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pix::detail {

namespace {

// Reference-grid pixels per byte of file: JPEG 2000 codes flat areas in very
// few bits, but not in fewer than this.
constexpr std::uint64_t kMaxPixelsPerFileByte = 65536;
// Tiles, and tiles times components, any codestream may declare whatever its
// length: OpenJPEG's set-up for them (some 10 KiB a tile, 1.5 KiB a tile
// component) stays within a few megabytes.
constexpr std::uint64_t kTilesWithoutParts = 256;
constexpr std::uint64_t kTileComponentsWithoutParts = 1024;

using namespace jp2;

// ---- reading -------------------------------------------------------------

OPJ_SIZE_T fileRead(void* buffer, OPJ_SIZE_T bytes, void* user) {
    const std::size_t n = std::fread(buffer, 1, bytes, static_cast<std::FILE*>(user));
    return n == 0 ? OPJ_SIZE_T(-1) : n;
}
OPJ_OFF_T fileSkip(OPJ_OFF_T bytes, void* user) {
    return ::fseeko(static_cast<std::FILE*>(user), off_t(bytes), SEEK_CUR) == 0 ? bytes : -1;
}
OPJ_BOOL fileSeek(OPJ_OFF_T position, void* user) {
    return ::fseeko(static_cast<std::FILE*>(user), off_t(position), SEEK_SET) == 0 ? OPJ_TRUE
                                                                                   : OPJ_FALSE;
}

// A component's sample scaled to 8 bits.
class SampleScale {
public:
    explicit SampleScale(const opj_image_comp_t& comp)
        : offset_(comp.sgnd != 0 && comp.prec > 0 ? 1 << (comp.prec - 1) : 0),
          max_(comp.prec >= 1 && comp.prec <= 31 ? (std::int64_t{1} << comp.prec) - 1 : 255) {}
    int operator()(OPJ_INT32 v) const {
        const std::int64_t u = std::clamp<std::int64_t>(std::int64_t{v} + offset_, 0, max_);
        return max_ == 255 ? int(u) : int((u * 255 + max_ / 2) / max_);
    }

private:
    int offset_;
    std::int64_t max_;
};

// Checks the codestream's SIZ segment before OpenJPEG reads the header:
// while reading it, OpenJPEG sets up every tile and component (hundreds of
// bytes each), so a few hundred bytes claiming a million tiles would keep it
// busy for seconds. Tiles the data leaves out decode as zero samples, so a
// small file may declare more tiles than it holds; beyond kTilesWithoutParts,
// a codestream must hold at least one tile-part (SOT and SOD markers, 14
// bytes) per tile and a byte per tile and component. The image must fit the
// data too.
bool sizeSegmentFitsFile(std::FILE* file, const Jp2Layout& layout, std::uint64_t fileBytes,
                         std::uint64_t maxPixelsPerByte) {
    std::uint8_t siz[42] = {};
    const bool read = layout.codestreamLength >= sizeof siz &&
                      readExactly(file, layout.codestreamOffset, siz, sizeof siz);
    std::rewind(file);
    // Not a codestream this can read: OpenJPEG gives its own answer.
    if (!read || std::memcmp(siz, "\xFF\x4F\xFF\x51", 4) != 0)
        return true;
    const std::uint64_t x1 = readBe32(siz + 8), y1 = readBe32(siz + 12);
    const std::uint64_t x0 = readBe32(siz + 16), y0 = readBe32(siz + 20);
    const std::uint64_t tileWidth = readBe32(siz + 24), tileHeight = readBe32(siz + 28);
    const std::uint64_t tileX0 = readBe32(siz + 32), tileY0 = readBe32(siz + 36);
    const std::uint64_t components = readBe16(siz + 40);
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
        components == 0)
        return true; // OpenJPEG refuses such a header by itself
    if ((x1 - x0) * (y1 - y0) > fileBytes * maxPixelsPerByte)
        return false;
    const std::uint64_t tiles =
        ((x1 - tileX0 + tileWidth - 1) / tileWidth) * ((y1 - tileY0 + tileHeight - 1) / tileHeight);
    constexpr std::uint64_t kTilePartBytes = 14;
    return tiles * components <= std::max(kTileComponentsWithoutParts, fileBytes) &&
           tiles <= std::max(kTilesWithoutParts, fileBytes / kTilePartBytes);
}

std::uint32_t ceilDiv(std::uint64_t a, std::uint32_t b) {
    return std::uint32_t((a + b - 1) / b);
}

// One row of one component's samples and where it lies on the reference
// grid: samples[i] is the component's column first + i, which covers grid
// columns from (first + i) * dx on.
struct ComponentRow {
    const OPJ_INT32* samples = nullptr;
    std::uint32_t dx = 1;
    std::uint32_t first = 0;
    std::uint32_t count = 1;

    // The sample covering grid column x; the nearest one past either end.
    OPJ_INT32 at(std::uint32_t x) const {
        const std::uint32_t column = x / dx;
        return samples[std::min(column - std::min(column, first), count - 1)];
    }
};

// sYCC as the colour box ('colr') says (OpenJPEG tells it only after a
// whole-image decode), or implied: a bare codestream names no colour
// space, and three components whose second is sub-sampled across are
// luma and chroma (OpenJPEG's decoder takes them so too).
bool isSycc(const opj_image_t& im, const Jp2Layout& layout) {
    constexpr std::uint32_t kSyccSpace = 18;
    if (im.color_space == OPJ_CLRSPC_SYCC ||
        (layout.colourMethod == 1 && layout.enumeratedColourSpace == kSyccSpace))
        return true;
    return layout.bare && im.numcomps == 3 && im.comps[0].dx == im.comps[0].dy &&
           im.comps[1].dx != 1;
}

// The record's pixels from the samples of up to four components: scaled to
// 8 bits, sYCC turned into RGB, alpha (the last of two or four) composited on
// white.
class PixelWriter {
public:
    PixelWriter(const opj_image_t& im, const Jp2Layout& layout, int components)
        : components_(components), ycc_(isSycc(im, layout) && components >= 3),
          alpha_(components == 2 || components == 4) {
        for (int c = 0; c < components; ++c)
            scales_.emplace_back(im.comps[c]);
    }

    // Grid columns x0 to x0 + count - 1 of one row, from rows[c] of each
    // component, into `out`: the record's row at the first of those columns.
    void write(const ComponentRow* rows, std::uint32_t x0, std::uint32_t count,
               std::uint8_t* out) const {
        for (std::uint32_t i = 0; i < count; ++i) {
            int v[4] = {0, 0, 0, 255};
            for (int c = 0; c < components_; ++c)
                v[c] = scales_[std::size_t(c)](rows[c].at(x0 + i));
            const unsigned a = alpha_ ? unsigned(v[components_ - 1]) : 255u;
            if (components_ <= 2) {
                out[i] = overWhite(unsigned(v[0]), a);
                continue;
            }
            int r = v[0], g = v[1], b = v[2];
            if (ycc_) { // full-range YCbCr, truncated as OpenJPEG's decoder does
                const int cb = v[1] - 128, cr = v[2] - 128;
                r = v[0] + int(1.402 * cr);
                g = v[0] - int(0.344 * cb + 0.714 * cr);
                b = v[0] + int(1.772 * cb);
            }
            std::uint8_t* p = out + std::size_t(i) * 3;
            p[0] = overWhite(unsigned(std::clamp(b, 0, 255)), a);
            p[1] = overWhite(unsigned(std::clamp(g, 0, 255)), a);
            p[2] = overWhite(unsigned(std::clamp(r, 0, 255)), a);
        }
    }

private:
    int components_;
    bool ycc_;
    bool alpha_;
    std::vector<SampleScale> scales_;
};

// A rectangle of the reference grid: columns x0 to x1 - 1, rows y0 to y1 - 1.
struct GridArea {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where one component's samples lie in a tile decoded by
// opj_decode_tile_data: the components one after another, each as rows of
// samples of 1, 2 or 4 bytes (8, 16 or more bits), without gaps.
struct TilePlane {
    std::size_t offset = 0;              // bytes from the tile's start
    std::uint32_t x0 = 0, y0 = 0;        // the first sample's component coordinates
    std::uint32_t width = 0, height = 0; // samples
    std::uint32_t bytes = 1;             // per sample
};

// The tiles as the codestream's SIZ segment sets them out.
struct TileGrid {
    std::uint32_t x0 = 0, y0 = 0, width = 1, height = 1, across = 1, down = 1;
    std::uint64_t count() const { return std::uint64_t{across} * down; }
};

struct CodestreamInfoDeleter {
    void operator()(opj_codestream_info_v2_t* info) const { opj_destroy_cstr_info(&info); }
};

class Jp2Reader final {
public:
    // profile, when given, receives the colr box's ICC profile.
    explicit Jp2Reader(std::FILE* file, IccProfile* profile = nullptr)
        : file_(file), fileBytes_(streamBytes(file)), profile_(profile) {}
    Jp2Reader(const Jp2Reader&) = delete;
    Jp2Reader& operator=(const Jp2Reader&) = delete;

    TDib read() {
        // OpenJPEG needs the stream's length (it aborts when told 0 and then
        // reads on), and the size checks need it too: a pipe is refused.
        if (fileBytes_ == 0)
            return {};
        if (!ReadJp2Layout(file_, fileBytes_, layout_) ||
            !sizeSegmentFitsFile(file_, layout_, fileBytes_, kMaxPixelsPerFileByte))
            return {};
        std::rewind(file_);
        codec_.reset(opj_create_decompress(layout_.bare ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
        stream_.reset(opj_stream_create(kStreamBufferBytes, OPJ_TRUE));
        if (codec_ == nullptr || stream_ == nullptr)
            return {};
        silence(codec_.get());
        opj_stream_set_user_data(stream_.get(), file_, nullptr);
        opj_stream_set_user_data_length(stream_.get(), fileBytes_);
        opj_stream_set_read_function(stream_.get(), fileRead);
        opj_stream_set_skip_function(stream_.get(), fileSkip);
        opj_stream_set_seek_function(stream_.get(), fileSeek);
        if (!decode())
            return {};
        if (profile_ != nullptr && image_->icc_profile_buf != nullptr) // Lab parameters: length 0
            KeepProfile(*profile_, image_->icc_profile_buf, image_->icc_profile_len);
        return dib_.release();
    }

private:
    bool decode() {
        opj_dparameters_t parameters{};
        opj_set_default_decoder_parameters(&parameters);
        if (opj_setup_decoder(codec_.get(), &parameters) == OPJ_FALSE)
            return false;
        opj_codec_set_threads(codec_.get(), workerThreads()); // one thread when it fails
        opj_image_t* header = nullptr;
        if (opj_read_header(stream_.get(), codec_.get(), &header) == OPJ_FALSE || header == nullptr)
            return false;
        image_.reset(header);
        const opj_image_t& im = *image_;
        if (im.x1 <= im.x0 || im.y1 <= im.y0 || im.numcomps == 0 || im.comps == nullptr)
            return false;
        const std::uint64_t width = im.x1 - im.x0;
        const std::uint64_t height = im.y1 - im.y0;
        components_ = int(std::min<OPJ_UINT32>(im.numcomps, 4));
        if (!fitsImageLimit(std::int64_t(width), std::int64_t(height), outBits()) ||
            width * height > fileBytes_ * kMaxPixelsPerFileByte)
            return false;
        for (OPJ_UINT32 c = 0; c < im.numcomps; ++c) {
            const opj_image_comp_t& comp = im.comps[c];
            if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31)
                return false;
        }
        TileGrid grid;
        if (!readTileGrid(grid))
            return false;
        // Several tiles go one at a time through a tile-sized buffer, so
        // OpenJPEG never holds the whole image's samples. A single tile (files
        // written elsewhere), or a palette or channel definition that only the
        // whole-image decode applies, takes the whole-image decode.
        if (grid.count() > 1 && !layout_.hasChannelBoxes())
            return decodeTiles(grid);
        return decodeWhole();
    }

    int outBits() const { return components_ >= 3 ? 24 : 8; }

    // Bytes of OpenJPEG's own planes for `area`: 4 per sample of every component.
    std::uint64_t planeBytes(const GridArea& area) const {
        const opj_image_t& im = *image_;
        std::uint64_t bytes = 0;
        for (OPJ_UINT32 c = 0; c < im.numcomps; ++c) {
            const opj_image_comp_t& comp = im.comps[c];
            bytes += std::uint64_t(ceilDiv(area.x1, comp.dx) - ceilDiv(area.x0, comp.dx)) *
                     (ceilDiv(area.y1, comp.dy) - ceilDiv(area.y0, comp.dy)) * 4;
        }
        return bytes;
    }

    bool planesFit(const GridArea& area) const {
        return planeBytes(area) <= 2 * std::uint64_t(MaxImageBytes());
    }

    GridArea imageArea() const { return {image_->x0, image_->y0, image_->x1, image_->y1}; }

    bool readTileGrid(TileGrid& grid) {
        const std::unique_ptr<opj_codestream_info_v2_t, CodestreamInfoDeleter> info(
            opj_get_cstr_info(codec_.get()));
        if (info == nullptr || info->tdx == 0 || info->tdy == 0 || info->tw == 0 || info->th == 0)
            return false;
        grid = {info->tx0, info->ty0, info->tdx, info->tdy, info->tw, info->th};
        return true;
    }

    // Tile `index` of the grid, cut to the image.
    GridArea tileArea(const TileGrid& grid, std::uint64_t index) const {
        const opj_image_t& im = *image_;
        const std::uint64_t left = grid.x0 + index % grid.across * grid.width;
        const std::uint64_t top = grid.y0 + index / grid.across * grid.height;
        return {std::uint32_t(std::max<std::uint64_t>(left, im.x0)),
                std::uint32_t(std::max<std::uint64_t>(top, im.y0)),
                std::uint32_t(std::min<std::uint64_t>(left + grid.width, im.x1)),
                std::uint32_t(std::min<std::uint64_t>(top + grid.height, im.y1))};
    }

    bool allocateRecord() {
        const opj_image_t& im = *image_;
        dib_.reset(
            allocateDib(std::int32_t(im.x1 - im.x0), std::int32_t(im.y1 - im.y0), outBits()));
        if (!dib_)
            return false;
        BITMAPINFOHEADER& header = dib_.get().Info->bmiHeader;
        header.biXPelsPerMeter = layout_.horizontalPerMetre();
        header.biYPelsPerMeter = layout_.verticalPerMetre();
        if (outBits() == 8) {
            for (int i = 0; i < 256; ++i)
                dib_.get().Info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            attachPalette(dib_, 256);
        }
        return true;
    }

    // Where grid pixel (x, y) lies in the record.
    std::uint8_t* recordAt(std::uint32_t x, std::uint32_t y) const {
        const int pixelBytes = outBits() / 8;
        return rowFromTop(dib_.get(), std::int32_t(y - image_->y0)) +
               std::size_t(x - image_->x0) * std::size_t(pixelBytes);
    }

    // Three unsigned 8-bit components on the reference grid itself, not sYCC:
    // straight rows, no scaling.
    bool plainRgb() const {
        const opj_image_t& im = *image_;
        if (components_ != 3 || isSycc(im, layout_))
            return false;
        for (int c = 0; c < 3; ++c) {
            const opj_image_comp_t& comp = im.comps[c];
            if (comp.dx != 1 || comp.dy != 1 || comp.prec != 8 || comp.sgnd != 0)
                return false;
        }
        return true;
    }

    // ---- the whole image at once

    bool decodeWhole() {
        if (!planesFit(imageArea()))
            return false;
        if (opj_decode(codec_.get(), stream_.get(), image_.get()) == OPJ_FALSE ||
            opj_end_decompress(codec_.get(), stream_.get()) == OPJ_FALSE)
            return false;
        const opj_image_t& im = *image_;
        for (int c = 0; c < components_; ++c)
            if (im.comps[c].data == nullptr)
                return false;
        if (!allocateRecord())
            return false;
        convertPlanes();
        return true;
    }

    void convertPlanes() {
        const opj_image_t& im = *image_;
        const std::uint32_t width = im.x1 - im.x0;
        if (plainRgb() && im.comps[0].x0 == im.x0 && im.comps[0].y0 == im.y0) {
            for (std::uint32_t y = im.y0; y < im.y1; ++y) {
                const std::size_t line = std::size_t(y - im.y0) * im.comps[0].w;
                interleaveRgb(im.comps[0].data + line, im.comps[1].data + line,
                              im.comps[2].data + line, width, recordAt(im.x0, y));
            }
            return;
        }
        const PixelWriter writer(im, layout_, components_);
        ComponentRow rows[4];
        for (std::uint32_t y = im.y0; y < im.y1; ++y) {
            for (int c = 0; c < components_; ++c) {
                const opj_image_comp_t& comp = im.comps[c];
                const std::uint32_t cy =
                    std::min(comp.h - 1, y / comp.dy - std::min(y / comp.dy, comp.y0));
                rows[c] = {comp.data + std::size_t(cy) * comp.w, comp.dx, comp.x0, comp.w};
            }
            writer.write(rows, im.x0, width, recordAt(im.x0, y));
        }
    }

    template <class Sample>
    static void interleaveRgb(const Sample* red, const Sample* green, const Sample* blue,
                              std::uint32_t count, std::uint8_t* out) {
        for (std::uint32_t x = 0; x < count; ++x, out += 3) {
            out[0] = std::uint8_t(std::clamp<int>(blue[x], 0, 255));
            out[1] = std::uint8_t(std::clamp<int>(green[x], 0, 255));
            out[2] = std::uint8_t(std::clamp<int>(red[x], 0, 255));
        }
    }

    // ---- tile by tile

    bool decodeTiles(const TileGrid& grid) {
        // OpenJPEG's planes for the largest tile, and the tile buffer beside them.
        GridArea largest = tileArea(grid, 0);
        largest.x1 = std::min<std::uint32_t>(image_->x1, largest.x0 + grid.width);
        largest.y1 = std::min<std::uint32_t>(image_->y1, largest.y0 + grid.height);
        if (!planesFit(largest) || !allocateRecord())
            return false;
        const opj_image_t& im = *image_;
        const PixelWriter writer(im, layout_, components_);
        std::vector<std::uint8_t> tile;
        std::vector<bool> decoded(std::size_t(grid.count()), false);
        std::uint64_t done = 0;
        while (done < grid.count()) {
            OPJ_UINT32 index = 0, dataBytes = 0, tileComponents = 0;
            OPJ_INT32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            OPJ_BOOL goOn = OPJ_FALSE;
            if (opj_read_tile_header(codec_.get(), stream_.get(), &index, &dataBytes, &x0, &y0, &x1,
                                     &y1, &tileComponents, &goOn) == OPJ_FALSE)
                return false;
            if (goOn == OPJ_FALSE)
                break;
            const GridArea area = tileArea(grid, index);
            TilePlane planes[4];
            if (index >= grid.count() || tileComponents != im.numcomps ||
                area.x0 != std::uint32_t(x0) || area.y0 != std::uint32_t(y0) ||
                area.x1 != std::uint32_t(x1) || area.y1 != std::uint32_t(y1) ||
                area.x1 <= area.x0 || area.y1 <= area.y0 || dataBytes == 0 ||
                tileLayout(area, planes) != dataBytes || !planesFit(area))
                return false;
            if (tile.size() < dataBytes)
                tile.resize(dataBytes);
            if (opj_decode_tile_data(codec_.get(), index, tile.data(), dataBytes, stream_.get()) ==
                OPJ_FALSE)
                return false;
            writeTile(tile.data(), planes, area, writer);
            if (!decoded[index]) {
                decoded[index] = true;
                ++done;
            }
        }
        if (done == 0 || opj_end_decompress(codec_.get(), stream_.get()) == OPJ_FALSE)
            return false;
        // Tiles after the data's end keep zero samples, as in OpenJPEG's
        // whole-image decode.
        for (std::uint64_t t = 0; done < grid.count() && t < grid.count(); ++t)
            if (!decoded[std::size_t(t)])
                writeZeroSamples(tileArea(grid, t), writer);
        return true;
    }

    // Lays out the components of a decoded tile; the tile's bytes in all
    // (every component's, though only the first four are read).
    std::uint64_t tileLayout(const GridArea& area, TilePlane* planes) const {
        const opj_image_t& im = *image_;
        std::uint64_t offset = 0;
        for (OPJ_UINT32 c = 0; c < im.numcomps; ++c) {
            const opj_image_comp_t& comp = im.comps[c];
            TilePlane plane;
            plane.offset = std::size_t(offset);
            plane.x0 = ceilDiv(area.x0, comp.dx);
            plane.y0 = ceilDiv(area.y0, comp.dy);
            plane.width = ceilDiv(area.x1, comp.dx) - plane.x0;
            plane.height = ceilDiv(area.y1, comp.dy) - plane.y0;
            plane.bytes = comp.prec <= 8 ? 1 : comp.prec <= 16 ? 2 : 4;
            if (plane.width == 0 || plane.height == 0)
                return 0;
            offset += std::uint64_t(plane.width) * plane.height * plane.bytes;
            if (c < 4)
                planes[c] = plane;
        }
        return offset;
    }

    void writeTile(const std::uint8_t* tile, const TilePlane* planes, const GridArea& area,
                   const PixelWriter& writer) {
        const opj_image_t& im = *image_;
        const std::uint32_t count = area.x1 - area.x0;
        if (plainRgb()) {
            for (std::uint32_t y = area.y0; y < area.y1; ++y) {
                const std::size_t line = std::size_t(y - area.y0) * count;
                interleaveRgb(tile + planes[0].offset + line, tile + planes[1].offset + line,
                              tile + planes[2].offset + line, count, recordAt(area.x0, y));
            }
            return;
        }
        std::size_t samples = 0;
        for (int c = 0; c < components_; ++c)
            samples += planes[c].width;
        if (unpacked_.size() < samples)
            unpacked_.resize(samples);
        ComponentRow rows[4];
        for (std::uint32_t y = area.y0; y < area.y1; ++y) {
            OPJ_INT32* into = unpacked_.data();
            for (int c = 0; c < components_; ++c) {
                const opj_image_comp_t& comp = im.comps[c];
                const TilePlane& plane = planes[c];
                const std::uint32_t cy =
                    std::min(plane.height - 1, y / comp.dy - std::min(y / comp.dy, plane.y0));
                unpackRow(tile + plane.offset +
                              std::size_t(cy) * plane.width * std::size_t(plane.bytes),
                          plane, comp.sgnd != 0, into);
                rows[c] = {into, comp.dx, plane.x0, plane.width};
                into += plane.width;
            }
            writer.write(rows, area.x0, count, recordAt(area.x0, y));
        }
    }

    // One row of a tile's component as 32-bit samples: OpenJPEG stores 8 and
    // 16 bits as bytes and 16-bit words, signed when the component is.
    static void unpackRow(const std::uint8_t* in, const TilePlane& plane, bool sgnd,
                          OPJ_INT32* out) {
        for (std::uint32_t x = 0; x < plane.width; ++x, in += plane.bytes) {
            if (plane.bytes == 1) {
                out[x] = sgnd ? OPJ_INT32(std::int8_t(in[0])) : OPJ_INT32(in[0]);
            } else if (plane.bytes == 2) {
                std::uint16_t word = 0;
                std::memcpy(&word, in, 2);
                out[x] = sgnd ? OPJ_INT32(std::int16_t(word)) : OPJ_INT32(word);
            } else {
                std::memcpy(&out[x], in, 4);
            }
        }
    }

    void writeZeroSamples(const GridArea& area, const PixelWriter& writer) {
        static constexpr OPJ_INT32 kZero = 0;
        const ComponentRow zero{&kZero, 1, 0, 1};
        const ComponentRow rows[4] = {zero, zero, zero, zero};
        for (std::uint32_t y = area.y0; y < area.y1; ++y)
            writer.write(rows, area.x0, area.x1 - area.x0, recordAt(area.x0, y));
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    Jp2Layout layout_;
    int components_ = 0;
    CodecPtr codec_;
    StreamPtr stream_;
    ImagePtr image_;
    DibOwner dib_;
    std::vector<OPJ_INT32> unpacked_;
    IccProfile* profile_;
};

} // namespace

TDib DecodeJp2(std::FILE* file) {
    if (file == nullptr)
        return {};
    Jp2Reader reader(file);
    return reader.read();
}

TDib DecodeJp2(std::FILE* file, IccProfile& profile) {
    if (file == nullptr)
        return {};
    Jp2Reader reader(file, &profile);
    return reader.read();
}

} // namespace pix::detail
