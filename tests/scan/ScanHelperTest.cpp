// The scan helper process on its own: it ends on a request it cannot parse
// or that comes out of turn, and a scan whose device stops delivering is
// given up after the stall limit with the helper ended (FAKE backend that
// hangs in its read).
#include "SaneTestBackend.h"
#include "platform/scan/core/ScanHelperProcess.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

namespace pix::scan {
namespace {

struct BadRequest {
    const char* name;
    protocol::Writer request;
};

class ScanHelperRefuses : public ::testing::TestWithParam<BadRequest> {};

TEST_P(ScanHelperRefuses, AndEnds) {
    testing::UseTestHelper();
    std::string error;
    auto helper = ScanHelperProcess::start(&error);
    ASSERT_NE(helper, nullptr) << error;
    EXPECT_FALSE(helper->call(GetParam().request).has_value());
    EXPECT_FALSE(helper->alive());
    EXPECT_EQ(::kill(helper->pid(), 0), -1); // ended and reaped
    EXPECT_EQ(errno, ESRCH);
}

protocol::Writer openWith(std::string_view tail) {
    protocol::Writer w(protocol::Kind::Open);
    w.u32(200).text(tail); // a length beyond the packet
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Helper, ScanHelperRefuses,
    ::testing::Values(BadRequest{"UnknownKind", protocol::Writer(static_cast<protocol::Kind>(77))},
                      BadRequest{"TextLongerThanThePacket", openWith("test:0")},
                      BadRequest{"OptionBeforeAnyDevice",
                                 [] {
                                     protocol::Writer w(protocol::Kind::SetNumber);
                                     w.text("resolution").f64(300);
                                     return w;
                                 }()},
                      BadRequest{"ReplyKindFromTheEditor",
                                 protocol::Writer(protocol::Kind::Reply)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScanHelperStall, AScanWithoutBytesIsGivenUpAndTheHelperEnded) {
    const std::string searchPath = PIXAMUND_FAKE_BACKEND_DIR;
    ::setenv("LD_LIBRARY_PATH", searchPath.c_str(), 1);
    testing::UseTestHelper(PIXAMUND_SANE_HANG_CONFIG);
    std::string error;
    auto library = SaneLibrary::acquire(&error);
    ::unsetenv("LD_LIBRARY_PATH");
    testing::UseTestHelper();
    ASSERT_NE(library, nullptr) << error;
    auto device = SaneDevice::open(library, "pixfakehang:0", &error);
    ASSERT_NE(device, nullptr) << error;
    device->setStallLimit(std::chrono::milliseconds(500));
    const pid_t helperPid = library->helperPid();
    ScanProgress progress;
    const ScanResult result = device->scan(progress);
    EXPECT_EQ(result.outcome, ScanOutcome::Failed);
    EXPECT_NE(result.message.find("antwortet nicht mehr"), std::string::npos) << result.message;
    EXPECT_FALSE(result.image.hasImage());
    EXPECT_FALSE(library->alive());
    EXPECT_EQ(::kill(helperPid, 0), -1);
}

} // namespace
} // namespace pix::scan
