/*
 * Gives BusyProgress the name, translated text and delay for a save, and adds nothing else.
 */
#include "output/SaveProgress.h"

#include <QCoreApplication>

namespace pix {

SaveProgress::SaveProgress(QWidget* owner, std::chrono::milliseconds delay)
    : BusyProgress(owner, QStringLiteral("SaveProgress"),
                   QCoreApplication::translate("SaveProgress", "Das Passbild wird gespeichert …"),
                   delay) {}

} // namespace pix
