/*
 * Builds two photo-sized 24-bit records, one scaled from a portrait file and one computed from
 * pixel coordinates. Each is made on the first call to its accessor and shared by later callers,
 * so a benchmark that calls the accessor before its timed loop keeps the building out of its
 * figures.
 */
#include "bench/editor/LargePortrait.h"

#include "platform/pelmora/Pelmora2.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace pix {

TDib MakeLargePortrait() {
    const DibOwner portrait(OpenDib(SamplePortraitPath, 0, nullptr));
    if (!portrait.hasImage() || portrait.get().Info->bmiHeader.biBitCount != 24)
        return TDib{};
    const TDib& small = portrait.get();
    const int width = small.Info->bmiHeader.biWidth;
    const int height = std::abs(small.Info->bmiHeader.biHeight);
    // Wraps the record's pixels without copying, so portrait must stay alive until the resize is
    // done.
    const cv::Mat source(height, width, CV_8UC3, small.Bits, std::size_t(small.LineBytes));
    cv::Mat scaled, padded;
    const int scaledWidth = width * LargePhotoHeight / height;
    cv::resize(source, scaled, cv::Size(scaledWidth, LargePhotoHeight), 0, 0, cv::INTER_CUBIC);
    // An odd remainder goes to the right: a 400 x 600 portrait scales to 2666 columns, leaving
    // 1667 on each side.
    const int left = (LargePhotoWidth - scaledWidth) / 2;
    cv::copyMakeBorder(scaled, padded, 0, 0, left, LargePhotoWidth - scaledWidth - left,
                       cv::BORDER_REPLICATE);
    const TDib dib = newdib(LargePhotoWidth, LargePhotoHeight, 24, nullptr, 0);
    if (dib.Bits == nullptr)
        return dib;
    for (int y = 0; y < LargePhotoHeight; ++y) // bottom-up in and out
        std::memcpy(dib.Bits + std::ptrdiff_t(dib.LineBytes) * y, padded.ptr(y),
                    std::size_t(LargePhotoWidth) * 3);
    return dib;
}

const DibOwner& LargePortrait() {
    // A failed load is kept too, so later calls don't retry it.
    static const DibOwner photo(MakeLargePortrait());
    return photo;
}

const DibOwner& DetailedPhoto() {
    static const DibOwner photo = [] {
        DibOwner dib(newdib(LargePhotoWidth, LargePhotoHeight, 24, nullptr, 0));
        for (int y = 0; y < LargePhotoHeight; ++y) {
            std::uint8_t* row = dib.get().Bits + std::ptrdiff_t(dib.get().LineBytes) * y;
            for (int x = 0; x < LargePhotoWidth; ++x) {
                // At x = 300, y = 2 the three bytes are 54, 110 and 46.
                row[3 * x] = std::uint8_t((x * 7 + y) & 255);
                row[3 * x + 1] = std::uint8_t((y * 5 + x / 3) & 255);
                row[3 * x + 2] = std::uint8_t((x ^ y) & 255);
            }
        }
        return dib;
    }();
    return photo;
}

} // namespace pix
