// A pixel rectangle with both Right and Bottom inside it.
#pragma once

namespace pix {

struct InclusiveRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

} // namespace pix
