// Finding the face in a portrait: a reduced grey copy of the image (long side
// about 1000 pixels, averaged straight from the record's rows) and OpenCV's
// boosted cascades of Haar features for the frontal face and the eyes, as
// Debian ships them. The statistics the framing assistant shows about the
// picture itself (background, sharpness) come from the same copy.
#pragma once

#include "platform/pelmora/TDib.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace pix {

struct PointPx {
    double X = 0.0;
    double Y = 0.0;
};

struct RectPx {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;

    double CentreX() const { return Left + Width / 2.0; }
    double Bottom() const { return Top + Height; }
};

// The largest face, in pixels of the source image (x right, y down from its
// top-left corner).
struct DetectedFace {
    RectPx Box;
    // Both eye centres, when the eye cascade found one in each half of the
    // face's upper part; LeftEye is the one further left in the picture.
    std::optional<PointPx> LeftEye;
    std::optional<PointPx> RightEye;
};

// Measured once per image on the reduced copy.
struct PictureStatistics {
    bool HasBackground = false;  // false when the face leaves no border strip
    double BackgroundMean = 0.0; // grey 0 .. 255 of the border strips beside and above the face
    double BackgroundDeviation = 0.0; // standard deviation of the same pixels
    double FaceSharpness = 0.0;       // variance of the Laplacian over the face box
};

struct FaceDetection {
    std::optional<DetectedFace> Face; // none: no face in the picture
    PictureStatistics Statistics;     // only meaningful with a face
    QString Error;                    // German; set when the detector could not run
};

// The grey copy the cascades run on: every Factor x Factor block of the source
// averaged into one pixel (Factor = 1 for images up to 1000 pixels).
class ReducedGrey {
public:
    ReducedGrey();
    ~ReducedGrey();
    ReducedGrey(ReducedGrey&&) noexcept;
    ReducedGrey& operator=(ReducedGrey&&) noexcept;

    int Factor() const;
    int Width() const;
    int Height() const;
    bool Empty() const;
    std::uint8_t At(int x, int y) const; // y from the top

    struct Pixels; // the OpenCV matrix, opaque here
    const Pixels& pixels() const { return *pixels_; }
    Pixels& pixels() { return *pixels_; }

private:
    std::unique_ptr<Pixels> pixels_;
};

// Reads every row of image once; no copy of full size is made. Images of 1,
// 4, 8, 16, 24 and 32 bits. An image without pixels gives an empty copy.
ReducedGrey ReduceToGrey(const TDib& image);

// Where Debian installs the cascades.
QString CascadeFolder();

// Empty when both cascade files in folder are readable; otherwise the German
// message naming the missing one.
QString CheckCascadeFiles(const QString& folder);

// Reads the two cascades on first use, and again only for a detection that
// runs while all read ones are busy (thread-safe, detections run at once);
// then finds the largest frontal
// face on grey, its eyes and the picture's statistics. Coordinates are scaled
// back to the source image by grey's factor. A missing or unreadable cascade
// file gives Error (with the file's path) and no face.
FaceDetection DetectFace(const ReducedGrey& grey);

// ReduceToGrey and DetectFace in one.
FaceDetection DetectFace(const TDib& image);

} // namespace pix
