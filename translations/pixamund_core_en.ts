<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de_DE">
<context>
    <name>BmpEncoder</name>
    <message>
        <source>Das Bild ist für eine BMP-Datei zu groß.</source>
        <translation>The image is too large for a BMP file.</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht vollständig geschrieben werden.</source>
        <translation>The file could not be written completely.</translation>
    </message>
</context>
<context>
    <name>DigitalPhotoRules</name>
    <message>
        <source>%1, Zeile %2, Spalte „%3“: keine ganze positive Zahl.</source>
        <translation>%1, line %2, column “%3”: not a positive whole number.</translation>
    </message>
    <message>
        <source>%1, Zeile %2: Land, Dokument und Mindestgröße sind nötig.</source>
        <translation>%1, line %2: country, document and minimum size are required.</translation>
    </message>
    <message>
        <source>%1, Zeile %2: ein Maximum liegt unter seinem Minimum.</source>
        <translation>%1, line %2: a maximum lies below its minimum.</translation>
    </message>
    <message>
        <source>Die Regeln für Online-Anträge fehlen im Programm.</source>
        <translation>The rules for online applications are missing from the program.</translation>
    </message>
</context>
<context>
    <name>DocumentCatalogue</name>
    <message>
        <source>fehlt</source>
        <translation>is missing</translation>
    </message>
    <message>
        <source>fehlt, die Gegenseite ist angegeben</source>
        <translation>is missing while its counterpart is given</translation>
    </message>
    <message>
        <source>ist kleiner als das Minimum</source>
        <translation>is smaller than the minimum</translation>
    </message>
    <message>
        <source>%1, Zeile %2, Spalte „%3“ %4.</source>
        <translation>%1, line %2, column “%3” %4.</translation>
    </message>
    <message>
        <source>ist leer</source>
        <translation>is empty</translation>
    </message>
    <message>
        <source>ist keine ganze Auflösung</source>
        <translation>is not a whole resolution</translation>
    </message>
    <message>
        <source>%1, Zeile %2: %3/%4 steht doppelt im Katalog.</source>
        <translation>%1, line %2: %3/%4 appears twice in the catalogue.</translation>
    </message>
    <message>
        <source>Der Dokumentkatalog fehlt im Programm.</source>
        <translation>The document catalogue is missing from the program.</translation>
    </message>
</context>
<context>
    <name>DocumentKindNames</name>
    <message>
        <source>Aufenthaltstitel (PR-Karte)</source>
        <translation>Residence permit (PR card)</translation>
    </message>
    <message>
        <source>Aufenthaltstitel (eAT)</source>
        <translation>Residence permit (eAT)</translation>
    </message>
    <message>
        <source>Führerschein</source>
        <translation>Driving licence</translation>
    </message>
    <message>
        <source>ICAO-Standard (Vorgabe)</source>
        <translation>ICAO standard (default)</translation>
    </message>
    <message>
        <source>Identitätskarte</source>
        <translation>Identity card</translation>
    </message>
    <message>
        <source>Inlandspass</source>
        <translation>Internal passport</translation>
    </message>
    <message>
        <source>OCI-Karte</source>
        <translation>OCI card</translation>
    </message>
    <message>
        <source>Passkarte</source>
        <translation>Passport card</translation>
    </message>
    <message>
        <source>Personalausweis</source>
        <translation>Identity card</translation>
    </message>
    <message>
        <source>Personalausweis (CNIC/NICOP)</source>
        <translation>Identity card (CNIC/NICOP)</translation>
    </message>
    <message>
        <source>Personalausweis (Cartão de Cidadão)</source>
        <translation>Identity card (Cartão de Cidadão)</translation>
    </message>
    <message>
        <source>Personalausweis (DNI)</source>
        <translation>Identity card (DNI)</translation>
    </message>
    <message>
        <source>Personalausweis (Emirates ID)</source>
        <translation>Identity card (Emirates ID)</translation>
    </message>
    <message>
        <source>Personalausweis (Kimlik)</source>
        <translation>Identity card (Kimlik)</translation>
    </message>
    <message>
        <source>Personalausweis (RG/CIN)</source>
        <translation>Identity card (RG/CIN)</translation>
    </message>
    <message>
        <source>Personalausweis (kommunales ID-kort)</source>
        <translation>Identity card (municipal ID card)</translation>
    </message>
    <message>
        <source>Personalausweis (nasjonalt ID-kort)</source>
        <translation>Identity card (nasjonalt ID-kort)</translation>
    </message>
    <message>
        <source>Personalausweis (nationellt id-kort)</source>
        <translation>Identity card (nationellt id-kort)</translation>
    </message>
    <message>
        <source>Reisepass</source>
        <translation>Passport</translation>
    </message>
    <message>
        <source>Visum</source>
        <translation>Visa</translation>
    </message>
    <message>
        <source>ICAO-Vorgabe (international)</source>
        <translation>ICAO default (international)</translation>
    </message>
    <message>
        <source>de</source>
        <comment>language of the document names: de keeps the catalogue&apos;s German country names</comment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>DocumentNotes</name>
    <message>
        <source>keine amtliche Quelle gefunden</source>
        <translation>no official source found</translation>
    </message>
    <message>
        <source>Quelle: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>Seit 1. Mai 2025 nehmen die Behörden für Reisepass und Personalausweis nur noch Fotos an, die im Amt aufgenommen oder von einem registrierten Fotografen digital übermittelt wurden; ein gedrucktes Foto aus Pixamund dient anderen Zwecken (Visum, Führerschein, ausländische Dokumente).</source>
        <translation>Since 1 May 2025 the authorities accept only photos for passports and identity cards that were taken at the office or sent digitally by a registered photographer; a printed photo from Pixamund serves other purposes (visas, driving licences, foreign documents).</translation>
    </message>
    <message>
        <source>Das Foto für dieses Dokument nimmt in der Regel die Behörde selbst auf; ein gedrucktes Foto wird meist nicht gebraucht (nicht bestätigt; %1).</source>
        <translation>The photo for this document is usually taken by the authority itself; a printed photo is mostly not needed (not confirmed; %1).</translation>
    </message>
    <message>
        <source>Das Foto für dieses Dokument nimmt in der Regel die Behörde selbst auf; ein gedrucktes Foto wird meist nicht gebraucht.</source>
        <translation>The photo for this document is usually taken by the authority itself; a printed photo is mostly not needed.</translation>
    </message>
    <message>
        <source>Die Werte für dieses Dokument sind nicht bestätigt (%1).</source>
        <translation>The values for this document are not confirmed (%1).</translation>
    </message>
</context>
<context>
    <name>EncoderInput</name>
    <message>
        <source>Es ist kein Bild vorhanden.</source>
        <translation>There is no image.</translation>
    </message>
    <message>
        <source>Diese Farbtiefe kann nicht als %1 gespeichert werden.</source>
        <translation>This colour depth cannot be saved as %1.</translation>
    </message>
    <message>
        <source>Das Bild hat ungültige Abmessungen.</source>
        <translation>The image has invalid dimensions.</translation>
    </message>
    <message>
        <source>Das Bild ist für eine %1-Datei zu groß (höchstens 65535 Pixel je Seite).</source>
        <translation>The image is too large for a %1 file (at most 65535 pixels per side).</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden</source>
        <translation>There is no image to save</translation>
    </message>
    <message>
        <source>Bilder mit %1 Bit je Pixel können nicht als %2 gespeichert werden</source>
        <translation>Images with %1 bits per pixel cannot be saved as %2</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht vollständig geschrieben werden</source>
        <translation>The file could not be written completely</translation>
    </message>
</context>
<context>
    <name>FaceDetector</name>
    <message>
        <source>Die Gesichtserkennung ist nicht verfügbar: Die Datei %1 konnte nicht gelesen werden.</source>
        <translation>Face detection is not available: the file %1 could not be read.</translation>
    </message>
    <message>
        <source>Die Gesichtserkennung ist nicht verfügbar: Die Datei %1 fehlt (Paket opencv-data).</source>
        <translation>Face detection is not available: the file %1 is missing (package opencv-data).</translation>
    </message>
</context>
<context>
    <name>FaceLandmarks</name>
    <message>
        <source>Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 fehlt oder ist nicht lesbar (Paket libdlib-data).</source>
        <translation>Facial landmarks are not available: the file %1 is missing or unreadable (package libdlib-data).</translation>
    </message>
    <message>
        <source>Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 ist beschädigt (Paket libdlib-data neu installieren).</source>
        <translation>Facial landmarks are not available: the file %1 is damaged (reinstall the package libdlib-data).</translation>
    </message>
    <message>
        <source>Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 enthält kein Modell mit 68 Punkten (Paket libdlib-data).</source>
        <translation>Facial landmarks are not available: the file %1 holds no 68-point model (package libdlib-data).</translation>
    </message>
</context>
<context>
    <name>FaceMeasurements</name>
    <message>
        <source>Augen</source>
        <translation>Eyes</translation>
    </message>
    <message>
        <source>geöffnet</source>
        <translation>open</translation>
    </message>
    <message>
        <source>fast geschlossen</source>
        <translation>almost closed</translation>
    </message>
    <message>
        <source>Lider nicht gefunden</source>
        <translation>eyelids not found</translation>
    </message>
    <message>
        <source>Mund</source>
        <translation>Mouth</translation>
    </message>
    <message>
        <source>geschlossen</source>
        <translation>closed</translation>
    </message>
    <message>
        <source>Lippen nicht gefunden</source>
        <translation>lips not found</translation>
    </message>
    <message>
        <source>Kopf</source>
        <translation>Head</translation>
    </message>
    <message>
        <source>frontal</source>
        <translation>facing the camera</translation>
    </message>
    <message>
        <source>nach rechts gedreht</source>
        <translation>turned to the right</translation>
    </message>
    <message>
        <source>nach links gedreht</source>
        <translation>turned to the left</translation>
    </message>
    <message>
        <source>Umriss nicht gefunden</source>
        <translation>outline not found</translation>
    </message>
    <message>
        <source>Licht</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>gleichmäßig</source>
        <translation>even</translation>
    </message>
    <message>
        <source>links dunkler</source>
        <translation>darker on the left</translation>
    </message>
    <message>
        <source>rechts dunkler</source>
        <translation>darker on the right</translation>
    </message>
    <message>
        <source>Wangen nicht gefunden</source>
        <translation>cheeks not found</translation>
    </message>
    <message>
        <source>zu klein (mindestens %1)</source>
        <translation>too small (at least %1)</translation>
    </message>
    <message>
        <source>zu groß (höchstens %1)</source>
        <translation>too large (at most %1)</translation>
    </message>
    <message>
        <source>unsicher: knapp an der Grenze</source>
        <translation>uncertain: close to the limit</translation>
    </message>
    <message>
        <source>Gesichtshöhe</source>
        <translation>Face height</translation>
    </message>
    <message>
        <source>im optimalen Bereich</source>
        <translation>in the optimal range</translation>
    </message>
    <message>
        <source>Kinn und Scheitel nicht gefunden</source>
        <translation>chin and crown not found</translation>
    </message>
    <message>
        <source>Augenlinie</source>
        <translation>Eye line</translation>
    </message>
    <message>
        <source> v. oben</source>
        <translation> from top</translation>
    </message>
    <message>
        <source>im Augenbereich</source>
        <translation>in the eye zone</translation>
    </message>
    <message>
        <source>über dem Augenbereich</source>
        <translation>above the eye zone</translation>
    </message>
    <message>
        <source>unter dem Augenbereich</source>
        <translation>below the eye zone</translation>
    </message>
    <message>
        <source>Augen nicht gefunden</source>
        <translation>eyes not found</translation>
    </message>
    <message>
        <source>Mitte</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>auf der Nasenspalte</source>
        <translation>on the nose column</translation>
    </message>
    <message>
        <source>Gesicht zu weit rechts</source>
        <translation>face too far right</translation>
    </message>
    <message>
        <source>Gesicht zu weit links</source>
        <translation>face too far left</translation>
    </message>
    <message>
        <source>Nase und Augen nicht gefunden</source>
        <translation>nose and eyes not found</translation>
    </message>
    <message>
        <source>Neigung</source>
        <translation>Tilt</translation>
    </message>
    <message>
        <source>Kopf gerade</source>
        <translation>head straight</translation>
    </message>
    <message>
        <source>Kopf um mehr als %1° geneigt</source>
        <translation>head tilted by more than %1°</translation>
    </message>
    <message>
        <source>Auflösung</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>genug Bildpunkte</source>
        <translation>enough pixels</translation>
    </message>
    <message>
        <source>bei %1 dpi %2-fach vergrößert</source>
        <translation>enlarged %2 times at %1 dpi</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>hell und gleichmäßig</source>
        <translation>light and even</translation>
    </message>
    <message>
        <source>zu dunkel</source>
        <translation>too dark</translation>
    </message>
    <message>
        <source>ungleichmäßig</source>
        <translation>uneven</translation>
    </message>
    <message>
        <source>kein Rand neben dem Gesicht</source>
        <translation>no margin beside the face</translation>
    </message>
    <message>
        <source>Schärfe</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Gesicht scharf</source>
        <translation>face sharp</translation>
    </message>
    <message>
        <source>Gesicht unscharf (unter %1)</source>
        <translation>face blurred (below %1)</translation>
    </message>
    <message>
        <source>Gesicht gefunden: alle Prüfungen bestanden</source>
        <translation>Face found: all checks passed</translation>
    </message>
    <message>
        <source>Gesicht gefunden: %1 Hinweis(e): %2</source>
        <translation>Face found: %1 warning(s): %2</translation>
    </message>
    <message>
        <source>de_DE</source>
        <comment>locale of the numbers in the lines</comment>
        <translation>en_GB</translation>
    </message>
</context>
<context>
    <name>FileFilters</name>
    <message>
        <source>Alle Bilder</source>
        <translation>All images</translation>
    </message>
    <message>
        <source>Windows Bitmap</source>
        <translation>Windows bitmap</translation>
    </message>
    <message>
        <source>JPEG-Bild</source>
        <translation>JPEG image</translation>
    </message>
    <message>
        <source>PNG-Bild</source>
        <translation>PNG image</translation>
    </message>
    <message>
        <source>GIF-Bild</source>
        <translation>GIF image</translation>
    </message>
    <message>
        <source>TIFF-Bild</source>
        <translation>TIFF image</translation>
    </message>
    <message>
        <source>JPEG-2000-Bild</source>
        <translation>JPEG 2000 image</translation>
    </message>
    <message>
        <source>WebP-Bild</source>
        <translation>WebP image</translation>
    </message>
    <message>
        <source>HEIF-Bild</source>
        <translation>HEIF image</translation>
    </message>
    <message>
        <source>PCX-Bild</source>
        <translation>PCX image</translation>
    </message>
    <message>
        <source>TGA-Bild</source>
        <translation>TGA image</translation>
    </message>
    <message>
        <source>IFF-Bild</source>
        <translation>IFF image</translation>
    </message>
    <message>
        <source>Geräteunabhängige Bitmap</source>
        <translation>Device-independent bitmap</translation>
    </message>
    <message>
        <source>LBM-Bild</source>
        <translation>LBM image</translation>
    </message>
    <message>
        <source>RLE-Bitmap</source>
        <translation>RLE bitmap</translation>
    </message>
    <message>
        <source>PDF-Dokument</source>
        <translation>PDF document</translation>
    </message>
</context>
<context>
    <name>GifCodec</name>
    <message>
        <source>GIF-Bilder können höchstens 65535 × 65535 Pixel groß sein</source>
        <translation>GIF images can be at most 65535 × 65535 pixels</translation>
    </message>
    <message>
        <source>Bilder mit %1 Bit je Pixel können nicht als GIF gespeichert werden</source>
        <translation>Images with %1 bits per pixel cannot be saved as GIF</translation>
    </message>
    <message>
        <source>Nicht genügend Arbeitsspeicher zum Schreiben des Bildes</source>
        <translation>Not enough memory to write the image</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht als GIF kodiert werden</source>
        <translation>The image could not be encoded as GIF</translation>
    </message>
</context>
<context>
    <name>IlbmCodec</name>
    <message>
        <source>Das Bild ist für eine IFF-Datei zu groß.</source>
        <translation>The image is too large for an IFF file.</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht vollständig geschrieben werden.</source>
        <translation>The file could not be written completely.</translation>
    </message>
</context>
<context>
    <name>Jp2Encoder</name>
    <message>
        <source>Das Bild konnte nicht als JPEG 2000 kodiert werden</source>
        <translation>The image could not be encoded as JPEG 2000</translation>
    </message>
</context>
<context>
    <name>JpegCodec</name>
    <message>
        <source>Bilder mit %1 Bit je Pixel können nicht als JPEG gespeichert werden</source>
        <translation>Images with %1 bits per pixel cannot be saved as JPEG</translation>
    </message>
    <message>
        <source>Das Bild ist für das JPEG-Format zu groß (höchstens %1 Pixel je Seite)</source>
        <translation>The image is too large for the JPEG format (at most %1 pixels per side)</translation>
    </message>
    <message>
        <source>Nicht genügend Arbeitsspeicher zum Schreiben des Bildes</source>
        <translation>Not enough memory to write the image</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht als JPEG kodiert werden</source>
        <translation>The image could not be encoded as JPEG</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden</source>
        <translation>There is no image to save</translation>
    </message>
</context>
<context>
    <name>JpegPngWriteError</name>
    <message>
        <source>Kein Speicherplatz mehr auf dem Datenträger</source>
        <translation>No space left on the disk</translation>
    </message>
    <message>
        <source>Das Speicherkontingent ist erschöpft</source>
        <translation>The disk quota is exhausted</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß für das Dateisystem</source>
        <translation>The file is too large for the file system</translation>
    </message>
    <message>
        <source>Ein-/Ausgabefehler des Datenträgers</source>
        <translation>Input/output error on the disk</translation>
    </message>
    <message>
        <source>Der Datenträger ist schreibgeschützt</source>
        <translation>The disk is write-protected</translation>
    </message>
    <message>
        <source>Zugriff verweigert</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>Die Datei ist nicht zum Schreiben geöffnet</source>
        <translation>The file is not open for writing</translation>
    </message>
    <message>
        <source>Nicht genügend Arbeitsspeicher</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Schreibfehler: Die Datei konnte nicht vollständig geschrieben werden</source>
        <translation>Write error: the file could not be written completely</translation>
    </message>
    <message>
        <source>Schreibfehler: Die Datei konnte nicht vollständig geschrieben werden (Fehlernummer %1)</source>
        <translation>Write error: the file could not be written completely (error number %1)</translation>
    </message>
    <message>
        <source>Schreibfehler: %1</source>
        <translation>Write error: %1</translation>
    </message>
</context>
<context>
    <name>LastResort</name>
    <message>
        <source>Konnte Bitmap nicht erzeugen!</source>
        <translation>Could not create the bitmap!</translation>
    </message>
    <message>
        <source>Das Gerät unterstützt die Funtkion setdibits nicht!</source>
        <translation>The device does not support the function SetDIBits!</translation>
    </message>
    <message>
        <source>Das Gerät unterstützt die Funktion StretchBlt nicht!</source>
        <translation>The device does not support the function StretchBlt!</translation>
    </message>
</context>
<context>
    <name>OnlineJpeg</name>
    <message>
        <source>JPEG für Online-Antrag</source>
        <translation>JPEG for online application</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht gespeichert: </source>
        <translation>The file “%1” was not saved: </translation>
    </message>
    <message>
        <source>Selbst in der niedrigsten JPEG-Qualität ist das Passbild mit %1 größer als die Obergrenze von %2.</source>
        <translation>Even at the lowest JPEG quality the passport photo, at %1, is larger than the upper limit of %2.</translation>
    </message>
    <message>
        <source>In der höchsten JPEG-Qualität, die die Obergrenze einhält, hat das Passbild nur %1 und erreicht die Untergrenze von %2 nicht.</source>
        <translation>At the highest JPEG quality that keeps to the upper limit, the passport photo has only %1 and does not reach the lower limit of %2.</translation>
    </message>
    <message>
        <source>de</source>
        <comment>locale of the file sizes</comment>
        <translation>en_GB</translation>
    </message>
</context>
<context>
    <name>OnlinePhotoRule</name>
    <message>
        <source>e-Visum</source>
        <translation>e-visa</translation>
    </message>
</context>
<context>
    <name>PassBit</name>
    <message>
        <source>Das Passbild (%1 × %2 Pixel) konnte nicht erzeugt werden: %3</source>
        <translation>The passport photo (%1 × %2 pixels) could not be created: %3</translation>
    </message>
    <message>
        <source>ungültige Größe.</source>
        <translation>invalid size.</translation>
    </message>
    <message>
        <source>zu wenig Speicher.</source>
        <translation>not enough memory.</translation>
    </message>
    <message>
        <source>das Bild konnte nicht übertragen werden.</source>
        <translation>the image could not be transferred.</translation>
    </message>
    <message>
        <source>kein Gerätekontext verfügbar.</source>
        <translation>no device context available.</translation>
    </message>
</context>
<context>
    <name>PcxCodec</name>
    <message>
        <source>Die Datei konnte nicht vollständig geschrieben werden.</source>
        <translation>The file could not be written completely.</translation>
    </message>
</context>
<context>
    <name>PdfEncoder</name>
    <message>
        <source>Zum Speichern ist nicht genug Arbeitsspeicher frei.</source>
        <translation>There is not enough free memory to save.</translation>
    </message>
    <message>
        <source>Dieses Bildformat kann nicht als PDF gespeichert werden.</source>
        <translation>This image format cannot be saved as PDF.</translation>
    </message>
    <message>
        <source>Die PDF-Datei konnte nicht geschrieben werden.</source>
        <translation>The PDF file could not be written.</translation>
    </message>
</context>
<context>
    <name>PhotoWriter</name>
    <message>
        <source>Zum Speichern ist nicht genug Arbeitsspeicher frei.</source>
        <translation>There is not enough free memory to save.</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden.</source>
        <translation>There is no image to save.</translation>
    </message>
    <message>
        <source>Die Pixel des Passbilds konnten nicht gelesen werden.</source>
        <translation>The pixels of the passport photo could not be read.</translation>
    </message>
</context>
<context>
    <name>PngCodec</name>
    <message>
        <source>Bilder mit %1 Bit je Pixel können nicht als PNG gespeichert werden</source>
        <translation>Images with %1 bits per pixel cannot be saved as PNG</translation>
    </message>
    <message>
        <source>Nicht genügend Arbeitsspeicher zum Schreiben des Bildes</source>
        <translation>Not enough memory to write the image</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht als PNG kodiert werden</source>
        <translation>The image could not be encoded as PNG</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden</source>
        <translation>There is no image to save</translation>
    </message>
</context>
<context>
    <name>SaneScanner</name>
    <message>
        <source>Die Verbindung zum Scanner ist abgebrochen: das Scan-Hilfsprogramm hat sich unerwartet beendet.</source>
        <translation>The connection to the scanner was lost: the scan helper ended unexpectedly.</translation>
    </message>
    <message>
        <source>Der Scanner hat auf das Abbrechen nicht reagiert; die Verbindung zu ihm wurde getrennt.</source>
        <translation>The scanner did not respond to the cancel; the connection to it was closed.</translation>
    </message>
    <message>
        <source>Der Scanner antwortet nicht mehr. Der Scan wurde abgebrochen.</source>
        <translation>The scanner no longer responds. The scan was cancelled.</translation>
    </message>
    <message>
        <source>Das Scan-Hilfsprogramm hat ein unstimmiges Bild geliefert. Der Scan wurde verworfen.</source>
        <translation>The scan helper delivered an inconsistent image. The scan was discarded.</translation>
    </message>
    <message>
        <source>Der Scanner „%1“ kann nicht geöffnet werden. %2</source>
        <translation>The scanner “%1” cannot be opened. %2</translation>
    </message>
</context>
<context>
    <name>SaveDib</name>
    <message>
        <source>Zugriff verweigert.</source>
        <translation>Access denied.</translation>
    </message>
    <message>
        <source>Kein Speicherplatz mehr auf dem Datenträger.</source>
        <translation>No space left on the disk.</translation>
    </message>
    <message>
        <source>Ordner nicht gefunden.</source>
        <translation>Folder not found.</translation>
    </message>
    <message>
        <source>Datenträger ist schreibgeschützt.</source>
        <translation>The disk is write-protected.</translation>
    </message>
    <message>
        <source>Unter diesem Namen gibt es bereits einen Ordner.</source>
        <translation>A folder of this name already exists.</translation>
    </message>
    <message>
        <source>Der Dateiname ist zu lang.</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>Die Verknüpfung führt im Kreis.</source>
        <translation>The link leads round in a circle.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht gespeichert werden: %2</source>
        <translation>The file “%1” could not be saved: %2</translation>
    </message>
    <message>
        <source>Es ist kein Bild zum Speichern vorhanden.</source>
        <translation>There is no image to save.</translation>
    </message>
    <message>
        <source>Es wurde kein Dateiname angegeben.</source>
        <translation>No file name was given.</translation>
    </message>
    <message>
        <source>Unbekannter Dateityp.</source>
        <translation>Unknown file type.</translation>
    </message>
    <message>
        <source>Das Format „%1“ kann noch nicht gespeichert werden.</source>
        <translation>The format “%1” cannot be saved yet.</translation>
    </message>
    <message>
        <source>Die Verknüpfung zeigt in den Ordner „%1“, den es nicht gibt.</source>
        <translation>The link points into the folder “%1”, which does not exist.</translation>
    </message>
    <message>
        <source>Zum Speichern ist nicht genug Arbeitsspeicher frei.</source>
        <translation>There is not enough free memory to save.</translation>
    </message>
</context>
<context>
    <name>ScanHelperProcess</name>
    <message>
        <source>Die Verbindung zum Scan-Hilfsprogramm konnte nicht angelegt werden.</source>
        <translation>The connection to the scan helper could not be set up.</translation>
    </message>
    <message>
        <source>Das Scan-Hilfsprogramm „%1“ kann nicht gestartet werden.</source>
        <translation>The scan helper “%1” cannot be started.</translation>
    </message>
    <message>
        <source>Das Scan-Hilfsprogramm hat sich unerwartet beendet.</source>
        <translation>The scan helper ended unexpectedly.</translation>
    </message>
    <message>
        <source>Das Scan-Hilfsprogramm antwortet nicht wie erwartet.</source>
        <translation>The scan helper does not answer as expected.</translation>
    </message>
    <message>
        <source>Die Scanner-Schnittstelle (SANE) konnte nicht gestartet werden.</source>
        <translation>The scanner interface (SANE) could not be started.</translation>
    </message>
</context>
<context>
    <name>ScanHelperTexts</name>
    <message>
        <source>Der Scanner ist belegt. Bitte später noch einmal versuchen.</source>
        <translation>The scanner is busy. Please try again later.</translation>
    </message>
    <message>
        <source>Im Scanner hat sich das Papier gestaut. Bitte das Papier entfernen.</source>
        <translation>The paper has jammed in the scanner. Please remove the paper.</translation>
    </message>
    <message>
        <source>Der Deckel des Scanners ist offen. Bitte den Deckel schließen.</source>
        <translation>The scanner&apos;s lid is open. Please close the lid.</translation>
    </message>
    <message>
        <source>Die Verbindung zum Scanner ist gestört (Ein-/Ausgabefehler). Ist der Scanner noch angeschlossen und eingeschaltet?</source>
        <translation>The connection to the scanner is disturbed (input/output error). Is the scanner still connected and switched on?</translation>
    </message>
    <message>
        <source>Im Einzug des Scanners liegt kein Blatt.</source>
        <translation>There is no sheet in the scanner&apos;s feeder.</translation>
    </message>
    <message>
        <source>Für den Scan ist nicht genug Speicher frei.</source>
        <translation>There is not enough free memory for the scan.</translation>
    </message>
    <message>
        <source>Der Zugriff auf den Scanner wurde verweigert.</source>
        <translation>Access to the scanner was denied.</translation>
    </message>
    <message>
        <source>Der Scanner lehnt die gewählten Einstellungen ab.</source>
        <translation>The scanner rejects the chosen settings.</translation>
    </message>
    <message>
        <source>Der Scanner unterstützt diesen Vorgang nicht.</source>
        <translation>The scanner does not support this operation.</translation>
    </message>
    <message>
        <source>Der Scanner nimmt die gewählten Einstellungen (Modus, Auflösung, Bereich) nicht an.</source>
        <translation>The scanner does not accept the chosen settings (mode, resolution, area).</translation>
    </message>
    <message>
        <source>Der Scanner liefert ein Bildformat, das nicht gelesen werden kann.</source>
        <translation>The scanner delivers an image format that cannot be read.</translation>
    </message>
    <message>
        <source>Der Scanner hat kein Bild geliefert.</source>
        <translation>The scanner delivered no image.</translation>
    </message>
    <message>
        <source>Für das gescannte Bild ist nicht genug Speicher frei.</source>
        <translation>There is not enough free memory for the scanned image.</translation>
    </message>
    <message>
        <source>Der Scan ist fehlgeschlagen: %1</source>
        <translation>The scan failed: %1</translation>
    </message>
    <message>
        <source>Die Scanner-Schnittstelle (SANE) konnte nicht gestartet werden: %1</source>
        <translation>The scanner interface (SANE) could not be started: %1</translation>
    </message>
</context>
<context>
    <name>SheetRender</name>
    <message>
        <source>Das Blatt (%1 × %2 Pixel bei %3 dpi) konnte nicht erzeugt werden: %4</source>
        <translation>The sheet (%1 × %2 pixels at %3 dpi) could not be created: %4</translation>
    </message>
    <message>
        <source> Höchstens %1 dpi sind für dieses Blatt möglich.</source>
        <translation> At most %1 dpi are possible for this sheet.</translation>
    </message>
    <message>
        <source>ungültige Größe.</source>
        <translation>invalid size.</translation>
    </message>
    <message>
        <source>zu groß für eine Bitmap.</source>
        <translation>too large for a bitmap.</translation>
    </message>
    <message>
        <source>zu wenig Speicher.</source>
        <translation>not enough memory.</translation>
    </message>
    <message>
        <source>kein Gerätekontext verfügbar.</source>
        <translation>no device context available.</translation>
    </message>
    <message>
        <source>das Passbild konnte nicht übertragen werden.</source>
        <translation>the passport photo could not be transferred.</translation>
    </message>
</context>
<context>
    <name>TemplateGeometry</name>
    <message>
        <source>Kinnlinie</source>
        <translation>Chin line</translation>
    </message>
    <message>
        <source>Augenbereich minimal</source>
        <translation>Eye zone minimum</translation>
    </message>
    <message>
        <source>Augenbereich maximal</source>
        <translation>Eye zone maximum</translation>
    </message>
    <message>
        <source>Optimale Gesichtshöhe: maximal</source>
        <translation>Optimal face height: maximum</translation>
    </message>
    <message>
        <source>Optimale Gesichtshöhe: minimal</source>
        <translation>Optimal face height: minimum</translation>
    </message>
    <message>
        <source>&lt;= Nasenspitze in dem Bereich</source>
        <translation>&lt;= Nose tip in this area</translation>
    </message>
</context>
<context>
    <name>TgaCodec</name>
    <message>
        <source>Die Datei konnte nicht vollständig geschrieben werden.</source>
        <translation>The file could not be written completely.</translation>
    </message>
</context>
<context>
    <name>TiffEncoder</name>
    <message>
        <source>Das Bild konnte nicht als TIFF kodiert werden</source>
        <translation>The image could not be encoded as TIFF</translation>
    </message>
</context>
<context>
    <name>TsvTable</name>
    <message>
        <source>%1: Die Spalte „%2“ fehlt in der Kopfzeile.</source>
        <translation>%1: the column “%2” is missing from the header row.</translation>
    </message>
    <message>
        <source>%1, Zeile %2: %3 Felder statt %4.</source>
        <translation>%1, line %2: %3 fields instead of %4.</translation>
    </message>
    <message>
        <source>%1: Die Datei ist leer.</source>
        <translation>%1: the file is empty.</translation>
    </message>
    <message>
        <source>%1, Zeile %2, Spalte „%3“: „%4“ ist keine Zahl.</source>
        <translation>%1, line %2, column “%3”: “%4” is not a number.</translation>
    </message>
</context>
</TS>
