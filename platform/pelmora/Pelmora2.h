// The image library: image records, reading and writing image files,
// halftoning, pixel access and the file-dialog filters.
//
// Nothing here throws. Failures give a record whose Bits is nullptr, or a
// false result with a German message for the user.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pix {

// A new image with every pixel byte 0. bitCount is 1, 4, 8, 24 or 32. With a
// colour source its first colorCount entries become the colour table (for up
// to 8 bits; the table is otherwise grey-level-free zeros). Bits nullptr when
// the size is not positive, the depth unsupported or memory short.
TDib newdib(std::int32_t width, std::int32_t height, int bitCount, const BITMAPINFO* colorSource,
            int colorCount);

// Releases header, pixels and palette of a record from this library.
void deldib(const TDib& dib);

// Reads an image file (UTF-8 path; BMP, JPEG or PNG, recognised by content).
// option is 0; window may be nullptr. Indexed images (1, 4, 8 bits; 2-bit BMPs
// widened to 4) stay indexed with their colour table and palette; every other
// image becomes 24-bit. Colours of an embedded ICC profile are converted to
// sRGB (perceptual intent). Bits nullptr on any failure.
TDib OpenDib(const char* fileName, int option, HWND window);

// Stored pixel value: the palette index up to 8 bits, the 16-bit word at 16
// bits, else 0x00RRGGBB from the bytes B,G,R (32 bits: the fourth byte is
// neither read nor written). y counts stored rows, 0 = bottom.
// Out-of-range coordinates read 0 and write nothing.
std::uint32_t getpixel(const TDib& dib, int x, int y);
void setpixel(const TDib& dib, int x, int y, std::uint32_t value);

// A 24-bit bottom-up image halftoned to 8 bits on the library's fixed
// halftone palette (256 entries, carried in Info, palette attached) with
// ordered dithering; XY resamples to width x height first (box average when
// shrinking, nearest pixel when enlarging). Bits nullptr for other input.
TDib DIBHalftoneDIB(const TDib& dib);
TDib DIBHalftoneDIBXY(const TDib& dib, std::int32_t width, std::int32_t height);

// "description|pattern|description|pattern|...", NUL-terminated, static storage.
const char* GetDIBOpenFilter();
// Entries in this order: .bmp .dib .gif .iff .jif .jpg .lbm .pcx .rle .tga .tif
// .jp2, then .png; the 1-based filter index picks the entry.
const char* GetDIBSaveFilter();

// Writing (not part of the original interface; the save commands need it).
struct SaveOptions {
    int filterIndex = 1; // 1-based entry of GetDIBSaveFilter()
    int dotsPerInch = 0; // written into the file (pixels per metre, JFIF density, pHYs)
    int jpegQuality = 95;
    // The page of the PDF entry in millimetres; <= 0: the pixels at dotsPerInch.
    double pageWidthMm = 0;
    double pageHeightMm = 0;
};
// Writes BMP (.bmp, .dib, and .rle, which is written uncompressed), JPEG,
// PNG and PDF (one page, the image embedded losslessly); the other entries give false with a German
// message and write nothing. Writes atomically: a temporary file in the same folder, renamed over
// the target only when complete; a replaced file keeps its mode, and its owner and group where the
// writer may keep them (a group member keeps the group). Symbolic links stay: the file at the end
// of the chain is written, also when it does not exist yet; a link into a missing folder is
// refused. On failure the target is untouched, no temporary remains, and errorMessage holds a
// German text naming the file and the reason. Safe to call from a worker thread.
bool SaveDib(const TDib& dib, const char* fileName, const SaveOptions& options,
             std::string* errorMessage);

// A baseline JPEG of the image in memory (JFIF header with the density in
// dots per inch, no other marker), at quality 1 to 100. False with a German
// reason when the image cannot be encoded; bytes is then empty.
bool EncodeJpegToMemory(const TDib& dib, int dotsPerInch, int quality,
                        std::vector<std::uint8_t>& bytes, std::string* reason);

// Writes bytes already encoded as the file fileName, atomically and with the
// same guarantees and messages as SaveDib.
bool SaveEncodedFile(const std::vector<std::uint8_t>& bytes, const char* fileName,
                     std::string* errorMessage);

// Image size limit checked before any pixel memory is allocated (default 1 GiB).
void SetMaxImageBytes(std::size_t bytes);
std::size_t MaxImageBytes();

// Number of records allocated and not yet released (for leak tests).
long LiveDibCount();

} // namespace pix
