// The scan helper's side of the socket: one request at a time, answered in
// order; a scan runs on a thread of its own so that a cancel still gets
// through while a backend blocks in a read. Trusts nothing it is sent: a
// packet that does not parse, a request out of turn or a value out of range
// ends the helper.
#pragma once

namespace pix::scan::helper {

// Serves the editor on socket until it closes the connection or breaks the
// protocol. The exit status of the helper process.
int serve(int socket);

} // namespace pix::scan::helper
