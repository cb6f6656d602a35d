// Frame assembly. With a known line count the record is made when the first
// frame starts and each row is converted as soon as it is whole; with an
// unknown one (hand-held and sheet-fed devices) the raw rows are kept and
// converted once the last frame has ended.
#include "platform/scan/core/FrameAssembler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pix::scan {

namespace {

bool isChannel(FrameKind kind) {
    return kind == FrameKind::Red || kind == FrameKind::Green || kind == FrameKind::Blue;
}

// Bytes a row of pixelsPerLine samples (samplesPerPixel each) needs at depth.
std::int64_t packedRowBytes(const FrameFormat& f, int samplesPerPixel) {
    // Computed in 64 bits so that a large width cannot overflow, then rounded up to whole bytes:
    // 10 grey pixels at depth 1 are 10 bits and need 2 bytes, 10 RGB pixels at depth 16 are 480
    // bits and need 60.
    const std::int64_t bits = std::int64_t{f.pixelsPerLine} * samplesPerPixel * f.depth;
    return (bits + 7) / 8;
}

// Sample index i of a row at depth, brought to 8 bits. Depth 1 gives 0 or 255
// for a cleared or set bit.
std::uint8_t sample8(const std::uint8_t* row, std::int64_t i, int depth) {
    switch (depth) {
    case 1:
        // Bits run from the highest down: sample 10 is in byte 1, shifted right by 7 - 2 = 5.
        return ((row[i >> 3] >> (7 - (i & 7))) & 1u) ? 255 : 0;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2); // native byte order
        // Keeps the high byte, so 0xABCD becomes 0xAB; nothing is rounded.
        return static_cast<std::uint8_t>(v >> 8);
    }
    default:
        return row[i];
    }
}

// Follows what convertRow() writes: only depth 1 grey stays packed at 1 bit, 16-bit grey shrinks
// to 8, and RGB or a single channel of three fills 24-bit pixels.
int bitCountFor(const FrameFormat& f) {
    if (f.kind == FrameKind::Gray)
        return f.depth == 1 ? 1 : 8;
    return 24;
}

// An empty record for frames of format f: black-and-white table for line
// art, grey table for grey.
DibOwner makeRecord(const FrameFormat& f, int height) {
    BITMAPINFO table;
    const int bitCount = bitCountFor(f);
    if (bitCount == 1) {
        table.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        table.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
        return DibOwner(newdib(f.pixelsPerLine, height, 1, &table, 2));
    }
    if (bitCount == 8) {
        for (int i = 0; i < 256; ++i)
            table.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        return DibOwner(newdib(f.pixelsPerLine, height, 8, &table, 256));
    }
    return DibOwner(newdib(f.pixelsPerLine, height, 24, nullptr, 0));
}

// One device row into one record row.
void convertRow(const FrameFormat& f, const std::uint8_t* src, std::uint8_t* dst) {
    const int width = f.pixelsPerLine;
    switch (f.kind) {
    case FrameKind::Gray:
        if (f.depth == 1) {
            // A set bit is black on the device and index 0 (black) here.
            const auto rowBytes = static_cast<std::size_t>(packedRowBytes(f, 1));
            for (std::size_t i = 0; i < rowBytes; ++i)
                dst[i] = static_cast<std::uint8_t>(~src[i]);
            // The inversion above also turned the padding bits of the last byte, so they are
            // cleared. A width of 10 takes 2 bytes, leaves 6 spare bits and gives the mask 0xC0.
            const int spare = static_cast<int>(rowBytes * 8 - std::size_t(width));
            dst[rowBytes - 1] &= static_cast<std::uint8_t>(0xFFu << spare);
        } else if (f.depth == 8) {
            std::memcpy(dst, src, std::size_t(width));
        } else {
            for (int x = 0; x < width; ++x)
                dst[x] = sample8(src, x, f.depth);
        }
        return;
    case FrameKind::Rgb:
        if (f.depth == 8) {
            for (int x = 0; x < width; ++x) {
                dst[3 * x + 0] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x + 0];
            }
        } else {
            // The record holds blue, green, red, hence 2 - c: red (c = 0) goes to byte 2 and blue
            // (c = 2) to byte 0.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    dst[3 * x + 2 - c] = sample8(src, 3 * x + c, f.depth);
        }
        return;
    default: {
        // One channel of a three-pass scan into its byte of each BGR pixel.
        const int offset = f.kind == FrameKind::Red ? 2 : f.kind == FrameKind::Green ? 1 : 0;
        // Only this channel's byte is written and the other two are left alone, so the three
        // passes can fill the same rows in whatever order they arrive.
        for (int x = 0; x < width; ++x)
            dst[3 * x + offset] = sample8(src, x, f.depth);
        return;
    }
    }
}

// Record rows lie bottom-up: with a height of 100, top row 0 is stored as row 99. The height must
// be that of the record itself, or the rows land in the wrong place.
std::uint8_t* recordRow(const TDib& dib, int height, int topRow) {
    return dib.Bits + std::size_t(height - 1 - topRow) * std::size_t(dib.LineBytes);
}

void writeResolution(const TDib& dib, int dotsPerInch) {
    // An inch is 254 tenths of a millimetre, so 300 dpi gives 11811 dots per metre after rounding.
    const auto perMetre = static_cast<LONG>(std::lround(dotsPerInch * 10000.0 / 254.0));
    dib.Info->bmiHeader.biXPelsPerMeter = perMetre;
    dib.Info->bmiHeader.biYPelsPerMeter = perMetre;
}

} // namespace

int FrameAssembler::Plane::rows() const {
    if (format.bytesPerLine <= 0)
        return 0;
    // A started row does not count: 1050 bytes at 100 per line are 10 rows. With a known line
    // count, surplus bytes cannot raise the result above it.
    const std::int64_t whole = bytes / format.bytesPerLine;
    const std::int64_t limit = format.lines >= 0 ? format.lines : whole;
    return static_cast<int>(std::min(whole, limit));
}

FrameAssembler::Plane* FrameAssembler::planeFor(FrameKind kind) {
    for (Plane& p : planes_)
        if (p.format.kind == kind)
            return &p;
    return nullptr;
}

bool FrameAssembler::beginFrame(const FrameFormat& format) {
    current_ = nullptr;
    if (failed_ || finished_)
        return false;
    const int samples = format.kind == FrameKind::Rgb ? 3 : 1;
    const bool depthOk = format.depth == 1 || format.depth == 8 || format.depth == 16;
    // A line may be longer than its pixels need, never shorter, since convertRow() reads the whole
    // pixel width from it. Zero lines are refused; -1 stands for unknown.
    if (!depthOk || format.pixelsPerLine <= 0 || format.lines == 0 || format.lines < -1 ||
        format.bytesPerLine < packedRowBytes(format, samples)) {
        // Failure sticks: later frames are refused as well until takeImage() empties the
        // assembler.
        failed_ = true;
        return false;
    }
    if (!planes_.empty()) {
        const FrameFormat& first = planes_.front().format;
        // Only a channel not seen yet may follow another channel, so a grey or RGB frame stands
        // alone. Width, depth and line count must agree because all passes share one record;
        // bytesPerLine may differ, as each plane is read with its own.
        const bool fits = isChannel(format.kind) && isChannel(first.kind) &&
                          planeFor(format.kind) == nullptr &&
                          first.pixelsPerLine == format.pixelsPerLine &&
                          first.depth == format.depth && first.lines == format.lines;
        if (!fits) {
            failed_ = true;
            return false;
        }
    } else if (format.lines > 0) {
        memoryShort_ = false;
        // Made for the first frame only; the later passes of a three-pass scan write into this
        // same record.
        direct_ = makeRecord(format, format.lines);
        if (!direct_) {
            failed_ = true;
            memoryShort_ = true;
            return false;
        }
    } else {
        memoryShort_ = false;
    }
    planes_.reserve(3);
    planes_.push_back(Plane{format, {}, {}, 0, 0});
    current_ = &planes_.back();
    return true;
}

void FrameAssembler::convertRows(Plane& plane, const std::uint8_t* rows, std::size_t count) {
    const FrameFormat& f = plane.format;
    // Rows beyond the announced line count are dropped here, which keeps the writes inside the
    // record.
    for (std::size_t i = 0; i < count && plane.rowsConverted < f.lines; ++i) {
        convertRow(f, rows + i * std::size_t(f.bytesPerLine),
                   recordRow(direct_.get(), f.lines, plane.rowsConverted));
        ++plane.rowsConverted;
    }
}

void FrameAssembler::append(std::span<const std::uint8_t> data) {
    if (current_ == nullptr || data.empty())
        return;
    Plane& plane = *current_;
    plane.bytes += static_cast<std::int64_t>(data.size());
    // No record exists while the line count is unknown, so the raw bytes are kept for takeImage().
    if (!direct_) {
        plane.data.insert(plane.data.end(), data.begin(), data.end());
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(plane.format.bytesPerLine);
    if (!plane.partial.empty()) {
        // Completes the row left over from the last call first. With 100-byte rows, 30 bytes
        // waiting and 250 arriving, 70 finish that row, one more row is converted directly and 80
        // bytes wait in partial.
        const std::size_t take = std::min(rowBytes - plane.partial.size(), data.size());
        plane.partial.insert(plane.partial.end(), data.begin(),
                             data.begin() + std::ptrdiff_t(take));
        data = data.subspan(take);
        if (plane.partial.size() < rowBytes)
            return;
        convertRows(plane, plane.partial.data(), 1);
        plane.partial.clear();
    }
    const std::size_t whole = data.size() / rowBytes;
    convertRows(plane, data.data(), whole);
    plane.partial.assign(data.begin() + std::ptrdiff_t(whole * rowBytes), data.end());
}

void FrameAssembler::endFrame(FrameEnd end) {
    if (current_ == nullptr)
        return;
    // A frame that ends normally but without one whole row fails the assembly too, as there would
    // be nothing to show.
    if (end == FrameEnd::Failed || current_->rows() == 0) {
        failed_ = true;
    } else if (current_->format.lastFrame) {
        finished_ = true;
    }
    current_ = nullptr;
}

bool FrameAssembler::complete() const {
    if (failed_ || !finished_)
        return false;
    // beginFrame() lets no channel in twice, so three planes mean red, green and blue are all
    // there.
    if (isChannel(planes_.front().format.kind))
        return planes_.size() == 3;
    return planes_.size() == 1;
}

std::int64_t FrameAssembler::frameBytesReceived() const {
    return current_ != nullptr ? current_->bytes : 0;
}

std::int64_t FrameAssembler::frameBytesExpected() const {
    if (current_ == nullptr || current_->format.lines < 0)
        return 0;
    return std::int64_t{current_->format.bytesPerLine} * current_->format.lines;
}

DibOwner FrameAssembler::takeImage(int dotsPerInch) {
    DibOwner result;
    if (complete()) {
        const FrameFormat& f = planes_.front().format;
        int height = planes_.front().rows();
        // The shortest pass sets the height, since a row lacking one of its channels has no full
        // colour.
        for (const Plane& p : planes_)
            height = std::min(height, p.rows());
        if (direct_ && height == f.lines) {
            result = std::move(direct_);
        } else if (direct_) {
            // Ended early but normally: the rows that came, top-aligned.
            result = makeRecord(f, height);
            if (result) {
                const auto bytes = static_cast<std::size_t>(result.get().LineBytes);
                // Rows are copied one by one because the bottom-up position depends on the height:
                // when 80 of 100 lines came, the top row moves from stored row 99 to 79.
                for (int y = 0; y < height; ++y)
                    std::memcpy(recordRow(result.get(), height, y),
                                recordRow(direct_.get(), f.lines, y), bytes);
            }
        } else {
            result = makeRecord(f, height);
            if (result)
                for (const Plane& p : planes_)
                    for (int y = 0; y < height; ++y)
                        convertRow(p.format,
                                   p.data.data() +
                                       std::size_t(y) * std::size_t(p.format.bytesPerLine),
                                   recordRow(result.get(), height, y));
        }
        if (result)
            writeResolution(result.get(), dotsPerInch);
        else
            memoryShort_ = true;
    }
    // The reset happens for an incomplete assembly as well, which makes the assembler usable again
    // after a failure. memoryShort_ is left standing so that the caller can still ask for the
    // cause.
    planes_.clear();
    direct_.reset();
    current_ = nullptr;
    failed_ = false;
    finished_ = false;
    return result;
}

} // namespace pix::scan
