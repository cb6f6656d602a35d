// The photo the output benchmarks render, print and save: a 1200 x 1600
// 24-bit record with smooth colour fields and a little noise, the same on
// every call so figures compare across programs.
#pragma once

#include "editor/core/EditorPicture.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pix {

inline DibOwner BenchPortrait() {
    DibOwner dib(newdib(1200, 1600, 24, nullptr, 0));
    std::uint32_t noise = 12345;
    for (int y = 0; y < 1600; ++y) {
        std::uint8_t* row = dib.get().Bits + std::ptrdiff_t(dib.get().LineBytes) * y;
        for (int x = 0; x < 1200; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = int(noise >> 28) - 8;
            row[3 * x] = std::uint8_t(std::clamp(int(120 + 60 * std::sin(x / 150.0)) + n, 0, 255));
            row[3 * x + 1] =
                std::uint8_t(std::clamp(int(140 + 50 * std::cos(y / 170.0)) + n, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp(80 + x * y / 16000 + n, 0, 255));
        }
    }
    return dib;
}

// The portrait as the program starts with it (35 mm wide, no offset) and a
// temporary folder for files.
struct BenchScene {
    DibOwner portrait = BenchPortrait();
    EditorPicture picture;
    QTemporaryDir dir;
    BenchScene() {
        picture.CurrentDib = portrait.get();
        picture.State.ImageWidthMm = 35.0;
    }
};

} // namespace pix
