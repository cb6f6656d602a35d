// The about box's picture: a JPEG kept as a Qt resource, decoded with
// libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pix {

// RGB image of the JPEG data; a null image when the data is no JPEG.
QImage DecodeJpeg(const QByteArray& data);

// The program's picture, 306 x 322 pixels.
QImage AboutPicture();

} // namespace pix
