/*
 * Writes the framing checks, or the state of the face search, into the same labels and the status
 * bar. Neither function keeps anything between calls, so the caller passes the complete report or
 * state each time.
 */
#include "editor/FramingPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QString>

namespace pix {

void ShowFramingReport(std::span<QLabel* const> lines, std::size_t withReasonRow,
                       QStatusBar& status, const FramingReport& report) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QLabel* const label = lines[i];
        // More labels than checks: the surplus ones are emptied.
        if (i >= report.Lines.size()) {
            label->clear();
            continue;
        }
        const MeasurementLine& line = report.Lines[i];
        const QString mark = line.Mark == Verdict::Pass ? QStringLiteral("✔") : QStringLiteral("⚠");
        // setText does nothing when the text is the same, so a drag that
        // leaves a line alone costs no relayout.
        const QString full =
            QStringLiteral("%1 %2: %3\n    %4").arg(mark, line.Name, line.Value, line.Reason);
        // With withReasonRow at 2, labels 0 and 1 get the full two-line text and the later ones
        // the single-line form.
        if (i < withReasonRow) {
            label->setText(full);
        } else {
            // Two checks share a row: as much of the line as its half holds.
            const QString shown =
                QStringLiteral("%1 %2: %3, %4").arg(mark, line.Name, line.Value, line.Reason);
            // Cut to the width the label has now; the tooltip keeps the full text.
            label->setText(label->fontMetrics().elidedText(shown, Qt::ElideRight, label->width()));
            label->setToolTip(full);
        }
    }
    status.showMessage(report.Summary);
}

void ShowFaceSearchState(std::span<QLabel* const> lines, QStatusBar& status, bool running,
                         bool failed, bool searched) {
    for (QLabel* line : lines) {
        line->clear();
        line->setToolTip({});
    }
    // The order matters: a running search hides an earlier failure or result. There must be at
    // least one label, as the state goes into lines[0].
    if (running)
        lines[0]->setText(QCoreApplication::translate("FramingPanel", "Gesicht wird gesucht …"));
    else if (failed)
        lines[0]->setText(
            QCoreApplication::translate("FramingPanel", "Gesichtserkennung nicht verfügbar"));
    else if (searched)
        lines[0]->setText(QCoreApplication::translate("FramingPanel", "Kein Gesicht gefunden"));
    // With none of the three flags set this text is empty, which clears the status bar.
    status.showMessage(lines[0]->text());
}

} // namespace pix
