/*
 * Sizes the font in pixels, so screen DPI doesn't scale it.
 */
#include "widgets/DesignFont.h"

namespace pix {

QFont DesignFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace pix
