// Per-format decoders and encoders behind OpenDib and SaveDib. Internal to
// platform/pelmora and its tests.
//
// Decoders read from an open stream positioned at the file's start and never
// throw: any failure gives a record whose Bits is nullptr (and releases
// whatever they had allocated). They check the image size against
// MaxImageBytes() before allocating pixel memory. Indexed images stay indexed
// (1, 4 or 8 bits, colour table set, palette attached); all others become
// 24-bit bottom-up BGR. Their pixels are as the file stores them; the
// overloads with an IccProfile also hand back the file's embedded colour
// profile, which DecodeStream applies (ColourProfile.h).
//
// Encoders write the whole image to an open stream and write the resolution
// into the file; they return false with a German reason on failure. They
// accept at least 24-bit images; indexed ones where the format can store them.
#pragma once

#include "platform/pelmora/ColourProfile.h"
#include "platform/pelmora/TDib.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace pix {
struct SaveOptions;
struct JpegReduction;
} // namespace pix

namespace pix::detail {

// Picks the decoder by the stream's first bytes (BM, FF D8 FF, 89 "PNG") and
// converts the colours of an embedded profile to sRGB.
TDib DecodeStream(std::FILE* file);

TDib DecodeBmp(std::FILE* file);
TDib DecodeJpeg(std::FILE* file);
TDib DecodeJpeg(std::FILE* file, IccProfile& profile);
// Scaled and cut as reduction plans it (ReducedJpeg.h).
TDib DecodeJpeg(std::FILE* file, IccProfile& profile, JpegReduction& reduction);
TDib DecodePng(std::FILE* file);
TDib DecodePng(std::FILE* file, IccProfile& profile);
// PCX, TGA and IFF (ILBM, PBM): every image becomes 24-bit BGR.
TDib DecodePcx(std::FILE* file);
TDib DecodeTga(std::FILE* file);
TDib DecodeIlbm(std::FILE* file);
// TGA has no signature: true when a header's fields are all plausible.
bool LooksLikeTga(const std::uint8_t* header, std::size_t size);
TDib DecodeGif(std::FILE* file);
TDib DecodeTiff(std::FILE* file);
TDib DecodeTiff(std::FILE* file, IccProfile& profile);
TDib DecodeJp2(std::FILE* file); // .jp2 files and bare codestreams
TDib DecodeJp2(std::FILE* file, IccProfile& profile);
TDib DecodeWebp(std::FILE* file);
TDib DecodeWebp(std::FILE* file, IccProfile& profile);
TDib DecodeHeif(std::FILE* file); // HEIC, HEIF and AVIF
TDib DecodeHeif(std::FILE* file, IccProfile& profile);

// Resolution for file headers: round(dpi / 0.0254) pixels per metre; 0 for dpi <= 0.
std::int32_t PelsPerMeter(int dotsPerInch);

bool EncodeBmp(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
bool EncodeJpeg(const TDib& dib, std::FILE* file, int dotsPerInch, int quality,
                std::string* reason);
bool EncodePng(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
bool EncodePcx(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
bool EncodeTga(const TDib& dib, std::FILE* file, std::string* reason); // no resolution field
bool EncodeIlbm(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
bool EncodeGif(const TDib& dib, std::FILE* file, std::string* reason); // no resolution field
bool EncodeTiff(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
bool EncodeJp2(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason);
// One page of pageWidthMm x pageHeightMm (<= 0: the pixels at dotsPerInch), the
// image's own pixels drawn over it, Flate-compressed (lossless, not resampled).
bool EncodePdf(const TDib& dib, std::FILE* file, int dotsPerInch, double pageWidthMm,
               double pageHeightMm, std::string* reason);

// The encoder of the save filter's entry options.filterIndex, as SaveDib
// picks it, writing to an open stream (no temporary file, no rename).
bool EncodeEntry(const TDib& dib, std::FILE* file, const SaveOptions& options, std::string* reason);

} // namespace pix::detail
