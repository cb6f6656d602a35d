// Test pictures for the drawing tests: images whose every pixel has its own
// colour, and the colour a pixel should show on a device.
#pragma once

#include "imaging/Pelmora.h"
#include "platform/pelmora/DibOwner.h"

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <gtest/gtest.h>

namespace pix::test {

// The colour of pixel (x, row from the top) of a 24-bit test image.
QRgb rgbPatternColour(int x, int yTop);
// The colour-table index of pixel (x, row from the top) of an 8-bit test image.
int indexPattern(int x, int yTop);
// Entry k of the 8-bit test images' colour table (entry 0 is not black).
QRgb tableColour(int k);

DibOwner makeRgbImage(int width, int height);     // 24 bits, rgbPatternColour
DibOwner makeIndexedImage(int width, int height); // 8 bits, indexPattern through tableColour

// A record for a depth without colour semantics: pixel (x, yTop) holds value(x, yTop)
// stored with setpixel. Any depth newdib makes.
DibOwner makeValueImage(int width, int height, int bitCount, std::uint32_t (*value)(int, int));

// Compares two rasters and names the first differing pixel.
::testing::AssertionResult sameRaster(const QImage& actual, const QImage& expected);

// Checks that no image record is left allocated by the test body.
class NoLeakedRecords : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(LiveDibCount(), live_) << "image records leaked"; }

private:
    long live_ = LiveDibCount();
};

} // namespace pix::test
