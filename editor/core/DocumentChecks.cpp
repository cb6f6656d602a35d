/*
 * Judges a photo's resolution and background against what a document asks for and words the
 * outcome as measurement lines. ParseBackground turns the free English text of the background
 * column into flags; DocumentBackgroundLine tests the measured mean and deviation against them,
 * and Wording puts them back into words for the line. Judged gives each tested line its verdict, a
 * pass or a warning, while NotPrescribedLine makes lines without one. Numbers go through
 * MeasurementNumber, so they follow the program's language.
 */
#include "editor/core/DocumentChecks.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace pix {

namespace {

// The line's name is one of the measurement lines' own.
MeasurementLine Judged(const char* name, QString value, bool pass, QString reason) {
    // The name is looked up in the FaceMeasurements context, not this file's own, so that it gets
    // the same translation as the other measurement lines.
    return {QCoreApplication::translate("FaceMeasurements", name), std::move(value),
            pass ? Verdict::Pass : Verdict::Warn, std::move(reason)};
}

QString Asked(const QString& wording) {
    return QCoreApplication::translate("DocumentChecks", "%1 verlangt").arg(wording);
}

QString Number(double value, int decimals) {
    return MeasurementNumber(value, decimals);
}

} // namespace

QString MeasurementNumber(double value, int decimals) {
    // Every line of every drag forms numbers: the locale is looked up again
    // only when the language's name for it changes.
    thread_local QString name;
    // Each thread has its own name and locale, so the pair needs no lock.
    thread_local QLocale locale;
    // The source text is itself a usable locale name: without a translation it stays "de_DE" and
    // the numbers come out in German form.
    const QString wanted = QCoreApplication::translate("FaceMeasurements", "de_DE",
                                                       "locale of the numbers in the lines");
    // On a thread's first call the stored name is still empty and differs from the wanted one, so
    // the locale is set before it is used.
    if (wanted != name) {
        locale = QLocale(wanted);
        name = wanted;
    }
    return locale.toString(value, 'f', decimals);
}

// The words keep a fixed order whatever the row's text had: "plain white background" becomes
// "weiß, einfarbig".
QString BackgroundAsked::Wording() const {
    QStringList words;
    if (White)
        words << QCoreApplication::translate("DocumentChecks", "weiß");
    else if (Light)
        words << QCoreApplication::translate("DocumentChecks", "hell");
    if (Uniform)
        words << QCoreApplication::translate("DocumentChecks", "einfarbig");
    if (Neutral)
        words << QCoreApplication::translate("DocumentChecks", "neutral");
    if (NotWhite)
        words << QCoreApplication::translate("DocumentChecks", "nicht weiß");
    return words.join(QStringLiteral(", "));
}

BackgroundAsked ParseBackground(const QString& background) {
    const QString text = background.toLower();
    BackgroundAsked asked;
    // Must come first: "white not allowed" contains "white" itself, and mentionsWhite below relies
    // on this flag to leave it out.
    asked.NotWhite = text.contains(QStringLiteral("white not allowed"));
    asked.Uniform = text.contains(QStringLiteral("plain")) ||
                    text.contains(QStringLiteral("uniform")) ||
                    text.contains(QStringLiteral("single-colour")) ||
                    text.contains(QStringLiteral("no background pattern"));
    // A text with "ideally" in it states a wish, so its "neutral" is not taken as a demand.
    asked.Neutral =
        text.contains(QStringLiteral("neutral")) && !text.contains(QStringLiteral("ideally"));
    // White only where nothing but white (or off-white) is allowed.
    const bool mentionsWhite = text.contains(QStringLiteral("white")) && !asked.NotWhite;
    // Any of these beside white means that white is just one choice. "white or light grey" thus
    // gives Light and not White, whereas "white or off-white" stays White.
    const bool otherColours =
        text.contains(QStringLiteral("light")) || text.contains(QStringLiteral("grey")) ||
        text.contains(QStringLiteral("cream")) || text.contains(QStringLiteral("blue"));
    asked.White = mentionsWhite && !otherColours;
    // White and Light are never both set. White next to another colour, as in "white or cream",
    // counts as Light even without the word "light"; "blue" alone sets neither.
    asked.Light = !asked.White && (text.contains(QStringLiteral("light")) || mentionsWhite);
    return asked;
}

MeasurementLine DocumentResolutionLine(double sourcePpi, int dpi, int minDpi) {
    const QString value = Number(sourcePpi, 0) + QStringLiteral(" dpi");
    // The stored resolution is tested first, since more source pixels can't make up for it: a 500
    // ppi source saved at 250 dpi fails a minimum of 300. Saved at 300 dpi from a 280 ppi source,
    // it fails the next test instead. Reaching the minimum exactly passes both.
    if (dpi < minDpi)
        return Judged(
            "Auflösung", value, false,
            QCoreApplication::translate("DocumentChecks", "gespeichert mit %1 dpi, verlangt %2 dpi")
                .arg(dpi)
                .arg(minDpi));
    if (sourcePpi < double(minDpi))
        return Judged(
            "Auflösung", value, false,
            QCoreApplication::translate("DocumentChecks", "Bild unter den verlangten %1 dpi")
                .arg(minDpi));
    return Judged(
        "Auflösung", value, true,
        QCoreApplication::translate("DocumentChecks", "genug Bildpunkte für %1 dpi").arg(minDpi));
}

std::optional<MeasurementLine> DocumentBackgroundLine(const QString& background, double mean,
                                                      double deviation) {
    const BackgroundAsked asked = ParseBackground(background);
    // "neutral" and "white not allowed" alone don't lead to a line, because mean and deviation
    // can't show them.
    if (!asked.Measurable())
        return std::nullopt;
    const QString value = Number(mean, 0) + QStringLiteral(" ± ") + Number(deviation, 0);
    // Brightness is tested before evenness, and the first failure gives the only reason shown. For
    // white, a mean of 190 warns and one of exactly 200 passes.
    if (asked.White && mean < MinWhiteBackgroundMean)
        return Judged("Hintergrund", value, false,
                      QCoreApplication::translate("DocumentChecks", "nicht weiß (weiß verlangt)"));
    if (asked.Light && mean < MinBackgroundMean)
        return Judged("Hintergrund", value, false,
                      QCoreApplication::translate("DocumentChecks", "zu dunkel (hell verlangt)"));
    if (asked.Uniform && deviation > MaxBackgroundDeviation)
        return Judged(
            "Hintergrund", value, false,
            QCoreApplication::translate("DocumentChecks", "ungleichmäßig (einfarbig verlangt)"));
    // The reason repeats all that was asked, including words not measured here: a passing "light,
    // neutral" row reads "hell, neutral verlangt".
    return Judged("Hintergrund", value, true, Asked(asked.Wording()));
}

MeasurementLine NotPrescribedLine(const char* name, QString value) {
    return {QCoreApplication::translate("FaceMeasurements", name), std::move(value),
            Verdict::NotJudged,
            QCoreApplication::translate("DocumentChecks", "für dieses Dokument nicht vorgegeben")};
}

} // namespace pix
