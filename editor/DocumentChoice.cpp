/*
 * Holds the chosen document rule and derives from it the label, the note, the template and the
 * face target, with no rule standing for the free size.
 */
#include "editor/DocumentChoice.h"

#include "editor/core/DocumentNotes.h"

#include <QCoreApplication>

namespace pix {

QString FreeSizeText() {
    return QCoreApplication::translate("DocumentChoice", FreeSizeLabel);
}

QString DocumentButtonText(const QString& label) {
    return QCoreApplication::translate("DocumentChoice", "Dokument: %1").arg(label);
}

QString DocumentChoice::Label() const {
    return rule_ != nullptr ? rule_->Label() : FreeSizeText();
}

QString DocumentChoice::Note() const {
    return DocumentNote(rule_);
}

void DocumentChoice::Choose(const DocumentRule* rule) {
    rule_ = rule;
    // Reset first: a null rule, or one on the standard template, must not inherit the previous
    // document's template.
    template_.reset();
    if (rule_ != nullptr && !UsesStandardTemplate(*rule_))
        template_ = TemplateForDocument(rule_);
}

FaceTarget DocumentChoice::AlignmentTarget(double photoWidthMm) const {
    return FaceTargetFor(template_, photoWidthMm);
}

} // namespace pix
