/*
 * Loads the embedded JPEG into memory and decodes it with TurboJPEG, where a step that fails
 * yields a null image.
 */
#include "app/AboutPicture.h"

#include <QFile>
#include <memory>
#include <turbojpeg.h>

namespace pix {

QImage DecodeJpeg(const QByteArray& data) {
    std::unique_ptr<void, int (*)(tjhandle)> decompressor(tjInitDecompress(), &tjDestroy);
    if (!decompressor)
        return {};
    auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // The header comes first because its width and height decide how large the image must be.
    if (tjDecompressHeader3(decompressor.get(), bytes, size, &width, &height, &subsampling,
                            &colorspace) != 0 ||
        width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // The row pitch is passed because QImage pads rows to multiples of 4 bytes: 306 pixels take
    // 918 bytes but occupy 920.
    if (tjDecompress2(decompressor.get(), bytes, size, image.bits(), width,
                      int(image.bytesPerLine()), height, TJPF_RGB, 0) != 0)
        return {};
    return image;
}

QImage AboutPicture() {
    QFile file(QStringLiteral(":/pixamund/about.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeJpeg(file.readAll());
}

} // namespace pix
