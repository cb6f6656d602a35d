// Test seam: a fake full disk for SaveDib. No real device can be made to run
// full on demand here, so tests set a byte budget: once that many bytes have
// been written through SaveDib, further writes fail with ENOSPC. Internal to
// platform/pelmora and its tests.
#pragma once

namespace pix::detail {

// bytes < 0 turns the fake off (the default).
void SetFakeDiskFullAfter(long long bytes);

} // namespace pix::detail
