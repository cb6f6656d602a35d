// The main window's document choice: the dialog, and what choosing does to
// the photo size, the template and the button beside the menus.
#include "editor/DocumentChoiceDialog.h"
#include "editor/MainUnit.h"
#include "platform/gdi/Gdi.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/vcl/QtMessageBox.h"

#include <QToolButton>
#include <cmath>

namespace pix {

void TMainForm::DokumentBtnClick() {
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    if (!catalogue.Catalogue) {
        MessageBox(Handle(), catalogue.Error, tr("Dokument"), MB_OK | MB_ICONERROR);
        return;
    }
    DocumentChoiceDialog dialog(*catalogue.Catalogue, documents_.Current(), this);
    if (dialog.exec() == QDialog::Accepted)
        ChooseDocument(dialog.Selected());
}

void TMainForm::ChooseDocument(const DocumentRule* rule) {
    documents_.Choose(rule);
    const QString note = documents_.Note();
    DokumentBtn->setText(DocumentButtonText(documents_.Label()));
    DokumentBtn->setToolTip(note);
    if (rule == nullptr) {
        // "Freie Größe" keeps the size the user had; only the template changes.
        PaintBox1Paint();
        return;
    }
    // The size edits take whole millimetres: 50.8 mm becomes 51.
    const int width = int(std::lround(rule->WidthMm));
    const int height = int(std::lround(rule->HeightMm));
    ChangeFraming(QStringLiteral("Dokument"), [this, width, height] {
        BreitEd->setValue(width);
        HochEd->setValue(height);
    });
    PaintBox1Paint();
}

} // namespace pix
