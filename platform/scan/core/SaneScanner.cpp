// Requests to the scan helper, with every answer checked before use. A
// helper that answers out of turn is ended and counts as gone.
#include "platform/scan/core/SaneScanner.h"

#include "platform/scan/core/ScanHelperProcess.h"
#include "platform/scan/core/ScanImageTransfer.h"
#include "platform/text/Translate.h"

#include <mutex>

namespace pix::scan {

namespace {

using protocol::Kind;
using protocol::Reader;
using protocol::Writer;

constexpr auto CancelGrace = std::chrono::milliseconds(1500);
constexpr int ScanSliceMs = 20; // how soon a cancel deadline or a stall is noticed

constexpr const char* HelperGoneText = PIX_TRANSLATE_NOOP(
    "SaneScanner",
    "Die Verbindung zum Scanner ist abgebrochen: das Scan-Hilfsprogramm hat sich unerwartet "
    "beendet.");
constexpr const char* CancelIgnoredText = PIX_TRANSLATE_NOOP(
    "SaneScanner",
    "Der Scanner hat auf das Abbrechen nicht reagiert; die Verbindung zu ihm wurde getrennt.");
constexpr const char* StalledText = PIX_TRANSLATE_NOOP(
    "SaneScanner", "Der Scanner antwortet nicht mehr. Der Scan wurde abgebrochen.");
constexpr const char* BadImageText = PIX_TRANSLATE_NOOP(
    "SaneScanner",
    "Das Scan-Hilfsprogramm hat ein unstimmiges Bild geliefert. Der Scan wurde verworfen.");

// Guards libraryInstance, which is weak: the library, and with it the shared helper, lasts only as
// long as a caller or a device holds it.
std::mutex libraryMutex;
std::weak_ptr<SaneLibrary> libraryInstance;

// Steady time, so setting the system clock cannot trigger or delay a deadline. The raw count is
// compared with nanosecond counts in scan(), so the clock's unit has to be nanoseconds.
std::int64_t nowNs() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// The reply to request: a reader placed after its ok flag and text.
struct Answer {
    protocol::Packet packet;
    std::optional<Reader> reader;
    bool ok = false;
    std::string text;
};

// Sends a request and checks the head of its reply. Empty means that no usable reply came; a
// refusal by the helper is a proper Answer with ok false, and the helper stays alive. The caller
// reads the rest from the reader and has to check atEnd() itself.
std::optional<Answer> ask(ScanHelperProcess& helper, const Writer& request) {
    auto packet = helper.call(request);
    if (!packet)
        return std::nullopt;
    Answer answer{std::move(*packet), std::nullopt, false, {}};
    answer.reader.emplace(answer.packet.bytes);
    std::uint32_t ok = 0;
    if (answer.reader->kind() != Kind::Reply || !answer.reader->u32(ok) || ok > 1 ||
        !answer.reader->text(answer.text)) {
        // After a malformed reply, requests and answers could no longer be matched, so the helper
        // is not used any further.
        helper.kill();
        return std::nullopt;
    }
    answer.ok = ok == 1;
    return answer;
}

// A reply that must end after its flag and text.
bool askOk(ScanHelperProcess& helper, const Writer& request, std::string* text = nullptr) {
    auto answer = ask(helper, request);
    if (!answer || !answer->reader->atEnd()) {
        // A reply with data left over is as bad as none: the helper is ended and the caller gets
        // the text for a lost helper.
        if (answer)
            helper.kill();
        if (text != nullptr)
            *text = Translate("SaneScanner", HelperGoneText);
        return false;
    }
    if (text != nullptr)
        *text = TranslateHelperText(answer->text);
    return answer->ok;
}

} // namespace

SaneLibrary::SaneLibrary(std::shared_ptr<ScanHelperProcess> helper) : helper_(std::move(helper)) {}

SaneLibrary::~SaneLibrary() = default;

std::shared_ptr<SaneLibrary> SaneLibrary::acquire(std::string* error,
                                                  const std::atomic<bool>* stop) {
    // Held while the helper starts, so a second caller waits and then shares the new library
    // instead of starting another helper.
    const std::lock_guard lock(libraryMutex);
    // A library whose helper has died is not handed out again; a new one takes its place here,
    // while devices still holding the old one keep it.
    if (auto existing = libraryInstance.lock(); existing && existing->alive())
        return existing;
    std::shared_ptr<ScanHelperProcess> helper = ScanHelperProcess::start(error, stop);
    if (!helper)
        return nullptr;
    std::shared_ptr<SaneLibrary> library(new SaneLibrary(std::move(helper)));
    libraryInstance = library;
    return library;
}

std::shared_ptr<ScanHelperProcess> SaneLibrary::helper() const {
    // Hands out a shared pointer taken under the lock, so the caller's helper object stays valid
    // even if restart() replaces it meanwhile.
    const std::lock_guard lock(mutex_);
    return helper_;
}

std::shared_ptr<ScanHelperProcess> SaneLibrary::restart(std::string* error) {
    const std::lock_guard lock(mutex_);
    // Another device may have restarted the helper already; its living process is then shared. The
    // lock is held across the start below, so two devices cannot start one each.
    if (helper_->alive())
        return helper_;
    if (helper_->abandoned())
        return nullptr; // the user gave it up: no new one behind the user's back
    std::shared_ptr<ScanHelperProcess> fresh = ScanHelperProcess::start(error);
    if (!fresh)
        return nullptr;
    helper_ = std::move(fresh);
    return helper_;
}

// Asks the helper for the scanners it sees. An empty list can mean no scanner, a refusal or a lost
// helper; the caller is not told which.
std::vector<ScannerInfo> SaneLibrary::devices() const {
    std::vector<ScannerInfo> result;
    const auto helper = this->helper();
    auto answer = ask(*helper, Writer(Kind::ListDevices));
    if (!answer || !answer->ok)
        return result;
    Reader& r = *answer->reader;
    std::uint32_t count = 0;
    // The count is checked before the loop so that a wrong number cannot drive it.
    if (!r.u32(count) || count > protocol::MaxDevices) {
        helper->kill();
        return result;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        ScannerInfo info;
        if (!r.text(info.name) || !r.text(info.vendor) || !r.text(info.model) ||
            !r.text(info.type)) {
            // A list broken halfway is dropped as a whole, not returned with the entries read so
            // far.
            helper->kill();
            return {};
        }
        result.push_back(std::move(info));
    }
    if (!r.atEnd()) {
        helper->kill();
        return {};
    }
    return result;
}

void SaneLibrary::abandon() {
    helper()->abandon();
}

bool SaneLibrary::alive() const {
    return helper()->alive();
}

pid_t SaneLibrary::helperPid() const {
    return helper()->pid();
}

SaneDevice::SaneDevice(std::shared_ptr<SaneLibrary> library,
                       std::shared_ptr<ScanHelperProcess> helper, std::string name)
    : library_(std::move(library)), helper_(std::move(helper)), name_(std::move(name)) {}

SaneDevice::~SaneDevice() {
    // A dead helper has nothing left to close, and none is started just for that. This is the
    // usual case after scan(), which ends its helper.
    if (helper_->alive())
        askOk(*helper_, Writer(Kind::Close));
}

std::unique_ptr<SaneDevice> SaneDevice::open(std::shared_ptr<SaneLibrary> library,
                                             const std::string& name, std::string* error,
                                             const std::string& title) {
    Writer request(Kind::Open);
    request.text(name);
    std::string cause;
    auto helper = library->helper();
    // On failure cause holds either the helper's translated reason or the text for a lost helper,
    // and it becomes the second part of the message.
    if (!askOk(*helper, request, &cause)) {
        if (error != nullptr)
            *error =
                FillIn(Translate("SaneScanner", "Der Scanner „%1“ kann nicht geöffnet werden. %2"),
                       {title.empty() ? name : title, cause});
        return nullptr;
    }
    return std::unique_ptr<SaneDevice>(new SaneDevice(std::move(library), std::move(helper), name));
}

// Gives a living helper in which this device is open, or null. The calls that need the device go
// through here, which is how it comes back after scan() has ended its helper.
std::shared_ptr<ScanHelperProcess> SaneDevice::openHelper() const {
    if (helper_->alive())
        return helper_;
    auto fresh = library_->restart(nullptr);
    if (!fresh)
        return nullptr;
    // A different process knows nothing of this device, so it is opened there and the accepted
    // settings are sent again in their first order.
    if (fresh != helper_) {
        Writer open(Kind::Open);
        open.text(name_);
        if (!askOk(*fresh, open))
            return nullptr;
        for (const Writer& setting : settings_)
            if (!askOk(*fresh, setting))
                return nullptr;
        // Taken over only after every setting went through; if one fails, the next call begins
        // again with the open request.
        helper_ = fresh;
    }
    return helper_;
}

void SaneDevice::remember(const Writer& request) {
    // Repeated settings are appended, not replaced, so a replay ends with the same last value as
    // the first run.
    settings_.push_back(request);
}

DeviceCapabilities SaneDevice::capabilities() const {
    DeviceCapabilities caps;
    const auto helper = openHelper();
    if (!helper)
        return caps;
    auto answer = ask(*helper, Writer(Kind::Capabilities));
    // Each failure yields default capabilities, so the caller cannot tell a refusal from a lost
    // helper.
    if (!answer || !answer->ok)
        return caps;
    if (!read(*answer->reader, caps) || !answer->reader->atEnd()) {
        helper->kill();
        return DeviceCapabilities{};
    }
    return caps;
}

bool SaneDevice::apply(const ScanSettings& settings, std::string* error) {
    Writer request(Kind::Apply);
    write(request, settings);
    // Set beforehand for the case that openHelper() gives nothing; otherwise askOk() overwrites
    // it.
    std::string text = Translate("SaneScanner", HelperGoneText);
    const auto helper = openHelper();
    const bool ok = helper && askOk(*helper, request, &text);
    // Only accepted settings are remembered: a refused one would be refused in the replay too and
    // keep openHelper() from succeeding.
    if (ok)
        remember(request);
    else if (error != nullptr)
        *error = text;
    return ok;
}

bool SaneDevice::setOption(std::string_view name, std::string_view value) {
    Writer request(Kind::SetText);
    request.text(name).text(value);
    const auto helper = openHelper();
    const bool ok = helper && askOk(*helper, request);
    if (ok)
        remember(request);
    return ok;
}

bool SaneDevice::setOption(std::string_view name, double value) {
    Writer request(Kind::SetNumber);
    request.text(name).f64(value);
    const auto helper = openHelper();
    const bool ok = helper && askOk(*helper, request);
    if (ok)
        remember(request);
    return ok;
}

// The resolution the helper reports; 0 stands for unknown and covers a missing helper, a refusal
// and a malformed or negative number.
int SaneDevice::dpi() const {
    const auto helper = openHelper();
    if (!helper)
        return 0;
    auto answer = ask(*helper, Writer(Kind::GetDpi));
    std::int32_t dpi = 0;
    if (!answer || !answer->ok || !answer->reader->i32(dpi) || !answer->reader->atEnd() || dpi < 0)
        return 0;
    return dpi;
}

void SaneDevice::setReadFaultForTesting(std::optional<ReadFault> fault) {
    Writer request(Kind::SetReadFault);
    // The three fields are sent even without a fault, with zeros, so the request keeps one shape.
    request.u32(fault.has_value())
        .i32(fault ? fault->saneStatus : 0)
        .i64(fault ? fault->afterBytes : 0);
    if (const auto helper = openHelper(); helper && askOk(*helper, request))
        remember(request);
}

void SaneDevice::cancel() {
    // Only the first call of a scan sends the request and starts the grace period. It does not
    // wait: scan() goes on until the helper answers or the period runs out.
    if (cancelRequested_.exchange(true))
        return;
    cancelAtNs_ = nowNs();
    helper_->send(Writer(Kind::Cancel));
}

ScanResult SaneDevice::scan(ScanProgress& progress) {
    ScanResult result;
    // Clears a cancel left from an earlier scan, which would otherwise count against this one.
    cancelRequested_ = false;
    const auto current = openHelper();
    if (!current) {
        result.message = Translate("SaneScanner", HelperGoneText);
        return result;
    }
    ScanHelperProcess& helper = *current;
    if (!helper.send(Writer(Kind::Scan))) {
        result.message = Translate("SaneScanner", HelperGoneText);
        return result;
    }
    // No real count is -1, so even a first progress report of 0 bytes counts as a change.
    std::int64_t lastReceived = -1;
    // The stall clock starts with the request, so a device that never delivers anything is caught
    // too.
    std::int64_t lastChangeNs = nowNs();
    // Each way out of this loop ends the helper. A pass that leaves nothing to return goes on to
    // the two deadlines at the bottom, whether a progress packet came or the slice ran out.
    for (;;) {
        protocol::Packet packet;
        const auto status = helper.receive(ScanSliceMs, packet);
        if (status == protocol::ReceiveStatus::Closed) {
            helper.kill();
            // A helper that goes away after a cancel request counts as cancelled, not as an error.
            if (cancelRequested_)
                result.outcome = ScanOutcome::Cancelled;
            else
                result.message = Translate("SaneScanner", HelperGoneText);
            return result;
        }
        if (status == protocol::ReceiveStatus::Packet) {
            Reader r(packet.bytes);
            // Progress must not carry a file descriptor; one that does falls through to the last
            // branch and ends the scan.
            if (r.kind() == Kind::Progress && !packet.fd.valid()) {
                std::int64_t received = 0, expected = 0, lastByte = 0;
                std::int32_t frame = 0;
                if (!r.i64(received) || !r.i64(expected) || !r.i32(frame) || !r.i64(lastByte) ||
                    !r.atEnd() || received < 0 || expected < 0 || frame < 0 || frame > 2) {
                    helper.kill();
                    result.message = Translate("SaneScanner", HelperGoneText);
                    return result;
                }
                progress.received = received;
                progress.expected = expected;
                progress.frame = frame;
                // Only a changed byte count resets the stall clock. A helper that keeps repeating
                // the same number is still treated as stalled.
                if (received != lastReceived) {
                    lastReceived = received;
                    lastChangeNs = nowNs();
                    progress.lastByteNs = lastChangeNs;
                }
            } else if (r.kind() == Kind::ScanDone) {
                std::uint32_t wedged = 0, outcome = 0;
                std::string message;
                // The outcome is range-checked before it is cast to ScanOutcome below.
                if (!r.u32(wedged) || wedged > 1 || !r.u32(outcome) ||
                    outcome > std::uint32_t(ScanOutcome::Failed) || !r.text(message)) {
                    helper.kill();
                    result.message = Translate("SaneScanner", HelperGoneText);
                    return result;
                }
                // Every scan ends its helper, wedged or not: a backend's reader
                // thread that died holding a lock leaves the process unfit for
                // the next scan even when this one came through. The device's
                // next call opens it again in a fresh helper (settings replayed).
                (void)wedged;
                helper.kill();
                result.outcome = static_cast<ScanOutcome>(outcome);
                result.message = TranslateHelperText(message);
                if (result.outcome != ScanOutcome::Image) {
                    // Without an image neither further data nor a descriptor may follow; otherwise
                    // even a reported cancel is turned into a failure.
                    if (!r.atEnd() || packet.fd.valid()) {
                        helper.kill();
                        result = ScanResult{
                            ScanOutcome::Failed, {}, Translate("SaneScanner", HelperGoneText)};
                    }
                    return result;
                }
                ScanImageHeader header;
                // Preset so that an unreadable header is reported as a bad image as well. The
                // image itself can be read although the helper is gone, because the packet already
                // holds the descriptor.
                ImageFault fault = ImageFault::Inconsistent;
                if (read(r, header) && r.atEnd())
                    result.image = imageFromMemfd(header, packet.fd.get(), fault);
                if (!result.image) {
                    result.outcome = ScanOutcome::Failed;
                    result.message = fault == ImageFault::OutOfMemory
                                         ? TranslateHelperText(OutOfMemoryText)
                                         : Translate("SaneScanner", BadImageText);
                }
                return result;
            } else {
                helper.kill();
                result.message = Translate("SaneScanner", HelperGoneText);
                return result;
            }
        }
        // A cancel the helper does not carry out in time, or a device that
        // stopped delivering: the helper goes, and the scan with it.
        const std::int64_t now = nowNs();
        // Tested before the stall, so a scan past both limits ends as cancelled. With 1500 ms of
        // grace and 20 ms slices, an ignored cancel is noticed about 1.5 seconds after the
        // request.
        if (cancelRequested_ && now - cancelAtNs_ > std::chrono::nanoseconds(CancelGrace).count()) {
            helper.kill();
            result.outcome = ScanOutcome::Cancelled;
            result.message = Translate("SaneScanner", CancelIgnoredText);
            return result;
        }
        if (now - lastChangeNs > std::chrono::nanoseconds(stallLimit_).count()) {
            helper.kill();
            result.message = Translate("SaneScanner", StalledText);
            return result;
        }
    }
}

} // namespace pix::scan
