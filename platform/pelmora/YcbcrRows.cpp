/*
 * Turns planar Y'CbCr, grey or G, B, R samples into rows of B, G, R bytes with integer arithmetic.
 * MatrixForCoefficients supplies the weights, and PlanesAreConsistent must have accepted the
 * planes before a YcbcrRows is built. The constructor folds range, bit depth and matrix into
 * fixed-point factors; convertRow then picks the sample type, writes one row and composites alpha
 * over it in place. Rows do not depend on each other, and the object keeps pointers to the
 * samples, not copies, so the samples must outlive it.
 */
#include "platform/pelmora/YcbcrRows.h"

#include "platform/pelmora/CodecInput.h"

#include <algorithm>
#include <cmath>

namespace pix::detail {

namespace {

constexpr int kFractionBits = 16;
constexpr std::int32_t kHalf = 1 << (kFractionBits - 1);

std::int32_t fixedPoint(double v) {
    return std::int32_t(std::lround(v * (1 << kFractionBits)));
}

// Adding half before the shift rounds to nearest, and the clamp takes up sums outside 0 to 255.
// Limited-range 8-bit luma 255 gives 76309 * 239 = 18237851, which shifts down to 278 and becomes
// 255.
std::uint8_t clampToByte(std::int32_t fixed) {
    return std::uint8_t(std::clamp((fixed + kHalf) >> kFractionBits, 0, 255));
}

template <class Sample> const Sample* rowOf(const SamplePlane& plane, int y) {
    return reinterpret_cast<const Sample*>(plane.data + std::ptrdiff_t(y) * plane.stride);
}

// Sizes must match exactly. The stride test also refuses zero and negative strides, and wider
// samples need an even address and stride because rowOf reads them as 16-bit words.
bool planeFits(const SamplePlane& plane, int width, int height, int bits) {
    const std::ptrdiff_t sampleBytes = bits > 8 ? 2 : 1;
    return plane.data != nullptr && plane.width == width && plane.height == height &&
           plane.bits == bits && plane.stride >= std::ptrdiff_t(width) * sampleBytes &&
           (sampleBytes == 1 ||
            (plane.stride % 2 == 0 && reinterpret_cast<std::uintptr_t>(plane.data) % 2 == 0));
}

} // namespace

bool MatrixForCoefficients(int matrixCoefficients, bool fullRange, YcbcrMatrix& matrix) {
    // Resetting first lets the cases that just return true keep the default weights 0.299 and
    // 0.114; a refused value leaves those in matrix too.
    matrix = YcbcrMatrix{};
    matrix.fullRange = fullRange;
    switch (matrixCoefficients) {
    case 0: // GBR
        matrix.identity = true;
        return true;
    case 1: // BT.709
        matrix.kr = 0.2126;
        matrix.kb = 0.0722;
        return true;
    case 2: // unspecified
    case 5: // BT.470 B, G
    case 6: // BT.601
        return true;
    case 4: // FCC
        matrix.kr = 0.30;
        matrix.kb = 0.11;
        return true;
    case 7: // SMPTE 240M
        matrix.kr = 0.212;
        matrix.kb = 0.087;
        return true;
    case 9:  // BT.2020 non-constant luminance
    case 10: // BT.2020 constant luminance, converted as non-constant
        matrix.kr = 0.2627;
        matrix.kb = 0.0593;
        return true;
    default:
        return false;
    }
}

bool PlanesAreConsistent(const YcbcrPlanes& planes) {
    const SamplePlane& luma = planes.luma;
    if (luma.data == nullptr || luma.width <= 0 || luma.height <= 0 || luma.bits < 8 ||
        luma.bits > 16 || !planeFits(luma, luma.width, luma.height, luma.bits))
        return false;
    if (planes.chromaShiftX < 0 || planes.chromaShiftX > 1 || planes.chromaShiftY < 0 ||
        planes.chromaShiftY > 1)
        return false;
    // Grey needs both chroma planes absent; with one missing, planeFits refuses its null data.
    const bool grey = planes.cb.data == nullptr && planes.cr.data == nullptr;
    if (!grey) {
        // Rounds up so that an odd last column or row still has a chroma sample: width 5 at shift
        // 1 gives 3, and column 4 reads sample 2.
        const int width = (luma.width + planes.chromaShiftX) >> planes.chromaShiftX;
        const int height = (luma.height + planes.chromaShiftY) >> planes.chromaShiftY;
        if (!planeFits(planes.cb, width, height, luma.bits) ||
            !planeFits(planes.cr, width, height, luma.bits))
            return false;
    }
    const SamplePlane& alpha = planes.alpha;
    return alpha.data == nullptr || (alpha.bits >= 8 && alpha.bits <= 16 &&
                                     planeFits(alpha, luma.width, luma.height, alpha.bits));
}

YcbcrRows::YcbcrRows(const YcbcrPlanes& planes, const YcbcrMatrix& matrix)
    : planes_(planes), identity_(matrix.identity) {
    // Limited-range figures are the 8-bit ones scaled up: 10 bits give shift 2, luma offset 64 and
    // luma range 876.
    const int shift = planes.luma.bits - 8;
    const double maximum = double((1 << planes.luma.bits) - 1);
    const double lumaRange = matrix.fullRange ? maximum : double(219 << shift);
    const double chromaRange = matrix.fullRange ? maximum : double(224 << shift);
    lumaOffset_ = matrix.fullRange ? 0 : 16 << shift;
    chromaOffset_ = 1 << (planes.luma.bits - 1);
    lumaScale_ = fixedPoint(255.0 / lumaRange);
    const double kr = matrix.kr, kb = matrix.kb, kg = 1.0 - kr - kb;
    const double toByte = 255.0 / chromaRange;
    crToRed_ = fixedPoint(2.0 * (1.0 - kr) * toByte);
    cbToBlue_ = fixedPoint(2.0 * (1.0 - kb) * toByte);
    cbToGreen_ = fixedPoint(2.0 * kb * (1.0 - kb) / kg * toByte);
    crToGreen_ = fixedPoint(2.0 * kr * (1.0 - kr) / kg * toByte);
}

void YcbcrRows::convertRow(int y, std::uint8_t* out) const {
    const bool words = planes_.luma.bits > 8;
    // Consistent planes lack chroma only as a pair, so testing cb is enough.
    if (planes_.cb.data == nullptr) {
        if (words)
            convertGreyRow<std::uint16_t>(y, out);
        else
            convertGreyRow<std::uint8_t>(y, out);
    } else {
        if (words)
            convertColourRow<std::uint16_t>(y, out);
        else
            convertColourRow<std::uint8_t>(y, out);
    }
    if (planes_.alpha.data != nullptr)
        compositeAlpha(y, out);
}

template <class Sample> void YcbcrRows::convertColourRow(int y, std::uint8_t* out) const {
    const Sample* luma = rowOf<Sample>(planes_.luma, y);
    const Sample* cb = rowOf<Sample>(planes_.cb, chromaRow(y));
    const Sample* cr = rowOf<Sample>(planes_.cr, chromaRow(y));
    const int width = planes_.luma.width;
    const int shiftX = planes_.chromaShiftX;
    // The planes hold colours here, not differences around a midpoint, so all three use the luma
    // offset and scale.
    if (identity_) {
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = clampToByte(lumaScale_ * (std::int32_t(cb[x >> shiftX]) - lumaOffset_));
            out[1] = clampToByte(lumaScale_ * (std::int32_t(luma[x]) - lumaOffset_));
            out[2] = clampToByte(lumaScale_ * (std::int32_t(cr[x >> shiftX]) - lumaOffset_));
        }
        return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
        const std::int32_t l = lumaScale_ * (std::int32_t(luma[x]) - lumaOffset_);
        const std::int32_t u = std::int32_t(cb[x >> shiftX]) - chromaOffset_;
        const std::int32_t v = std::int32_t(cr[x >> shiftX]) - chromaOffset_;
        // With full-range 8-bit BT.601, Y 128, Cb 128 and Cr 178 give v = 50: red is 128 + 70.1,
        // so 198, green is 128 - 35.7, so 92, and blue stays 128.
        out[0] = clampToByte(l + cbToBlue_ * u);
        out[1] = clampToByte(l - cbToGreen_ * u - crToGreen_ * v);
        out[2] = clampToByte(l + crToRed_ * v);
    }
}

template <class Sample> void YcbcrRows::convertGreyRow(int y, std::uint8_t* out) const {
    const Sample* luma = rowOf<Sample>(planes_.luma, y);
    for (int x = 0; x < planes_.luma.width; ++x, out += 3)
        out[0] = out[1] = out[2] = clampToByte(lumaScale_ * (std::int32_t(luma[x]) - lumaOffset_));
}

void YcbcrRows::compositeAlpha(int y, std::uint8_t* out) const {
    const SamplePlane& alpha = planes_.alpha;
    const unsigned maximum = (1u << alpha.bits) - 1;
    for (int x = 0; x < planes_.luma.width; ++x, out += 3) {
        unsigned a = 0;
        // Scales to 0..255 with rounding: 10-bit 512 gives (130560 + 511) / 1023 = 128.
        if (alpha.bits > 8)
            a = (unsigned(rowOf<std::uint16_t>(alpha, y)[x]) * 255 + maximum / 2) / maximum;
        else
            a = rowOf<std::uint8_t>(alpha, y)[x];
        // A word can hold more than its declared depth allows: a 10-bit alpha of 2000 would come
        // out as 499.
        a = std::min(a, 255u);
        out[0] = overWhite(out[0], a);
        out[1] = overWhite(out[1], a);
        out[2] = overWhite(out[2], a);
    }
}

} // namespace pix::detail
