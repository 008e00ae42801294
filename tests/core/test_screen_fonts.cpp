/*
 * Checks which font families the screen code picks for screens and for lists. The data rows
 * describe the fonts of several systems: the listed families, the names they resolve to, and the
 * families that fail the column check. Each row is fed into a FontCatalogue, and both choices must
 * match the row's expected names. The last test runs the same column check on this machine's real
 * fonts.
 */
#include "core/screen_host.h"

#include <QMap>
#include <QTest>

class TestScreenFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void familiesOfEachSystem_data();
    void familiesOfEachSystem();
    void chosenListFontKeepsColumnsHere();
};

using Aliases = QMap<QString, QString>;

void TestScreenFonts::familiesOfEachSystem_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<Aliases>("aliases");
    QTest::addColumn<QStringList>("proportional"); // listed, but not keeping the columns
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("list");
    const QStringList japanese{"Arial",        "ＭＳ Ｐゴシック", "ＭＳ ゴシック",
                               "MS UI Gothic", "BIZ UDゴシック",  "メイリオ"};
    // English names that a Japanese Windows resolves to its own family names; a name missing from
    // the map resolves to itself through the resolver lambda below.
    const Aliases english{{"MS Gothic", "ＭＳ ゴシック"}, {"BIZ UDGothic", "BIZ UDゴシック"}};
    const QStringList debian{"DejaVu Sans", "DejaVu Sans Mono", "Noto Sans CJK JP", "Noto Sans Mono CJK JP"};
    QTest::newRow("Japanese Windows") << japanese << english << QStringList() << "MS UI Gothic"
                                      << "ＭＳ ゴシック";
    QTest::newRow("English Windows with the Japanese fonts")
        << QStringList{"Arial", "MS PGothic", "MS Gothic", "MS UI Gothic", "BIZ UDGothic"} << Aliases()
        << QStringList() << "MS UI Gothic"
        << "MS Gothic";
    QTest::newRow("Debian") << debian << Aliases() << QStringList{"Noto Sans CJK JP"} << "Noto Sans CJK JP"
                            << "Noto Sans Mono CJK JP";
    // Same fonts as the Japanese row, but ＭＳ ゴシック fails the column check, so the expected list
    // font moves on to BIZ UDゴシック while the screen font is unchanged.
    QTest::newRow("MS Gothic substituted by a proportional font")
        << japanese << english << QStringList{"ＭＳ ゴシック"} << "MS UI Gothic"
        << "BIZ UDゴシック";
    // MS Gothic resolves to Noto Sans CJK JP, which this row lists as proportional, so the list
    // font must fall to the mono CJK family.
    QTest::newRow("fontconfig taking MS Gothic for Noto Sans CJK JP")
        << debian << Aliases{{"MS Gothic", "Noto Sans CJK JP"}} << QStringList{"Noto Sans CJK JP"}
        << "Noto Sans CJK JP"
        << "Noto Sans Mono CJK JP";
}

void TestScreenFonts::familiesOfEachSystem()
{
    QFETCH(QStringList, families);
    QFETCH(Aliases, aliases);
    QFETCH(QStringList, proportional);
    // The resolver returns the alias or the name itself. The predicate treats a family as keeping
    // columns unless the row lists it as proportional. Both lambdas capture the fetched locals by
    // reference, so the catalogue must not outlive this function.
    const FontCatalogue fonts{families, [&](const QString &name) { return aliases.value(name, name); },
                              [&](const QString &family) { return !proportional.contains(family); }};
    QTEST(screenFontFamily(fonts), "screen");
    QTEST(listFontFamily(fonts), "list");
}

// The real check, on this machine's fonts: a proportional CJK font fails it.
void TestScreenFonts::chosenListFontKeepsColumnsHere()
{
    QVERIFY(keepsColumns(fixedPitchFont(12)));
    // The proportional CJK font must fail, which shows that the check separates the two kinds
    // instead of passing every font.
    QVERIFY(!keepsColumns(QFont(QStringLiteral("Noto Sans CJK JP"))));
}

QTEST_MAIN(TestScreenFonts)
#include "test_screen_fonts.moc"
