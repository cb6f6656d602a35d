#include "platform/pelmora/HevcParameterSets.h"

#include <array>

namespace pix::detail {

namespace {

constexpr int kSpsNalUnitType = 33;
// Bits of profile_tier_level's general part: profile space, tier, profile,
// 32 compatibility flags, 48 bits of constraint flags, level.
constexpr unsigned kGeneralProfileTierLevelBits = 96;
// A sub-layer's profile (the general part without its level) and its level.
constexpr unsigned kSubLayerProfileBits = 88;
constexpr unsigned kSubLayerLevelBits = 8;
constexpr std::uint64_t kMaxSpsId = 15;
constexpr std::uint64_t kMaxChromaFormatIdc = 3;

// Fixed fields of an 'hvcC' record before its numOfArrays byte.
constexpr std::size_t kHvccFixedBytes = 22;

std::uint32_t bigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The payload after the NAL unit header with every emulation-prevention byte
// (the 03 in 00 00 03) removed.
std::vector<std::uint8_t> rawPayload(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> raw;
    raw.reserve(payload.size());
    int zeros = 0;
    for (const std::uint8_t byte : payload) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        raw.push_back(byte);
    }
    return raw;
}

// Reads bits most significant first; every read fails past the end.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool bit(unsigned& value) {
        if (position_ >= bytes_.size() * 8)
            return false;
        value = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u;
        ++position_;
        return true;
    }

    bool skip(std::uint64_t count) {
        if (count > bytes_.size() * 8 - position_)
            return false;
        position_ += count;
        return true;
    }

    bool bits(unsigned count, std::uint64_t& value) {
        value = 0;
        for (unsigned i = 0; i < count; ++i) {
            unsigned b = 0;
            if (!bit(b))
                return false;
            value = value << 1 | b;
        }
        return true;
    }

    // ue(v): leading zeros n, a one, then n bits; at most 31 leading zeros.
    bool expGolomb(std::uint64_t& value) {
        unsigned leadingZeros = 0;
        for (unsigned b = 0;; ++leadingZeros) {
            if (!bit(b))
                return false;
            if (b == 1)
                break;
            if (leadingZeros == 31)
                return false;
        }
        std::uint64_t suffix = 0;
        if (!bits(leadingZeros, suffix))
            return false;
        value = (std::uint64_t{1} << leadingZeros) - 1 + suffix;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

// profile_tier_level(1, maxSubLayersMinus1): only its length matters here.
bool skipProfileTierLevel(BitReader& in, unsigned maxSubLayersMinus1) {
    if (!in.skip(kGeneralProfileTierLevelBits))
        return false;
    std::array<std::uint64_t, 8> profilePresent{}, levelPresent{};
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i)
        if (!in.bits(1, profilePresent[i]) || !in.bits(1, levelPresent[i]))
            return false;
    if (maxSubLayersMinus1 > 0 && !in.skip(2 * (8 - maxSubLayersMinus1))) // reserved_zero_2bits
        return false;
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i)
        if (!in.skip((profilePresent[i] != 0 ? kSubLayerProfileBits : 0) +
                     (levelPresent[i] != 0 ? kSubLayerLevelBits : 0)))
            return false;
    return true;
}

} // namespace

std::optional<PictureSize> SpsLumaSize(std::span<const std::uint8_t> nalUnit) {
    if (nalUnit.size() < 2 || ((nalUnit[0] >> 1) & 0x3F) != kSpsNalUnitType)
        return std::nullopt;
    const std::vector<std::uint8_t> raw = rawPayload(nalUnit.subspan(2));
    BitReader in(raw);
    std::uint64_t maxSubLayersMinus1 = 0;
    // sps_video_parameter_set_id, then sps_max_sub_layers_minus1 and
    // sps_temporal_id_nesting_flag.
    if (!in.skip(4) || !in.bits(3, maxSubLayersMinus1) || !in.skip(1) ||
        !skipProfileTierLevel(in, unsigned(maxSubLayersMinus1)))
        return std::nullopt;
    std::uint64_t spsId = 0, chromaFormatIdc = 0;
    if (!in.expGolomb(spsId) || spsId > kMaxSpsId || !in.expGolomb(chromaFormatIdc) ||
        chromaFormatIdc > kMaxChromaFormatIdc)
        return std::nullopt;
    if (chromaFormatIdc == 3 && !in.skip(1)) // separate_colour_plane_flag
        return std::nullopt;
    PictureSize size;
    if (!in.expGolomb(size.width) || !in.expGolomb(size.height))
        return std::nullopt;
    return size;
}

bool HvccLumaSizes(std::span<const std::uint8_t> record, std::vector<PictureSize>& sizes) {
    if (record.size() < kHvccFixedBytes + 1)
        return false;
    const unsigned arrays = record[kHvccFixedBytes];
    std::size_t at = kHvccFixedBytes + 1;
    for (unsigned a = 0; a < arrays; ++a) {
        // completeness, reserved bit and NAL unit type; then the unit count
        if (record.size() - at < 3)
            return false;
        const unsigned units = bigEndian(record.data() + at + 1, 2);
        at += 3;
        for (unsigned u = 0; u < units; ++u) {
            if (record.size() - at < 2)
                return false;
            const std::size_t length = bigEndian(record.data() + at, 2);
            at += 2;
            if (record.size() - at < length)
                return false;
            const std::span<const std::uint8_t> unit = record.subspan(at, length);
            at += length;
            // Decoders take a unit by its own header's type, whatever array it is in.
            if (unit.size() >= 1 && ((unit[0] >> 1) & 0x3F) == kSpsNalUnitType) {
                const std::optional<PictureSize> size = SpsLumaSize(unit);
                if (!size)
                    return false;
                sizes.push_back(*size);
            }
        }
    }
    return true;
}

} // namespace pix::detail
