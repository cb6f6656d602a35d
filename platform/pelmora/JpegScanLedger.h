// Keeps account of a JPEG file's scans while libjpeg reads it: refuses a scan
// that repeats or contradicts an earlier one, more scans than any encoder
// writes, and more passes over the image's blocks than a file of this size can
// honestly ask for. A file whose scans skip part of the image is incomplete.
// Internal to platform/pelmora.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which needs FILE and size_t
#include <jpeglib.h>

namespace pix::detail {

class JpegScanLedger final {
public:
    explicit JpegScanLedger(std::uint64_t fileBytes);

    // After the header: whether a file of this size can hold data for all
    // the frame's blocks. Every block costs at least one bit of Huffman code
    // in the first scan that reaches it; arithmetic coding has no such floor.
    bool frameFitsFile(const jpeg_decompress_struct& cinfo) const;

    // Called at each progress report; checks a scan once, when it starts.
    bool admitScan(const jpeg_decompress_struct& cinfo);

    // After all input: every coefficient of every component has received its
    // last bit (progressive), or every component its scan (sequential).
    bool complete(const jpeg_decompress_struct& cinfo) const;

private:
    std::uint64_t fileBytes_;
    std::uint64_t budget_;
    int lastScan_ = 0;
    std::uint64_t blockPasses_ = 0;
    // Per component and coefficient: the low bit still missing, -1 before
    // the coefficient's first scan; 0 when complete.
    std::array<std::array<std::int8_t, 64>, MAX_COMPONENTS> missingBits_;
};

} // namespace pix::detail
