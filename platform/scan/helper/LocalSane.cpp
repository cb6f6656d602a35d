// SANE calls. The library is started once for all holders; a device handle
// is closed by its owner; a scan always ends with sane_cancel, as SANE wants
// before the next sane_start.
#include "platform/scan/helper/LocalSane.h"

#include "platform/scan/core/FrameAssembler.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace pix::scan {

namespace {

// Held through all of acquire, so two callers cannot both start SANE. The pointer below is weak
// and does not keep SANE running: the last holder to let go runs sane_exit, and the next acquire
// starts it again.
std::mutex libraryMutex;
std::weak_ptr<LocalSaneLibrary> libraryInstance;

std::string text(SANE_String_Const s) {
    return s != nullptr ? std::string(s) : std::string();
}

// A word of a numeric option in the option's own units.
double fromWord(const SANE_Option_Descriptor& d, SANE_Word w) {
    // SANE_Fixed keeps 16 bits after the binary point: the word 98304 is 98304 / 65536 = 1.5. An
    // integer word of 300 is simply 300.0.
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

// The (German) message for a status other than success, EOF or cancel, naming
// the cause.
std::string statusText(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY:
        return helper_text::DeviceBusy;
    case SANE_STATUS_JAMMED:
        return helper_text::PaperJammed;
    case SANE_STATUS_COVER_OPEN:
        return helper_text::CoverOpen;
    case SANE_STATUS_IO_ERROR:
        return helper_text::ConnectionFault;
    case SANE_STATUS_NO_DOCS:
        return helper_text::NoSheet;
    case SANE_STATUS_NO_MEM:
        return helper_text::MemoryShortForScan;
    case SANE_STATUS_ACCESS_DENIED:
        return helper_text::AccessDenied;
    case SANE_STATUS_INVAL:
        return helper_text::SettingsRefused;
    case SANE_STATUS_UNSUPPORTED:
        return helper_text::Unsupported;
    default:
        // Any status without a text of its own goes into the general message with SANE's wording
        // for it.
        return FillIn(helper_text::ScanFailed, {text(sane_strstatus(status))});
    }
}

FrameKind kindOf(SANE_Frame frame) {
    switch (frame) {
    case SANE_FRAME_RGB:
        return FrameKind::Rgb;
    case SANE_FRAME_RED:
        return FrameKind::Red;
    case SANE_FRAME_GREEN:
        return FrameKind::Green;
    case SANE_FRAME_BLUE:
        return FrameKind::Blue;
    default:
        // Takes SANE_FRAME_GRAY and every format not named above.
        return FrameKind::Gray;
    }
}

} // namespace

std::shared_ptr<LocalSaneLibrary> LocalSaneLibrary::acquire(std::string* error) {
    const std::lock_guard lock(libraryMutex);
    // Gives null once the last holder has gone, and SANE is then started anew.
    if (auto existing = libraryInstance.lock())
        return existing;
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        if (error != nullptr)
            *error = FillIn(helper_text::SaneNotStarted, {text(sane_strstatus(status))});
        return nullptr;
    }
    std::shared_ptr<LocalSaneLibrary> library(new LocalSaneLibrary);
    libraryInstance = library;
    return library;
}

LocalSaneLibrary::~LocalSaneLibrary() {
    sane_exit();
}

// SANE_FALSE asks for network scanners as well as local ones. The list ends with a null pointer
// and belongs to SANE, which may replace it at the next call, so the strings are copied. A failed
// query looks the same as no scanner: an empty list.
std::vector<ScannerInfo> LocalSaneLibrary::devices() const {
    const SANE_Device** list = nullptr;
    std::vector<ScannerInfo> result;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr)
        return result;
    for (const SANE_Device** d = list; *d != nullptr; ++d)
        result.push_back(
            {text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    return result;
}

// Holds the library, so SANE stays started as long as the handle is open. cancelRequested is
// atomic because cancel() comes from another thread while scan() runs.
struct LocalSaneDevice::Impl {
    std::shared_ptr<LocalSaneLibrary> library;
    SANE_Handle handle = nullptr;
    std::atomic<bool> cancelRequested{false};
    std::optional<ReadFault> readFault;

    // The option's number and descriptor, or -1.
    std::pair<SANE_Int, const SANE_Option_Descriptor*> find(std::string_view name) const {
        // Starts at 1 because option 0 holds the number of options; a null descriptor marks the
        // end. Inactive options count as missing. The search is repeated for every call, since
        // setting one option, the mode above all, can switch others on or off.
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
            if (d == nullptr)
                return {-1, nullptr};
            if (d->name != nullptr && name == d->name && SANE_OPTION_IS_ACTIVE(d->cap))
                return {i, d};
        }
    }

    std::optional<double> number(std::string_view name) const {
        const auto [index, d] = find(name);
        // The size must be exactly one word, as the backend writes d->size bytes into w. An array
        // option, such as a gamma table of 256 words, would write past it.
        if (index < 0 || d->size != SANE_Int(sizeof(SANE_Word)) || d->type == SANE_TYPE_STRING ||
            d->type == SANE_TYPE_BUTTON || d->type == SANE_TYPE_GROUP)
            return std::nullopt;
        SANE_Word w = 0;
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &w, nullptr) !=
            SANE_STATUS_GOOD)
            return std::nullopt;
        return fromWord(*d, w);
    }

    // Range of a numeric option (min, max), in its own units.
    std::optional<std::pair<double, double>> range(std::string_view name) const {
        const auto [index, d] = find(name);
        // index is tested first because d is null when the option was not found.
        if (index < 0 || d->constraint_type != SANE_CONSTRAINT_RANGE)
            return std::nullopt;
        return std::pair{fromWord(*d, d->constraint.range->min),
                         fromWord(*d, d->constraint.range->max)};
    }
};

LocalSaneDevice::LocalSaneDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalSaneDevice::~LocalSaneDevice() {
    if (impl_ && impl_->handle != nullptr) {
        // SANE wants a scan ended before its handle is closed. The library reference in impl_ is
        // released only after this body, so sane_exit cannot come before sane_close.
        sane_cancel(impl_->handle);
        sane_close(impl_->handle);
    }
}

std::unique_ptr<LocalSaneDevice> LocalSaneDevice::open(std::shared_ptr<LocalSaneLibrary> library,
                                                       const std::string& name,
                                                       std::string* error) {
    auto impl = std::make_unique<Impl>();
    // Taken before sane_open, so SANE cannot be shut down while the handle exists. If the open
    // fails, impl goes and gives the reference back.
    impl->library = std::move(library);
    const SANE_Status status = sane_open(name.c_str(), &impl->handle);
    if (status != SANE_STATUS_GOOD) {
        if (error != nullptr)
            *error = statusText(status); // the editor names the device
        return nullptr;
    }
    return std::unique_ptr<LocalSaneDevice>(new LocalSaneDevice(std::move(impl)));
}

bool LocalSaneDevice::setOption(std::string_view name, std::string_view value) {
    const auto [index, d] = impl_->find(name);
    if (index < 0 || d->type != SANE_TYPE_STRING)
        return false;
    std::string buffer(value);
    // The backend may read or write d->size bytes, so the buffer has at least that many, and
    // always a closing zero. "Gray" for an option of size 16 gets max(16, 5) = 16 bytes, padded
    // with zeros; for size 4 it gets 5.
    buffer.resize(std::max<std::size_t>(std::size_t(d->size), buffer.size() + 1), '\0');
    return sane_control_option(impl_->handle, index, SANE_ACTION_SET_VALUE, buffer.data(),
                               nullptr) == SANE_STATUS_GOOD;
}

bool LocalSaneDevice::setOption(std::string_view name, double value) {
    const auto [index, d] = impl_->find(name);
    // One word only, for the same reason as in number(): the backend reads d->size bytes from w.
    if (index < 0 || d->size != SANE_Int(sizeof(SANE_Word)))
        return false;
    SANE_Word w = 0;
    // The value is converted to what the option stores: 210.0 becomes 210 * 65536 = 13762560 for a
    // fixed option, 299.6 becomes 300 for an integer, and any value but 0 is true for a bool.
    // Other types are refused.
    switch (d->type) {
    case SANE_TYPE_FIXED:
        w = SANE_FIX(value);
        break;
    case SANE_TYPE_INT:
        w = static_cast<SANE_Word>(std::lround(value));
        break;
    case SANE_TYPE_BOOL:
        w = value != 0 ? SANE_TRUE : SANE_FALSE;
        break;
    default:
        return false;
    }
    // No info is asked for, so a value the backend rounded still counts as set. dpi() reads back
    // what the device really uses.
    return sane_control_option(impl_->handle, index, SANE_ACTION_SET_VALUE, &w, nullptr) ==
           SANE_STATUS_GOOD;
}

// Reads only option descriptors and changes nothing on the device. What a device does not describe
// keeps its default: false, 0, an empty list or no area.
DeviceCapabilities LocalSaneDevice::capabilities() const {
    DeviceCapabilities caps;
    if (const auto [index, d] = impl_->find(SANE_NAME_SCAN_MODE);
        index >= 0 && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (const SANE_String_Const* s = d->constraint.string_list; *s != nullptr; ++s) {
            const std::string_view mode(*s);
            caps.color |= mode == SANE_VALUE_SCAN_MODE_COLOR;
            caps.gray |= mode == SANE_VALUE_SCAN_MODE_GRAY;
            caps.lineArt |= mode == SANE_VALUE_SCAN_MODE_LINEART;
        }
    }
    // Grey at 1 bit serves as line art where the device has no mode of that name.
    if (!caps.lineArt && caps.gray) {
        // The first word of a list is its length: {3, 1, 8, 16} holds the depths 1, 8 and 16, and
        // the 1 makes lineArt true. apply() has the matching fallback.
        if (const auto [index, d] = impl_->find(SANE_NAME_BIT_DEPTH);
            index >= 0 && d->constraint_type == SANE_CONSTRAINT_WORD_LIST)
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                caps.lineArt |= d->constraint.word_list[i] == 1;
    }
    if (const auto [index, d] = impl_->find(SANE_NAME_SCAN_RESOLUTION); index >= 0) {
        // Captured by value: a structured binding cannot be captured itself
        // by every compiler this builds with.
        const auto un = [option = d](SANE_Word w) {
            return static_cast<int>(std::lround(fromWord(*option, w)));
        };
        // A range leaves dpiList empty, meaning that any value between the limits will do. With
        // neither a range nor a list both limits stay 0, and apply() then passes the wanted dpi on
        // unchanged.
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            caps.minDpi = un(d->constraint.range->min);
            caps.maxDpi = un(d->constraint.range->max);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // Entry 0 is again the length: {4, 75, 150, 300, 600} gives four values, with minDpi
            // 75 and maxDpi 600. The limits are searched for, so the list need not be sorted.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                caps.dpiList.push_back(un(d->constraint.word_list[i]));
            if (!caps.dpiList.empty()) {
                caps.minDpi = *std::min_element(caps.dpiList.begin(), caps.dpiList.end());
                caps.maxDpi = *std::max_element(caps.dpiList.begin(), caps.dpiList.end());
            }
        }
    }
    // The largest area runs from the smallest top-left to the largest bottom-right corner. With
    // left and top from 0, right up to 215 and bottom up to 297, it is {0, 0, 215, 297}.
    const auto x = impl_->range(SANE_NAME_SCAN_BR_X);
    const auto y = impl_->range(SANE_NAME_SCAN_BR_Y);
    const auto left = impl_->range(SANE_NAME_SCAN_TL_X);
    const auto top = impl_->range(SANE_NAME_SCAN_TL_Y);
    if (x && y && left && top) {
        // range() drops the unit, so the descriptor is fetched again; it exists, as x has a value.
        // A device that measures in pixels gets no area, since ScanAreaMm holds millimetres.
        const auto [index, d] = impl_->find(SANE_NAME_SCAN_BR_X);
        if (d->unit == SANE_UNIT_MM)
            caps.area = ScanAreaMm{left->first, top->first, x->second, y->second};
    }
    return caps;
}

// Sets the mode first, because it can decide which other options are active, then the resolution,
// then the area. The first failure stops the rest, and what was set before it stays set.
bool LocalSaneDevice::apply(const ScanSettings& settings, std::string* error) {
    const DeviceCapabilities caps = capabilities();
    bool ok = true;
    switch (settings.mode) {
    case ScanMode::Color:
        ok = setOption(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR);
        // The result is ignored on purpose: many devices have no depth option, or fix the depth
        // through the mode, and that must not fail the whole call.
        setOption(SANE_NAME_BIT_DEPTH, 8.0);
        break;
    case ScanMode::Gray:
        ok = setOption(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY);
        setOption(SANE_NAME_BIT_DEPTH, 8.0);
        break;
    case ScanMode::LineArt:
        // Without a line art mode both steps of the fallback must succeed; grey left at 8 bits
        // would not be line art.
        if (!setOption(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_LINEART))
            ok = setOption(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY) &&
                 setOption(SANE_NAME_BIT_DEPTH, 1.0);
        break;
    }
    int dpi = settings.dpi;
    if (!caps.dpiList.empty()) {
        // Takes the listed value nearest to the wanted one. For 400 with 300 and 600 in the list
        // the distances are 100 and 200, so 300 is used. At equal distance, such as 450, the
        // earlier entry wins.
        dpi = *std::min_element(caps.dpiList.begin(), caps.dpiList.end(), [&](int a, int b) {
            return std::abs(a - settings.dpi) < std::abs(b - settings.dpi);
        });
    } else if (caps.maxDpi > 0) {
        // Within a range the value is only limited: 1200 on a device from 75 to 600 becomes 600.
        dpi = std::clamp(dpi, caps.minDpi, caps.maxDpi);
    }
    ok = ok && setOption(SANE_NAME_SCAN_RESOLUTION, double(dpi));
    // The corners are sent only if the device described its area in millimetres; otherwise it
    // keeps its own area, and this does not count as a failure.
    if (ok && settings.area && caps.area) {
        ok = setOption(SANE_NAME_SCAN_TL_X, settings.area->left) &&
             setOption(SANE_NAME_SCAN_TL_Y, settings.area->top) &&
             setOption(SANE_NAME_SCAN_BR_X, settings.area->right) &&
             setOption(SANE_NAME_SCAN_BR_Y, settings.area->bottom);
    }
    if (!ok && error != nullptr)
        *error = helper_text::SettingsNotTaken;
    return ok;
}

int LocalSaneDevice::dpi() const {
    // Gives 0 when the device has no readable resolution option.
    return static_cast<int>(std::lround(impl_->number(SANE_NAME_SCAN_RESOLUTION).value_or(0.0)));
}

void LocalSaneDevice::setReadFaultForTesting(std::optional<ReadFault> fault) {
    impl_->readFault = std::move(fault);
}

void LocalSaneDevice::endScan() {
    // scan() itself never calls sane_cancel, so this must follow each scan before the next begins.
    // Kept apart, it lets the caller publish the result before a backend can hang here.
    sane_cancel(impl_->handle);
}

void LocalSaneDevice::cancel() {
    // Set before sane_cancel, so that scan() already sees the flag when the call it is blocked in
    // returns, whatever status that call gives.
    impl_->cancelRequested = true;
    sane_cancel(impl_->handle);
}

// Fetches frame after frame into the assembler and leaves both loops with the status that ended
// them; the outcome is decided from it afterwards. Blocks until the scan is over, so a cancel has
// to come from another thread.
ScanResult LocalSaneDevice::scan(ScanProgress& progress) {
    ScanResult result;
    // A cancel left from an earlier scan would otherwise mark this one as cancelled.
    impl_->cancelRequested = false;
    // The device's own value, which can differ from the one asked for, is read before the scan
    // starts and goes into the finished image.
    const int resolution = dpi();
    FrameAssembler assembler;
    std::array<SANE_Byte, 256 * 1024> buffer{};
    SANE_Status status = SANE_STATUS_GOOD;
    bool unreadableFormat = false;
    for (int frame = 0;; ++frame) {
        // Each frame needs a sane_start of its own. A three-pass colour scanner delivers red,
        // green and blue as three frames, and only the final one has last_frame set.
        status = sane_start(impl_->handle);
        if (status != SANE_STATUS_GOOD)
            break;
        SANE_Parameters p{};
        // Asked after sane_start, because before it SANE gives only an estimate of the parameters.
        status = sane_get_parameters(impl_->handle, &p);
        if (status != SANE_STATUS_GOOD)
            break;
        const FrameFormat format{kindOf(p.format), p.last_frame == SANE_TRUE,
                                 p.bytes_per_line, p.pixels_per_line,
                                 p.lines,          p.depth};
        if (!assembler.beginFrame(format)) {
            // status is still GOOD at this point and would not show the failure, hence a flag of
            // its own.
            unreadableFormat = true;
            break;
        }
        progress.frame = frame;
        // The counters apply to the current frame, so each one starts again from 0.
        progress.received = 0;
        progress.expected = assembler.frameBytesExpected();
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(impl_->handle, buffer.data(), SANE_Int(buffer.size()), &length);
            // Compares the bytes taken before this read, and drops the data just read when the
            // fault strikes. With afterBytes 100000 and reads of 65536 bytes, the counts are 0,
            // 65536 and 131072, so the third read fails. With 0 the first one does.
            if (status == SANE_STATUS_GOOD && impl_->readFault &&
                assembler.frameBytesReceived() >= impl_->readFault->afterBytes)
                status = static_cast<SANE_Status>(impl_->readFault->saneStatus);
            if (status != SANE_STATUS_GOOD)
                break;
            progress.lastByteNs = std::chrono::steady_clock::now().time_since_epoch().count();
            assembler.append(std::span<const std::uint8_t>(buffer.data(), std::size_t(length)));
            progress.received = assembler.frameBytesReceived();
        }
        // SANE reports the regular end of a frame as EOF; any other status, a cancel included,
        // means the frame was broken off.
        assembler.endFrame(status == SANE_STATUS_EOF ? FrameEnd::Normal : FrameEnd::Failed);
        if (status != SANE_STATUS_EOF || p.last_frame == SANE_TRUE)
            break;
    }
    if (unreadableFormat) {
        result.message = helper_text::UnreadableFormat;
        return result;
    }
    // Tested before the errors, because a backend may answer a cancel with some other status. A
    // cancel that arrives just as the last frame ends also counts, and the image is dropped.
    if (impl_->cancelRequested || status == SANE_STATUS_CANCELLED) {
        result.outcome = ScanOutcome::Cancelled;
        return result;
    }
    // After a complete scan the last status is EOF. Anything else, such as no sheet at sane_start
    // or a fault in a read, becomes the message.
    if (status != SANE_STATUS_EOF) {
        result.message = statusText(status);
        return result;
    }
    // Asked both before and after takeImage, so that memory running short during the frames or
    // while the image is built is reported as such. A missing image without a shortage means that
    // no data came.
    const bool memoryShort = assembler.memoryShort();
    result.image = assembler.takeImage(resolution);
    if (!result.image) {
        result.message = memoryShort || assembler.memoryShort() ? OutOfMemoryText : NoDataText;
        return result;
    }
    result.outcome = ScanOutcome::Image;
    return result;
}

} // namespace pix::scan
