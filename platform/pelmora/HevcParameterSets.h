// The picture sizes the sequence parameter sets (SPS) of an HEVC decoder
// configuration ('hvcC' record) declare. The HEVC decoder allocates its
// pictures at the SPS's size before anyone compares it with the image's
// declared size, so the HEIF reader checks these sizes before decoding.
// Every read is bounds-checked: the bytes come from a hostile file. Internal
// to platform/pelmora and its tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pix::detail {

// A picture's width and height in pixels (luma samples), as a file declares it.
struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

// pic_width_in_luma_samples and pic_height_in_luma_samples of one SPS NAL unit (its two-byte
// header, then the payload with emulation-prevention bytes); nullopt when the unit is no SPS, or
// the fields up to the size do not fit in its bytes or hold values out of range.
std::optional<PictureSize> SpsLumaSize(std::span<const std::uint8_t> nalUnit);

// The luma sizes of every SPS in an 'hvcC' record (the box's payload);
// false when the record's arrays overrun it or an SPS cannot be parsed.
bool HvccLumaSizes(std::span<const std::uint8_t> record, std::vector<PictureSize>& sizes);

} // namespace pix::detail
