/*
 * Hands BusyProgress two fixed strings, the second the German text shown; adds no behaviour.
 */
#include "output/SaveProgress.h"

namespace pix {

SaveProgress::SaveProgress(QWidget* owner, std::chrono::milliseconds delay)
    : BusyProgress(owner, QStringLiteral("SaveProgress"),
                   QStringLiteral("Das Passbild wird gespeichert …"), delay) {}

} // namespace pix
