// The template's labels are drawn into the view in the program's language:
// under English the picture differs from the German one only where the
// labels are, and without the translation it is the German picture again.
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/text/CoreEnglish.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace pix {
namespace {

QImage RenderedPicture(const EditorPicture& picture) {
    const RenderedView rendered = RenderEditorView(nullptr, 575, 450, picture);
    return test::PixelsOf(rendered.Bitmap.get());
}

TEST(EnglishViewLabels, DrawnInEnglishAndGermanAgainWithoutTheTranslation) {
    const DibOwner image = test::MakeDib24(35, 45, [](int, int) { return qRgb(255, 255, 255); });
    EditorPicture picture;
    picture.CurrentDib = image.get();
    const QImage german = RenderedPicture(picture);
    QImage english;
    {
        const test::CoreEnglish translation;
        ASSERT_TRUE(translation.Installed()) << "the English translation was not found at "
                                             << test::CoreEnglish::FilePath().toStdString();
        english = RenderedPicture(picture);
    }
    EXPECT_NE(english, german);
    picture.SchabloneCheck = false;
    const QImage withoutTemplate = RenderedPicture(picture);
    {
        const test::CoreEnglish translation;
        EXPECT_EQ(RenderedPicture(picture), withoutTemplate) << "no labels, nothing to translate";
    }
    picture.SchabloneCheck = true;
    EXPECT_EQ(RenderedPicture(picture), german);
}

} // namespace
} // namespace pix
