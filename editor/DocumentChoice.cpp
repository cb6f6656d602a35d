#include "editor/DocumentChoice.h"

#include "editor/core/DocumentNotes.h"

namespace pix {

QString DocumentChoice::Label() const {
    return rule_ != nullptr ? rule_->Label() : QString::fromUtf8(FreeSizeLabel);
}

QString DocumentChoice::Note() const {
    return DocumentNote(rule_);
}

std::optional<DocumentTemplateMm> DocumentChoice::Template() const {
    if (rule_ == nullptr || UsesStandardTemplate(*rule_))
        return std::nullopt;
    return TemplateForDocument(rule_);
}

FaceTarget DocumentChoice::AlignmentTarget(int breitEd) const {
    const std::optional<DocumentTemplateMm> mm = Template();
    return mm ? DocumentFaceTarget(*mm, double(breitEd)) : TemplateFaceTarget(breitEd);
}

} // namespace pix
