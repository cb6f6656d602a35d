#include "output/CurrentPrinter.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QPrinter>

namespace pix {
namespace {

// Owned by the application object, so the printer and its print engine go
// before the platform's print support does.
class PrinterHolder final : public QObject {
public:
    explicit PrinterHolder(QObject* application) : QObject(application) {}
    QPrinter printer{QPrinter::HighResolution};
};

} // namespace

QPrinter& CurrentPrinter() {
    static QPointer<PrinterHolder> holder;
    if (holder.isNull())
        holder = new PrinterHolder(QCoreApplication::instance()); // owned by its parent
    return holder->printer;
}

} // namespace pix
