// FAKE SANE backend "pixfakehang", for the tests only: one grey device that
// starts a scan and then hangs in every read, deaf to sane_cancel, like a
// backend whose reader thread is stuck for good. With PIXFAKEHANG_AT=devices
// or =open in the environment it hangs already in listing or opening, like
// a network scanner that accepts the connection and never answers. SANE's
// dll backend loads it as libsane-pixfakehang.so.1
// (tests/scan/sane-hang/dll.conf) and calls its sane_pixfakehang_* entry
// points.
#include <cstdlib>
#include <cstring>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <unistd.h>

namespace {

// Offers one fixed device whose calls return at once, except that reading waits forever and
// listing or opening can be made to do so. Init fills the option table that the descriptor call
// later hands out. The option values are globals that no handle owns, and opening, closing,
// cancelling and exiting leave them untouched. This helper compares the environment variable with
// the name of the current step and, on a match, never returns; an unset variable matches nothing.
// The wait is a loop because pause() comes back after each handled signal.
void hangIfAskedAt(const char* step) {
    const char* at = std::getenv("PIXFAKEHANG_AT");
    if (at != nullptr && std::strcmp(at, step) == 0)
        for (;;)
            ::pause();
}

// The first field, "0", is the name that opening accepts.
SANE_Device device{"0", "Pixamund", "Fake hanging scanner", "virtual device"};
// SANE device lists end with a null pointer. Callers receive a pointer to this array itself, so it
// has to outlive the call.
const SANE_Device* deviceList[] = {&device, nullptr};
SANE_String_Const modes[] = {SANE_VALUE_SCAN_MODE_GRAY, nullptr};
const SANE_Range dpiRange{50, 600, 1};

// The values are the SANE option numbers, and number 0 is reserved for the option count.
// OptionCount, here 3, sizes the table and bounds the checks, so a new option goes before it.
enum Option { Count, Mode, Resolution, OptionCount };

SANE_Option_Descriptor options[OptionCount];
// The descriptor reports the full 16 bytes as the size, and a read of the option copies all of
// them, so the caller's buffer must hold that many.
char mode[16] = SANE_VALUE_SCAN_MODE_GRAY;
// The one value a caller can change; it lasts until it is set again.
SANE_Word dpi = 100;
// Only its address is used, as a handle that is not null.
int handleToken = 0;

// The constraint is a union, so it starts out empty and the member that fits the constraint type
// is assigned afterwards: string_list for the mode, range for the resolution.
void describe() {
    options[Count] =
        SANE_Option_Descriptor{SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS,
                               SANE_TYPE_INT,         SANE_UNIT_NONE,         sizeof(SANE_Word),
                               SANE_CAP_SOFT_DETECT,  SANE_CONSTRAINT_NONE,   {}};
    options[Mode] = SANE_Option_Descriptor{SANE_NAME_SCAN_MODE,
                                           SANE_TITLE_SCAN_MODE,
                                           SANE_DESC_SCAN_MODE,
                                           SANE_TYPE_STRING,
                                           SANE_UNIT_NONE,
                                           sizeof mode,
                                           SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                                           SANE_CONSTRAINT_STRING_LIST,
                                           {}};
    options[Mode].constraint.string_list = modes;
    options[Resolution] = SANE_Option_Descriptor{SANE_NAME_SCAN_RESOLUTION,
                                                 SANE_TITLE_SCAN_RESOLUTION,
                                                 SANE_DESC_SCAN_RESOLUTION,
                                                 SANE_TYPE_INT,
                                                 SANE_UNIT_DPI,
                                                 sizeof(SANE_Word),
                                                 SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                                                 SANE_CONSTRAINT_RANGE,
                                                 {}};
    options[Resolution].constraint.range = &dpiRange;
}

} // namespace

extern "C" {

SANE_Status sane_pixfakehang_init(SANE_Int* version, SANE_Auth_Callback) {
    if (version != nullptr)
        *version = SANE_VERSION_CODE(1, 0, 0);
    // Has to run before descriptors are asked for, since the table is all zeros until then.
    describe();
    return SANE_STATUS_GOOD;
}

void sane_pixfakehang_exit() {}

SANE_Status sane_pixfakehang_get_devices(const SANE_Device*** list, SANE_Bool) {
    hangIfAskedAt("devices");
    *list = deviceList;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_pixfakehang_open(SANE_String_Const name, SANE_Handle* handle) {
    hangIfAskedAt("open");
    // A null or empty name picks the only device, just as "0" does.
    if (name != nullptr && *name != '\0' && std::strcmp(name, "0") != 0)
        return SANE_STATUS_INVAL;
    *handle = &handleToken;
    return SANE_STATUS_GOOD;
}

void sane_pixfakehang_close(SANE_Handle) {}

const SANE_Option_Descriptor* sane_pixfakehang_get_option_descriptor(SANE_Handle, SANE_Int n) {
    // Number 3 and above give null, as do negative numbers.
    return n >= 0 && n < OptionCount ? &options[n] : nullptr;
}

SANE_Status sane_pixfakehang_control_option(SANE_Handle, SANE_Int n, SANE_Action action,
                                            void* value, SANE_Int* info) {
    if (info != nullptr)
        *info = 0;
    if (value == nullptr || n < 0 || n >= OptionCount)
        return SANE_STATUS_INVAL;
    if (action == SANE_ACTION_GET_VALUE) {
        if (n == Count)
            *static_cast<SANE_Word*>(value) = OptionCount;
        else if (n == Mode)
            std::memcpy(value, mode, sizeof mode);
        else
            *static_cast<SANE_Word*>(value) = dpi;
        return SANE_STATUS_GOOD;
    }
    // The count is read-only, and automatic setting is refused for every option.
    if (action != SANE_ACTION_SET_VALUE || n == Count)
        return SANE_STATUS_INVAL;
    if (n == Mode) {
        // Grey is the only mode, so a valid request needs no copying.
        if (std::strcmp(static_cast<const char*>(value), SANE_VALUE_SCAN_MODE_GRAY) != 0)
            return SANE_STATUS_INVAL;
        return SANE_STATUS_GOOD;
    }
    const SANE_Word v = *static_cast<const SANE_Word*>(value);
    // Both bounds are accepted: 50 and 600 pass, 49 and 601 do not.
    if (v < dpiRange.min || v > dpiRange.max)
        return SANE_STATUS_INVAL;
    dpi = v;
    return SANE_STATUS_GOOD;
}

// Fixed at 100 lines of 100 bytes whatever the resolution, which promises 10,000 bytes that never
// come.
SANE_Status sane_pixfakehang_get_parameters(SANE_Handle, SANE_Parameters* p) {
    *p = SANE_Parameters{SANE_FRAME_GRAY, SANE_TRUE, 100, 100, 100, 8};
    return SANE_STATUS_GOOD;
}

// Succeeds so that the caller goes on to the read.
SANE_Status sane_pixfakehang_start(SANE_Handle) {
    return SANE_STATUS_GOOD;
}

// Never returns: the hang this backend is for.
SANE_Status sane_pixfakehang_read(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int* length) {
    *length = 0;
    for (;;)
        ::pause();
}

void sane_pixfakehang_cancel(SANE_Handle) {}

SANE_Status sane_pixfakehang_set_io_mode(SANE_Handle, SANE_Bool) {
    return SANE_STATUS_UNSUPPORTED;
}

// With no descriptor to wait on, a caller has to block in the read itself.
SANE_Status sane_pixfakehang_get_select_fd(SANE_Handle, SANE_Int*) {
    return SANE_STATUS_UNSUPPORTED;
}

} // extern "C"
