// Y'CbCr planes, as video decoders give them, turned into the rows of a
// 24-bit record (B, G, R): full or limited range, 8 to 16 bits a sample,
// chroma at full or half resolution across and down (4:4:4, 4:2:2, 4:2:0;
// nearest sample, no interpolation), optionally monochrome, alpha composited
// on white. Internal to platform/pelmora and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix::detail {

// How Y'CbCr maps to R'G'B': the weights of red and blue in luma, or the
// identity (G = Y, B = Cb, R = Cr), and the range of the samples.
struct YcbcrMatrix {
    double kr = 0.299;
    double kb = 0.114;
    bool identity = false;
    bool fullRange = true;
};

// The matrix for an ITU-T H.273 MatrixCoefficients value; false for the ones
// this does not convert (YCgCo, ICtCp, chromaticity-derived, reserved).
// "Unspecified" (2) reads as BT.601.
bool MatrixForCoefficients(int matrixCoefficients, bool fullRange, YcbcrMatrix& matrix);

// One plane of samples: bytes for 8 bits, native 16-bit words for more.
struct SamplePlane {
    const std::uint8_t* data = nullptr; // nullptr: no such plane
    std::ptrdiff_t stride = 0;          // bytes from one row to the next
    int width = 0;
    int height = 0;
    int bits = 8; // 8 to 16
};

struct YcbcrPlanes {
    SamplePlane luma;
    SamplePlane cb, cr;   // both nullptr: monochrome
    SamplePlane alpha;    // nullptr: opaque
    int chromaShiftX = 0; // 1: a chroma sample covers two columns
    int chromaShiftY = 0; // 1: a chroma sample covers two rows
};

// Whether the planes fit together: sizes, depths, chroma shifts and strides.
bool PlanesAreConsistent(const YcbcrPlanes& planes);

class YcbcrRows final {
public:
    // The planes must be consistent (PlanesAreConsistent).
    YcbcrRows(const YcbcrPlanes& planes, const YcbcrMatrix& matrix);

    // Luma row y (from the top) as luma.width B,G,R pixels into out.
    void convertRow(int y, std::uint8_t* out) const;

    // The chroma row that luma row y reads.
    int chromaRow(int y) const { return y >> planes_.chromaShiftY; }

private:
    template <class Sample> void convertColourRow(int y, std::uint8_t* out) const;
    template <class Sample> void convertGreyRow(int y, std::uint8_t* out) const;
    void compositeAlpha(int y, std::uint8_t* out) const;

    YcbcrPlanes planes_;
    // 16.16 fixed point: 8-bit value = (lumaScale * (Y - lumaOffset)
    // + chroma terms * (C - chromaOffset) + 0.5) >> 16.
    std::int32_t lumaOffset_ = 0;
    std::int32_t chromaOffset_ = 0;
    std::int32_t lumaScale_ = 0;
    std::int32_t crToRed_ = 0;
    std::int32_t cbToGreen_ = 0; // subtracted
    std::int32_t crToGreen_ = 0; // subtracted
    std::int32_t cbToBlue_ = 0;
    bool identity_ = false;
};

} // namespace pix::detail
