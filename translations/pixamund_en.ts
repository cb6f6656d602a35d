<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>Unbekannter Fehler.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>CancellableStep</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Wird abgebrochen...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Zeigt diese Hilfe an.</source>
        <translation>Displays this help.</translation>
    </message>
    <message>
        <source>Zeigt die Versionsnummer an.</source>
        <translation>Displays the version number.</translation>
    </message>
    <message>
        <source>Pixamund – Passbilder laden, einpassen, speichern und drucken.</source>
        <translation>Pixamund – load, frame, save and print passport photos.</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Das Foto, das beim Start geöffnet wird.</source>
        <translation>The photo to open at start.</translation>
    </message>
    <message>
        <source>[DATEI]</source>
        <translation>[FILE]</translation>
    </message>
    <message>
        <source>pixamund: unbekannte Option „%1“. „pixamund --help“ zeigt die Optionen.</source>
        <translation>pixamund: unknown option “%1”. “pixamund --help” lists the options.</translation>
    </message>
</context>
<context>
    <name>DocumentChoice</name>
    <message>
        <source>Dokument: %1</source>
        <translation>Document: %1</translation>
    </message>
    <message>
        <source>Freie Größe</source>
        <translation>Free size</translation>
    </message>
</context>
<context>
    <name>FramingPanel</name>
    <message>
        <source>Gesicht wird gesucht …</source>
        <translation>Looking for the face …</translation>
    </message>
    <message>
        <source>Gesichtserkennung nicht verfügbar</source>
        <translation>Face detection not available</translation>
    </message>
    <message>
        <source>Kein Gesicht gefunden</source>
        <translation>No face found</translation>
    </message>
</context>
<context>
    <name>Guide</name>
    <message>
        <source>Anleitung</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Die Anleitung wurde nicht gefunden. Gesucht in:</source>
        <translation>The guide was not found. Looked in:</translation>
    </message>
    <message>
        <source>Die Anleitung konnte nicht im Browser geöffnet werden:</source>
        <translation>The guide could not be opened in the browser:</translation>
    </message>
</context>
<context>
    <name>OnlineFileDialog</name>
    <message>
        <source>JPEG für Online-Antrag</source>
        <translation>JPEG for online application</translation>
    </message>
    <message>
        <source>Vorgabe:</source>
        <translation>Preset:</translation>
    </message>
    <message>
        <source>Eigene Angaben</source>
        <translation>Custom values</translation>
    </message>
    <message>
        <source>Pixel:</source>
        <translation>Pixels:</translation>
    </message>
    <message>
        <source>Dateigröße:</source>
        <translation>File size:</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>(0: keine Grenze)</source>
        <translation>(0: no limit)</translation>
    </message>
</context>
<context>
    <name>PhotoOnPage</name>
    <message>
        <source>Für das Passbild in der Auflösung des Druckers reicht der Speicher nicht, es wurde nichts gedruckt.</source>
        <translation>There is not enough memory for the photo at the printer&apos;s resolution; nothing was printed.</translation>
    </message>
</context>
<context>
    <name>PhotoPrinting</name>
    <message>
        <source>Mit diesen Rändern läge das Passbild ganz außerhalb des Papiers, es wurde nichts gedruckt.
Bitte prüfen Sie „Rand links“ und „Rand oben“.</source>
        <translation>With these margins the photo would lie entirely outside the paper; nothing was printed.
Please check “Left margin” and “Top margin”.</translation>
    </message>
</context>
<context>
    <name>PhotoSaveFlow</name>
    <message>
        <source>Die Datei „%1“ wurde nicht gespeichert: %2 × %3 Pixel passen nicht zum Seitenverhältnis des Passbilds (%4 × %5 mm). Bitte die Größe des Passbilds oder die Pixelzahl anpassen.</source>
        <translation>The file “%1” was not saved: %2 × %3 pixels do not match the aspect ratio of the photo (%4 × %5 mm). Please adjust the size of the photo or the pixel count.</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden.</source>
        <translation>There is no picture to save.</translation>
    </message>
    <message>
        <source>Zum Speichern ist nicht genug Arbeitsspeicher frei.</source>
        <translation>There is not enough free memory to save.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ ist bereits vorhanden.
Möchten Sie sie ersetzen?</source>
        <translation>The file “%1” already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>PrintJob</name>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Es ist kein Drucker eingerichtet, es wurde nichts gedruckt.
Bitte richten Sie einen Drucker im System ein und wählen Sie ihn unter „Drucker einrichten...“.</source>
        <translation>No printer is set up; nothing was printed.
Please set up a printer in the system and choose it under “Printer setup...”.</translation>
    </message>
    <message>
        <source>Fehler %1 des Druckdienstes</source>
        <translation>Print service error %1</translation>
    </message>
    <message>
        <source>Der Drucker %1 ist nicht mehr vorhanden, es wurde nichts gedruckt.
Bitte wählen Sie unter „Drucker einrichten...“ einen anderen Drucker.</source>
        <translation>The printer %1 no longer exists; nothing was printed.
Please choose another printer under “Printer setup...”.</translation>
    </message>
    <message>
        <source>Die Druckdatei %1 konnte nicht angelegt werden, es wurde nichts gedruckt.</source>
        <translation>The print file %1 could not be created; nothing was printed.</translation>
    </message>
    <message>
        <source>Der Drucker %1 hat den Druckauftrag nicht angenommen, es wurde nichts gedruckt.</source>
        <translation>The printer %1 did not accept the print job; nothing was printed.</translation>
    </message>
    <message>
        <source>Die Druckdatei %1 konnte nicht geschrieben werden.</source>
        <translation>The print file %1 could not be written.</translation>
    </message>
    <message>
        <source>Der Druckauftrag für den Drucker %1 ist fehlgeschlagen.</source>
        <translation>The print job for the printer %1 failed.</translation>
    </message>
    <message>
        <source>Der Drucker %1 hat den Druckauftrag abgelehnt, es wurde nichts gedruckt.
Grund: %2</source>
        <translation>The printer %1 refused the print job; nothing was printed.
Reason: %2</translation>
    </message>
</context>
<context>
    <name>SaveProgress</name>
    <message>
        <source>Das Passbild wird gespeichert …</source>
        <translation>Saving the photo …</translation>
    </message>
</context>
<context>
    <name>ScannerFrontend</name>
    <message>
        <source>Es wurde kein Scanner gefunden. Bitte prüfen, ob der Scanner angeschlossen und eingeschaltet ist (Netzwerkscanner: im selben Netz).</source>
        <translation>No scanner was found. Please check that the scanner is connected and switched on (network scanners: on the same network).</translation>
    </message>
</context>
<context>
    <name>SheetPrinting</name>
    <message>
        <source>Auf dem Blatt lägen über 10000 Passbilder; bitte prüfen Sie Rand und Abstand. Es wurde nichts gedruckt.</source>
        <translation>The sheet would hold more than 10000 photos; please check the margin and the spacing. Nothing was printed.</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Passbilder nach Maß: laden, einpassen, speichern und drucken.</source>
        <translation>Passport photos made to measure: load, fit, save and print.</translation>
    </message>
    <message>
        <source>Ein Programm von Valdrune.</source>
        <translation>A program by Valdrune.</translation>
    </message>
    <message>
        <source>Die Schablone zeigt Gesichtshöhe, Augenbereich, Nasenspitze und Kinnlinie. Bitte prüfen Sie vor dem Drucken die aktuellen Vorgaben der Passbehörde.</source>
        <translation>The template shows the face height, eye area, nose tip and chin line. Before printing, please check the current requirements of the passport authority.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>TBlattSpeichernForm</name>
    <message>
        <source>Eigene Größe</source>
        <translation>Custom size</translation>
    </message>
    <message>
        <source>Papier des Druckers</source>
        <translation>Printer&apos;s paper</translation>
    </message>
    <message>
        <source>Zurück zum Hauptprogramm...</source>
        <translation>Back to the main window...</translation>
    </message>
    <message>
        <source>Blatt Speichern...</source>
        <translation>Save sheet...</translation>
    </message>
    <message>
        <source>Blatt drucken</source>
        <translation>Print sheet</translation>
    </message>
    <message>
        <source>Blatt Breite:</source>
        <translation>Sheet width:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Blatt Höhe:</source>
        <translation>Sheet height:</translation>
    </message>
    <message>
        <source>Rand:</source>
        <translation>Margin:</translation>
    </message>
    <message>
        <source>Abstand:</source>
        <translation>Spacing:</translation>
    </message>
    <message>
        <source>Papier:</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <source>Schnittmarken</source>
        <translation>Cut marks</translation>
    </message>
    <message>
        <source>Beste Ausnutzung</source>
        <translation>Best fit</translation>
    </message>
    <message>
        <source>Blatt speichern/drucken</source>
        <translation>Save/print sheet</translation>
    </message>
</context>
<context>
    <name>TDPIForm</name>
    <message>
        <source>DPI:</source>
        <translation>DPI:</translation>
    </message>
    <message>
        <source>Auflösung wählen</source>
        <translation>Choose resolution</translation>
    </message>
</context>
<context>
    <name>TDruckForm</name>
    <message>
        <source>Rand links:</source>
        <translation>Left margin:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Rand oben:</source>
        <translation>Top margin:</translation>
    </message>
    <message>
        <source>Passbild Drucken</source>
        <translation>Print photo</translation>
    </message>
</context>
<context>
    <name>pix::DocumentChoiceDialog</name>
    <message>
        <source>Dokument</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Land oder Dokument suchen</source>
        <translation>Search country or document</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1  (gewählt)</source>
        <translation>%1  (chosen)</translation>
    </message>
</context>
<context>
    <name>pix::PrinterSetupDialog</name>
    <message>
        <source>Drucker:</source>
        <translation>Printer:</translation>
    </message>
    <message>
        <source>Papier:</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <source>Drucker einrichten</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>Es ist kein Drucker eingerichtet.</source>
        <translation>No printer is set up.</translation>
    </message>
</context>
<context>
    <name>pix::TBitBtnXP</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>pix::TMainForm</name>
    <message>
        <source>Dokument</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Speichern einzeln...</source>
        <translation>Save single photo...</translation>
    </message>
    <message>
        <source>Mehrere speichern als Blatt...</source>
        <translation>Save several as sheet...</translation>
    </message>
    <message>
        <source>Drucken einzeln</source>
        <translation>Print single photo</translation>
    </message>
    <message>
        <source>Mehrere drucken...</source>
        <translation>Print several...</translation>
    </message>
    <message>
        <source>Drucker einrichten...</source>
        <translation>Printer setup...</translation>
    </message>
    <message>
        <source>Foto scannen...</source>
        <translation>Scan photo...</translation>
    </message>
    <message>
        <source>Scanner auswählen...</source>
        <translation>Select scanner...</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Gesicht ausrichten</source>
        <translation>Align face</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Über...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Bild öffnen...</source>
        <translation>Open image...</translation>
    </message>
    <message>
        <source>Einzeln speichern...</source>
        <translation>Save photo...</translation>
    </message>
    <message>
        <source>Blatt speichern/drucken...</source>
        <translation>Save/print sheet...</translation>
    </message>
    <message>
        <source>Breite in mm:</source>
        <translation>Width in mm:</translation>
    </message>
    <message>
        <source>Höhe in mm:</source>
        <translation>Height in mm:</translation>
    </message>
    <message>
        <source>Vergrößerung:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Schablone anzeigen</source>
        <translation>Show template</translation>
    </message>
    <message>
        <source>Drehung in Grad</source>
        <translation>Rotation in degrees</translation>
    </message>
    <message>
        <source>Das Gesicht wird gesucht …</source>
        <translation>Looking for the face …</translation>
    </message>
    <message>
        <source>Im Bild wurde kein Gesicht gefunden. Das Foto bleibt unverändert.</source>
        <translation>No face was found in the picture. The photo stays as it is.</translation>
    </message>
    <message>
        <source>Das gefundene Gesicht ist zu klein zum Ausrichten.</source>
        <translation>The face found is too small to align.</translation>
    </message>
    <message>
        <source>Wollen Sie das aktuelle Passbild vor dem Beenden speichern?</source>
        <translation>Do you want to save the current photo before exiting?</translation>
    </message>
    <message>
        <source>Das Bild wird geladen …</source>
        <translation>Loading the picture …</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht geladen werden!</source>
        <translation>The picture could not be loaded!</translation>
    </message>
    <message>
        <source>Anleitung</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Das Gesicht wird ohne sie nach der Gesichtserkennung ausgerichtet.</source>
        <translation>The face is aligned without them, by the face detection alone.</translation>
    </message>
</context>
<context>
    <name>pix::scan::ScanOptionsDialog</name>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Foto scannen</source>
        <translation>Scan photo</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Graustufen</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>Strichzeichnung (schwarz-weiß)</source>
        <translation>Line art (black and white)</translation>
    </message>
    <message>
        <source>Modus:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source>Auflösung:</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source> dpi</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>Links:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>Oben:</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>Breite:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Höhe:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>pix::scan::ScanProgressDialog</name>
    <message>
        <source>Foto scannen</source>
        <translation>Scan photo</translation>
    </message>
    <message>
        <source>Das Foto wird gescannt...</source>
        <translation>Scanning the photo...</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Der Scan wird abgebrochen...</source>
        <translation>Cancelling the scan...</translation>
    </message>
</context>
<context>
    <name>pix::scan::ScannerFrontend</name>
    <message>
        <source>Scanner werden gesucht...</source>
        <translation>Looking for scanners...</translation>
    </message>
    <message>
        <source>Es läuft bereits ein Scan.</source>
        <translation>A scan is already running.</translation>
    </message>
    <message>
        <source>Verbindung zum Scanner wird aufgebaut...</source>
        <translation>Connecting to the scanner...</translation>
    </message>
</context>
<context>
    <name>pix::scan::ScannerSourceDialog</name>
    <message>
        <source>Scanner auswählen</source>
        <translation>Select scanner</translation>
    </message>
    <message>
        <source>Quelle:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
