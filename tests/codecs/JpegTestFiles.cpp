/*
 * Builds JPEG files in memory from a recipe and reads header facts back from files on disk,
 * calling libjpeg directly. The writer follows libjpeg's fixed order: input format, defaults,
 * colour space and quality, scan script, start, APP1 marker, rows, finish. The reader installs its
 * own error handler, so a bad file comes back as facts with read = false, while an error in the
 * writer ends the process. A small helper puts finished bytes on disk for a decoder to open.
 */
#include "tests/codecs/JpegTestFiles.h"

#include "tests/codecs/CodecTestSupport.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace pix::test {

namespace {

// mgr must stay the first member: libjpeg hands back only a pointer to it, and jumpBack casts that
// pointer to the whole struct to reach the jump buffer.
struct TestJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg doesn't expect error_exit to return, so the handler leaves by a jump to the setjmp in
// readJpegHeader.
[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TestJpegError*>(cinfo->err)->jump, 1);
}

} // namespace

QByteArray jpegBytes(const QImage& source, const JpegFileRecipe& recipe) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err); // valid input only: libjpeg's exit on error is fine here
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as it grows, so buffer and size hold their
    // final values only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    // These two fields must be set before jpeg_set_defaults, which derives the file's colour space
    // and component count from them.
    switch (recipe.kind) {
    case JpegKind::Colour:
        cinfo.in_color_space = JCS_RGB;
        cinfo.input_components = 3;
        break;
    case JpegKind::Grey:
        cinfo.in_color_space = JCS_GRAYSCALE;
        cinfo.input_components = 1;
        break;
    case JpegKind::AdobeCmyk:
        cinfo.in_color_space = JCS_CMYK;
        cinfo.input_components = 4;
        break;
    }
    jpeg_set_defaults(&cinfo);
    if (recipe.kind == JpegKind::AdobeCmyk)
        jpeg_set_colorspace(&cinfo, JCS_CMYK); // writes the Adobe marker
    jpeg_set_quality(&cinfo, recipe.quality, TRUE);
    std::vector<jpeg_scan_info> script;
    for (const JpegScan& scan : recipe.scans) {
        jpeg_scan_info info{};
        // A negative component selects all of them: a colour file has three, giving indexes 0, 1
        // and 2. The count is known only because the defaults were set earlier.
        info.comps_in_scan = scan.component < 0 ? cinfo.num_components : 1;
        for (int i = 0; i < info.comps_in_scan; ++i)
            info.component_index[i] = scan.component < 0 ? i : scan.component;
        info.Ss = scan.ss;
        info.Se = scan.se;
        info.Ah = scan.ah;
        info.Al = scan.al;
        script.push_back(info);
    }
    // A script of its own takes precedence over the progressive flag. scan_info points into the
    // vector, which must stay alive and unchanged until compression finishes.
    if (!script.empty()) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else if (recipe.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first row of pixels.
    if (!recipe.app1.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1,
                          reinterpret_cast<const JOCTET*>(recipe.app1.constData()),
                          unsigned(recipe.app1.size()));
    // Four samples per pixel is the widest case, CMYK; the other kinds use only the front of the
    // row.
    std::vector<JSAMPLE> row(std::size_t(image.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const uchar* p = in + 3 * x;
            switch (recipe.kind) {
            case JpegKind::Colour:
                row[3 * x] = p[0];
                row[3 * x + 1] = p[1];
                row[3 * x + 2] = p[2];
                break;
            case JpegKind::Grey:
                row[x] = p[0];
                break;
            case JpegKind::AdobeCmyk:
                row[4 * x] = p[0];
                row[4 * x + 1] = p[1];
                row[4 * x + 2] = p[2];
                row[4 * x + 3] = y < image.height() / 2 ? 255 : 128;
                break;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied here, so the malloc buffer can be freed below.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

JpegHeaderFacts readJpegHeader(const QString& path) {
    JpegHeaderFacts facts;
    const FilePtr file = openFile(path, "rb");
    if (!file)
        return facts;
    jpeg_decompress_struct cinfo{};
    TestJpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jumpBack;
    // The jump target is set before the decompressor is created, because creation can already
    // fail. cinfo starts zeroed, so destroying it is harmless even then, and a fresh result is
    // returned instead of a half-filled one.
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return JpegHeaderFacts{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.get());
    jpeg_read_header(&cinfo, TRUE);
    facts.read = true;
    facts.densityUnit = cinfo.density_unit;
    facts.xDensity = cinfo.X_density;
    facts.yDensity = cinfo.Y_density;
    facts.components = cinfo.num_components;
    facts.lumaHorizontalSampling = cinfo.comp_info[0].h_samp_factor;
    facts.lumaVerticalSampling = cinfo.comp_info[0].v_samp_factor;
    jpeg_destroy_decompress(&cinfo);
    return facts;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open, a write error and a short write all give false; an existing file is truncated
    // first.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace pix::test
