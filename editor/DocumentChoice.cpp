#include "editor/DocumentChoice.h"

#include "editor/core/DocumentNotes.h"

#include <cmath>

namespace pix {

QString DocumentChoice::Label() const {
    return rule_ != nullptr ? rule_->Label() : QString::fromUtf8(FreeSizeLabel);
}

QString DocumentChoice::Note() const {
    return DocumentNote(rule_);
}

void DocumentChoice::Choose(const DocumentRule* rule) {
    rule_ = rule;
    template_.reset();
    if (rule_ != nullptr && !UsesStandardTemplate(*rule_))
        template_ = TemplateForDocument(rule_);
}

FaceTarget DocumentChoice::AlignmentTarget(double photoWidthMm) const {
    // The standard template belongs to whole-millimetre sizes.
    return template_ ? DocumentFaceTarget(*template_, photoWidthMm)
                     : TemplateFaceTarget(int(std::lround(photoWidthMm)));
}

} // namespace pix
