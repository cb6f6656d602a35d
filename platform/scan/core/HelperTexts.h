// The messages the scan helper sends to the editor. The helper has no
// translations of its own: it words them in German from this table, and the
// editor translates a received message here, so that it reads in the
// program's language. A text the table does not know stays as it came.
#pragma once

#include "platform/text/Translate.h"

#include <string>
#include <string_view>

namespace pix::scan::helper_text {

inline constexpr const char* DeviceBusy = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Der Scanner ist belegt. Bitte später noch einmal versuchen.");
inline constexpr const char* PaperJammed = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Im Scanner hat sich das Papier gestaut. Bitte das Papier entfernen.");
inline constexpr const char* CoverOpen = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Der Deckel des Scanners ist offen. Bitte den Deckel schließen.");
inline constexpr const char* ConnectionFault = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Die Verbindung zum Scanner ist gestört (Ein-/Ausgabefehler). Ist der "
                       "Scanner noch angeschlossen und eingeschaltet?");
inline constexpr const char* NoSheet =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Im Einzug des Scanners liegt kein Blatt.");
inline constexpr const char* MemoryShortForScan =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Für den Scan ist nicht genug Speicher frei.");
inline constexpr const char* AccessDenied =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Der Zugriff auf den Scanner wurde verweigert.");
inline constexpr const char* SettingsRefused =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Der Scanner lehnt die gewählten Einstellungen ab.");
inline constexpr const char* Unsupported =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Der Scanner unterstützt diesen Vorgang nicht.");
inline constexpr const char* SettingsNotTaken = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts",
    "Der Scanner nimmt die gewählten Einstellungen (Modus, Auflösung, Bereich) nicht an.");
inline constexpr const char* UnreadableFormat = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Der Scanner liefert ein Bildformat, das nicht gelesen werden kann.");
inline constexpr const char* NoData =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Der Scanner hat kein Bild geliefert.");
inline constexpr const char* OutOfMemory =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Für das gescannte Bild ist nicht genug Speicher frei.");

// Patterns whose %1 is SANE's own wording of the cause.
inline constexpr const char* ScanFailed =
    PIX_TRANSLATE_NOOP("ScanHelperTexts", "Der Scan ist fehlgeschlagen: %1");
inline constexpr const char* SaneNotStarted = PIX_TRANSLATE_NOOP(
    "ScanHelperTexts", "Die Scanner-Schnittstelle (SANE) konnte nicht gestartet werden: %1");

} // namespace pix::scan::helper_text

namespace pix::scan {

// The received helper message in the program's language.
std::string TranslateHelperText(std::string_view received);

} // namespace pix::scan
