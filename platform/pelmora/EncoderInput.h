// Checks the encoders share before writing anything: an image is present, its
// depth is one they accept, and (for formats with 16-bit size fields) its sides
// fit. Each failure leaves a German reason naming the format. Internal to
// platform/pelmora.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace pix::detail {

// Stores text as the reason (when one is wanted) and returns false.
inline bool encodeFailed(std::string* reason, std::string_view text) {
    if (reason != nullptr)
        *reason = text;
    return false;
}

// The record's header when the record holds an image, the stream is open and
// the depth is 1, 4, 8, 16, 24 or 32 bits; nullptr with the reason otherwise.
// formatName ("BMP") names the format in the reason.
inline const BITMAPINFOHEADER* encoderInput(const TDib& dib, std::FILE* file,
                                            std::string_view formatName, std::string* reason) {
    if (dib.Bits == nullptr || dib.Info == nullptr || file == nullptr) {
        encodeFailed(reason, "Es ist kein Bild vorhanden.");
        return nullptr;
    }
    const BITMAPINFOHEADER& in = dib.Info->bmiHeader;
    const int bits = in.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        encodeFailed(reason, "Diese Farbtiefe kann nicht als " + std::string(formatName) +
                                 " gespeichert werden.");
        return nullptr;
    }
    return &in;
}

// Reason for a record whose width or height the format cannot store.
inline constexpr std::string_view kInvalidDimensions = "Das Bild hat ungültige Abmessungen.";

// Whether a bottom-up record's sides are 1 to 65535 pixels, as 16-bit header
// fields hold them; false with the reason otherwise.
inline bool fitsSixteenBitSides(const BITMAPINFOHEADER& in, std::string_view formatName,
                                std::string* reason) {
    if (in.biWidth <= 0 || in.biHeight <= 0)
        return encodeFailed(reason, kInvalidDimensions);
    if (in.biWidth > 65535 || in.biHeight > 65535)
        return encodeFailed(reason, "Das Bild ist für eine " + std::string(formatName) +
                                        "-Datei zu groß (höchstens 65535 Pixel je Seite).");
    return true;
}

} // namespace pix::detail
