<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de_DE">
<context>
    <name>pixamund-batch</name>
    <message>
        <source>Das Bild konnte nicht geladen werden!</source>
        <translation>The image could not be loaded!</translation>
    </message>
    <message>
        <source>Im Bild wurde kein Gesicht gefunden. Kein Foto gespeichert.</source>
        <translation>No face was found in the image. No photo saved.</translation>
    </message>
    <message>
        <source>Das gefundene Gesicht ist zu klein zum Ausrichten.</source>
        <translation>The face found is too small to align.</translation>
    </message>
    <message>
        <source>Im Bild wurde kein Gesicht gefunden.</source>
        <translation>No face was found in the image.</translation>
    </message>
    <message>
        <source>Die Ausgabe %1 würde eine Eingabe überschreiben.</source>
        <translation>The output %1 would replace an input.</translation>
    </message>
    <message>
        <source>Macht Passfotos aus einem Ordner voller Porträts: öffnen, Gesicht ausrichten, rendern, speichern, prüfen.</source>
        <translation>Makes passport photos from a folder of portraits: open, align the face, render, save, check.</translation>
    </message>
    <message>
        <source>Zeigt diese Hilfe.</source>
        <translation>Shows this help.</translation>
    </message>
    <message>
        <source>Zeigt die Version.</source>
        <translation>Shows the version.</translation>
    </message>
    <message>
        <source>Dokument: Ländercode und Dokument, z. B. DE-passport, US-visa (Liste: --list-documents). Ohne: Freie Größe, 35 × 45 mm.</source>
        <translation>Document: country code and document, e.g. DE-passport, US-visa (list: --list-documents). Without: free size, 35 × 45 mm.</translation>
    </message>
    <message>
        <source>Listet die Dokumente und ihre Schlüssel.</source>
        <translation>Lists the documents and their keys.</translation>
    </message>
    <message>
        <source>Auflösung in dpi (1 bis 4800).</source>
        <translation>Resolution in dpi (1 to 4800).</translation>
    </message>
    <message>
        <source>Dateiformat: Eintrag des Speicherfilters oder Endung (jpg, png, tif, bmp, pdf …).</source>
        <translation>File format: save-filter entry or extension (jpg, png, tif, bmp, pdf …).</translation>
    </message>
    <message>
        <source>Auch ein Blatt auf Fotopapier speichern: %1.</source>
        <translation>Also save a sheet on photo paper: %1.</translation>
    </message>
    <message>
        <source>Blatt: Beste Ausnutzung (Papier gedreht, wenn mehr Fotos passen).</source>
        <translation>Sheet: best use (paper turned when more photos fit).</translation>
    </message>
    <message>
        <source>Blatt: Schnittmarken.</source>
        <translation>Sheet: cut marks.</translation>
    </message>
    <message>
        <source>JPEG für Online-Antrag nach den Regeln des Dokuments.</source>
        <translation>JPEG for an online application by the document&apos;s rules.</translation>
    </message>
    <message>
        <source>Nicht ausrichten: Bildausschnitt aus --zoom, --offset-x und --offset-y.</source>
        <translation>Do not align: framing from --zoom, --offset-x and --offset-y.</translation>
    </message>
    <message>
        <source>Ohne Gesichtssuche und Prüfungen (nur mit --no-align).</source>
        <translation>No face search and no checks (only with --no-align).</translation>
    </message>
    <message>
        <source>Vergrößerung in Prozent (10 bis 1000), mit --no-align.</source>
        <translation>Zoom in percent (10 to 1000), with --no-align.</translation>
    </message>
    <message>
        <source>Linker Bildrand auf dem Foto in mm, mit --no-align.</source>
        <translation>Left edge of the image on the photo in mm, with --no-align.</translation>
    </message>
    <message>
        <source>Oberer Bildrand auf dem Foto in mm, mit --no-align.</source>
        <translation>Top edge of the image on the photo in mm, with --no-align.</translation>
    </message>
    <message>
        <source>Zielordner (Vorgabe: der aktuelle Ordner).</source>
        <translation>Output folder (default: the current folder).</translation>
    </message>
    <message>
        <source>CSV-Bericht (Vorgabe: DIR/pixamund-batch.csv).</source>
        <translation>CSV report (default: DIR/pixamund-batch.csv).</translation>
    </message>
    <message>
        <source>Gleichzeitige Dateien (Vorgabe: alle Kerne).</source>
        <translation>Files at once (default: all cores).</translation>
    </message>
    <message>
        <source>Zeiten je Schritt auf der Fehlerausgabe.</source>
        <translation>Times per step on standard error.</translation>
    </message>
    <message>
        <source>Die Bilddateien.</source>
        <translation>The image files.</translation>
    </message>
    <message>
        <source>Unbekannte Option: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>Fehler in der Befehlszeile: %1</source>
        <translation>Error in the command line: %1</translation>
    </message>
    <message>
        <source>Unbekanntes Dokument: %1 (Liste: --list-documents)</source>
        <translation>Unknown document: %1 (list: --list-documents)</translation>
    </message>
    <message>
        <source>Ungültige Auflösung: %1 (1 bis 4800 dpi)</source>
        <translation>Invalid resolution: %1 (1 to 4800 dpi)</translation>
    </message>
    <message>
        <source>Unbekanntes Dateiformat: %1</source>
        <translation>Unknown file format: %1</translation>
    </message>
    <message>
        <source>Unbekanntes Fotopapier: %1 (%2)</source>
        <translation>Unknown photo paper: %1 (%2)</translation>
    </message>
    <message>
        <source>--online schreibt immer JPEG; --format gilt dann nicht.</source>
        <translation>--online always writes JPEG; --format does not apply then.</translation>
    </message>
    <message>
        <source>--no-checks geht nur mit --no-align.</source>
        <translation>--no-checks works only with --no-align.</translation>
    </message>
    <message>
        <source>--zoom, --offset-x und --offset-y gelten nur mit --no-align.</source>
        <translation>--zoom, --offset-x and --offset-y apply only with --no-align.</translation>
    </message>
    <message>
        <source>Ungültige Vergrößerung: %1 (10 bis 1000 Prozent)</source>
        <translation>Invalid zoom: %1 (10 to 1000 percent)</translation>
    </message>
    <message>
        <source>Ungültiger Versatz: %1 mm</source>
        <translation>Invalid offset: %1 mm</translation>
    </message>
    <message>
        <source>Zielordner nicht gefunden: %1</source>
        <translation>Output folder not found: %1</translation>
    </message>
    <message>
        <source>Ungültige Anzahl gleichzeitiger Dateien: %1 (1 bis 256)</source>
        <translation>Invalid number of files at once: %1 (1 to 256)</translation>
    </message>
    <message>
        <source>Keine Bilddateien angegeben.</source>
        <translation>No image files given.</translation>
    </message>
    <message>
        <source>Der Bericht würde die Eingabe %1 überschreiben.</source>
        <translation>The report would replace the input %1.</translation>
    </message>
    <message>
        <source>ok       %1 → %2: alle %3 Prüfungen bestanden</source>
        <translation>ok       %1 → %2: all %3 checks passed</translation>
    </message>
    <message>
        <source>Hinweis  %1 → %2: %3</source>
        <translation>warning  %1 → %2: %3</translation>
    </message>
    <message>
        <source>Fehler   %1: %2</source>
        <translation>error    %1: %2</translation>
    </message>
</context>
</TS>
