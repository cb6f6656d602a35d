// The photo file for an online application: a baseline JPEG at an exact
// pixel size whose file size lies within given bounds, at the highest
// quality that stays under the upper bound, written atomically. Offered by
// the single-photo save as an entry after the library's save filter.
#pragma once

#include "output/core/OnlinePhotoRule.h"
#include "output/core/PhotoWriter.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pix {

// The entry appended to GetDIBSaveFilter() in the single photo's save dialog.
inline constexpr int OnlineJpegFilterIndex = 15;
// The library's entry whose extension a name typed without one gets.
inline constexpr int OnlineJpegExtensionEntry = 6;

// GetDIBSaveFilter() and the online entry after it.
std::string SinglePhotoSaveFilter();

// What the online dialog asks: pixels, and file size in bytes (0: no bound).
struct OnlineJpegRequest {
    int Width = 600;
    int Height = 771;
    qint64 MinBytes = 0;
    qint64 MaxBytes = 240000;
};

// Without a document: 600 pixels wide, the height by the photo's
// proportions, at most 240 KB.
OnlineJpegRequest DefaultOnlineJpegRequest(double widthMm, double heightMm);
// From a document's rule: its smallest size (a side it leaves open by the
// photo's proportions, at least 600 pixels wide where it gives no width),
// its file-size bounds (no upper bound given: 240 KB).
OnlineJpegRequest OnlineJpegRequestFor(const OnlinePhotoRule& rule, double widthMm,
                                       double heightMm);

// The resolution written into the file: the pixels over the photo's width.
int OnlineJpegDpi(int widthPx, double widthMm);

// Whether width x height pixels have the photo's proportions within 1 %.
bool HasPhotoProportions(int widthPx, int heightPx, double widthMm, double heightMm);

// One JPEG encode of the photo at a quality (1..100) into bytes; false with
// a German reason when it fails.
using JpegAtQuality =
    std::function<bool(int quality, std::vector<std::uint8_t>& bytes, std::string* reason)>;
JpegAtQuality JpegEncoderOf(const TDib& dib, int dotsPerInch);

struct QualitySearch {
    enum class Outcome { Fits, TooLargeAtLowest, TooSmallAtHighest, Failed };
    Outcome Result = Outcome::Failed;
    int Quality = 0;                 // the quality of Bytes
    std::vector<std::uint8_t> Bytes; // the file when it fits; else the last encode
    qint64 BestSize = 0;             // TooSmallAtHighest: the largest size under the bound
    int Encodes = 0;
    std::string Reason; // Failed: the encoder's
};

// The highest quality whose file is at most maxBytes (0: any), by bisection
// over 1..100: quality 100 first, then at most seven more encodes. When it
// is found, the next quality up is known to exceed maxBytes. A file under
// minBytes at that quality means no quality reaches the bounds.
QualitySearch FindHighestQuality(const JpegAtQuality& encode, qint64 minBytes, qint64 maxBytes);

// Writes dib (already request.Width x request.Height) to fileName as the
// online file: the search over encode, then the atomic write. On a bound no
// quality meets, a German message and nothing written.
PhotoWriteResult WriteOnlineJpeg(const std::string& fileName, const OnlineJpegRequest& request,
                                 const JpegAtQuality& encode);

} // namespace pix
