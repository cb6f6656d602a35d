// Where the editor looks for the scan helper: an installed program
// (prefix/bin/pixamund) finds it in prefix/libexec/pixamund, a program in the
// build tree finds it beside itself, and the installed place wins when both
// are there.
#include "platform/scan/core/ScanHelperProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace pix::scan {
namespace {

struct HelperLayout {
    const char* name;
    bool installed; // prefix/libexec/pixamund/pixamund-scan-helper
    bool beside;    // prefix/bin/pixamund-scan-helper
    const char* expected;
};

void PrintTo(const HelperLayout& layout, std::ostream* os) {
    *os << layout.name;
}

class ScanHelperPath : public ::testing::TestWithParam<HelperLayout> {};

void MakeProgram(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_P(ScanHelperPath, FollowsTheProgramsOwnFolder) {
    const HelperLayout& layout = GetParam();
    const QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString root = prefix.path();
    MakeProgram(root + "/bin/pixamund");
    if (layout.installed)
        MakeProgram(root + "/libexec/pixamund/pixamund-scan-helper");
    if (layout.beside)
        MakeProgram(root + "/bin/pixamund-scan-helper");
    EXPECT_EQ(ScanHelperProcess::helperPathFor((root + "/bin/pixamund").toStdString()),
              (root + layout.expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ScanHelperPath,
    ::testing::Values(
        HelperLayout{"Installed", true, false, "/libexec/pixamund/pixamund-scan-helper"},
        HelperLayout{"BuildTree", false, true, "/bin/pixamund-scan-helper"},
        HelperLayout{"BothInstalledWins", true, true, "/libexec/pixamund/pixamund-scan-helper"},
        // Nothing there: the path beside it, which the start's message names.
        HelperLayout{"Neither", false, false, "/bin/pixamund-scan-helper"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace pix::scan
