// Packets over the helper's socket, and their fields.
#include "platform/scan/core/ScanProtocol.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace pix::scan::protocol {

Writer::Writer(Kind kind) {
    u32(static_cast<std::uint32_t>(kind));
}

// Copies the value's memory as it stands, so numbers travel in host byte order with no padding
// between fields; both ends run on one machine. No limit is checked here: sendPacket refuses a
// packet that has grown past MaxPacket.
void Writer::put(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

Writer& Writer::u32(std::uint32_t v) {
    put(&v, sizeof v);
    return *this;
}

Writer& Writer::i32(std::int32_t v) {
    put(&v, sizeof v);
    return *this;
}

Writer& Writer::i64(std::int64_t v) {
    put(&v, sizeof v);
    return *this;
}

Writer& Writer::f64(double v) {
    put(&v, sizeof v);
    return *this;
}

Writer& Writer::text(std::string_view s) {
    // Cut before the length is written, so that length and bytes agree and Reader::text accepts
    // the result. A text of 5000 bytes goes out as the length 4096 and its first 4096 bytes, 4100
    // bytes in all.
    s = s.substr(0, MaxText);
    u32(static_cast<std::uint32_t>(s.size()));
    put(s.data(), s.size());
    return *this;
}

Reader::Reader(std::span<const std::uint8_t> packet) : packet_(packet) {
    // A packet shorter than four bytes leaves kind_ empty and the reader failed. A number that
    // names no Kind is still stored, so whoever switches on kind() needs a default case.
    std::uint32_t k = 0;
    if (u32(k))
        kind_ = static_cast<Kind>(k);
}

bool Reader::get(void* data, std::size_t size) {
    // offset_ never passes the packet's size, so the subtraction cannot wrap, whereas offset_ +
    // size could with a huge size. ok_ is not set back to true, which makes one failure stick for
    // all later reads.
    if (!ok_ || packet_.size() - offset_ < size) {
        ok_ = false;
        return false;
    }
    std::memcpy(data, packet_.data() + offset_, size);
    offset_ += size;
    return true;
}

bool Reader::u32(std::uint32_t& v) {
    return get(&v, sizeof v);
}

bool Reader::i32(std::int32_t& v) {
    return get(&v, sizeof v);
}

bool Reader::i64(std::int64_t& v) {
    return get(&v, sizeof v);
}

bool Reader::f64(double& v) {
    if (!get(&v, sizeof v))
        return false;
    // An infinity or NaN has already been stored in v by now, so callers must go by the result and
    // not by v.
    if (!std::isfinite(v))
        ok_ = false;
    return ok_;
}

bool Reader::text(std::string& s) {
    std::uint32_t size = 0;
    if (!u32(size))
        return false;
    // Checked before the string is assigned, so a false length neither reads past the packet nor
    // allocates for it. A length of 10 with 6 bytes left fails here.
    if (size > MaxText || packet_.size() - offset_ < size) {
        ok_ = false;
        return false;
    }
    s.assign(reinterpret_cast<const char*>(packet_.data() + offset_), size);
    offset_ += size;
    return true;
}

bool sendPacket(int socket, const Writer& message, int passFd) {
    const std::vector<std::uint8_t>& bytes = message.bytes();
    if (bytes.size() > MaxPacket)
        return false;
    iovec io{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    // Room for one descriptor, aligned because cmsghdr fields are written straight into it. The
    // receiver gets a descriptor of its own; passFd stays open here and remains the caller's to
    // close.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passFd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
    }
    for (;;) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; without it SIGPIPE would by
        // default end the process.
        const ssize_t sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
        if (sent == ssize_t(bytes.size()))
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        return false;
    }
}

ReceiveStatus receivePacket(int socket, int timeoutMs, Packet& packet) {
    pollfd p{socket, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ReceiveStatus::Timeout;
    if (ready < 0)
        return ReceiveStatus::Closed;
    // Sized for the largest packet beforehand: a longer one is cut by the kernel and marked
    // MSG_TRUNC, which is refused below.
    packet.bytes.assign(MaxPacket, 0);
    packet.fd.reset();
    iovec io{packet.bytes.data(), packet.bytes.size()};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got = 0;
    do {
        got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    // Descriptors that came are taken first, so none leaks on a bad packet.
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // The loop is needed although one descriptor is expected: on 64-bit Linux the control
        // buffer is padded to 24 bytes with a header of 16, so (24 - 16) / 4 = 2 can arrive. The
        // first is kept and the rest are closed.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (!packet.fd.valid())
                packet.fd.reset(fd);
            else
                ::close(fd);
        }
    }
    if (got <= 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        packet.fd.reset();
        return ReceiveStatus::Closed; // the peer is gone, or sent what we do not take
    }
    packet.bytes.resize(std::size_t(got));
    return ReceiveStatus::Packet;
}

// The order must match read() below. The fields take 60 bytes plus 4 for each dpi value, so a list
// of three makes 72 bytes after what w already holds.
void write(Writer& w, const DeviceCapabilities& caps) {
    w.u32(caps.color).u32(caps.gray).u32(caps.lineArt).i32(caps.minDpi).i32(caps.maxDpi);
    const auto count = std::min<std::size_t>(caps.dpiList.size(), MaxDpiValues);
    w.u32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        w.i32(caps.dpiList[i]);
    w.u32(caps.area.has_value());
    // The four numbers are sent even without an area, as zeros, so the layout stays fixed and
    // readArea always reads all four.
    const ScanAreaMm a = caps.area.value_or(ScanAreaMm{});
    w.f64(a.left).f64(a.top).f64(a.right).f64(a.bottom);
}

namespace {

// A value above 1 gives false but leaves the reader's ok() true, so the result has to be checked.
bool readFlag(Reader& r, bool& flag) {
    std::uint32_t v = 0;
    if (!r.u32(v) || v > 1)
        return false;
    flag = v == 1;
    return true;
}

bool readArea(Reader& r, std::optional<ScanAreaMm>& area) {
    bool has = false;
    ScanAreaMm a;
    if (!readFlag(r, has) || !r.f64(a.left) || !r.f64(a.top) || !r.f64(a.right) || !r.f64(a.bottom))
        return false;
    area.reset();
    if (has)
        area = a;
    return true;
}

} // namespace

bool read(Reader& r, DeviceCapabilities& caps) {
    std::uint32_t count = 0;
    // count is checked before the list is allocated, which bounds it at MaxDpiValues entries. On
    // false, caps may be partly filled and should not be used.
    if (!readFlag(r, caps.color) || !readFlag(r, caps.gray) || !readFlag(r, caps.lineArt) ||
        !r.i32(caps.minDpi) || !r.i32(caps.maxDpi) || !r.u32(count) || count > MaxDpiValues)
        return false;
    caps.dpiList.assign(count, 0);
    for (int& dpi : caps.dpiList)
        if (!r.i32(dpi))
            return false;
    return readArea(r, caps.area);
}

void write(Writer& w, const ScanSettings& settings) {
    w.u32(static_cast<std::uint32_t>(settings.mode)).i32(settings.dpi);
    w.u32(settings.area.has_value());
    const ScanAreaMm a = settings.area.value_or(ScanAreaMm{});
    w.f64(a.left).f64(a.top).f64(a.right).f64(a.bottom);
}

bool read(Reader& r, ScanSettings& settings) {
    std::uint32_t mode = 0;
    // LineArt is the last mode, number 2, so 3 is refused before the cast could make a ScanMode
    // without a name.
    if (!r.u32(mode) || mode > static_cast<std::uint32_t>(ScanMode::LineArt) ||
        !r.i32(settings.dpi))
        return false;
    settings.mode = static_cast<ScanMode>(mode);
    return readArea(r, settings.area);
}

} // namespace pix::scan::protocol
