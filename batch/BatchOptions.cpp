#include "batch/BatchOptions.h"

#include "editor/core/DocumentCatalogue.h"
#include "output/core/PhotoFileName.h"
#include "output/core/SheetArrangement.h"
#include "platform/pelmora/Pelmora2.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace pix {

namespace {

// The spin edits' ranges: the resolution dialog's and the zoom edit's.
constexpr int MinDpi = 1, MaxDpi = 4800;
constexpr int MinZoom = 10, MaxZoom = 1000;
constexpr int MaxJobs = 256;
constexpr double MaxOffsetMm = 10000.0;

std::optional<int> wholeNumber(const QString& text, int min, int max) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// "1.5" or "1,5", as the editor's edits take either separator.
std::optional<double> millimetres(const QString& text) {
    QString normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > MaxOffsetMm)
        return std::nullopt;
    return value;
}

QString normalisedPaper(QString text) {
    text = text.trimmed().toLower();
    text.remove(QLatin1Char(' '));
    text.replace(QStringLiteral("×"), QStringLiteral("x"));
    text.remove(QStringLiteral("cm"));
    return text;
}

const PaperSize* findPaper(const QString& text) {
    const QString wanted = normalisedPaper(text);
    for (const PaperSize& paper : PhotoPapers())
        if (PaperKey(paper).toLower() == wanted)
            return &paper;
    return nullptr;
}

const DocumentRule* findDocument(const DocumentCatalogue& catalogue, const QString& key) {
    for (const DocumentRule& rule : catalogue.Rules)
        if (DocumentKey(rule).compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return &rule;
    return nullptr;
}

QString paperKeys() {
    QStringList keys;
    for (const PaperSize& paper : PhotoPapers())
        keys << PaperKey(paper);
    return keys.join(QStringLiteral(", "));
}

ParsedOptions failure(const QString& message) {
    ParsedOptions parsed;
    parsed.Error = message;
    return parsed;
}

} // namespace

QString DocumentKey(const DocumentRule& rule) {
    return rule.Country + QLatin1Char('-') + rule.Document;
}

QString DocumentNameForFiles(const DocumentRule* rule) {
    return rule != nullptr ? DocumentKey(*rule) : QStringLiteral("35x45");
}

QString PaperKey(const PaperSize& paper) {
    QString key = QString::fromUtf8(paper.Name);
    key.remove(QStringLiteral(" cm"));
    key.remove(QLatin1Char(' '));
    key.replace(QStringLiteral("×"), QStringLiteral("x"));
    return key;
}

std::optional<int> SaveFilterEntry(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    QString extension = wanted.toLower();
    if (!extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    for (std::size_t i = 0; i < SaveExtensions.size(); ++i)
        if (extension ==
            QLatin1String(SaveExtensions[i].data(), qsizetype(SaveExtensions[i].size())))
            return int(i) + 1;
    if (wanted.compare(QStringLiteral("jpeg"), Qt::CaseInsensitive) == 0)
        return 6;
    if (wanted.compare(QStringLiteral("tiff"), Qt::CaseInsensitive) == 0)
        return 11;
    // The entries' descriptions, every other field of the filter.
    const QStringList fields = QString::fromUtf8(GetDIBSaveFilter()).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        if (fields[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i / 2) + 1;
    return std::nullopt;
}

QString DocumentList() {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    if (!loaded.Catalogue)
        return loaded.Error + QLatin1Char('\n');
    QString text;
    for (const DocumentRule& rule : loaded.Catalogue->Rules)
        text += DocumentKey(rule).leftJustified(22) + rule.Label() +
                QStringLiteral(" (%1 × %2 mm)\n")
                    .arg(QLocale(QLocale::German).toString(rule.WidthMm, 'g', 4),
                         QLocale(QLocale::German).toString(rule.HeightMm, 'g', 4));
    return text;
}

ParsedOptions ParseBatchOptions(const QStringList& arguments, const QString& currentDir,
                                int cores) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "pixamund-batch",
        "Macht Passfotos aus einem Ordner voller Porträts: öffnen, Gesicht ausrichten, "
        "rendern, speichern, prüfen."));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("pixamund-batch", "Zeigt diese Hilfe."));
    const QCommandLineOption version(
        QStringLiteral("version"),
        QCoreApplication::translate("pixamund-batch", "Zeigt die Version."));
    const QCommandLineOption document(
        QStringLiteral("document"),
        QCoreApplication::translate(
            "pixamund-batch",
            "Dokument: Ländercode und Dokument, z. B. DE-passport, US-visa (Liste: "
            "--list-documents). Ohne: Freie Größe, 35 × 45 mm."),
        QStringLiteral("KEY"));
    const QCommandLineOption listDocuments(
        QStringLiteral("list-documents"),
        QCoreApplication::translate("pixamund-batch", "Listet die Dokumente und ihre Schlüssel."));
    const QCommandLineOption dpi(
        QStringLiteral("dpi"),
        QCoreApplication::translate("pixamund-batch", "Auflösung in dpi (1 bis 4800)."),
        QStringLiteral("N"), QStringLiteral("600"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QCoreApplication::translate(
            "pixamund-batch",
            "Dateiformat: Eintrag des Speicherfilters oder Endung (jpg, png, tif, bmp, pdf …)."),
        QStringLiteral("ENTRY"), QStringLiteral("jpg"));
    const QCommandLineOption sheet(
        QStringLiteral("sheet"),
        QCoreApplication::translate("pixamund-batch",
                                    "Auch ein Blatt auf Fotopapier speichern: %1.")
            .arg(paperKeys()),
        QStringLiteral("PAPER"));
    const QCommandLineOption bestUse(
        QStringLiteral("best-use"),
        QCoreApplication::translate("pixamund-batch",
                                    "Blatt: Beste Ausnutzung (Papier gedreht, wenn mehr "
                                    "Fotos passen)."));
    const QCommandLineOption cutMarks(
        QStringLiteral("cut-marks"),
        QCoreApplication::translate("pixamund-batch", "Blatt: Schnittmarken."));
    const QCommandLineOption online(
        QStringLiteral("online"),
        QCoreApplication::translate("pixamund-batch",
                                    "JPEG für Online-Antrag nach den Regeln des Dokuments."));
    const QCommandLineOption noAlign(
        QStringLiteral("no-align"),
        QCoreApplication::translate("pixamund-batch",
                                    "Nicht ausrichten: Bildausschnitt aus --zoom, "
                                    "--offset-x und --offset-y."));
    const QCommandLineOption noChecks(
        QStringLiteral("no-checks"),
        QCoreApplication::translate("pixamund-batch",
                                    "Ohne Gesichtssuche und Prüfungen (nur mit --no-align)."));
    const QCommandLineOption zoom(
        QStringLiteral("zoom"),
        QCoreApplication::translate("pixamund-batch",
                                    "Vergrößerung in Prozent (10 bis 1000), mit --no-align."),
        QStringLiteral("PERCENT"), QStringLiteral("100"));
    const QCommandLineOption offsetX(
        QStringLiteral("offset-x"),
        QCoreApplication::translate("pixamund-batch",
                                    "Linker Bildrand auf dem Foto in mm, mit --no-align."),
        QStringLiteral("MM"), QStringLiteral("0"));
    const QCommandLineOption offsetY(
        QStringLiteral("offset-y"),
        QCoreApplication::translate("pixamund-batch",
                                    "Oberer Bildrand auf dem Foto in mm, mit --no-align."),
        QStringLiteral("MM"), QStringLiteral("0"));
    const QCommandLineOption out(
        QStringLiteral("out"),
        QCoreApplication::translate("pixamund-batch", "Zielordner (Vorgabe: der aktuelle Ordner)."),
        QStringLiteral("DIR"));
    const QCommandLineOption report(
        QStringLiteral("report"),
        QCoreApplication::translate("pixamund-batch",
                                    "CSV-Bericht (Vorgabe: DIR/pixamund-batch.csv)."),
        QStringLiteral("FILE"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QCoreApplication::translate("pixamund-batch",
                                    "Gleichzeitige Dateien (Vorgabe: alle Kerne)."),
        QStringLiteral("N"));
    const QCommandLineOption timings(
        QStringLiteral("timings"),
        QCoreApplication::translate("pixamund-batch", "Zeiten je Schritt auf der Fehlerausgabe."));
    parser.addOptions({help, version, document, listDocuments, dpi, format, sheet, bestUse,
                       cutMarks, online, noAlign, noChecks, zoom, offsetX, offsetY, out, report,
                       jobs, timings});
    parser.addPositionalArgument(QStringLiteral("FILES"),
                                 QCoreApplication::translate("pixamund-batch", "Die Bilddateien."),
                                 QStringLiteral("FILES…"));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(QCoreApplication::translate("pixamund-batch", "Unbekannte Option: %1")
                               .arg(unknown.first()));
        return failure(
            QCoreApplication::translate("pixamund-batch", "Fehler in der Befehlszeile: %1")
                .arg(parser.errorText()));
    }
    ParsedOptions parsed;
    if (parser.isSet(help)) {
        parsed.Text = parser.helpText();
        parsed.ExitAtOnce = true;
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.Text = QStringLiteral("pixamund-batch 1.0\n");
        parsed.ExitAtOnce = true;
        return parsed;
    }
    if (parser.isSet(listDocuments)) {
        parsed.Text = DocumentList();
        parsed.ExitAtOnce = true;
        return parsed;
    }

    BatchOptions options;
    if (parser.isSet(document)) {
        const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
        if (!loaded.Catalogue)
            return failure(loaded.Error);
        options.Document = findDocument(*loaded.Catalogue, parser.value(document));
        if (options.Document == nullptr)
            return failure(
                QCoreApplication::translate("pixamund-batch",
                                            "Unbekanntes Dokument: %1 (Liste: --list-documents)")
                    .arg(parser.value(document)));
    }
    if (const auto value = wholeNumber(parser.value(dpi), MinDpi, MaxDpi))
        options.Dpi = *value;
    else
        return failure(QCoreApplication::translate("pixamund-batch",
                                                   "Ungültige Auflösung: %1 (1 bis 4800 dpi)")
                           .arg(parser.value(dpi)));
    if (const auto entry = SaveFilterEntry(parser.value(format)))
        options.FilterIndex = *entry;
    else
        return failure(QCoreApplication::translate("pixamund-batch", "Unbekanntes Dateiformat: %1")
                           .arg(parser.value(format)));
    if (parser.isSet(sheet)) {
        options.Sheet = findPaper(parser.value(sheet));
        if (options.Sheet == nullptr)
            return failure(
                QCoreApplication::translate("pixamund-batch", "Unbekanntes Fotopapier: %1 (%2)")
                    .arg(parser.value(sheet), paperKeys()));
    }
    options.BestUse = parser.isSet(bestUse);
    options.CutMarks = parser.isSet(cutMarks);
    options.Online = parser.isSet(online);
    if (options.Online && parser.isSet(format))
        return failure(QCoreApplication::translate(
            "pixamund-batch", "--online schreibt immer JPEG; --format gilt dann nicht."));
    options.Align = !parser.isSet(noAlign);
    options.Checks = !parser.isSet(noChecks);
    if (!options.Checks && options.Align)
        return failure(
            QCoreApplication::translate("pixamund-batch", "--no-checks geht nur mit --no-align."));
    const bool framingGiven = parser.isSet(zoom) || parser.isSet(offsetX) || parser.isSet(offsetY);
    if (framingGiven && options.Align)
        return failure(QCoreApplication::translate(
            "pixamund-batch", "--zoom, --offset-x und --offset-y gelten nur mit --no-align."));
    if (const auto value = wholeNumber(parser.value(zoom), MinZoom, MaxZoom))
        options.Framing.ZoomPercent = *value;
    else
        return failure(QCoreApplication::translate(
                           "pixamund-batch", "Ungültige Vergrößerung: %1 (10 bis 1000 Prozent)")
                           .arg(parser.value(zoom)));
    const auto x = millimetres(parser.value(offsetX));
    const auto y = millimetres(parser.value(offsetY));
    if (!x)
        return failure(QCoreApplication::translate("pixamund-batch", "Ungültiger Versatz: %1 mm")
                           .arg(parser.value(offsetX)));
    if (!y)
        return failure(QCoreApplication::translate("pixamund-batch", "Ungültiger Versatz: %1 mm")
                           .arg(parser.value(offsetY)));
    options.Framing.OffsetXMm = *x;
    options.Framing.OffsetYMm = *y;

    const QDir here(currentDir);
    options.OutDir = QDir::cleanPath(
        here.absoluteFilePath(parser.isSet(out) ? parser.value(out) : QStringLiteral(".")));
    const QFileInfo outInfo(options.OutDir);
    if (!outInfo.isDir())
        return failure(
            QCoreApplication::translate("pixamund-batch", "Zielordner nicht gefunden: %1")
                .arg(options.OutDir));
    options.ReportFile =
        parser.isSet(report)
            ? QDir::cleanPath(here.absoluteFilePath(parser.value(report)))
            : QDir(options.OutDir).absoluteFilePath(QStringLiteral("pixamund-batch.csv"));
    options.Jobs = std::max(1, cores);
    if (parser.isSet(jobs)) {
        if (const auto value = wholeNumber(parser.value(jobs), 1, MaxJobs))
            options.Jobs = *value;
        else
            return failure(
                QCoreApplication::translate(
                    "pixamund-batch", "Ungültige Anzahl gleichzeitiger Dateien: %1 (1 bis 256)")
                    .arg(parser.value(jobs)));
    }
    options.Timings = parser.isSet(timings);
    options.Files = parser.positionalArguments();
    if (options.Files.isEmpty())
        return failure(
            QCoreApplication::translate("pixamund-batch", "Keine Bilddateien angegeben."));
    for (const QString& file : options.Files)
        if (QFileInfo(here.absoluteFilePath(file)).absoluteFilePath() ==
            QFileInfo(options.ReportFile).absoluteFilePath())
            return failure(QCoreApplication::translate(
                               "pixamund-batch", "Der Bericht würde die Eingabe %1 überschreiben.")
                               .arg(file));
    parsed.Options = std::move(options);
    return parsed;
}

} // namespace pix
