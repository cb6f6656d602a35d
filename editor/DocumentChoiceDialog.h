// "Dokument": a search line (country and document in German) above the list
// of documents, "Freie Größe" first, the current one marked, its note below.
#pragma once

#include "editor/core/DocumentCatalogue.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace pix {

class DocumentChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // current: the document chosen now, nullptr for "Freie Größe".
    DocumentChoiceDialog(const DocumentCatalogue& catalogue, const DocumentRule* current,
                         QWidget* parent = nullptr);

    // The highlighted document; nullptr for "Freie Größe".
    const DocumentRule* Selected() const;

    QLineEdit* SearchEd = nullptr;
    QListWidget* DocumentList = nullptr;
    QLabel* NoteLabel = nullptr;

private:
    void Fill(const QString& query);
    void ShowNote();

    const DocumentCatalogue& catalogue_;
    const DocumentRule* current_;
};

} // namespace pix
