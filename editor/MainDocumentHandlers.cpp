// The main window's document choice: the dialog, and what choosing does to
// the photo size, the template and the button beside the menus.
#include "editor/DocumentChoiceDialog.h"
#include "editor/MainUnit.h"
#include "editor/PhotoSizeEdits.h"
#include "editor/core/DocumentPhotoSize.h"
#include "platform/gdi/Gdi.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/vcl/QtMessageBox.h"

#include <QScopedValueRollback>
#include <QToolButton>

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
    // One step and one repaint: the edits' change handlers keep the image's
    // width in step with the new size but leave the repaint to ChangeFraming.
    ChangeFraming(QStringLiteral("Dokument"), [this, rule] {
        const QScopedValueRollback held(repaintsHeld_, true);
        documents_.Choose(rule);
        ShowChosenDocument();
        // "Freie Größe" keeps the size the user had, in whole millimetres.
        const DocumentPhotoSize size = rule != nullptr
                                           ? PhotoSizeOf(*rule)
                                           : DocumentPhotoSize{WholeMm(*BreitEd), WholeMm(*HochEd)};
        ShowSize(*BreitEd, size.BreitEd, size.BreitHundredths);
        ShowSize(*HochEd, size.HochEd, size.HochHundredths);
    });
}

void TMainForm::ShowChosenDocument() {
    DokumentBtn->setText(DocumentButtonText(documents_.Label()));
    DokumentBtn->setToolTip(documents_.Note());
}

void TMainForm::ShowPhotoSize(const FramingSnapshot& framing) {
    ShowSize(*BreitEd, framing.BreitEd, framing.BreitHundredths);
    ShowSize(*HochEd, framing.HochEd, framing.HochHundredths);
}

} // namespace pix
