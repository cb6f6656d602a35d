// The busy dialog of a save (see BusyProgress): a wait cursor at once, and
// after half a second the modal dialog "Das Passbild wird gespeichert …".
#pragma once

#include "platform/vcl/BusyProgress.h"

#include <chrono>

namespace pix {

class SaveProgress final : public BusyProgress {
public:
    // owner: the window the busy dialog belongs to; may be nullptr.
    explicit SaveProgress(QWidget* owner,
                          std::chrono::milliseconds delay = std::chrono::milliseconds(500));
};

} // namespace pix
