// The editor view as the tests expect it, built pixel by pixel from the rules
// (grey surround, border, white frame, nearest-neighbour image, tinted bands),
// independently of the device layer.
#pragma once

#include "editor/core/EditorPicture.h"

#include <QImage>
#include <functional>

namespace pix::test {

// colour(x, y) is the image's pixel, y from the top; imageWidth x imageHeight
// its size. Labels are not drawn.
QImage ExpectedView(int viewWidth, int viewHeight, const EditorPicture& picture, int imageWidth,
                    int imageHeight, const std::function<QRgb(int, int)>& colour);

} // namespace pix::test
