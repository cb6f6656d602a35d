// The editor and its scan helper process talk over one inherited
// SOCK_SEQPACKET socket: each message is one packet (the kernel keeps the
// boundaries and its length), starting with its kind. Fields are written in
// order and read back with every length and count checked against the
// packet; a packet that does not parse is a protocol fault and ends the
// connection. A scanned image's rows travel in a sealed memfd passed with
// the last message of a scan, never through the socket itself.
#pragma once

#include "platform/scan/core/ScanTypes.h"
#include "platform/scan/core/UniqueFd.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pix::scan::protocol {

// Largest packet either side sends or accepts.
inline constexpr std::size_t MaxPacket = 64 * 1024;
inline constexpr std::size_t MaxText = 4096;
inline constexpr std::uint32_t MaxDevices = 256;
inline constexpr std::uint32_t MaxDpiValues = 1024;

enum class Kind : std::uint32_t {
    // editor -> helper
    ListDevices = 1,
    Open,  // name
    Close, //
    Capabilities,
    Apply,     // settings
    SetText,   // option name, value
    SetNumber, // option name, value
    GetDpi,
    SetReadFault, // has, status, after bytes
    Scan,
    Cancel, // while scanning; no reply
    // helper -> editor
    Reply = 100, // the answer to any request but Scan and Cancel
    Progress,    // while scanning: received, expected, frame, last byte time
    ScanDone,    // outcome, message, image header (memfd attached)
};

class Writer {
public:
    explicit Writer(Kind kind);
    Writer& u32(std::uint32_t v);
    Writer& i32(std::int32_t v);
    Writer& i64(std::int64_t v);
    Writer& f64(double v);
    Writer& text(std::string_view s); // cut at MaxText
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void put(const void* data, std::size_t size);
    std::vector<std::uint8_t> bytes_;
};

// Reads one packet; each read fails (and every later one) past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> packet);
    std::optional<Kind> kind() const { return kind_; }
    bool u32(std::uint32_t& v);
    bool i32(std::int32_t& v);
    bool i64(std::int64_t& v);
    bool f64(double& v); // finite values only
    bool text(std::string& s);
    bool ok() const { return ok_; }
    // Whether the packet has been read exactly to its end.
    bool atEnd() const { return ok_ && offset_ == packet_.size(); }

private:
    bool get(void* data, std::size_t size);
    std::span<const std::uint8_t> packet_;
    std::size_t offset_ = 0;
    std::optional<Kind> kind_;
    bool ok_ = true;
};

// One packet, with an optional descriptor. False when the peer is gone.
bool sendPacket(int socket, const Writer& message, int passFd = -1);

struct Packet {
    std::vector<std::uint8_t> bytes;
    UniqueFd fd; // a descriptor that came with it
};
enum class ReceiveStatus { Packet, Timeout, Closed };
// Waits up to timeoutMs (-1: without limit) for one packet.
ReceiveStatus receivePacket(int socket, int timeoutMs, Packet& packet);

// Capabilities and settings in both directions.
void write(Writer& w, const DeviceCapabilities& caps);
bool read(Reader& r, DeviceCapabilities& caps);
void write(Writer& w, const ScanSettings& settings);
bool read(Reader& r, ScanSettings& settings);

} // namespace pix::scan::protocol
