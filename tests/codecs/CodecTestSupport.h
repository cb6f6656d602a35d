// Helpers for the JPEG and PNG codec tests: streams, records as QImages,
// pixel comparisons and the shared corpus manifest.
#pragma once

#include "platform/pelmora/TDib.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pix::test {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const QString& path, const char* mode);

// Runs a decoder on a file; a record without Bits when the file cannot be opened.
TDib decodeFile(TDib (*decoder)(std::FILE*), const QString& path);

// The record as RGB888, top row first; indexed pixels through the colour table.
QImage dibToRgb(const TDib& dib);

// A record made from an RGB888 image (24-bit), or an indexed one of the given
// depth whose pixels are index = (x + y) % colours over the given table.
TDib rgbToDib(const QImage& image);
TDib indexedDib(int width, int height, int bits, const std::vector<QRgb>& table);

// Both RGB888 and the same size; "" when every pixel matches, otherwise where
// the first one differs.
std::string firstDifference(const QImage& expected, const QImage& actual);
// Mean absolute difference over all RGB samples; a large value when sizes differ.
double meanAbsDifference(const QImage& expected, const QImage& actual);

// A photo-like test picture: smooth colour fields, edges and a little noise.
QImage photoLike(int width, int height, unsigned seed);

struct ManifestRow {
    QString path; // relative to the corpus folder
    QString format;
    QString expectation; // good, bad, questionable
    QString reference;   // relative path or empty
};
// Rows of the corpus manifest with the given format; empty without corpus.
std::vector<ManifestRow> manifestRows(const QString& format);
// A test name made of letters, digits and underscores.
std::string testNameFor(const QString& path);

} // namespace pix::test
