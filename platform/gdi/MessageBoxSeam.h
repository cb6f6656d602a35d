// The one road by which MessageBox reaches the user. The layer itself knows no
// widgets: its default handler writes the text to stderr and answers IDOK.
// The application installs a handler that shows a real message box; tests
// install a recorder (MessageBoxRecorder.h).
#pragma once

#include "platform/gdi/Gdi.h"

#include <functional>
#include <optional>
#include <string>

namespace pix {

struct MessageBoxRequest {
    HWND owner = nullptr;               // nullptr: no owner window
    std::string text;                   // UTF-8
    std::optional<std::string> caption; // nullopt: the system's default title
    UINT type = MB_OK;                  // MB_* buttons and icon
};

// Returns the id of the button chosen (IDOK, IDYES, ...).
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs handler and returns the one it replaces. An empty handler puts the
// default one back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The default: text (and caption) to stderr, answer IDOK.
int DefaultMessageBoxHandler(const MessageBoxRequest& request);

} // namespace pix
