#include "batch/ImageForFraming.h"

#include "platform/pelmora/Pelmora2.h"

namespace pix {

FramedImage OpenWholeImage(const QString& path, const EditorState& state) {
    return {DibOwner(OpenDib(path.toUtf8().constData(), 0, nullptr)), state};
}

FramedImage OpenImageForFraming(const QString& path, const EditorState& state, int /*breitEd*/,
                                int /*hochEd*/, int /*photoWidthPx*/) {
    return OpenWholeImage(path, state);
}

} // namespace pix
