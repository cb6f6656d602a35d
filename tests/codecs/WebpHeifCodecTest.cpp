// WebP (libwebp, libwebpdemux) and HEIC/AVIF (libheif), read only: files made
// here by the libraries' own encoders, read back pixel for pixel (lossless)
// or within a tolerance (lossy); HEIF's rotation honoured; hostile headers
// and cut files refused cheaply.
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"

#include <QTransform>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <vector>
#include <webp/encode.h>
#include <webp/mux.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pix::test {
namespace {

// Both sides are odd, so chroma planes of half size have to round up, to 23 x 16.
constexpr int kWidth = 45;
constexpr int kHeight = 31;

// A picture with a clear, half-clear and opaque pixels: alpha by position.
int alphaAt(int x, int y) {
    // Along row 0 the alpha runs 0, 255, 128 and repeats; each row below starts one step later.
    // Neighbouring pixels therefore differ in alpha, and a shift by one pixel shows.
    return (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : 128;
}

QImage withAlpha(const QImage& photo) {
    // This format keeps colour and alpha apart, so clear pixels still carry the photo's colour. A
    // reader that ignores alpha would show it instead of white.
    QImage image(photo.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb c = photo.pixel(x, y);
            image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alphaAt(x, y)));
        }
    return image;
}

// Colour over white at alpha, as the reader should show it (within 1 level).
QImage overWhite(const QImage& rgba) {
    QImage image(rgba.size(), QImage::Format_RGB888);
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x) {
            const QRgb c = rgba.pixel(x, y);
            const double a = qAlpha(c) / 255.0;
            // Adding 0.5 rounds to the nearest level. At alpha 128, black becomes 127 and a sample
            // of 200 becomes 227; alpha 255 leaves a sample as it is.
            auto mix = [a](int v) {
                return int(v * a + 255 * (1 - a) + 0.5);
            };
            image.setPixel(x, y, qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c))));
        }
    return image;
}

int largestSampleDifference(const QImage& a, const QImage& b) {
    // Samples differ by 255 at most, so 256 for unequal sizes fails whatever limit a test sets.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Looks at red, green and blue; alpha is left out.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QByteArray takeWebp(std::uint8_t* data, std::size_t size) {
    // Copies the encoder's block before giving it back to libwebp, so the result does not depend
    // on libwebp's memory.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    WebPFree(data);
    return bytes;
}

QByteArray webpLossless(const QImage& image) {
    std::uint8_t* out = nullptr;
    // Goes by the image's format, not by its pixels: an opaque RGBA image is still encoded with
    // alpha.
    if (image.hasAlphaChannel()) {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        return takeWebp(out, WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                                    int(rgba.bytesPerLine()), &out));
    }
    // The encoder reads R, G, B bytes in that order. Qt pads rows to four bytes, 135 to 136 for a
    // width of 45, so the encoder has to be given bytesPerLine as the stride.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    return takeWebp(out, WebPEncodeLosslessRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                               int(rgb.bytesPerLine()), &out));
}

QByteArray webpLossy(const QImage& image) {
    // Alpha is dropped here, so this suits opaque pictures.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::uint8_t* out = nullptr;
    return takeWebp(out, WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                       int(rgb.bytesPerLine()), 95, &out));
}

// Joins the frames into one animation, 100 ms each. Frames must be kWidth x kHeight, the size
// given to the encoder and to each picture.
QByteArray webpAnimation(const std::vector<QImage>& frames) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(kWidth, kHeight, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    // Lossless, so that the first frame can be compared exactly.
    config.lossless = 1;
    int timestamp = 0;
    for (const QImage& frame : frames) {
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Must be set before the import: it makes libwebp keep the pixels as ARGB, the form
        // lossless coding works from, instead of converting them to YUV.
        picture.use_argb = 1;
        picture.width = kWidth;
        picture.height = kHeight;
        WebPPictureImportRGBA(&picture, rgba.constBits(), int(rgba.bytesPerLine()));
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    // A null frame marks the end, and its timestamp ends the last frame: two frames start at 0 and
    // 100 and end at 200.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    // The copy has to be made before WebPDataClear frees the assembled bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

class WebpCodec : public FormatFileTest {};

TEST_F(WebpCodec, StillsAndAnimationsRead) {
    const QImage photo = photoLike(kWidth, kHeight, 21).convertToFormat(QImage::Format_RGB888);
    // The second frame comes from another seed, so showing it instead of the first fails the
    // comparison.
    const QImage other = photoLike(kWidth, kHeight, 22).convertToFormat(QImage::Format_RGB888);
    {
        SCOPED_TRACE("lossless");
        const OpenOutcome outcome = openBytes(webpLossless(photo), "bild.webp");
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(firstDifference(photo, outcome.pixels), "");
    }
    {
        SCOPED_TRACE("lossless with alpha");
        const QImage rgba = withAlpha(photo);
        const OpenOutcome outcome = openBytes(webpLossless(rgba), "alpha.webp");
        ASSERT_TRUE(outcome.image);
        // The blend is compared, not the stored colours: this encoder may change the colour under
        // fully clear pixels to save space, and over white that does not show. One level is left
        // for rounding.
        EXPECT_LE(largestSampleDifference(overWhite(rgba), outcome.pixels), 1);
    }
    {
        SCOPED_TRACE("lossy");
        const OpenOutcome outcome = openBytes(webpLossy(photo), "verlust.webp");
        ASSERT_TRUE(outcome.image);
        // A mean over the picture, because single pixels at edges can stray further under lossy
        // coding.
        EXPECT_LT(meanAbsDifference(photo, outcome.pixels), 6.0);
    }
    {
        SCOPED_TRACE("first frame of an animation");
        const OpenOutcome outcome = openBytes(webpAnimation({photo, other}), "film.webp");
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(firstDifference(photo, outcome.pixels), "");
        EXPECT_EQ(outcome.liveChange, 0);
    }
}

TEST_F(WebpCodec, HostileFilesAreRefusedCheaply) {
    const QByteArray intact = webpLossless(photoLike(kWidth, kHeight, 23));
    ASSERT_TRUE(openBytes(intact).image);
    // The patch below relies on this layout: 12 bytes of RIFF header, the chunk name and its
    // length up to byte 19, the signature at 20 and the size from 21.
    ASSERT_EQ(intact.mid(12, 4), "VP8L");
    QByteArray huge = intact;
    // 14-bit width - 1 and height - 1 after the 0x2F signature: 16384 x 16384.
    huge[21] = char(0xFF);
    huge[22] = char(0xFF);
    huge[23] = char(0xFF);
    // Width and height take 28 bits: three whole bytes and the low half of this one. The upper
    // half holds the alpha flag and the version and must stay, or the file could be refused for
    // the wrong reason.
    huge[24] = char((huge[24] & 0xF0) | 0x0F);
    expectRefusedCheaply("16384 x 16384 in a small file", huge);
    expectRefusedCheaply("cut in the middle", intact.left(intact.size() / 2));
    // 30 bytes keep the size, which ends at byte 24, and five bytes of the stream after it. The
    // header reads well, but the pixels are missing.
    expectRefusedCheaply("header only", intact.left(30));
}

// ---- HEIF ----------------------------------------------------------------

heif_error appendTo(heif_context*, const void* data, std::size_t size, void* user) {
    // libheif may hand the file over in several pieces, so the data is appended. The user pointer
    // is the byte array that encodeHeif passes to heif_context_write.
    static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// An encoded file, or empty when libheif has no encoder for the format.
QByteArray encodeHeif(const QImage& photo, heif_compression_format format, bool alpha,
                      heif_orientation orientation, heif_color_profile_nclx* nclx) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    // Without an encoder for the format everything inside is passed over and the array stays
    // empty, which the tests take as a reason to try the next case.
    if (heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_image* image = nullptr;
        heif_image_create(photo.width(), photo.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          &image);
        heif_image_add_plane(image, heif_channel_interleaved, photo.width(), photo.height(), 8);
        int stride = 0;
        // libheif chooses the row length, which can be more than width times bytes per pixel. Rows
        // are therefore found with the stride; packing them tightly would skew the picture.
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Same size as the photo, so the loops below serve both.
        const QImage source = alpha ? withAlpha(photo) : photo;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const QRgb c = source.pixel(x, y);
                std::uint8_t* p = plane + y * stride + x * (alpha ? 4 : 3);
                p[0] = std::uint8_t(qRed(c));
                p[1] = std::uint8_t(qGreen(c));
                p[2] = std::uint8_t(qBlue(c));
                if (alpha)
                    p[3] = std::uint8_t(qAlpha(c));
            }
        heif_encoding_options* options = heif_encoding_options_alloc();
        // The pixels are encoded as they stand and the file records the turn, which the reader has
        // to carry out.
        options->image_orientation = orientation;
        if (nclx != nullptr) { // written as the file's colour profile, used for the encoding
            heif_image_set_nclx_color_profile(image, nclx);
            // The options borrow the profile, so the caller may free it only after the encoding is
            // done.
            options->output_nclx_profile = nclx;
            // With this workaround on, libheif leaves the profile out of the file, and a reader
            // could not tell which matrix was used.
            options->macOS_compatibility_workaround_no_nclx_profile = 0;
        }
        // A failed encoding also leaves the array empty.
        if (heif_context_encode_image(context, image, encoder, options, nullptr).code ==
            heif_error_Ok) {
            // 1 is the version of the writer structure; the callback follows it.
            heif_writer writer{1, appendTo};
            heif_context_write(context, &writer, &bytes);
        }
        heif_encoding_options_free(options);
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return bytes;
}

// x265, libheif's HEVC encoder, keeps a few blocks per encoder open for good;
// the leak checker looks away while the test files are encoded.
// nclx: the matrix and range to encode with; nullptr for libheif's default.
QByteArray heifBytes(const QImage& photo, heif_compression_format format, bool alpha,
                     heif_orientation orientation, heif_color_profile_nclx* nclx = nullptr) {
#if defined(__SANITIZE_ADDRESS__)
    // Blocks allocated between the two calls are not reported as leaks. The calls must stay
    // paired: a return in between would leave the checker off for the rest of the run.
    __lsan_disable();
    QByteArray bytes = encodeHeif(photo, format, alpha, orientation, nclx);
    __lsan_enable();
    return bytes;
#else
    return encodeHeif(photo, format, alpha, orientation, nclx);
#endif
}

struct HeifCase {
    const char* what;
    heif_compression_format format;
    bool alpha;
    heif_orientation orientation;
};

class HeifCodec : public FormatFileTest {};

TEST_F(HeifCodec, HeicAndAvifReadWithinToleranceAndUpright) {
    // Smooth content: chroma sub-sampling costs little there.
    const QImage photo = photoLike(64, 48, 31)
                             .scaled(32, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    // Each format appears with and without a turn or mirror, and alpha once.
    const std::vector<HeifCase> cases = {
        {"HEIC", heif_compression_HEVC, false, heif_orientation_normal},
        {"AVIF", heif_compression_AV1, false, heif_orientation_normal},
        {"HEIC with alpha", heif_compression_HEVC, true, heif_orientation_normal},
        {"HEIC turned a quarter clockwise", heif_compression_HEVC, false,
         heif_orientation_rotate_90_cw},
        {"AVIF mirrored", heif_compression_AV1, false, heif_orientation_flip_horizontally},
    };
    // Counts the cases that had an encoder, so that a run which tested nothing is reported as
    // skipped and not as passed.
    int tried = 0;
    for (const HeifCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = heifBytes(photo, c.format, c.alpha, c.orientation);
        if (bytes.isEmpty())
            continue; // no encoder for this format in libheif here
        ++tried;
        // AVIF files are passed under the same .heic name, so the name does not tell the two
        // formats apart.
        const OpenOutcome outcome = openBytes(bytes, "bild.heic");
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(outcome.liveChange, 0);
        // The picture is blended first and turned afterwards. Blending works pixel by pixel, so
        // the order makes no difference to the result.
        QImage expected = c.alpha ? overWhite(withAlpha(photo)) : photo;
        // Qt's positive angle turns an image clockwise, and 64 x 48 becomes 48 x 64.
        if (c.orientation == heif_orientation_rotate_90_cw)
            expected = expected.transformed(QTransform().rotate(90));
        if (c.orientation == heif_orientation_flip_horizontally)
            expected = expected.mirrored(true, false);
        // A reader that ignored the quarter turn stops here, with 64 x 48 instead of 48 x 64.
        ASSERT_EQ(outcome.pixels.size(), expected.size());
        // Turning an image can change its format, so it is brought back to RGB before the
        // comparison.
        EXPECT_LT(
            meanAbsDifference(expected.convertToFormat(QImage::Format_RGB888), outcome.pixels),
            5.0);
    }
    if (tried == 0)
        GTEST_SKIP() << "libheif has no HEVC or AV1 encoder here";
}

// libheif's own decode of the primary image into interleaved RGB(A), alpha
// composited on white; a null image when libheif refuses the file.
QImage libheifRgb(const QByteArray& bytes) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    QImage rgb;
    // The context reads straight from the byte array, which must stay alive and unchanged until
    // the context is freed. The caller's reference guarantees that here.
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(),
                                                   std::size_t(bytes.size()), nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        // Null options mean libheif's defaults, under which it applies the file's rotation and
        // mirroring, so the reference is already upright.
        if (heif_decode_image(handle, &image, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              nullptr)
                .code == heif_error_Ok) {
            const int width = heif_image_get_width(image, heif_channel_interleaved);
            const int height = heif_image_get_height(image, heif_channel_interleaved);
            int stride = 0;
            const std::uint8_t* pixels =
                heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            // Opaque files get alpha 255, which overWhite leaves unchanged, so one path serves
            // both kinds.
            QImage rgba(width, height, QImage::Format_RGBA8888);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = pixels + y * stride + x * (alpha ? 4 : 3);
                    rgba.setPixel(x, y, qRgba(p[0], p[1], p[2], alpha ? p[3] : 255));
                }
            rgb = overWhite(rgba);
        }
    }
    // Reached after success and failure alike. A step that was not reached leaves its pointer
    // null, hence the tests; the context goes last.
    if (image != nullptr)
        heif_image_release(image);
    if (handle != nullptr)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return rgb;
}

struct NclxCase {
    const char* what;
    heif_compression_format format;
    int matrixCoefficients; // 0: libheif's default profile
    // Has no effect when the matrix is 0, because no profile is made then.
    bool fullRange;
    bool alpha;
    heif_orientation orientation;
};

// The reader converts libheif's native Y'CbCr itself, with the file's own
// matrix and range: every pixel within 2 levels of libheif's own RGB
// conversion of the same file.
TEST_F(HeifCodec, OwnYcbcrConversionMatchesLibheifs) {
    // Saturated stripes above the photo: the matrices differ most there. Large
    // enough that the reader hands rows back while it converts.
    QImage photo = photoLike(640, 480, 33).convertToFormat(QImage::Format_RGB888);
    // Fully saturated primaries and their mixtures, where a wrong matrix shifts the result well
    // past two levels.
    const QRgb stripes[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                            qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
    // Sixteen rows of stripes 16 pixels wide, repeating every 96: x = 100 falls in stripe 6, which
    // is red again.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, stripes[x / 16 % 6]);
    // The cases cover four profile choices in both ranges, and mix in turning, mirroring and
    // alpha, since the conversion has to hold together with those.
    const std::vector<NclxCase> cases = {
        {"HEIC, libheif's default profile", heif_compression_HEVC, 0, true, false,
         heif_orientation_normal},
        {"HEIC, BT.709 limited range", heif_compression_HEVC, 1, false, false,
         heif_orientation_normal},
        {"HEIC, BT.601 full range, turned a quarter", heif_compression_HEVC, 6, true, false,
         heif_orientation_rotate_90_cw},
        {"HEIC, BT.2020 limited range, with alpha", heif_compression_HEVC, 9, false, true,
         heif_orientation_normal},
        {"AVIF, BT.709 full range, mirrored", heif_compression_AV1, 1, true, false,
         heif_orientation_flip_horizontally},
    };
    int tried = 0;
    for (const NclxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays null for the default case, and encodeHeif then leaves the profile settings alone.
        heif_color_profile_nclx* nclx = nullptr;
        if (c.matrixCoefficients != 0) {
            nclx = heif_nclx_color_profile_alloc();
            heif_nclx_color_profile_set_matrix_coefficients(nclx,
                                                            std::uint16_t(c.matrixCoefficients));
            nclx->full_range_flag = c.fullRange ? 1 : 0;
        }
        const QByteArray bytes = heifBytes(photo, c.format, c.alpha, c.orientation, nclx);
        // Freed only now because the encoding borrowed it. In the default case the pointer is
        // null, which is fine to free.
        heif_nclx_color_profile_free(nclx);
        if (bytes.isEmpty())
            continue; // no encoder for this format in libheif here
        ++tried;
        // Both pictures are decoded from the same bytes, so the losses of the encoding are in both
        // and cancel out. What remains is the conversion, hence the narrow limit of 2.
        const QImage reference = libheifRgb(bytes);
        ASSERT_FALSE(reference.isNull());
        const OpenOutcome outcome = openBytes(bytes, "bild.heic");
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(outcome.liveChange, 0);
        // The largest difference, not a mean: a small wrong area, such as one seam between row
        // bands, would vanish in an average.
        EXPECT_LE(largestSampleDifference(reference, outcome.pixels), 2);
    }
    if (tried == 0)
        GTEST_SKIP() << "libheif has no HEVC or AV1 encoder here";
}

TEST_F(HeifCodec, HostileFilesAreRefusedCheaply) {
    const QImage photo = photoLike(64, 48, 32).convertToFormat(QImage::Format_RGB888);
    QByteArray intact = heifBytes(photo, heif_compression_HEVC, false, heif_orientation_normal);
    // HEVC is preferred and AV1 stands in for it; the size property has the same layout in both.
    if (intact.isEmpty())
        intact = heifBytes(photo, heif_compression_AV1, false, heif_orientation_normal);
    if (intact.isEmpty())
        GTEST_SKIP() << "libheif has no HEVC or AV1 encoder here";
    ASSERT_TRUE(openBytes(intact).image);
    // Every image size property ('ispe': version and flags, then width and
    // height) says 30000 x 30000.
    QByteArray huge = intact;
    // The length is given because the value starts with zero bytes, which would otherwise end the
    // string at once. Big-endian 0x7530 is 30000.
    const QByteArray side("\x00\x00\x75\x30", 4);
    int patched = 0;
    // indexOf gives -1 when there is no further match. Each replacement is as long as what it
    // replaces, so the offsets of the other boxes stay right.
    for (qsizetype at = huge.indexOf("ispe"); at > 0;
         at = huge.indexOf("ispe", at + 4), ++patched) {
        // Counted from the box name: four bytes of name, four of version and flags, then the width
        // at 8 and the height at 12.
        huge.replace(at + 8, 4, side);
        huge.replace(at + 12, 4, side);
    }
    // If nothing had been patched, the next check would be run on the intact file.
    ASSERT_GT(patched, 0);
    expectRefusedCheaply("30000 x 30000 in a small file", huge);
    expectRefusedCheaply("cut in the middle", intact.left(intact.size() / 2));
    expectRefusedCheaply("file type box only", intact.left(32));
}

} // namespace
} // namespace pix::test
