// Frame assembly: the raw rows are kept per frame as they arrive and turned
// into the record's bottom-up rows once the last frame has ended.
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
    const std::int64_t bits = std::int64_t{f.pixelsPerLine} * samplesPerPixel * f.depth;
    return (bits + 7) / 8;
}

// Sample index i of a row at depth, brought to 8 bits. Depth 1 gives 0 or 255
// for a cleared or set bit.
std::uint8_t sample8(const std::uint8_t* row, std::int64_t i, int depth) {
    switch (depth) {
    case 1:
        return ((row[i >> 3] >> (7 - (i & 7))) & 1u) ? 255 : 0;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2); // native byte order
        return static_cast<std::uint8_t>(v >> 8);
    }
    default:
        return row[i];
    }
}

BITMAPINFO greyTable() {
    BITMAPINFO info;
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return info;
}

BITMAPINFO lineArtTable() {
    BITMAPINFO info;
    info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    return info;
}

void writeResolution(const TDib& dib, int dotsPerInch) {
    const auto perMetre = static_cast<LONG>(std::lround(dotsPerInch * 10000.0 / 254.0));
    dib.Info->bmiHeader.biXPelsPerMeter = perMetre;
    dib.Info->bmiHeader.biYPelsPerMeter = perMetre;
}

} // namespace

int FrameAssembler::Plane::rows() const {
    if (format.bytesPerLine <= 0)
        return 0;
    const auto whole = static_cast<std::int64_t>(data.size()) / format.bytesPerLine;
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
    if (!depthOk || format.pixelsPerLine <= 0 || format.lines == 0 || format.lines < -1 ||
        format.bytesPerLine < packedRowBytes(format, samples)) {
        failed_ = true;
        return false;
    }
    const bool channel = isChannel(format.kind);
    const bool fits = planes_.empty()
                          ? true
                          : channel && isChannel(planes_.front().format.kind) &&
                                planeFor(format.kind) == nullptr &&
                                planes_.front().format.pixelsPerLine == format.pixelsPerLine &&
                                planes_.front().format.depth == format.depth;
    if (!fits) {
        failed_ = true;
        return false;
    }
    planes_.push_back(Plane{format, {}});
    Plane& plane = planes_.back();
    if (format.lines > 0)
        plane.data.reserve(static_cast<std::size_t>(format.bytesPerLine) *
                           static_cast<std::size_t>(format.lines));
    current_ = &plane;
    return true;
}

void FrameAssembler::append(std::span<const std::uint8_t> data) {
    if (current_ != nullptr)
        current_->data.insert(current_->data.end(), data.begin(), data.end());
}

void FrameAssembler::endFrame(FrameEnd end) {
    if (current_ == nullptr)
        return;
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
    if (isChannel(planes_.front().format.kind))
        return planes_.size() == 3;
    return planes_.size() == 1;
}

std::int64_t FrameAssembler::frameBytesReceived() const {
    return current_ != nullptr ? static_cast<std::int64_t>(current_->data.size()) : 0;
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
        for (const Plane& p : planes_)
            height = std::min(height, p.rows());
        const int width = f.pixelsPerLine;

        if (f.kind == FrameKind::Gray && f.depth == 1) {
            const BITMAPINFO table = lineArtTable();
            result.reset(newdib(width, height, 1, &table, 2));
            if (result) {
                // A set bit is black on the device and index 0 (black) here.
                const auto rowBytes = static_cast<std::size_t>(packedRowBytes(f, 1));
                const int spare = static_cast<int>(rowBytes * 8 - std::size_t(width));
                const auto lastMask = static_cast<std::uint8_t>(0xFFu << spare);
                for (int y = 0; y < height; ++y) {
                    const std::uint8_t* src =
                        planes_.front().data.data() + std::size_t(y) * std::size_t(f.bytesPerLine);
                    std::uint8_t* dst =
                        result.get().Bits + std::size_t(height - 1 - y) * result.get().LineBytes;
                    for (std::size_t i = 0; i < rowBytes; ++i)
                        dst[i] = static_cast<std::uint8_t>(~src[i]);
                    dst[rowBytes - 1] &= lastMask;
                }
            }
        } else if (f.kind == FrameKind::Gray) {
            const BITMAPINFO table = greyTable();
            result.reset(newdib(width, height, 8, &table, 256));
            if (result) {
                for (int y = 0; y < height; ++y) {
                    const std::uint8_t* src =
                        planes_.front().data.data() + std::size_t(y) * std::size_t(f.bytesPerLine);
                    std::uint8_t* dst =
                        result.get().Bits + std::size_t(height - 1 - y) * result.get().LineBytes;
                    if (f.depth == 8)
                        std::memcpy(dst, src, std::size_t(width));
                    else
                        for (int x = 0; x < width; ++x)
                            dst[x] = sample8(src, x, f.depth);
                }
            }
        } else {
            result.reset(newdib(width, height, 24, nullptr, 0));
            if (result) {
                const Plane* red = planeFor(FrameKind::Red);
                const Plane* green = planeFor(FrameKind::Green);
                const Plane* blue = planeFor(FrameKind::Blue);
                for (int y = 0; y < height; ++y) {
                    std::uint8_t* dst =
                        result.get().Bits + std::size_t(height - 1 - y) * result.get().LineBytes;
                    const auto at = [&](const Plane* p) {
                        return p->data.data() + std::size_t(y) * std::size_t(f.bytesPerLine);
                    };
                    if (f.kind == FrameKind::Rgb) {
                        const std::uint8_t* src = at(&planes_.front());
                        if (f.depth == 8) {
                            for (int x = 0; x < width; ++x) {
                                dst[3 * x + 0] = src[3 * x + 2];
                                dst[3 * x + 1] = src[3 * x + 1];
                                dst[3 * x + 2] = src[3 * x + 0];
                            }
                        } else {
                            for (int x = 0; x < width; ++x)
                                for (int c = 0; c < 3; ++c)
                                    dst[3 * x + 2 - c] = sample8(src, 3 * x + c, f.depth);
                        }
                    } else {
                        const std::uint8_t* r = at(red);
                        const std::uint8_t* g = at(green);
                        const std::uint8_t* b = at(blue);
                        for (int x = 0; x < width; ++x) {
                            dst[3 * x + 0] = sample8(b, x, f.depth);
                            dst[3 * x + 1] = sample8(g, x, f.depth);
                            dst[3 * x + 2] = sample8(r, x, f.depth);
                        }
                    }
                }
            }
        }
        if (result)
            writeResolution(result.get(), dotsPerInch);
    }
    planes_.clear();
    current_ = nullptr;
    failed_ = false;
    finished_ = false;
    return result;
}

} // namespace pix::scan
