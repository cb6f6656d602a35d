/*
 * Turns folder paths fixed at compile time into results, checking on disk only for the shared
 * ones.
 */
#include "tests/support/TestPaths.h"

#include <QDir>

namespace pix::test {

QString corpusDir() {
    const QString dir = QStringLiteral(PIXAMUND_CORPUS_DIR);
    // A folder without its manifest counts as absent too.
    return QDir(dir).exists(QStringLiteral("MANIFEST.tsv")) ? dir : QString();
}

QString samplesDir() {
    const QString dir = QDir::cleanPath(QStringLiteral(PIXAMUND_CORPUS_DIR "/../samples"));
    return QDir(dir).exists() ? dir : QString();
}

QString fixtureDir() {
    return QStringLiteral(PIXAMUND_FIXTURE_DIR);
}

} // namespace pix::test
