/*
 * Answers requests read from one socket by driving a SANE library and at most one open device. The
 * main thread loops over receivePacket, reportScan and handle, while a scan fills result_ and
 * progress_ on scanThread_. Whether that thread is joinable is the state that decides which
 * requests are taken. The atomic flags scanDone_ and cleanedUp_ tell the main thread when it may
 * read the result and when it may join. A malformed request ends the loop, whereas a device that
 * refuses something is answered with a failed reply.
 */
#include "platform/scan/helper/HelperServer.h"

#include "platform/scan/core/ScanImageTransfer.h"
#include "platform/scan/core/ScanProtocol.h"
#include "platform/scan/helper/LocalSane.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace pix::scan::helper {

namespace {

using protocol::Kind;
using protocol::Reader;
using protocol::Writer;

constexpr int MaxDpi = 100000;
constexpr double MaxAreaMm = 100000.0;
constexpr int ProgressIntervalMs = 50;
constexpr auto CleanupLimit = std::chrono::milliseconds(1000);

// Both corners must lie within 0 to MaxAreaMm and enclose a real area: left 10 with right 10
// fails. NaN does not get this far, since Reader::f64 refuses it. On false, handle ends the
// connection and sends no error reply.
bool settingsInRange(const ScanSettings& s) {
    if (s.dpi <= 0 || s.dpi > MaxDpi)
        return false;
    if (!s.area)
        return true;
    const ScanAreaMm& a = *s.area;
    const auto inRange = [](double v) {
        return v >= 0 && v <= MaxAreaMm;
    };
    return inRange(a.left) && inRange(a.top) && inRange(a.right) && inRange(a.bottom) &&
           a.left < a.right && a.top < a.bottom;
}

// The error text is written on success too, as an empty one, so each reply starts alike and a
// request's own data can simply be appended after it.
Writer reply(bool ok, const std::string& error = {}) {
    Writer w(Kind::Reply);
    w.u32(ok).text(error);
    return w;
}

class Server {
public:
    explicit Server(int socket) : socket_(socket) {}

    int run() {
        std::string error;
        // If SANE does not start, error holds the reason; it goes out in the first reply, and run
        // then ends with 1.
        library_ = LocalSaneLibrary::acquire(&error);
        // The first packet says whether SANE started.
        if (!protocol::sendPacket(socket_, reply(library_ != nullptr, error)) || !library_)
            return 1;
        for (;;) {
            protocol::Packet packet;
            // While a scan runs the wait ends after 50 ms at the latest, so progress goes out
            // without being asked for. Otherwise there is nothing to do until a packet comes, and
            // the wait has no limit.
            const auto status =
                protocol::receivePacket(socket_, scanning() ? ProgressIntervalMs : -1, packet);
            if (status == protocol::ReceiveStatus::Closed)
                break;
            // Comes before the packet is handled, because reportScan may join a finished scan. A
            // cancel that crossed the end of the scan then reaches handle with no scan running and
            // is accepted there without effect.
            if (scanning() && !reportScan())
                break;
            if (status == protocol::ReceiveStatus::Timeout)
                continue;
            if (packet.fd.valid() || !handle(Reader(packet.bytes))) {
                endScan();
                return 2; // a protocol fault (nothing the editor sends carries a descriptor)
            }
        }
        endScan();
        return 0;
    }

private:
    bool scanning() const { return scanThread_.joinable(); }

    // Progress while the scan runs; its result once it has ended.
    bool reportScan() {
        // The last counters go out before the result too.
        const bool done = scanDone_;
        // scanDone_ was read before these counters. If the scan ends between the two, done is
        // still false and the result waits for the next round; if done is true, the counters are
        // final.
        Writer progress(Kind::Progress);
        progress.i64(progress_.received)
            .i64(progress_.expected)
            .i32(progress_.frame)
            .i64(progress_.lastByteNs);
        if (!protocol::sendPacket(socket_, progress))
            return false;
        if (!done)
            return true;
        // A backend that hangs in its cleanup leaves this process unusable:
        // the result still goes out, marked so, and the helper ends.
        const auto deadline = std::chrono::steady_clock::now() + CleanupLimit;
        while (!cleanedUp_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool wedged = !cleanedUp_;
        if (!wedged)
            scanThread_.join();
        // result_ may be read without a lock: the scan thread finished writing it before it set
        // scanDone_.
        scanDone_ = false;
        Writer w(Kind::ScanDone);
        ScanOutcome outcome = result_.outcome;
        std::string message = result_.message;
        UniqueFd image;
        ScanImageHeader header;
        if (outcome == ScanOutcome::Image) {
            // The rows go into a memfd, whose header follows the message in the packet. If that
            // fails, outcome is changed before it is written, so no header is announced that is
            // not there.
            image = imageToMemfd(result_.image.get(), header);
            if (!image.valid()) {
                outcome = ScanOutcome::Failed;
                message = OutOfMemoryText;
            }
        }
        // Frees the scanned image before sending; from here on only the memfd holds the rows.
        result_ = ScanResult{};
        w.u32(wedged).u32(static_cast<std::uint32_t>(outcome)).text(message);
        if (outcome == ScanOutcome::Image)
            write(w, header);
        const bool sent = protocol::sendPacket(socket_, w, image.get());
        if (wedged)
            std::_Exit(3); // the stuck backend thread cannot be joined
        return sent;
    }

    // Cancels before joining, as the join would otherwise last as long as the scan. It has to run
    // before the Server is destroyed, because destroying a joinable std::thread terminates the
    // process. The scan's result is dropped.
    void endScan() {
        if (!scanning())
            return;
        if (device_)
            device_->cancel();
        scanThread_.join();
    }

    // False means a broken protocol or a failed send, and run ends with status 2. A device that
    // says no is not such a case: it gives a reply with ok 0, and the result is true.
    bool handle(Reader r) {
        const auto kind = r.kind();
        if (!kind)
            return false;
        if (scanning()) {
            // Only a cancel is taken while a scan runs.
            if (*kind != Kind::Cancel || !r.atEnd())
                return false;
            device_->cancel();
            return true;
        }
        switch (*kind) {
        case Kind::ListDevices: {
            if (!r.atEnd())
                return false;
            const auto devices = library_->devices();
            Writer w(Kind::Reply);
            const auto count = std::min<std::size_t>(devices.size(), protocol::MaxDevices);
            // The same start as reply(true), written by hand: ok, an empty error, then the count.
            w.u32(1).text({}).u32(static_cast<std::uint32_t>(count));
            for (std::size_t i = 0; i < count; ++i)
                w.text(devices[i].name)
                    .text(devices[i].vendor)
                    .text(devices[i].model)
                    .text(devices[i].type);
            return send(w);
        }
        case Kind::Open: {
            std::string name, error;
            if (!r.text(name) || !r.atEnd() || name.empty())
                return false;
            // Closes the old handle before the new one is opened; the assignment below alone would
            // open first and close afterwards.
            device_.reset(); // one device at a time
            device_ = LocalSaneDevice::open(library_, name, &error);
            return send(reply(device_ != nullptr, error));
        }
        case Kind::Close:
            if (!r.atEnd())
                return false;
            device_.reset();
            return send(reply(true));
        case Kind::Cancel:
            return r.atEnd(); // a scan that ended meanwhile: nothing to do
        default:
            break;
        }
        // The rest needs an open device.
        if (!device_)
            return false;
        switch (*kind) {
        case Kind::Capabilities: {
            if (!r.atEnd())
                return false;
            Writer w = reply(true);
            write(w, device_->capabilities());
            return send(w);
        }
        case Kind::Apply: {
            ScanSettings settings;
            std::string error;
            if (!read(r, settings) || !r.atEnd() || !settingsInRange(settings))
                return false;
            const bool ok = device_->apply(settings, &error);
            return send(reply(ok, error));
        }
        case Kind::SetText: {
            std::string name, value;
            if (!r.text(name) || !r.text(value) || !r.atEnd())
                return false;
            return send(reply(device_->setOption(name, std::string_view(value))));
        }
        case Kind::SetNumber: {
            std::string name;
            double value = 0;
            if (!r.text(name) || !r.f64(value) || !r.atEnd())
                return false;
            return send(reply(device_->setOption(name, value)));
        }
        case Kind::GetDpi: {
            if (!r.atEnd())
                return false;
            Writer w = reply(true);
            w.i32(device_->dpi());
            return send(w);
        }
        case Kind::SetReadFault: {
            std::uint32_t has = 0;
            std::int32_t status = 0;
            std::int64_t after = 0;
            if (!r.u32(has) || !r.i32(status) || !r.i64(after) || !r.atEnd() || has > 1)
                return false;
            // has 0 clears a fault set earlier; status and after must be in the packet all the
            // same.
            device_->setReadFaultForTesting(has == 1 ? std::optional(ReadFault{status, after})
                                                     : std::nullopt);
            return send(reply(true));
        }
        case Kind::Scan:
            if (!r.atEnd())
                return false;
            // Cleared before the thread starts; cleared afterwards, they could wipe out what a
            // quick scan had already set.
            scanDone_ = false;
            cleanedUp_ = false;
            // The order matters: result_ is complete before scanDone_ is set, and scanDone_ is set
            // before endScan, so a backend that hangs there cannot hold back the result. Scan gets
            // no reply of its own; Progress and ScanDone packets follow.
            scanThread_ = std::thread([this] {
                result_ = device_->scan(progress_);
                scanDone_ = true;
                device_->endScan();
                cleanedUp_ = true;
            });
            return true;
        default:
            return false;
        }
    }

    bool send(const Writer& w) { return protocol::sendPacket(socket_, w); }

    int socket_;
    std::shared_ptr<LocalSaneLibrary> library_;
    std::unique_ptr<LocalSaneDevice> device_;
    std::thread scanThread_;
    std::atomic<bool> scanDone_{false};
    std::atomic<bool> cleanedUp_{false};
    ScanProgress progress_;
    ScanResult result_;
};

} // namespace

int serve(int socket) {
    Server server(socket);
    return server.run();
}

} // namespace pix::scan::helper
