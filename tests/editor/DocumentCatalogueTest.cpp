// The compiled-in document catalogue and online-application rules: every row
// loads into a plausible record, known rows carry their exact values, and a
// malformed file is a clear error.
#include "editor/core/DocumentCatalogue.h"

#include "editor/core/DigitalPhotoRules.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

namespace pix {
namespace {

// Checks the built-in tables from two sides: general rules that go through all rows, and fixed
// expectations for chosen rows, searches and counts. Most catalogue tests reach the shared data
// through this accessor, which reports a failed load and then hands out an empty catalogue. The
// parser tests bypass it and feed small texts straight to the parse functions, expecting an error
// message and no result. Rules are handed around as pointers into the catalogue, so lookups and
// searches must run on the same loaded object. The online-application rules are checked the same
// way and cross-checked against the catalogue.
const DocumentCatalogue& Catalogue() {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    // A non-fatal failure is needed because the fatal ASSERT macros return without a value, which
    // a function returning a reference cannot do.
    if (!loaded.Catalogue)
        ADD_FAILURE() << loaded.Error.toStdString();
    // Static, because the returned reference must outlive the call.
    static const DocumentCatalogue empty;
    return loaded.Catalogue ? *loaded.Catalogue : empty;
}

// Counts independently of the parser, so a row the parser dropped silently would show as a
// difference. An unreadable resource gives -1, which no container size can equal.
int DataRowsInResource(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    // The newline at the end of the file leaves an empty last piece: a header and 110 rows split
    // into 112 pieces, 111 of them count, and the result is 110.
    for (const QByteArray& line : file.readAll().split('\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return lines - 1; // the header
}

TEST(DocumentCatalogue, LoadsEveryRowOfTheFile) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    ASSERT_TRUE(loaded.Catalogue) << loaded.Error.toStdString();
    EXPECT_TRUE(loaded.Error.isEmpty());
    EXPECT_EQ(int(loaded.Catalogue->Rules.size()),
              DataRowsInResource(":/pixamund/documents/documents.tsv"));
    // A fixed total as well, since the comparison above would still hold if a row vanished from
    // the file. Adding or removing a row means changing this number, and perhaps the country count
    // below.
    EXPECT_EQ(loaded.Catalogue->Rules.size(), 110u);
    QSet<QString> countries;
    // "XX" carries the general default rather than a country, so it stays out of the count.
    for (const DocumentRule& rule : loaded.Catalogue->Rules)
        if (rule.Country != QLatin1String("XX"))
            countries.insert(rule.Country);
    EXPECT_EQ(countries.size(), 60);
    EXPECT_TRUE(loaded.Catalogue->Find(QStringLiteral("XX"), QStringLiteral("icao_default")));
}

TEST(DocumentCatalogue, EveryNumberIsPlausible) {
    QSet<QString> labels;
    int withoutSource = 0;
    for (const DocumentRule& rule : Catalogue().Rules) {
        // Adds the row's label to any failure inside the loop, which otherwise would not say which
        // rule broke.
        SCOPED_TRACE(rule.Label().toStdString());
        EXPECT_EQ(rule.Country.size(), 2);
        // The parser refuses a repeated country and document; two different keys could still share
        // a label, and a user could not tell those apart in a list.
        EXPECT_FALSE(labels.contains(rule.Label())) << "label twice";
        labels.insert(rule.Label());
        EXPECT_GE(rule.WidthMm, 20.0);
        EXPECT_LE(rule.WidthMm, 100.0);
        EXPECT_GE(rule.HeightMm, 20.0);
        EXPECT_LE(rule.HeightMm, 100.0);
        EXPECT_GE(rule.HeightMm, rule.WidthMm) << "portrait or square";
        // Bands are optional, so the limits apply only where a row states one. For a 45 mm photo
        // the smallest face must be at least 18 mm and the largest below 45 mm; 32 to 36 mm
        // passes.
        if (rule.FaceHeightMm) {
            EXPECT_GE(rule.FaceHeightMm->Min, 0.4 * rule.HeightMm);
            EXPECT_LE(rule.FaceHeightMm->Min, rule.FaceHeightMm->Max);
            EXPECT_LT(rule.FaceHeightMm->Max, rule.HeightMm);
        }
        if (rule.EyeLineMm) {
            // The eye line scales with the height too: on a 45 mm photo it must lie above 13.5 and
            // below 36 mm, which 22 to 32 mm does.
            EXPECT_GT(rule.EyeLineMm->Min, 0.3 * rule.HeightMm);
            EXPECT_LE(rule.EyeLineMm->Min, rule.EyeLineMm->Max);
            EXPECT_LT(rule.EyeLineMm->Max, 0.8 * rule.HeightMm);
        }
        if (rule.MinDpi) {
            EXPECT_GE(*rule.MinDpi, 200);
            EXPECT_LE(*rule.MinDpi, 1200);
        }
        EXPECT_FALSE(rule.Background.isEmpty());
        EXPECT_FALSE(rule.Notes.isEmpty());
        if (rule.OfficialSource.isEmpty()) {
            ++withoutSource;
        } else {
            EXPECT_TRUE(rule.OfficialSource.startsWith(QLatin1String("http")))
                << rule.OfficialSource.toStdString();
        }
    }
    // An exact count, so a row that loses its source fails here even though a blank source is
    // accepted; it changes whenever such a row is added or completed.
    EXPECT_EQ(withoutSource, 12);
}

// An empty optional is itself an expectation: the row must leave that band or resolution unstated.
struct KnownRow {
    const char* Country;
    const char* Document;
    const char* Label;
    double Width, Height;
    std::optional<MmBand> Face, Eyes;
    std::optional<int> Dpi;
    bool Uncertain, AtOffice;
};

void PrintTo(const KnownRow& row, std::ostream* os) {
    *os << row.Country << "/" << row.Document;
}

class KnownDocumentRow : public testing::TestWithParam<KnownRow> {};

TEST_P(KnownDocumentRow, HasItsExactValues) {
    const KnownRow& want = GetParam();
    const DocumentRule* rule =
        Catalogue().Find(QString::fromLatin1(want.Country), QString::fromLatin1(want.Document));
    ASSERT_NE(rule, nullptr);
    // Labels hold umlauts and a dash outside Latin-1, so they are decoded as UTF-8; the country
    // and document codes are plain ASCII.
    EXPECT_EQ(rule->Label(), QString::fromUtf8(want.Label));
    // Compared without tolerance: the loaded value must be the same double as the literal, so even
    // a tiny conversion error fails.
    EXPECT_EQ(rule->WidthMm, want.Width);
    EXPECT_EQ(rule->HeightMm, want.Height);
    // Fatal, because the lines below dereference the rule's band whenever one is expected; a
    // missing band has to stop the test first.
    ASSERT_EQ(rule->FaceHeightMm.has_value(), want.Face.has_value());
    if (want.Face) {
        EXPECT_EQ(rule->FaceHeightMm->Min, want.Face->Min);
        EXPECT_EQ(rule->FaceHeightMm->Max, want.Face->Max);
    }
    ASSERT_EQ(rule->EyeLineMm.has_value(), want.Eyes.has_value());
    if (want.Eyes) {
        EXPECT_EQ(rule->EyeLineMm->Min, want.Eyes->Min);
        EXPECT_EQ(rule->EyeLineMm->Max, want.Eyes->Max);
    }
    // Compares the optionals whole: two empty ones are equal, while an empty one never equals a
    // number.
    EXPECT_EQ(rule->MinDpi, want.Dpi);
    EXPECT_EQ(rule->Uncertain, want.Uncertain);
    EXPECT_EQ(rule->PhotographedAtOffice, want.AtOffice);
}

// The rows are picked to cover the combinations: both bands (DE), face only (GB), eyes only (NL)
// and neither (ES), and the uncertain flag with the office flag (CZ) and without it (ES).
INSTANTIATE_TEST_SUITE_P(
    Rows, KnownDocumentRow,
    testing::Values(KnownRow{"DE", "passport", "Deutschland – Reisepass", 35, 45, MmBand{32, 36},
                             MmBand{22, 32}, 600, false, false},
                    KnownRow{"DE", "id_card", "Deutschland – Personalausweis", 35, 45,
                             MmBand{32, 36}, MmBand{22, 32}, 600, false, false},
                    KnownRow{"US", "visa", "Vereinigte Staaten – Visum", 50.8, 50.8,
                             MmBand{25.4, 34.9}, MmBand{28.6, 34.9}, 300, false, false},
                    KnownRow{"US", "passport", "Vereinigte Staaten – Reisepass", 50.8, 50.8,
                             MmBand{25.4, 34.9}, MmBand{28.6, 34.9}, 300, false, false},
                    KnownRow{"CN", "visa", "China – Visum", 33, 48, MmBand{28, 33}, std::nullopt,
                             std::nullopt, false, false},
                    KnownRow{"GB", "passport", "Vereinigtes Königreich – Reisepass", 35, 45,
                             MmBand{29, 34}, std::nullopt, std::nullopt, false, false},
                    KnownRow{"NL", "passport", "Niederlande – Reisepass", 35, 45, std::nullopt,
                             MmBand{26, 30}, 400, false, false},
                    KnownRow{"CZ", "passport", "Tschechien – Reisepass", 35, 45, MmBand{32, 36},
                             std::nullopt, std::nullopt, true, true},
                    KnownRow{"IN", "passport", "Indien – Reisepass", 50.8, 50.8, MmBand{25.4, 35},
                             MmBand{28.5, 35}, std::nullopt, true, true},
                    KnownRow{"ES", "passport", "Spanien – Reisepass", 26, 32, std::nullopt,
                             std::nullopt, std::nullopt, true, false}));

// The rows whose notes say the office takes the photo, and no others: the
// phrases must not catch a note about another document of the country.
TEST(DocumentCatalogue, PhotographedAtOfficeExactlyWhereTheNotesSaySo) {
    // Listed per document, not per country: CH appears with its passport alone, so flagging
    // another Swiss document would fail.
    const QSet<QString> expected = {
        "BG/passport", "BG/id_card",  "CZ/passport", "CZ/id_card",  "HU/passport", "HU/id_card",
        "LV/passport", "MT/passport", "PT/passport", "PT/id_card",  "RO/passport", "RO/id_card",
        "SK/passport", "SK/id_card",  "SE/passport", "SE/id_card",  "IS/passport", "IS/id_card",
        "NO/passport", "NO/id_card",  "CH/passport", "IN/passport", "RU/passport", "BR/passport",
        "PK/passport", "NG/passport", "IL/passport",
    };
    QSet<QString> found;
    for (const DocumentRule& rule : Catalogue().Rules)
        if (rule.PhotographedAtOffice)
            found.insert(rule.Country + u'/' + rule.Document);
    // Set equality fails on a missing row as well as on an extra one, so a new row with the flag
    // must be entered above.
    EXPECT_EQ(found, expected);
}

TEST(DocumentCatalogue, SearchesTheGermanLabelsByEveryWord) {
    // Lower case and the fragment "reise" still have to find "Deutschland – Reisepass", and the
    // second word must narrow the five German rows to one.
    const std::vector<const DocumentRule*> passport =
        Catalogue().Search(QStringLiteral("deutschland reise"));
    ASSERT_EQ(passport.size(), 1u);
    EXPECT_TRUE(passport[0]->Is("DE", "passport"));
    // Neither word begins the label "Vereinigte Staaten – Visum", so matching only from the
    // label's start would not be enough.
    const std::vector<const DocumentRule*> visa =
        Catalogue().Search(QStringLiteral("staaten visum"));
    ASSERT_EQ(visa.size(), 1u);
    EXPECT_TRUE(visa[0]->Is("US", "visa"));
    EXPECT_EQ(Catalogue().Search(QStringLiteral("Deutschland")).size(), 5u);
    // A query without words filters nothing out, so the full list comes back.
    EXPECT_EQ(Catalogue().Search(QString()).size(), Catalogue().Rules.size());
    EXPECT_TRUE(Catalogue().Search(QStringLiteral("Atlantis")).empty());
}

struct AliasCase {
    const char* Query;
    const char* Country;  // every row found is of this country
    const char* Document; // and of this document; nullptr: all of the country's
};

void PrintTo(const AliasCase& c, std::ostream* os) {
    *os << "\"" << c.Query << "\"";
}

class SearchAlias : public testing::TestWithParam<AliasCase> {};

// The expected rows are collected by code, not by label, so the search is measured against
// something it does not itself use here.
TEST_P(SearchAlias, FindsExactlyTheRowsOfTheShortForm) {
    const AliasCase& c = GetParam();
    std::vector<const DocumentRule*> expected;
    for (const DocumentRule& rule : Catalogue().Rules)
        if (rule.Country == QLatin1String(c.Country) &&
            (c.Document == nullptr || rule.Document == QLatin1String(c.Document)))
            expected.push_back(&rule);
    // Without this, a mistyped code in a case would compare two empty lists and pass.
    ASSERT_FALSE(expected.empty());
    // Compares pointers in order: the search must return the catalogue's own rows, not copies, in
    // the order of the file.
    EXPECT_EQ(Catalogue().Search(QString::fromUtf8(c.Query)), expected);
}

// Covers a dash between words, lower case, a short form of two words ("VR China") and "Visa" for a
// label that says "Visum". "Ukr" must find Ukraine as the start of its name, while "UK" as a
// complete short form must stay with GB.
INSTANTIATE_TEST_SUITE_P(
    ShortForms, SearchAlias,
    testing::Values(AliasCase{"USA – Visum", "US", "visa"}, AliasCase{"usa visum", "US", "visa"},
                    AliasCase{"USA", "US", nullptr},
                    AliasCase{"Amerika Reisepass", "US", "passport"},
                    // Whole short forms only: "UK" is not the start of "Ukraine".
                    AliasCase{"UK", "GB", nullptr}, AliasCase{"uk reisepass", "GB", "passport"},
                    AliasCase{"Großbritannien", "GB", nullptr}, AliasCase{"Ukr", "UA", nullptr},
                    AliasCase{"VAE", "AE", nullptr}, AliasCase{"Korea", "KR", nullptr},
                    AliasCase{"Holland", "NL", nullptr}, AliasCase{"China Visa", "CN", "visa"},
                    AliasCase{"VR China Reisepass", "CN", "passport"}));

struct MalformedCase {
    const char* Name;
    const char* Row; // after a valid header
    const char* ErrorPart;
};

// The case name appears only here; the tests themselves are numbered, as no name generator is
// given.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.Name;
}

class MalformedCatalogue : public testing::TestWithParam<MalformedCase> {};

const char* const Header = "country\tcountry_name_de\tdocument\tdocument_de\tphoto_width_mm\t"
                           "photo_height_mm\tface_height_min_mm\tface_height_max_mm\t"
                           "eye_line_min_mm\teye_line_max_mm\tdpi_min\tbackground\t"
                           "official_source\tsecondary_sources\tnotes\n";

TEST_P(MalformedCatalogue, IsRefusedNamingLineAndColumn) {
    const QByteArray text = QByteArray(Header) + GetParam().Row;
    const DocumentCatalogueResult result = ParseDocumentCatalogue(text);
    // One bad row refuses the whole file; no partial catalogue is returned.
    EXPECT_FALSE(result.Catalogue);
    // Compares a fragment, so the rest of the wording may change, but the named line, column or
    // value may not.
    EXPECT_TRUE(result.Error.contains(QString::fromUtf8(GetParam().ErrorPart)))
        << result.Error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedCatalogue,
    testing::Values(
        MalformedCase{"TooFewCells", "DE\tDeutschland\tpassport\tReisepass\t35\t45\n",
                      "Zeile 2: 6 Felder statt 15"},
        MalformedCase{"CommaDecimal", "US\tUSA\tvisa\tVisum\t50,8\t50.8\t\t\t\t\t\tw\t\t\tn\n",
                      "Zeile 2, Spalte „photo_width_mm“: „50,8“ ist keine Zahl"},
        MalformedCase{"MissingHeight", "US\tUSA\tvisa\tVisum\t50.8\t\t\t\t\t\t\tw\t\t\tn\n",
                      "Spalte „photo_height_mm“ fehlt"},
        MalformedCase{"HalfBand", "US\tUSA\tvisa\tVisum\t50.8\t50.8\t25\t\t\t\t\tw\t\t\tn\n",
                      "Spalte „face_height_max_mm“ fehlt"},
        MalformedCase{"BandReversed", "US\tUSA\tvisa\tVisum\t50.8\t50.8\t\t\t34\t28\t\tw\t\t\tn\n",
                      "„eye_line_max_mm“ ist kleiner"},
        MalformedCase{"FractionalDpi",
                      "US\tUSA\tvisa\tVisum\t50.8\t50.8\t\t\t\t\t300.5\tw\t\t\tn\n",
                      "„dpi_min“ ist keine ganze"},
        MalformedCase{"NoCountry", "\tUSA\tvisa\tVisum\t50.8\t50.8\t\t\t\t\t\tw\t\t\tn\n",
                      "„country“ ist leer"},
        MalformedCase{"Twice",
                      "US\tUSA\tvisa\tVisum\t50.8\t50.8\t\t\t\t\t\tw\t\t\tn\n"
                      "US\tUSA\tvisa\tVisum\t50.8\t50.8\t\t\t\t\t\tw\t\t\tn\n",
                      "Zeile 3: US/visa steht doppelt"}));

// A plain test may share the suite's name because the parameterised one is registered under the
// prefix "Rows/".
TEST(MalformedCatalogue, EmptyFileAndMissingColumnAreRefused) {
    EXPECT_TRUE(ParseDocumentCatalogue(QByteArray()).Error.contains(QStringLiteral("leer")));
    // Several columns are absent here; the message is expected to name country_name_de, the first
    // one missing in the header's order.
    EXPECT_TRUE(ParseDocumentCatalogue("country\tdocument\n")
                    .Error.contains(QStringLiteral("„country_name_de“ fehlt")));
}

TEST(DigitalPhotoRules, LoadsTheKnownOnlineApplications) {
    const DigitalPhotoRulesResult& loaded = BuiltInDigitalPhotoRules();
    ASSERT_TRUE(loaded.Rules) << loaded.Error.toStdString();
    // The same independent line count as for the catalogue, so a dropped row is noticed.
    EXPECT_EQ(int(loaded.Rules->Rules.size()),
              DataRowsInResource(":/pixamund/documents/documents-digital.tsv"));
    const DigitalPhotoRule* us = loaded.Rules->Find(QStringLiteral("US"), QStringLiteral("visa"));
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(us->MinWidthPx, 600);
    EXPECT_EQ(us->MinHeightPx, 600);
    EXPECT_EQ(us->MaxWidthPx, 1200);
    EXPECT_EQ(us->MaxHeightPx, 1200);
    // A blank cell means no limit and must stay empty; a zero would be a different statement.
    EXPECT_EQ(us->MinBytes, std::nullopt);
    // The file states sizes in kilobytes of 1024 bytes, while the rule holds bytes: 240 becomes
    // 245760.
    EXPECT_EQ(us->MaxBytes, 240 * 1024);
    const DigitalPhotoRule* gb =
        loaded.Rules->Find(QStringLiteral("GB"), QStringLiteral("passport"));
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->MinWidthPx, 600);
    EXPECT_EQ(gb->MinHeightPx, 750);
    EXPECT_EQ(gb->MaxWidthPx, std::nullopt);
    EXPECT_EQ(gb->MinBytes, 50 * 1024);
    // 10240 kilobytes, that is 10485760 bytes, which still fits an int.
    EXPECT_EQ(gb->MaxBytes, 10240 * 1024);
    const DigitalPhotoRule* cn = loaded.Rules->Find(QStringLiteral("CN"), QStringLiteral("visa"));
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(cn->MaxWidthPx, 420);
    EXPECT_EQ(cn->MaxHeightPx, 560);
    EXPECT_EQ(cn->MinBytes, 40 * 1024);
    EXPECT_EQ(cn->MaxBytes, 120 * 1024);
    const DigitalPhotoRule* in = loaded.Rules->Find(QStringLiteral("IN"), QStringLiteral("e_visa"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->MaxBytes, 1024 * 1024);
    // Every row's document is in the catalogue or is an online-only form.
    for (const DigitalPhotoRule& rule : loaded.Rules->Rules) {
        SCOPED_TRACE((rule.Country + u'/' + rule.Document).toStdString());
        // An e_visa has no printed counterpart to look up. Any other document missing from the
        // catalogue points to a mistyped code in one of the two tables.
        if (rule.Document != QLatin1String("e_visa")) {
            EXPECT_TRUE(Catalogue().Find(rule.Country, rule.Document));
        }
    }
}

TEST(DigitalPhotoRules, RefusesAMaximumBelowItsMinimumAndNonNumbers) {
    const QByteArray header = "country\tdocument\tmin_width_px\tmin_height_px\tmax_width_px\t"
                              "max_height_px\tmin_kb\tmax_kb\tcolour\tsource\tnotes\n";
    // The maximum width of 500 lies below the minimum of 600, while the heights, 600 and 1200, are
    // in order, so the width pair alone must trigger the refusal.
    EXPECT_TRUE(ParseDigitalPhotoRules(header + "US\tvisa\t600\t600\t500\t1200\t\t240\tc\ts\tn\n")
                    .Error.contains(QStringLiteral("Zeile 2: ein Maximum")));
    EXPECT_TRUE(ParseDigitalPhotoRules(header + "US\tvisa\t600\tx\t\t\t\t240\tc\ts\tn\n")
                    .Error.contains(QStringLiteral("„min_height_px“: „x“ ist keine Zahl")));
    // Pixel counts must be whole: 600.5 reads as a number, so it needs a different message from
    // the "x" above.
    EXPECT_TRUE(ParseDigitalPhotoRules(header + "US\tvisa\t600.5\t600\t\t\t\t240\tc\ts\tn\n")
                    .Error.contains(QStringLiteral("keine ganze positive Zahl")));
}

} // namespace
} // namespace pix
