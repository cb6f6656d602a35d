// German reasons for failed writes of the JPEG and PNG encoders. Internal to
// platform/pelmora.
#pragma once

#include <string>

namespace pix::detail {

// "Schreibfehler: <reason>" for the errno value a failed stream write left
// (0 when the stream gave none).
std::string writeFailureReason(int errnoValue);

} // namespace pix::detail
