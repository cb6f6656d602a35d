// Finds German in what a window shows: umlauts and ß, or a word of this
// program's German that English never uses. For the tests that walk the
// windows under English.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

namespace pix::test {

// The German words of text (case ignored, whole words), each umlaut or ß
// counting as one; empty when text reads as English.
inline QStringList GermanWordsIn(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("[äöüÄÖÜß]"));
    static const QRegularExpression words(
        QStringLiteral(
            "\\b(und|oder|nicht|kein|keine|ist|wird|wurde|werden|der|die|das|des|dem|"
            "den|ein|eine|einen|mit|von|für|zum|zur|auf|bis|bitte|Sie|ihn|"
            "Datei|Bild|Bilder|Foto|Passbild|Passbilder|Blatt|speichern|gespeichert|"
            "drucken|gedruckt|Drucker|Druckauftrag|Rand|Abstand|Breite|Hoehe|Papier|"
            "Abbrechen|Beenden|Bearbeiten|Hilfe|Gesicht|Schablone|Drehung|Grad|"
            "Vergrößerung|Auflösung|Dokument|Vorgabe|Angaben|Quelle|Modus|Farbe|"
            "Graustufen|Links|Oben|Zurück|einzeln|mehrere|wählen|einrichten|"
            "suchen|gewählt|Fehler|Grund|Land|Eigene|Schnittmarken|Ausnutzung|"
            "Speicher|Größe|Nein|Ja|Öffnen|Wiederholen|Rückgängig|Reisepass|Personalausweis|"
            "Deutschland|Visum)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (auto match = letters.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    for (auto match = words.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    return found;
}

namespace detail {

inline void Check(std::vector<std::string>& faults, const QObject& where, const char* what,
                  const QString& text) {
    const QStringList german = GermanWordsIn(text);
    if (!german.isEmpty())
        faults.push_back(where.metaObject()->className() + std::string(" ") +
                         where.objectName().toStdString() + " " + what + ": \"" +
                         text.toStdString() + "\" (" +
                         german.join(QStringLiteral(", ")).toStdString() + ")");
}

inline void CheckActions(std::vector<std::string>& faults, const QWidget& owner) {
    for (const QAction* action : owner.actions()) {
        Check(faults, *action, "text", action->text());
        Check(faults, *action, "tool tip", action->toolTip());
        Check(faults, *action, "status tip", action->statusTip());
        if (const QMenu* menu = action->menu())
            CheckActions(faults, *menu);
    }
}

inline void CheckOne(std::vector<std::string>& faults, const QWidget& widget) {
    if (widget.isWindow())
        Check(faults, widget, "window title", widget.windowTitle());
    Check(faults, widget, "tool tip", widget.toolTip());
    Check(faults, widget, "status tip", widget.statusTip());
    Check(faults, widget, "what's this", widget.whatsThis());
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        Check(faults, widget, "text", label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        Check(faults, widget, "text", button->text());
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        Check(faults, widget, "placeholder", edit->placeholderText());
        if (!edit->isReadOnly() && qobject_cast<const QAbstractSpinBox*>(edit->parent()) != nullptr)
            Check(faults, widget, "text", edit->text()); // a spin box's value with its suffix
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        Check(faults, widget, "title", group->title());
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        for (int i = 0; i < combo->count(); ++i)
            Check(faults, widget, "item", combo->itemText(i));
    if (const auto* list = qobject_cast<const QListWidget*>(&widget))
        for (int i = 0; i < list->count(); ++i)
            Check(faults, widget, "item", list->item(i)->text());
    if (const auto* status = qobject_cast<const QStatusBar*>(&widget))
        Check(faults, widget, "message", status->currentMessage());
    if (const auto* box = qobject_cast<const QMessageBox*>(&widget)) {
        Check(faults, widget, "text", box->text());
        Check(faults, widget, "informative text", box->informativeText());
    }
    CheckActions(faults, widget);
}

} // namespace detail

// Every German text that window and all its children show: window titles,
// texts and items of labels, buttons, edits, boxes and lists, tool and
// status tips, the status bar, and the actions of menus and submenus.
// Children named in skip (e.g. a file dialog's folder and file-name fields,
// which show the user's own names) are left out.
inline std::vector<std::string> GermanTextsOf(const QWidget& window, const QStringList& skip = {}) {
    std::vector<std::string> faults;
    detail::CheckOne(faults, window);
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (skip.contains(child->objectName()))
            continue;
        detail::CheckOne(faults, *child);
    }
    return faults;
}

} // namespace pix::test
