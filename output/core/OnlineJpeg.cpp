/*
 * Produces a JPEG whose file size must fall between two bounds. A request comes from defaults or
 * from a document's rule. The quality search then calls an encoder through a function object, so
 * it needs no knowledge of the image. Only a result that meets both bounds reaches the disk; the
 * other outcomes become messages that name the file.
 */
#include "output/core/OnlineJpeg.h"

#include "platform/pelmora/Pelmora2.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>

namespace pix {

namespace {

constexpr int DefaultWidthPx = 600;
constexpr qint64 DefaultMaxBytes = 240000;
constexpr double MmPerInch = 25.4;

int HeightByProportions(int widthPx, double widthMm, double heightMm) {
    // A 35 x 45 mm photo at 600 pixels gives 600 * 45 / 35 = 771.4, so 771. widthMm must not be
    // zero, as it is the divisor.
    return std::max(1, int(std::lround(widthPx * heightMm / widthMm)));
}

// In the language's own number form: "294,5 KB" in German, "294.5 KB" in English.
QString Kilobytes(qint64 bytes) {
    // The translation of "de" supplies the locale name, so a translation file also decides the
    // decimal separator.
    const QLocale locale(
        QCoreApplication::translate("OnlineJpeg", "de", "locale of the file sizes"));
    // A kilobyte is 1000 bytes here, as in the default upper bound: 240000 bytes read as 240.0 KB.
    return locale.toString(double(bytes) / 1000.0, 'f', 1) + QStringLiteral(" KB");
}

} // namespace

std::string SinglePhotoSaveFilter() {
    const QString description = QCoreApplication::translate("OnlineJpeg", "JPEG für Online-Antrag");
    // The entry goes last so that the library's own filter indices keep their meaning.
    return std::string(GetDIBSaveFilter()) + "|" + description.toStdString() + " (*.jpg)|*.jpg";
}

OnlineJpegRequest DefaultOnlineJpegRequest(double widthMm, double heightMm) {
    OnlineJpegRequest request;
    request.Width = DefaultWidthPx;
    request.Height = HeightByProportions(DefaultWidthPx, widthMm, heightMm);
    request.MinBytes = 0;
    request.MaxBytes = DefaultMaxBytes;
    return request;
}

OnlineJpegRequest OnlineJpegRequestFor(const OnlinePhotoRule& rule, double widthMm,
                                       double heightMm) {
    OnlineJpegRequest request = DefaultOnlineJpegRequest(widthMm, heightMm);
    if (rule.minW > 0)
        request.Width = rule.minW;
    // This has to follow the width above: a height the rule leaves open is derived from the final
    // width, not from the default one.
    request.Height =
        rule.minH > 0 ? rule.minH : HeightByProportions(request.Width, widthMm, heightMm);
    request.MinBytes = rule.minBytes;
    request.MaxBytes = rule.maxBytes > 0 ? rule.maxBytes : DefaultMaxBytes;
    return request;
}

int OnlineJpegDpi(int widthPx, double widthMm) {
    // 600 pixels over 35 mm give 600 * 25.4 / 35 = 435.4, so 435 dpi. The result is 0 when the
    // photo's width is unknown, and otherwise at least 1.
    return widthMm > 0 ? std::max(1, int(std::lround(widthPx * MmPerInch / widthMm))) : 0;
}

bool HasPhotoProportions(int widthPx, int heightPx, double widthMm, double heightMm) {
    if (widthPx <= 0 || heightPx <= 0 || widthMm <= 0 || heightMm <= 0)
        return false;
    const double asked = double(heightPx) / widthPx;
    const double photo = heightMm / widthMm;
    // The tolerance is relative to the photo's own ratio. For 35 x 45 mm at 600 pixels wide,
    // heights from 764 to 779 pass.
    return std::abs(asked - photo) <= 0.01 * photo;
}

JpegAtQuality JpegEncoderOf(const TDib& dib, int dotsPerInch) {
    // The record is captured by reference, so dib must outlive the returned encoder.
    return [&dib, dotsPerInch](int quality, std::vector<std::uint8_t>& bytes, std::string* reason) {
        return EncodeJpegToMemory(dib, dotsPerInch, quality, bytes, reason);
    };
}

// The bisection relies on file size not shrinking as quality rises. If 80 is the highest quality
// that fits, it tries 100, 50, 75, 87, 81, 78, 79 and 80.
QualitySearch FindHighestQuality(const JpegAtQuality& encode, qint64 minBytes, qint64 maxBytes) {
    QualitySearch search;
    const auto fits = [maxBytes](const std::vector<std::uint8_t>& bytes) {
        return maxBytes <= 0 || qint64(bytes.size()) <= maxBytes;
    };
    std::vector<std::uint8_t> bytes;
    const auto encodeAt = [&](int quality) {
        ++search.Encodes;
        return encode(quality, bytes, &search.Reason);
    };
    // lowest: highest quality known to fit (0: none yet); highest: lowest known not to.
    int fitting = 0;
    // 101 lies just above the valid range, so a fit at 100 leaves a gap of 1 and the loop below
    // does not run.
    int exceeding = 101;
    std::vector<std::uint8_t> best;
    // Result starts as Failed, so returning early reports the failure together with the encoder's
    // reason. In the loop, a failure also discards a fit found earlier.
    if (!encodeAt(100))
        return search;
    if (fits(bytes)) {
        fitting = 100;
        best = std::move(bytes);
    } else {
        exceeding = 100;
    }
    while (exceeding - fitting > 1) {
        const int quality = (fitting + exceeding) / 2;
        if (!encodeAt(quality))
            return search;
        if (fits(bytes)) {
            fitting = quality;
            // Kept because later, higher attempts may exceed the bound. The move leaves bytes
            // without usable content until the next encode fills it.
            best = std::move(bytes);
        } else {
            exceeding = quality;
        }
    }
    search.Reason.clear();
    // Nothing fitted, so the search went down through 50, 25, 12, 6 and 3 to 1. The last encode
    // was therefore at quality 1, and bytes still holds it.
    if (fitting == 0) {
        search.Result = QualitySearch::Outcome::TooLargeAtLowest;
        search.Quality = 1;
        search.Bytes = std::move(bytes);
        return search;
    }
    search.Quality = fitting;
    search.BestSize = qint64(best.size());
    search.Bytes = std::move(best);
    // Lower qualities would only be smaller, so missing minBytes here rules them out as well.
    search.Result = search.BestSize >= minBytes ? QualitySearch::Outcome::Fits
                                                : QualitySearch::Outcome::TooSmallAtHighest;
    return search;
}

PhotoWriteResult WriteOnlineJpeg(const std::string& fileName, const OnlineJpegRequest& request,
                                 const JpegAtQuality& encode) {
    PhotoWriteResult result;
    result.FileName = fileName;
    // The file name is inserted before the other texts are joined on, so a "%1" inside it is not
    // taken for a placeholder by their arg calls.
    const QString notSaved =
        QCoreApplication::translate("OnlineJpeg", "Die Datei „%1“ wurde nicht gespeichert: ")
            .arg(QString::fromStdString(fileName));
    const QualitySearch search = FindHighestQuality(encode, request.MinBytes, request.MaxBytes);
    switch (search.Result) {
    case QualitySearch::Outcome::Failed:
        result.Message =
            (notSaved + QString::fromStdString(search.Reason) + QLatin1Char('.')).toStdString();
        return result;
    case QualitySearch::Outcome::TooLargeAtLowest:
        result.Message =
            (notSaved +
             QCoreApplication::translate("OnlineJpeg",
                                         "Selbst in der niedrigsten JPEG-Qualität ist das Passbild "
                                         "mit %1 größer als die Obergrenze von %2.")
                 .arg(Kilobytes(qint64(search.Bytes.size())), Kilobytes(request.MaxBytes)))
                .toStdString();
        return result;
    case QualitySearch::Outcome::TooSmallAtHighest:
        result.Message =
            (notSaved + QCoreApplication::translate(
                            "OnlineJpeg", "In der höchsten JPEG-Qualität, die die Obergrenze "
                                          "einhält, hat das Passbild nur %1 und erreicht die "
                                          "Untergrenze von %2 nicht.")
                            .arg(Kilobytes(search.BestSize), Kilobytes(request.MinBytes)))
                .toStdString();
        return result;
    case QualitySearch::Outcome::Fits:
        break;
    }
    result.Saved = SaveEncodedFile(search.Bytes, fileName.c_str(), &result.Message);
    return result;
}

} // namespace pix
