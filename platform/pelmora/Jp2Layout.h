// The layout of a JPEG 2000 file, read in one walk over its boxes before
// OpenJPEG sees it: where the codestream lies, which header boxes change the
// components' meaning (palette, component mapping, channel definition), the
// capture and display resolution, and the colour box ('colr') with the
// place of an ICC profile. Every size check and the decoder work from this
// record. The walk's limits count the work it does (box headers and bytes
// read), however the boxes are nested or ordered. Internal to platform/pelmora
// and its tests.
#pragma once

#include <cstdint>
#include <cstdio>

namespace pix::detail {

// One resolution box ('resc' capture, 'resd' display): grid points per metre
// as numerator / denominator * 10^exponent, vertically and horizontally.
struct Jp2Resolution {
    bool present = false;
    std::uint16_t verticalNumerator = 0, verticalDenominator = 0;
    std::uint16_t horizontalNumerator = 0, horizontalDenominator = 0;
    std::int8_t verticalExponent = 0, horizontalExponent = 0;

    // Rounded grid points per metre; 0 when absent, a denominator is 0, or
    // the value does not fit 32 bits.
    std::int32_t horizontalPerMetre() const;
    std::int32_t verticalPerMetre() const;
};

struct Jp2Layout {
    bool bare = false;                  // a codestream without boxes
    std::uint64_t codestreamOffset = 0; // its first byte (the SOC marker)
    std::uint64_t codestreamLength = 0; // up to its box's end, or the file's
    // In the JP2 header box: palette, component mapping, channel definition.
    bool palette = false;
    bool componentMapping = false;
    bool channelDefinition = false;
    Jp2Resolution capture;
    Jp2Resolution display;
    // The first colour box ('colr'): its method (1 enumerated colour
    // space, 2 restricted ICC, 3 any ICC; 0 none), the enumerated space, and
    // for methods 2 and 3 the profile's bytes in the file.
    int colourMethod = 0;
    std::uint32_t enumeratedColourSpace = 0;
    std::uint64_t iccOffset = 0;
    std::uint64_t iccLength = 0;
    // Work the walk did.
    std::uint64_t boxesVisited = 0;
    std::uint64_t bytesRead = 0;

    // Boxes OpenJPEG applies only when it decodes the whole image at once.
    bool hasChannelBoxes() const { return palette || componentMapping || channelDefinition; }
    // Grid points per metre as a record keeps them: capture resolution, else display.
    std::int32_t horizontalPerMetre() const;
    std::int32_t verticalPerMetre() const;
};

// Most box headers a walk reads: real files have a dozen or so.
constexpr std::uint64_t kMaxJp2Boxes = 4096;

// Walks the file's fileBytes bytes from its start. False when it is neither a
// bare codestream nor a box structure holding a contiguous-codestream box
// ('jp2c') whose boxes before it fit in the file, or when the walk reads more
// than kMaxJp2Boxes box headers. A codestream box whose length is 0 or runs
// past the file's end reaches to the end (a cut file still shows what it
// holds). The stream's position is left anywhere.
bool ReadJp2Layout(std::FILE* file, std::uint64_t fileBytes, Jp2Layout& layout);

} // namespace pix::detail
