// The document the photo is made for, and what follows from it: the template's
// bands, the alignment's target and the one-line note. Nothing chosen is
// "Freie Größe": the standard template and the sizes the user types.
#pragma once

#include "editor/core/DocumentTemplate.h"
#include "editor/core/FaceAlignment.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pix {

inline const char* const FreeSizeLabel = QT_TRANSLATE_NOOP("DocumentChoice", "Freie Größe");

// "Freie Größe" in the program's language.
QString FreeSizeText();
// The caption of the button beside the menus: "Dokument: " and the label.
QString DocumentButtonText(const QString& label);

class DocumentChoice {
public:
    // nullptr is "Freie Größe". The rule must outlive the choice (the
    // built-in catalogue lives for the run).
    void Choose(const DocumentRule* rule);
    const DocumentRule* Current() const { return rule_; }

    // "Freie Größe" or "Deutschland – Reisepass".
    QString Label() const;
    // The German line shown with the choice; empty when nothing needs saying.
    QString Note() const;
    // The template to draw instead of the standard one; none while the
    // standard template applies. Made once per choice: every repaint asks.
    const std::optional<DocumentTemplateMm>& Template() const { return template_; }
    // Where "Gesicht ausrichten" puts the face on a photo breitEd mm wide.
    FaceTarget AlignmentTarget(int breitEd) const;

private:
    const DocumentRule* rule_ = nullptr;
    std::optional<DocumentTemplateMm> template_;
};

} // namespace pix
