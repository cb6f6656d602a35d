// Locations of test inputs, and a helper that skips when the shared corpus is absent.
#pragma once

#include <QString>

namespace pix::test {

// The shared corpus folder, or an empty string when it is not there.
QString corpusDir();
// The shared folder of single sample files (beside the corpus), or an empty
// string when it is not there.
QString samplesDir();
// The project's own small regression fixtures (tests/fixtures).
QString fixtureDir();

} // namespace pix::test

// Use at the top of a test that reads the shared corpus.
#define PIX_REQUIRE_CORPUS()                                                                       \
    do {                                                                                           \
        if (::pix::test::corpusDir().isEmpty())                                                    \
            GTEST_SKIP() << "shared corpus folder not found next to the project; skipped";         \
    } while (false)
