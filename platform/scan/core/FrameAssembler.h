// Turns the frames a scanner delivers into an image record: grey or colour
// in one frame, or red, green and blue in three; 1, 8 or 16 bits per sample
// (16 reduced to 8); rows padded beyond their pixels; a line count known in
// advance or not (-1). Knows nothing of SANE itself, so it can be fed
// synthetic frames.
#pragma once

#include "platform/pelmora/DibOwner.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pix::scan {

enum class FrameKind { Gray, Rgb, Red, Green, Blue };

struct FrameFormat {
    FrameKind kind = FrameKind::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1; // -1: not known until the frame ends
    int depth = 8;  // 1, 8 or 16 bits per sample
};

enum class FrameEnd {
    Normal, // the device reported the end of the frame
    Failed, // an error or a cancel ended it
};

class FrameAssembler {
public:
    // Starts a frame; false (and the assembly failed) for a format that
    // cannot be an image or does not fit the frames before it.
    bool beginFrame(const FrameFormat& format);
    void append(std::span<const std::uint8_t> data);
    void endFrame(FrameEnd end);

    // Whether the last frame ended normally with at least one whole row.
    bool complete() const;
    // The image (Bits nullptr unless complete or when memory is short) with
    // the resolution in its header; rows the device did not deliver in full
    // are left out. The assembler is empty afterwards.
    DibOwner takeImage(int dotsPerInch);

    // Whether the last assembly failed because memory for the record was
    // short (not for want of data); kept until the next one starts.
    bool memoryShort() const { return memoryShort_; }

    // Bytes received in the current frame, and expected (0 when not known).
    std::int64_t frameBytesReceived() const;
    std::int64_t frameBytesExpected() const;

private:
    struct Plane {
        FrameFormat format;
        std::vector<std::uint8_t> data;    // raw rows, when the line count is not known
        std::vector<std::uint8_t> partial; // a row not yet whole, when it is known
        std::int64_t bytes = 0;            // received
        int rowsConverted = 0;
        int rows() const;
    };
    Plane* planeFor(FrameKind kind);
    // Known line counts: each row goes into the record as soon as it is whole,
    // so little work is left when the last byte has come.
    void convertRows(Plane& plane, const std::uint8_t* rows, std::size_t count);

    std::vector<Plane> planes_; // one (grey, RGB) or up to three (red, green, blue)
    Plane* current_ = nullptr;
    DibOwner direct_; // the record being filled (known line counts)
    bool failed_ = false;
    bool finished_ = false;
    bool memoryShort_ = false;
};

} // namespace pix::scan
