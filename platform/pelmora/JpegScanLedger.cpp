#include "platform/pelmora/JpegScanLedger.h"

namespace pix::detail {

namespace {

// Usual encoders write 6 (grey) to 10 (colour) scans; some spread the
// coefficients over a few dozen.
constexpr int kMaxScans = 100;
// Passes over blocks allowed per byte of file. A flat image in the usual
// progressive scans needs under 30 (each block takes at least two bits in
// the DC scans); a scan that carries almost nothing but still walks every
// block is what this stops.
constexpr std::uint64_t kBlockPassesPerByte = 64;
constexpr std::uint64_t kFreeBlockPasses = 1 << 16;
// Blocks per byte of file. Every block costs at least one bit of Huffman
// code in the first scan that reaches it; in the usual progressive scans at
// least two (the DC scan and its refinement). A file of several scans holds
// all its coefficients in memory before any row comes out, so it is held to
// the tighter bound.
constexpr std::uint64_t kBlocksPerByteOneScan = 8;
constexpr std::uint64_t kBlocksPerByteScans = 4;

std::uint64_t componentBlocks(const jpeg_component_info& component) {
    return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

} // namespace

JpegScanLedger::JpegScanLedger(std::uint64_t fileBytes)
    : fileBytes_(fileBytes), budget_(fileBytes * kBlockPassesPerByte + kFreeBlockPasses) {
    for (auto& component : missingBits_)
        component.fill(-1);
}

bool JpegScanLedger::frameFitsFile(const jpeg_decompress_struct& cinfo) const {
    if (cinfo.arith_code)
        return true;
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += componentBlocks(cinfo.comp_info[c]);
    // As libjpeg decides it: a progressive file, or a first scan that does
    // not hold every component.
    const bool severalScans = cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components;
    return blocks <= fileBytes_ * (severalScans ? kBlocksPerByteScans : kBlocksPerByteOneScan);
}

bool JpegScanLedger::admitScan(const jpeg_decompress_struct& cinfo) {
    if (cinfo.input_scan_number == lastScan_)
        return true;
    lastScan_ = cinfo.input_scan_number;
    if (lastScan_ > kMaxScans)
        return false;
    const bool progressive = cinfo.progressive_mode != 0;
    const int first = progressive ? cinfo.Ss : 0;
    const int last = progressive ? cinfo.Se : 63;
    const int high = progressive ? cinfo.Ah : 0;
    const int low = progressive ? cinfo.Al : 0;
    if (first < 0 || last > 63 || first > last)
        return false;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        const jpeg_component_info& component = *cinfo.cur_comp_info[i];
        if (component.component_index < 0 || component.component_index >= MAX_COMPONENTS)
            return false;
        auto& missing = missingBits_[std::size_t(component.component_index)];
        if (first > 0 && missing[0] < 0)
            return false; // AC data before the component's DC scan
        for (int k = first; k <= last; ++k) {
            // A first scan must find the coefficient untouched; a refinement
            // must bring exactly the next lower bit.
            const bool fits = high == 0 ? missing[std::size_t(k)] < 0
                                        : missing[std::size_t(k)] == high && low == high - 1;
            if (!fits)
                return false;
            missing[std::size_t(k)] = std::int8_t(low);
        }
        blockPasses_ += componentBlocks(component);
    }
    return blockPasses_ <= budget_;
}

bool JpegScanLedger::complete(const jpeg_decompress_struct& cinfo) const {
    for (int c = 0; c < cinfo.num_components; ++c)
        for (const std::int8_t bit : missingBits_[std::size_t(c)])
            if (bit != 0)
                return false;
    return true;
}

} // namespace pix::detail
