#include "editor/core/FaceDetector.h"

#include "imaging/Pelmora.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <vector>

namespace pix {

struct ReducedGrey::Pixels {
    cv::Mat Grey; // CV_8UC1, top-down
    int Factor = 1;
};

// Constructor, destructor and moves are defined here because unique_ptr can only delete Pixels
// where the type is complete. A moved-from copy holds no Pixels, so its accessors must not be
// called until it is assigned again.
ReducedGrey::ReducedGrey() : pixels_(std::make_unique<Pixels>()) {}
ReducedGrey::~ReducedGrey() = default;
ReducedGrey::ReducedGrey(ReducedGrey&&) noexcept = default;
ReducedGrey& ReducedGrey::operator=(ReducedGrey&&) noexcept = default;

int ReducedGrey::Factor() const {
    return pixels_->Factor;
}
int ReducedGrey::Width() const {
    return pixels_->Grey.cols;
}
int ReducedGrey::Height() const {
    return pixels_->Grey.rows;
}
bool ReducedGrey::Empty() const {
    return pixels_->Grey.empty();
}
std::uint8_t ReducedGrey::At(int x, int y) const {
    // OpenCV takes the row first, then the column. Both must lie inside the copy, as release
    // builds do not check them.
    return pixels_->Grey.at<std::uint8_t>(y, x);
}

namespace {

constexpr int ReducedLongSide = 1000;
constexpr const char* FaceCascadeFile = "haarcascade_frontalface_default.xml";
constexpr const char* EyeCascadeFile = "haarcascade_eye.xml";

// Grey of B, G, R with the Rec. 601 weights in fixed point (as OpenCV's own).
inline std::uint8_t GreyOf(unsigned b, unsigned g, unsigned r) {
    // The weights add up to 16384, which is 2 to the 14th, so white stays 255 and the sum cannot
    // leave a byte. Adding 8192 rounds to nearest: pure red gives 76.
    return std::uint8_t((b * 1868u + g * 9617u + r * 4899u + 8192u) >> 14);
}

// Turns one source row of 1, 4, 8 or 16 bits into grey.
class RowToGrey {
public:
    explicit RowToGrey(const TDib& image) : bitCount_(DibBitCount(image)) {
        // Palette images need the weighting only once per palette entry; each pixel is then a
        // table lookup.
        if (bitCount_ <= 8) {
            const int entries = 1 << bitCount_;
            for (int i = 0; i < entries; ++i) {
                const RGBQUAD& q = image.Info->bmiColors[i];
                table_[std::size_t(i)] = GreyOf(q.rgbBlue, q.rgbGreen, q.rgbRed);
            }
        } else if (bitCount_ == 16) {
            // With BI_BITFIELDS the red, green and blue masks stand where the palette would be.
            // Otherwise a 16-bit pixel is 5-5-5 with the top bit unused.
            const bool ownMasks = image.Info->bmiHeader.biCompression == BI_BITFIELDS;
            const auto* masks = reinterpret_cast<const DWORD*>(image.Info->bmiColors);
            masks_[0] = ownMasks ? masks[0] : 0x7C00;
            masks_[1] = ownMasks ? masks[1] : 0x03E0;
            masks_[2] = ownMasks ? masks[2] : 0x001F;
        }
    }

    void operator()(const std::uint8_t* row, int width, std::uint8_t* out) const {
        if (bitCount_ <= 8) {
            const int perByte = 8 / bitCount_;
            const unsigned indexMask = (1u << bitCount_) - 1;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits of its byte: at 4 bits x = 0 shifts
                // by 4 and x = 1 by 0, at 1 bit x = 0 shifts by 7.
                const int shift = (perByte - 1 - x % perByte) * bitCount_;
                out[x] = table_[(unsigned(row[x / perByte]) >> shift) & indexMask];
            }
        } else {
            for (int x = 0; x < width; ++x, row += 2) {
                const std::uint32_t word = std::uint32_t(row[0]) | std::uint32_t(row[1]) << 8;
                // The masks are kept in the order red, green, blue but GreyOf takes blue first,
                // hence the falling indices.
                out[x] =
                    GreyOf(Widen(word, masks_[2]), Widen(word, masks_[1]), Widen(word, masks_[0]));
            }
        }
    }

private:
    // Brings a channel of any bit width up to 0 .. 255 by its own maximum: in a 5-bit channel 31
    // becomes 255 and 16 becomes 131. An empty mask gives 0, which also avoids dividing by zero.
    static unsigned Widen(std::uint32_t word, DWORD mask) {
        const int bits = std::popcount(mask);
        if (bits == 0)
            return 0;
        return ((word & mask) >> std::countr_zero(mask)) * 255u / ((1u << bits) - 1u);
    }

    int bitCount_;
    std::array<std::uint8_t, 256> table_{};
    std::array<DWORD, 3> masks_{};
};

// The library's area average of sum over `area` pixels: by 2 x 2 blocks
// rounded half up in integers, otherwise the sum times 1 / area in single
// precision, rounded to nearest.
inline std::uint8_t AreaMean(std::uint64_t sum, int area) {
    if (area == 4)
        return std::uint8_t((sum + 2) >> 2);
    return cv::saturate_cast<std::uint8_t>(float(sum) * (1.0f / float(area)));
}

// Every factor x factor block of a 24- or 32-bit image averaged into one B,
// G, R pixel of small, in one pass over the rows on the worker threads, top
// row first: byte for byte what the library's area reduction of the rows
// (and a flip) gives. Rows and columns past the last whole block are left
// out; an image with fewer rows or columns than the factor averages the ones
// it has.
template <class Sum> void ReduceColour(const TDib& image, int factor, cv::Mat& small) {
    const int width = DibWidth(image), height = DibHeight(image);
    const int bytesPerPixel = DibBitCount(image) / 8;
    const int usedWidth = std::min(width, small.cols * factor);
    const std::size_t values = std::size_t(usedWidth) * std::size_t(bytesPerPixel);
    cv::parallel_for_(cv::Range(0, small.rows), [&](const cv::Range& range) {
        std::vector<Sum> sums(values);
        for (int y = range.start; y < range.end; ++y) {
            std::fill(sums.begin(), sums.end(), Sum(0));
            const int rows = std::min(factor, height - y * factor);
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* row =
                    image.Bits + std::ptrdiff_t(image.LineBytes) * (height - 1 - (y * factor + r));
                for (std::size_t i = 0; i < values; ++i)
                    sums[i] = Sum(sums[i] + row[i]);
            }
            const Sum* block = sums.data();
            std::uint8_t* out = small.ptr<std::uint8_t>(y);
            for (int x = 0; x < small.cols; ++x, out += 3) {
                const int columns = std::min(factor, usedWidth - x * factor);
                std::uint64_t blue = 0, green = 0, red = 0;
                for (int k = 0; k < columns; ++k, block += bytesPerPixel) {
                    blue += block[0];
                    green += block[1];
                    red += block[2];
                }
                const int area = columns * rows;
                out[0] = AreaMean(blue, area);
                out[1] = AreaMean(green, area);
                out[2] = AreaMean(red, area);
            }
        }
    });
}

// A detection writes into its classifiers' working state, so every
// detection running at a time has a pair of its own: a free pair is reused,
// and a new one is read from the files only when all are busy (one per
// thread that detects at once, kept for the run).
struct CascadePair {
    cv::CascadeClassifier Face;
    cv::CascadeClassifier Eye;
};

class CascadePool {
public:
    // The pair returns to the pool when the lease ends.
    class Lease {
    public:
        Lease(CascadePool& pool, std::unique_ptr<CascadePair> pair)
            : pool_(pool), pair_(std::move(pair)) {}
        ~Lease() {
            if (pair_)
                pool_.Return(std::move(pair_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        CascadePair* get() const { return pair_.get(); }

    private:
        CascadePool& pool_;
        std::unique_ptr<CascadePair> pair_;
    };

    // None (and Error set) when a file is missing or unreadable.
    Lease Take(QString& error) {
        {
            const std::lock_guard lock(mutex_);
            if (!error_.isEmpty()) {
                error = error_;
                return Lease(*this, nullptr);
            }
            if (!free_.empty()) {
                std::unique_ptr<CascadePair> pair = std::move(free_.back());
                free_.pop_back();
                return Lease(*this, std::move(pair));
            }
        }
        auto pair = std::make_unique<CascadePair>();
        const QString folder = CascadeFolder();
        QString failure = CheckCascadeFiles(folder);
        const auto load = [&](cv::CascadeClassifier& classifier, const QString& file) {
            const QString path = folder + QLatin1Char('/') + file;
            if (classifier.load(path.toStdString()))
                return true;
            failure =
                QCoreApplication::translate("FaceDetector",
                                            "Die Gesichtserkennung ist nicht verfügbar: Die Datei "
                                            "%1 konnte nicht gelesen werden.")
                    .arg(path);
            return false;
        };
        if (failure.isEmpty() && load(pair->Face, QLatin1String(FaceCascadeFile)))
            load(pair->Eye, QLatin1String(EyeCascadeFile));
        if (!failure.isEmpty()) {
            const std::lock_guard lock(mutex_);
            error_ = failure; // the files do not change during the run
            error = failure;
            return Lease(*this, nullptr);
        }
        return Lease(*this, std::move(pair));
    }

private:
    void Return(std::unique_ptr<CascadePair> pair) {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(pair));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<CascadePair>> free_;
    QString error_;
};

CascadePool& Cascades() {
    static CascadePool pool;
    return pool;
}

// The larger of two rectangles; on equal areas the one further up, then left,
// so that the choice never depends on the order the cascade lists them in.
bool Larger(const cv::Rect& a, const cv::Rect& b) {
    if (a.area() != b.area())
        return a.area() > b.area();
    if (a.y != b.y)
        return a.y < b.y;
    return a.x < b.x;
}

// The eyes in the upper part of the face: the largest find in each half.
void FindEyes(cv::CascadeClassifier& eyeCascade, const cv::Mat& grey, const cv::Rect& face,
              int factor, DetectedFace& out) {
    // A strip of two fifths of the face's height, starting one fifth below its top: a box at y =
    // 100 with height 200 gives rows 140 to 219.
    const cv::Rect upper(face.x, face.y + face.height / 5, face.width, face.height * 2 / 5);
    // Equalized within the face only: a large even background would squeeze
    // the face's greys together in a histogram of the whole picture.
    cv::Mat region;
    cv::equalizeHist(grey(upper & cv::Rect(0, 0, grey.cols, grey.rows)), region);
    std::vector<cv::Rect> eyes;
    // Eyes are looked for between an eighth and a half of the face's width, so 25 to 100 pixels in
    // a face 200 wide.
    const int smallest = std::max(8, face.width / 8);
    eyeCascade.detectMultiScale(region, eyes, 1.1, 3, 0, cv::Size(smallest, smallest),
                                cv::Size(face.width / 2, face.width / 2));
    std::optional<cv::Rect> left, right;
    for (const cv::Rect& eye : eyes) {
        const double centreX = eye.x + eye.width / 2.0;
        // Eye positions are relative to the strip, which is as wide as the face, so half the
        // face's width divides left from right.
        std::optional<cv::Rect>& side = centreX < face.width / 2.0 ? left : right;
        if (!side || Larger(eye, *side))
            side = eye;
    }
    // Both eyes are reported or neither, since a single one gives no midpoint and no tilt.
    if (!left || !right)
        return;
    const auto centre = [&](const cv::Rect& eye) {
        // Adds the strip's origin to get back to the reduced picture, then scales to source
        // pixels.
        return PointPx{(upper.x + eye.x + eye.width / 2.0) * factor,
                       (upper.y + eye.y + eye.height / 2.0) * factor};
    };
    out.LeftEye = centre(*left);
    out.RightEye = centre(*right);
}

PictureStatistics MeasurePicture(const cv::Mat& grey, const cv::Rect& face) {
    PictureStatistics stats;
    // Border strips: beside the face (a quarter of its width away, down to
    // the chin) and above it (a third of its height above the box, clear of
    // the hair).
    cv::Mat mask = cv::Mat::zeros(grey.size(), CV_8UC1);
    // A box at (400, 300) of 200 x 200 gives a chin at 506, side strips ending at 350 and starting
    // at 650, and a top strip ending at 234.
    const int chin = std::min(grey.rows, face.y + face.height * 103 / 100);
    const int leftEnd = face.x - face.width / 4;
    const int rightStart = face.x + face.width + face.width / 4;
    const int topEnd = face.y - face.height / 3;
    // A strip is drawn only if some of it lies inside the picture. Where the side and top strips
    // overlap, the mask still counts each pixel once.
    if (leftEnd > 0 && chin > 0)
        mask(cv::Rect(0, 0, leftEnd, chin)).setTo(255);
    if (rightStart < grey.cols && chin > 0)
        mask(cv::Rect(rightStart, 0, grey.cols - rightStart, chin)).setTo(255);
    if (topEnd > 0)
        mask(cv::Rect(0, 0, grey.cols, topEnd)).setTo(255);
    // Without any strip HasBackground stays false and the means stay 0, which must not be read as
    // a black background.
    if (cv::countNonZero(mask) > 0) {
        cv::Scalar mean, deviation;
        cv::meanStdDev(grey, mean, deviation, mask);
        stats.HasBackground = true;
        stats.BackgroundMean = mean[0];
        stats.BackgroundDeviation = deviation[0];
    }
    cv::Mat laplacian;
    // Floating point keeps the negative responses, which an 8-bit result would cut to 0. The value
    // depends on the reduction, as fine detail is already averaged away.
    cv::Laplacian(grey(face), laplacian, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    stats.FaceSharpness = deviation[0] * deviation[0];
    return stats;
}

} // namespace

ReducedGrey ReduceToGrey(const TDib& image) {
    ReducedGrey reduced;
    if (image.Bits == nullptr || image.Info == nullptr)
        return reduced;
    const int width = DibWidth(image);
    const int height = DibHeight(image);
    if (width <= 0 || height <= 0)
        return reduced;
    const int factor =
        std::max(1, (std::max(width, height) + ReducedLongSide - 1) / ReducedLongSide);
    const int outWidth = std::max(1, width / factor);
    const int outHeight = std::max(1, height / factor);
    const int usedWidth = std::min(width, outWidth * factor);
    const int band = std::min(height, factor);
    cv::Mat& grey = reduced.pixels().Grey;
    grey.create(outHeight, outWidth, CV_8UC1);
    reduced.pixels().Factor = factor;

    const int bitCount = DibBitCount(image);
    if (bitCount == 24 || bitCount == 32) {
        // Reduced in colour, then made grey at the small size.
        cv::Mat small(outHeight, outWidth, CV_8UC3);
        if (factor <= 257) // 257 rows of 255 still fit 16 bits
            ReduceColour<std::uint16_t>(image, factor, small);
        else
            ReduceColour<std::uint32_t>(image, factor, small);
        cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
        return reduced;
    }
    const RowToGrey toGrey(image);
    cv::Mat bandGrey(band, usedWidth, CV_8UC1);
    for (int outRow = 0; outRow < outHeight; ++outRow) {
        // The band's rows lie together in memory, bottom-up; their order does
        // not matter to an average.
        const int lowestTopDown = std::min(height, (outRow + 1) * factor) - 1;
        const std::uint8_t* first =
            image.Bits + std::ptrdiff_t(image.LineBytes) * (height - 1 - lowestTopDown);
        for (int r = 0; r < band; ++r)
            toGrey(first + std::ptrdiff_t(image.LineBytes) * r, usedWidth,
                   bandGrey.ptr<std::uint8_t>(r));
        cv::Mat target = grey.row(outRow);
        cv::resize(bandGrey, target, cv::Size(outWidth, 1), 0, 0, cv::INTER_AREA);
    }
    return reduced;
}

QString CascadeFolder() {
    return QStringLiteral("/usr/share/opencv4/haarcascades");
}

QString CheckCascadeFiles(const QString& folder) {
    for (const char* file : {FaceCascadeFile, EyeCascadeFile}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo(path).isReadable())
            return QCoreApplication::translate(
                       "FaceDetector",
                       "Die Gesichtserkennung ist nicht verfügbar: Die Datei %1 fehlt "
                       "(Paket opencv-data).")
                .arg(path);
    }
    return {};
}

FaceDetection DetectFace(const ReducedGrey& reduced) {
    FaceDetection result;
    QString error;
    const CascadePool::Lease cascades = Cascades().Take(error);
    if (cascades.get() == nullptr) {
        result.Error = error;
        return result;
    }
    if (reduced.Empty())
        return result;
    const cv::Mat& grey = reduced.pixels().Grey;
    // The cascades normalise each window by its own contrast; the picture is
    // searched as it is.

    const int smallest = std::max(24, std::min(grey.cols, grey.rows) / 8);
    std::vector<cv::Rect> faces;
    cascades.get()->Face.detectMultiScale(grey, faces, 1.1, 5, 0, cv::Size(smallest, smallest));
    if (faces.empty())
        return result;
    const cv::Rect face = *std::min_element(faces.begin(), faces.end(), Larger);

    const int factor = reduced.Factor();
    DetectedFace found;
    found.Box = RectPx{double(face.x) * factor, double(face.y) * factor,
                       double(face.width) * factor, double(face.height) * factor};
    FindEyes(cascades.get()->Eye, grey, face, factor, found);
    result.Face = found;
    result.Statistics = MeasurePicture(grey, face);
    return result;
}

FaceDetection DetectFace(const TDib& image) {
    return DetectFace(ReduceToGrey(image));
}

} // namespace pix
