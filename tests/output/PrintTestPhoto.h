// A passport photo that is dark all over (35 x 45 mm by default), so that on
// white paper the photo's edges are the edges of the dark area.
#pragma once

#include "editor/core/EditorPicture.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

namespace pix::test {

class DarkPhoto {
public:
    DarkPhoto() : image_(newdib(35, 46, 24, nullptr, 0)) {
        // A little taller than the photo's proportion: it covers the photo
        // whole and the bitmap's bottom edge cuts it.
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 35; ++x)
                setpixel(image_.get(), x, y, 0x202020u);
        picture_.CurrentDib = image_.get();
        picture_.State.ImageWidthMm = 35.0;
    }
    const EditorPicture& picture() const { return picture_; }

private:
    DibOwner image_;
    EditorPicture picture_;
};

} // namespace pix::test
