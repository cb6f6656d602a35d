/*
 * Builds the expected picture in layers, each painted over the last: grey ground, black border
 * with white frame, image, then the tinted bands. Frame, placement, bands and tint formula come
 * from the editor's core functions, so a comparison with this view checks the painting and not
 * that geometry. Everything after the border is held to the part of the frame that lies inside the
 * view.
 */
#include "ViewReference.h"

#include "editor/core/FrameFit.h"
#include "editor/core/Placement.h"
#include "editor/core/TemplateGeometry.h"
#include "editor/core/Tint.h"

#include <algorithm>

namespace pix::test {

QImage ExpectedView(int viewWidth, int viewHeight, const EditorPicture& picture, int imageWidth,
                    int imageHeight, const std::function<QRgb(int, int)>& colour) {
    QImage view(viewWidth, viewHeight, QImage::Format_RGB32);
    view.fill(qRgb(128, 128, 128));
    const FrameRect f = FitFrame(viewWidth, viewHeight, picture.BreitEd, picture.HochEd);
    if (f.empty())
        return view;
    // Right and Bottom are exclusive, so the one-pixel border lies just outside the frame, at Left
    // - 1 and Right. The frame may reach the view's edge, hence the valid() test.
    for (int y = f.Top - 1; y <= f.Bottom; ++y)
        for (int x = f.Left - 1; x <= f.Right; ++x) {
            const bool border = x == f.Left - 1 || x == f.Right || y == f.Top - 1 || y == f.Bottom;
            if (view.valid(x, y))
                view.setPixel(x, y, border ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    const int clipLeft = std::max(f.Left, 0), clipTop = std::max(f.Top, 0);
    const int clipRight = std::min(f.Right, viewWidth), clipBottom = std::min(f.Bottom, viewHeight);

    const ImagePlacement at =
        PlaceImage(f.Left, f.Top, f.FW, picture.BreitEd, picture.State, imageWidth, imageHeight);
    // The far edges are summed in 64 bits, because position plus size of a large placement can
    // exceed int.
    if (at.DestWidth > 0 && at.DestHeight > 0)
        for (int y = std::max(clipTop, at.YDest);
             y < std::min<std::int64_t>(clipBottom, std::int64_t(at.YDest) + at.DestHeight); ++y)
            for (int x = std::max(clipLeft, at.XDest);
                 x < std::min<std::int64_t>(clipRight, std::int64_t(at.XDest) + at.DestWidth);
                 ++x) {
                // Rounds down: 4 image columns over 10 view pixels give column 0 for offset 2 and
                // 36 / 10 = 3, the last one, for offset 9.
                const int sx = int(std::int64_t(imageWidth) * (x - at.XDest) / at.DestWidth);
                const int sy = int(std::int64_t(imageHeight) * (y - at.YDest) / at.DestHeight);
                view.setPixel(x, y, colour(sx, sy));
            }

    // Runs last because the tint is computed from the pixel already there. Band edges are
    // inclusive, so the exclusive clip edges are lowered by one.
    if (picture.SchabloneCheck)
        for (const InclusiveRect& band : TemplateBands(f, picture.BreitEd))
            for (int y = std::max(clipTop, band.Top); y <= std::min(clipBottom - 1, band.Bottom);
                 ++y)
                for (int x = std::max(clipLeft, band.Left);
                     x <= std::min(clipRight - 1, band.Right); ++x) {
                    const QRgb c = view.pixel(x, y);
                    view.setPixel(x, y,
                                  qRgb(TintChannel(BYTE(qRed(c)), 0),
                                       TintChannel(BYTE(qGreen(c)), 0),
                                       TintChannel(BYTE(qBlue(c)), 255)));
                }
    return view;
}

} // namespace pix::test
