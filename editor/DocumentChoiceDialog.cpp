/*
 * Lets the user search the catalogue and pick one document, shown with its note. Each change of
 * the search text rebuilds the whole list through Fill, and a change of the current item refreshes
 * the note through ShowNote. The items carry a pointer to their rule rather than a copy, and the
 * catalogue is held by reference, so it must outlive the dialog. Selected reads the pick back from
 * the current item.
 */
#include "editor/DocumentChoiceDialog.h"

#include "editor/DocumentChoice.h"
#include "editor/core/DocumentNotes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pix {
namespace {

// The list items carry their rule; "Freie Größe" carries none.
constexpr int RuleRole = Qt::UserRole;

// nullptr comes back both without an item and for "Freie Größe"; code that must tell the two apart
// has to test the item itself, as ShowNote does.
const DocumentRule* RuleOf(const QListWidgetItem* item) {
    return item != nullptr
               ? static_cast<const DocumentRule*>(item->data(RuleRole).value<const void*>())
               : nullptr;
}

} // namespace

DocumentChoiceDialog::DocumentChoiceDialog(const DocumentCatalogue& catalogue,
                                           const DocumentRule* current, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), current_(current) {
    setObjectName(QStringLiteral("DocumentChoiceDialog"));
    setWindowTitle(tr("Dokument"));
    auto* rows = new QVBoxLayout(this);
    SearchEd = new QLineEdit(this);
    SearchEd->setObjectName(QStringLiteral("SearchEd"));
    SearchEd->setPlaceholderText(tr("Land oder Dokument suchen"));
    SearchEd->setClearButtonEnabled(true);
    rows->addWidget(SearchEd);
    DocumentList = new QListWidget(this);
    DocumentList->setObjectName(QStringLiteral("DocumentList"));
    DocumentList->setMinimumSize(360, 320);
    rows->addWidget(DocumentList);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    rows->addWidget(NoteLabel);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Abbrechen"), QDialogButtonBox::RejectRole);
    rows->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(SearchEd, &QLineEdit::textChanged, this, &DocumentChoiceDialog::Fill);
    connect(DocumentList, &QListWidget::currentItemChanged, this, &DocumentChoiceDialog::ShowNote);
    connect(DocumentList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Comes last, as Fill uses both the list and the note label.
    Fill(QString());
}

const DocumentRule* DocumentChoiceDialog::Selected() const {
    return RuleOf(DocumentList->currentItem());
}

void DocumentChoiceDialog::Fill(const QString& query) {
    DocumentList->clear();
    const auto add = [this](const QString& label, const DocumentRule* rule) {
        auto* item = new QListWidgetItem(label, DocumentList); // owned by the list
        // Stored before setCurrentItem can run: its signal calls ShowNote, which reads the rule
        // from the item.
        item->setData(RuleRole, QVariant::fromValue(static_cast<const void*>(rule)));
        if (rule == current_) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setText(tr("%1  (gewählt)").arg(label));
            DocumentList->setCurrentItem(item);
        }
    };
    const QString freeSize = FreeSizeText();
    // Trimmed here, so blanks alone still list "Freie Größe" and " frei " finds it.
    if (query.trimmed().isEmpty() || freeSize.contains(query.trimmed(), Qt::CaseInsensitive))
        add(freeSize, nullptr);
    for (const DocumentRule* rule : catalogue_.Search(query))
        add(rule->Label(), rule);
    // When the search hides the chosen document, the first hit becomes current, so OK takes that
    // one.
    if (DocumentList->currentItem() == nullptr && DocumentList->count() > 0)
        DocumentList->setCurrentRow(0);
    // Needed for a search without hits, where there is no current item and the note has to be
    // emptied.
    ShowNote();
}

void DocumentChoiceDialog::ShowNote() {
    const QListWidgetItem* item = DocumentList->currentItem();
    NoteLabel->setText(item != nullptr ? DocumentNote(RuleOf(item)) : QString());
}

} // namespace pix
