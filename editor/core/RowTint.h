// The tint's mix over rows of 32-bit pixels in place.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>

namespace pix {

// Mixes pixels 0xAARRGGBB with one colour: each of red, green and blue
// becomes TintChannel(own, tint), exactly (alpha becomes 0xFF). The
// channels go through the per-channel tables made from TintChannel, or,
// where a fixed-point form reproduces a table for all 256 values (checked
// when the mixer is made), through that form several pixels at a time.
class RowTint final {
public:
    explicit RowTint(COLORREF colour);

    void Mix(std::uint32_t* pixels, int count) const;

private:
    // ((c * FixedScale + bias) >> 15) + base, per channel blue, green, red.
    static constexpr int FixedScale = 21302; // 0.65 in units of 2^-15
    struct Fixed {
        std::array<std::int16_t, 3> bias{};
        std::array<std::int32_t, 3> base{};
    };

    std::array<std::array<BYTE, 256>, 3> tables_{}; // blue, green, red
    Fixed fixed_;
    bool useFixed_ = false;
};

} // namespace pix
