// Checks the encoders share before writing anything: an image is present, its
// depth is one they accept, and (for formats with 16-bit size fields) its sides
// fit; and the final write of a file encoded in memory. Each failure leaves a
// German reason. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/TDib.h"
#include "platform/text/Translate.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
        encodeFailed(reason, Translate("EncoderInput", "Es ist kein Bild vorhanden."));
        return nullptr;
    }
    const BITMAPINFOHEADER& in = dib.Info->bmiHeader;
    const int bits = in.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        encodeFailed(reason,
                     FillIn(Translate("EncoderInput",
                                      "Diese Farbtiefe kann nicht als %1 gespeichert werden."),
                            {formatName}));
        return nullptr;
    }
    return &in;
}

// The reason for a record whose width or height the format cannot store.
inline std::string invalidDimensionsText() {
    return Translate("EncoderInput", "Das Bild hat ungültige Abmessungen.");
}

// Whether a bottom-up record's sides are 1 to 65535 pixels, as 16-bit header
// fields hold them; false with the reason otherwise.
inline bool fitsSixteenBitSides(const BITMAPINFOHEADER& in, std::string_view formatName,
                                std::string* reason) {
    if (in.biWidth <= 0 || in.biHeight <= 0)
        return encodeFailed(reason, invalidDimensionsText());
    if (in.biWidth > 65535 || in.biHeight > 65535)
        return encodeFailed(
            reason,
            FillIn(Translate(
                       "EncoderInput",
                       "Das Bild ist für eine %1-Datei zu groß (höchstens 65535 Pixel je Seite)."),
                   {formatName}));
    return true;
}

// The library-backed encoders (GIF, TIFF, JPEG 2000) word their reasons
// without a closing full stop.

// Whether the record holds an image of positive size and the stream is open;
// false with the reason otherwise.
inline bool hasImageToSave(const TDib& dib, std::FILE* file, std::string& reason) {
    if (dib.Bits == nullptr || dib.Info == nullptr || file == nullptr ||
        dib.Info->bmiHeader.biWidth <= 0 || dib.Info->bmiHeader.biHeight <= 0) {
        reason = Translate("EncoderInput", "Es ist kein Bild zum Speichern vorhanden");
        return false;
    }
    return true;
}

// hasImageToSave, and a depth of 1, 4, 8, 24 or 32 bits; formatName ("TIFF")
// names the format in the reason.
inline bool libraryEncoderInput(const TDib& dib, std::FILE* file, std::string_view formatName,
                                std::string& reason) {
    if (!hasImageToSave(dib, file, reason))
        return false;
    const int bits = dib.Info->bmiHeader.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        reason =
            FillIn(Translate("EncoderInput",
                             "Bilder mit %1 Bit je Pixel können nicht als %2 gespeichert werden"),
                   {std::to_string(bits), formatName});
        return false;
    }
    return true;
}

// Writes the encoded file and flushes it; false with the reason when either fails.
inline bool writeEncodedFile(const std::vector<std::uint8_t>& bytes, std::FILE* file,
                             std::string& reason) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        reason = Translate("EncoderInput", "Die Datei konnte nicht vollständig geschrieben werden");
        return false;
    }
    return true;
}

} // namespace pix::detail
