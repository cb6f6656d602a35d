// The real SANE library with its test backend, configured from tests/scan/sane
// (dll.conf naming only "test"), so no real or network scanner is asked.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace pix::scan::testing {

inline std::shared_ptr<SaneLibrary> TestBackendLibrary() {
    // Kept loaded past sane_exit, so the sanitizer run can name the test
    // backend as the owner of the buffers it leaks (tests/lsan-suppressions.txt).
    static void* const keepLoaded =
        ::dlopen(PIXAMUND_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)keepLoaded;
    // Before sane_init; only this folder is searched (no trailing colon).
    ::setenv("SANE_CONFIG_DIR", PIXAMUND_SANE_TEST_CONFIG, 1);
    std::string error;
    return SaneLibrary::acquire(&error);
}

// test:0 with a picture and the area given in millimetres at 254 dpi, so
// one millimetre is ten pixels.
inline std::unique_ptr<SaneDevice> OpenTestDevice(std::shared_ptr<SaneLibrary> library,
                                                  const char* picture, double widthMm,
                                                  double heightMm) {
    std::string error;
    auto device = SaneDevice::open(std::move(library), "test:0", &error);
    if (!device)
        return device;
    device->setOption("test-picture", picture);
    device->setOption("tl-x", 0.0);
    device->setOption("tl-y", 0.0);
    device->setOption("br-x", widthMm);
    device->setOption("br-y", heightMm);
    return device;
}

} // namespace pix::scan::testing

namespace pix::scan::testing {

// FAKE device fault: the test backend gives its error statuses only at the
// first read, so a device that fails midway (unplugged, jammed, cover
// opened) is imitated by replacing the result of the real read once the
// frame has passed afterBytes.
inline SaneDevice::ReadFault FakeFaultMidway(int saneStatus, std::int64_t afterBytes) {
    return [=](std::int64_t frameBytes) -> std::optional<int> {
        if (frameBytes >= afterBytes)
            return saneStatus;
        return std::nullopt;
    };
}

} // namespace pix::scan::testing
