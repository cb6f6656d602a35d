// Embedded colour profiles: a decoded record's colours converted to sRGB.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pix::detail {

// The ICC profile bytes a reader found in its file; empty when there is none.
using IccProfile = std::vector<std::uint8_t>;

// Copies a reader's profile bytes; with memory short the profile is dropped
// (the image is then shown as stored), never an exception.
void KeepProfile(IccProfile& profile, const void* data, std::size_t size) noexcept;

// Converts the record's colours from the profile's RGB space to sRGB in place,
// perceptual intent: a 24-bit record row by row, an indexed one through its
// colour table (the palette is made anew). The record stays exactly as it is
// when the profile is empty, describes sRGB itself, cannot be read, or is no
// RGB profile (grey, CMYK, Lab, device links): a grey image keeps its grey
// levels. Gives true when the colours were converted. Never throws.
bool ConvertToSrgb(TDib& dib, const IccProfile& profile);

} // namespace pix::detail
