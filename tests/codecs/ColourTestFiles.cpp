/*
 * Turns a picture in memory into an image file of one of six formats, with an ICC profile embedded
 * if one is given, and makes both the profiles and the sRGB colours they should lead to.
 * writeWithProfile brings the picture to RGB888 and picks the writer for the format;
 * writePalettePng builds indices first and shares the PNG writer. Profiles travel as plain bytes,
 * and an empty one means "none" to the writers and "could not be made" from makeProfile. No state
 * survives a call: library handles are released in the function that made them, except Little CMS
 * profiles and curves passed to savedProfile and rgbProfile, which take them over.
 */
#include "tests/codecs/ColourTestFiles.h"

#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <map>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pix::test {

using detail::IccProfile;

namespace {

// Lossy at quality 95, so decoded colours come back close to rgb, not equal to it. Rows are handed
// to libjpeg as they lie in the image, which therefore has to be RGB888.
bool writeJpeg(const QImage& rgb, const IccProfile& profile, const QString& file) {
    const FilePtr out = openFile(file, "wb");
    if (!out)
        return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out.get());
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // The profile has to go in after jpeg_start_compress and before the first scanline; libjpeg
    // rejects the call in any other state.
    if (!profile.empty()) // split into APP2 chunks by libjpeg
        jpeg_write_icc_profile(&c, profile.data(), unsigned(profile.size()));
    for (int y = 0; y < rgb.height(); ++y) {
        JSAMPROW row = const_cast<JSAMPLE*>(rgb.constScanLine(y));
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Writes out what libjpeg still buffers, together with the end marker, so the file must still
    // be open here.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

// RGB rows, or indices over a palette when palette is given.
bool writePng(const QImage& rgb, const std::vector<png_color>* palette,
              const std::vector<std::uint8_t>* indices, const IccProfile& profile,
              const QString& file) {
    const FilePtr out = openFile(file, "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Without handlers of our own, libpng reports an error by jumping back to this setjmp, so the
    // branch serves failures of the later calls as well as a failed allocation. The null test
    // stands first because png_jmpbuf needs a valid struct.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    const auto width = png_uint_32(rgb.width()), height = png_uint_32(rgb.height());
    png_set_IHDR(png, info, width, height, 8,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (palette != nullptr)
        png_set_PLTE(png, info, palette->data(), int(palette->size()));
    // Palette and profile must both be set before png_write_info, which puts their chunks ahead of
    // the image data.
    if (!profile.empty())
        png_set_iCCP(png, info, "ICC", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     png_uint_32(profile.size()));
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y) {
        // Indices are packed without padding, so row y starts at y * width: in a picture 5 wide,
        // row 2 starts at index 10. Rows of a QImage may be padded and are found through
        // constScanLine.
        const png_byte* row =
            palette != nullptr ? indices->data() + std::size_t(y) * width : rgb.constScanLine(y);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeTiff(const QImage& rgb, const IccProfile& profile, const QString& file) {
    TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "w");
    if (tif == nullptr)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture forms a single strip, which the loop below fills from top to bottom.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(rgb.height()));
    if (!profile.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.data());
    bool written = true;
    for (int y = 0; y < rgb.height() && written; ++y)
        written = TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(y)), std::uint32_t(y),
                                    0) == 1;
    // Runs after a failed row too, because it also releases the handle; the failure is kept in
    // written.
    TIFFClose(tif);
    return written;
}

// Puts the highest byte first whatever the machine's own order: 511 (0x1FF) is appended as 00 00
// 01 FF.
void appendBigEndian32(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Reverses appendBigEndian32. The range is not checked here, so the caller makes sure that four
// bytes exist from `at` on.
std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    // The cast to an unsigned byte matters: a negative char would be sign-extended and set all the
    // higher bits of value.
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

// The file's jp2h box with its colr box replaced by one of method 2 holding
// the profile (OpenJPEG 2.5.0 cannot write one itself). Empty when the boxes
// are not where OpenJPEG puts them.
QByteArray withProfileBox(const QByteArray& file, const IccProfile& profile) {
    for (qsizetype at = 0; at + 8 <= file.size();) {
        const std::uint32_t length = bigEndian32(file, at);
        // A length below 8 cannot even cover the box's own header. Refusing it also turns away the
        // special lengths 0 (to the end of the file) and 1 (64-bit length follows), and guarantees
        // that the loop moves forward.
        if (length < 8 || at + qsizetype(length) > file.size())
            return {};
        if (file.mid(at + 4, 4) != "jp2h") {
            at += length;
            continue;
        }
        // The children are copied in their old order, with only colr rewritten, so ihdr stays
        // first as the format demands.
        QByteArray header;
        for (qsizetype inner = at + 8; inner + 8 <= at + qsizetype(length);) {
            const std::uint32_t innerLength = bigEndian32(file, inner);
            if (innerLength < 8)
                return {};
            if (file.mid(inner + 4, 4) == "colr") {
                // Box header, three single-byte fields, then the profile: 500 profile bytes give a
                // length of 511.
                appendBigEndian32(header, std::uint32_t(8 + 3 + profile.size()));
                header.append("colr");
                header.append(char(2)).append(char(0)).append(char(0)); // ICC, precedence, approx.
                header.append(reinterpret_cast<const char*>(profile.data()),
                              qsizetype(profile.size()));
            } else {
                header.append(file.mid(inner, innerLength));
            }
            inner += innerLength;
        }
        QByteArray box;
        // The outer length has to follow the new size of the children. An ihdr of 22 bytes and a
        // colr of 15 make a jp2h of 45; with a colr of 511 it becomes 541.
        appendBigEndian32(box, std::uint32_t(8 + header.size()));
        box.append("jp2h").append(header);
        return file.left(at) + box + file.mid(at + length);
    }
    return {};
}

// Lossless (reversible 5/3 wavelet), the profile in the colr box.
bool writeJp2(const QImage& rgb, const IccProfile& profile, const QString& file) {
    // Zeroed first, which leaves the components unsigned and at offset 0; the loop adds full
    // resolution and 8 bits.
    opj_image_cmptparm_t parts[3]{};
    for (opj_image_cmptparm_t& part : parts) {
        part.dx = part.dy = 1;
        part.w = OPJ_UINT32(rgb.width());
        part.h = OPJ_UINT32(rgb.height());
        part.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    if (image == nullptr)
        return false;
    // opj_image_create does not derive the image area from the components, so its far corner is
    // set by hand; x0 and y0 stay 0.
    image->x1 = OPJ_UINT32(rgb.width());
    image->y1 = OPJ_UINT32(rgb.height());
    // OpenJPEG keeps one plane per component, so the interleaved bytes are spread out. At a width
    // of 10, the green of pixel (2, 1) moves from byte 7 of row 1 to comps[1].data[12].
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            for (int c = 0; c < 3; ++c)
                image->comps[c].data[y * rgb.width() + x] = rgb.constScanLine(y)[3 * x + c];
    opj_cparameters_t parameters{};
    opj_set_default_encoder_parameters(&parameters);
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream =
        opj_stream_create_default_file_stream(QFile::encodeName(file).constData(), OPJ_FALSE);
    // Each step relies on the one before it, and && stops at the first failure. The clean-up below
    // copes with a codec or stream that was never made.
    const bool written = codec != nullptr && stream != nullptr &&
                         opj_setup_encoder(codec, &parameters, image) &&
                         opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                         opj_end_compress(codec, stream);
    // Destroying the stream also closes the file, which must happen before readAll reads it back
    // for the splice.
    if (stream != nullptr)
        opj_stream_destroy(stream);
    if (codec != nullptr)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!written || profile.empty())
        return written;
    const QByteArray spliced = withProfileBox(readAll(file), profile);
    return !spliced.isEmpty() && writeBytes(file, spliced);
}

// Lossless, so the stored pixels equal rgb exactly. The stride is passed along because QImage may
// pad its rows.
bool writeWebp(const QImage& rgb, const IccProfile& profile, const QString& file) {
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                                   int(rgb.bytesPerLine()), &encoded);
    if (size == 0)
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(encoded), qsizetype(size));
    // The buffer belongs to libwebp's allocator, so WebPFree releases it once its bytes are
    // copied.
    WebPFree(encoded);
    if (!profile.empty()) {
        const WebPData still{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             std::size_t(bytes.size())};
        // The final 1, here and in WebPMuxSetChunk, makes the mux keep its own copy of the data.
        WebPMux* mux = WebPMuxCreate(&still, 1);
        const WebPData icc{profile.data(), profile.size()};
        WebPData assembled{};
        const bool muxed = mux != nullptr && WebPMuxSetChunk(mux, "ICCP", &icc, 1) == WEBP_MUX_OK &&
                           WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
        // The assembled file is a separate allocation that outlives the mux, and WebPDataClear
        // frees it after the copy.
        WebPMuxDelete(mux);
        if (!muxed)
            return false;
        bytes =
            QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
        WebPDataClear(&assembled);
    }
    return writeBytes(file, bytes);
}

// False when libheif offers no HEVC encoder, which lets a caller tell that HEIC cannot be written
// here. The result is lossy, so colours are only close to those of rgb.
bool encodeHeic(const QImage& rgb, const IccProfile& profile, const QString& file) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool written = false;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
        heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_image* image = nullptr;
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // libheif chooses its own stride, which can be larger than the 3 * width bytes of pixels,
        // so rows are copied one at a time.
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), 3 * rgb.width(), plane + std::ptrdiff_t(y) * stride);
        if (!profile.empty()) // written as the colr box of type prof
            heif_image_set_raw_color_profile(image, "prof", profile.data(), profile.size());
        written = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
                      heif_error_Ok &&
                  heif_context_write_to_file(context, QFile::encodeName(file).constData()).code ==
                      heif_error_Ok;
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return written;
}

// x265 keeps a few blocks per encoder open for good; the leak checker looks
// away while the test file is encoded.
bool writeHeic(const QImage& rgb, const IccProfile& profile, const QString& file) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
    // Kept in a variable so that leak checking is switched on again before the return; each
    // disable needs its matching enable.
    const bool written = encodeHeic(rgb, profile, file);
    __lsan_enable();
    return written;
#else
    return encodeHeic(rgb, profile, file);
#endif
}

// Takes over the profile and closes it whether or not saving works. A null profile or a failed
// save gives empty bytes, so callers can pass a cmsCreate... result straight in.
IccProfile savedProfile(cmsHPROFILE profile) {
    IccProfile bytes;
    cmsUInt32Number size = 0;
    // Saved in two passes: without a buffer Little CMS only reports the size needed, then the
    // second call fills the bytes.
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile != nullptr)
        cmsCloseProfile(profile);
    return bytes;
}

// Takes over the curve, which serves red, green and blue alike and is therefore freed just once.
// The profile holds its own copy of it.
IccProfile rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    IccProfile bytes = savedProfile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

} // namespace

const char* containerName(Container container) {
    switch (container) {
    case Container::Jpeg:
        return "JPEG";
    case Container::Png:
        return "PNG";
    case Container::Tiff:
        return "TIFF";
    case Container::Jp2:
        return "JP2";
    case Container::Webp:
        return "WebP";
    case Container::Heic:
        return "HEIC";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

bool writeWithProfile(Container container, const QImage& rgb, const IccProfile& profile,
                      const QString& file) {
    // The writers expect three bytes per pixel in the order R, G, B. QImage aligns rows to 4
    // bytes, so 5 pixels fill 15 bytes of a 16-byte row; that is why the writers go by scan line
    // or stride.
    const QImage picture = rgb.convertToFormat(QImage::Format_RGB888);
    switch (container) {
    case Container::Jpeg:
        return writeJpeg(picture, profile, file);
    case Container::Png:
        return writePng(picture, nullptr, nullptr, profile, file);
    case Container::Tiff:
        return writeTiff(picture, profile, file);
    case Container::Jp2:
        return writeJp2(picture, profile, file);
    case Container::Webp:
        return writeWebp(picture, profile, file);
    case Container::Heic:
        return writeHeic(picture, profile, file);
    }
    return false;
}

// Numbers the colours in the order they first appear, row by row, and passes rgb on to writePng
// only for its size. A 257th colour gives false before any file is opened.
bool writePalettePng(const QImage& rgb, const IccProfile& profile, const QString& file) {
    std::vector<png_color> palette;
    std::map<QRgb, std::uint8_t> indexOf;
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is forced to opaque, so pixels that differ only in alpha share one palette
            // entry.
            const QRgb c = rgb.pixel(x, y) | 0xFF000000u;
            auto found = indexOf.find(c);
            if (found == indexOf.end()) {
                if (palette.size() == 256)
                    return false;
                // The index is the palette's size before the push below, which keeps map and
                // palette in step: the first colour gets 0, the 256th gets 255.
                found = indexOf.emplace(c, std::uint8_t(palette.size())).first;
                palette.push_back(
                    png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
            }
            indices.push_back(found->second);
        }
    return writePng(rgb, &palette, &indices, profile, file);
}

IccProfile makeProfile(ProfileKind kind) {
    switch (kind) {
    case ProfileKind::DisplayP3: {
        // Order for type 4: exponent, a, b, c, d, meaning (a * x + b) ^ 2.4 from x = d upwards and
        // c * x below. A stored 0.5 becomes about 0.214, and 0.02 becomes about 0.0015.
        const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                          cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
    }
    case ProfileKind::AdobeRgb:
        return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                          cmsBuildGamma(nullptr, 563.0 / 256.0));
    case ProfileKind::Srgb:
        return savedProfile(cmsCreate_sRGBProfile());
    case ProfileKind::Grey: {
        // The curve stays ours here, unlike in rgbProfile, so it is freed once the profile has
        // been saved.
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        IccProfile bytes = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
        cmsFreeToneCurve(gamma);
        return bytes;
    }
    case ProfileKind::Lab:
        return savedProfile(cmsCreateLab4Profile(nullptr));
    case ProfileKind::Garbage: {
        IccProfile bytes(700);
        // The text is 16 characters long, so i % 16 repeats it without its terminator. Bytes 36 to
        // 39, where a real profile has "acsp", read " Far".
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t("kein Farbprofil "[i % 16]);
        return bytes;
    }
    case ProfileKind::Truncated: {
        IccProfile bytes = makeProfile(ProfileKind::DisplayP3);
        // An ICC header takes 128 bytes and the tag count 4, so 150 bytes end inside the second
        // 12-byte tag entry, while the header still states the full size. The min keeps resize
        // from ever lengthening the bytes.
        bytes.resize(std::min<std::size_t>(bytes.size(), 150));
        return bytes;
    }
    }
    return {};
}

// Goes through the image overload as a 1 x 1 picture, so both give the same colour. The profile
// has to be one that overload can use.
QRgb referenceSrgb(QRgb stored, const IccProfile& profile) {
    QImage one(1, 1, QImage::Format_RGB888);
    one.setPixel(0, 0, stored);
    return referenceSrgb(one, profile).pixel(0, 0);
}

// Needs stored in RGB888, as its bytes are read in threes. The result is a null image when the
// profile does not open or does not describe RGB, as with a grey one.
QImage referenceSrgb(const QImage& stored, const IccProfile& profile) {
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = source != nullptr
                                  ? cmsCreateTransform(source, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL,
                                                       INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE)
                                  : nullptr;
    QImage result;
    if (transform != nullptr) {
        result = QImage(stored.size(), QImage::Format_RGB888);
        std::vector<double> row(3 * std::size_t(stored.width()));
        for (int y = 0; y < stored.height(); ++y) {
            const uchar* in = stored.constScanLine(y);
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = in[i] / 255.0;
            // Converts in place, which works because input and output have the same pixel layout.
            cmsDoTransform(transform, row.data(), row.data(), cmsUInt32Number(stored.width()));
            uchar* out = result.scanLine(y);
            // Colours outside sRGB can come out below 0 or above 1 in floating point, so they are
            // clamped before rounding: 1.09 gives 255, -0.2 gives 0 and 0.5 gives 128.
            for (std::size_t i = 0; i < row.size(); ++i)
                out[i] = uchar(std::lround(std::clamp(row[i], 0.0, 1.0) * 255.0));
        }
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(srgb);
    if (source != nullptr)
        cmsCloseProfile(source);
    return result;
}

} // namespace pix::test
