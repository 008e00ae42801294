/*
 * Tests how the program starts and how the screen host places its screens. The splash screen must
 * seed, label and colour itself, then hand over to name selection once its timer fires. The other
 * tests cover the painted splash picture, the version dialog and a backdrop that stays over screen
 * changes. Table tests give the design's scale and offset on many displays and its split between
 * Qt's factor and a shrink under system scaling, plus the font families chosen. FakeEnvironment
 * fixes the clock and random source, and handoffs() hooks catch the hand-over so that no real name
 * screen opens.
 */
#include "core/BASEFRM.h"
#include "core/Firstfrm.h"
#include "core/frmver.h"
#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/screen_host.h"
#include "core/splash_picture.h"
#include "results/criteria_table.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

class TestStartScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splashStartsThenHandsOverToNameScreen();
    void splashPictureIsPaintedLandscape();
    void versionScreen();
    void backdropCoversScreenChanges();
    void designPlacement_data();
    void designPlacement();
    void displayScaling_data();
    void displayScaling();
    void fontFamiliesOfEachSystem_data();
    void fontFamiliesOfEachSystem();
};

void TestStartScreens::splashStartsThenHandsOverToNameScreen()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.writeConfiguration();
    fakes.clock.date = QDate(2026, 7, 20);
    // 8 h and 30 s after midnight gives 8 × 3600 + 30 = 28830 seconds; the splash must seed the
    // random source with exactly this number, as checked below.
    fakes.clock.seconds = 8 * 3600 + 30;
    handoffs().loadCriteriaTable = LoadCriteriaTable;
    bool nameScreenShown = false;
    // The criteria table loads through the real loader, while the name-screen hook only records
    // that it was reached.
    handoffs().showNameSelection = [&] { nameScreenShown = true; };

    ScreenHost &host = ScreenHost::instance();
    host.start(WindowMode::Windowed);
    auto *splash = new Firstfrm(classroom.programFolder());
    host.show(splash);
    // start() has already set the seed, season colour and labels when the checks below run, and it
    // leaves Timer1 running.
    splash->start();

    QCOMPARE(fakes.random.seededWith, 8.0 * 3600 + 30);
    QCOMPARE(hensuu1().seasonColor, QColor(0, 192, 192));
    QCOMPARE(splash->Label5->text(), QStringLiteral("令和8年 7月 20日（月）"));
    QCOMPARE(splash->Label1->text(), QStringLiteral("Just a moment, please."));
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!nameScreenShown);
    // The hand-over comes only after Timer1 fires, so the flag is awaited under the event loop; by
    // then the timer has stopped and the school name has been read from the written configuration.
    QTRY_VERIFY_WITH_TIMEOUT(nameScreenShown, 60'000);
    QVERIFY(!splash->Timer1->isActive());
    QCOMPARE(hensuu1().schoolName, QStringLiteral("本町教室"));
}

void TestStartScreens::splashPictureIsPaintedLandscape()
{
    const QImage picture = paintSplashPicture();
    QCOMPARE(picture.size(), QSize(640, 480));
    const QColor sky = picture.pixelColor(20, 20);
    QVERIFY(sky.blue() > sky.red() && sky.blue() > 150);
    int yellow = 0;
    // Samples every fourth pixel of row 440, near the bottom of the 480-pixel picture: 160
    // samples, of which more than 40 must pass the yellow test.
    for (int x = 0; x < 640; x += 4) {
        const QColor c = picture.pixelColor(x, 440);
        yellow += c.red() > 180 && c.green() > 150 && c.blue() < 120;
    }
    QVERIFY2(yellow > 40, "the foreground is a yellow flower field");
}

void TestStartScreens::versionScreen()
{
    FakeEnvironment fakes;
    hensuu1().programTitle = "Ranvex";
    frmver version;
    version.show();
    QCOMPARE(version.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(version.Label1->text(), QStringLiteral("Ranvex"));
    QCOMPARE(version.Label2->text(), QStringLiteral("Version1.0.15"));
    QCOMPARE(version.Label4->text(), QStringLiteral("Mathora"));
    QCOMPARE(version.Command1->text(), QStringLiteral("O.K."));
    QSignalSpy accepted(&version, &QDialog::accepted);
    // Return alone must accept the dialog exactly once.
    QTest::keyClick(&version, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
}

void TestStartScreens::backdropCoversScreenChanges()
{
    ScreenHost &host = ScreenHost::instance();
    host.start(WindowMode::Windowed);
    auto *first = new Screen;
    host.show(first);
    host.showBackdrop();
    QVERIFY(host.backdropShown());
    // QPointer becomes null when the replaced screen is deleted; the host deletes it later, hence
    // the wait at the end.
    QPointer<Screen> replaced = first;
    host.show(new Screen);
    QVERIFY(host.backdropShown()); // still on top of the new screen
    host.closeBackdrop();
    QVERIFY(!host.backdropShown());
    QTRY_VERIFY_WITH_TIMEOUT(replaced.isNull(), 60'000);
}

void TestStartScreens::designPlacement_data()
{
    QTest::addColumn<QSize>("display");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("offset");
    // The rows imply a 1024 x 768 design, scaled by the smaller of the two ratios and centred
    // along the other axis: for 1920 x 1080, min(1.875, 1.40625) makes the design 1440 wide,
    // leaving (1920 - 1440) / 2 = 240 on each side.
    QTest::newRow("its own size") << QSize(1024, 768) << true << 1.0 << QPoint(0, 0);
    QTest::newRow("wide: bands left and right") << QSize(1920, 1080) << true << 1.40625 << QPoint(240, 0);
    QTest::newRow("5:4: bands above and below") << QSize(1280, 1024) << true << 1.25 << QPoint(0, 32);
    QTest::newRow("smaller") << QSize(800, 600) << true << 0.78125 << QPoint(0, 0);
    QTest::newRow("1440p") << QSize(2560, 1440) << true << 1.875 << QPoint(320, 0);
    // 1080 / 1024 makes the design 810 high, so (1920 - 810) / 2 = 555 stays above it.
    QTest::newRow("portrait") << QSize(1080, 1920) << true << 1080.0 / 1024 << QPoint(0, 555);
    // Unscaled, the design keeps its pixels and is centred: (1920 - 1024) / 2 = 448 and (1080 -
    // 768) / 2 = 156. On a smaller display the offset stays at zero instead of going negative.
    QTest::newRow("unscaled, centred") << QSize(1920, 1080) << false << 1.0 << QPoint(448, 156);
    QTest::newRow("unscaled on a smaller display: from the top left")
        << QSize(800, 600) << false << 1.0 << QPoint(0, 0);
    // An empty display gives scale 1 at the origin, not a zero scale.
    QTest::newRow("no display yet") << QSize(0, 0) << true << 1.0 << QPoint(0, 0);
}

void TestStartScreens::designPlacement()
{
    QFETCH(QSize, display);
    QFETCH(bool, scaled);
    const DesignPlacement placement = ::designPlacement(display, scaled);
    QTEST(placement.scale, "scale");
    QTEST(placement.offset, "offset");
}

// Windows' display scaling changes how Qt draws, never how large the design stands on
// the display's pixels.
void TestStartScreens::displayScaling_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("systemRatio");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<double>("qtFactor");
    QTest::addColumn<double>("shrink");
    // In every row qtFactor × systemRatio × shrink equals the design scale: 0.9375 × 1.5 =
    // 1.40625. Below scale 1 the Qt factor only cancels the system ratio, 1 / 1.25 = 0.8, and
    // shrink carries the 0.78125.
    QTest::newRow("100 %") << QSize(1920, 1080) << 1.0 << true << 1.40625 << 1.0;
    QTest::newRow("150 %") << QSize(1920, 1080) << 1.5 << true << 0.9375 << 1.0;
    QTest::newRow("200 %: Qt draws smaller than the system")
        << QSize(1920, 1080) << 2.0 << true << 0.703125 << 1.0;
    QTest::newRow("smaller than the design at 125 %") << QSize(800, 600) << 1.25 << true << 0.8 << 0.78125;
    QTest::newRow("unscaled at 150 %: one display pixel each")
        << QSize(1920, 1080) << 1.5 << false << 1 / 1.5 << 1.0;
}

void TestStartScreens::displayScaling()
{
    QFETCH(QSize, pixels);
    QFETCH(double, systemRatio);
    QFETCH(bool, scaled);
    const DisplayScaling scaling = ::displayScaling(pixels, systemRatio, scaled);
    // The scale must match designPlacement for the same pixels, so the window's geometry and its
    // drawing agree on the design's size.
    QCOMPARE(scaling.scale, ::designPlacement(pixels, scaled).scale);
    QTEST(scaling.qtFactor, "qtFactor");
    QTEST(scaling.shrink, "shrink");
}

void TestStartScreens::fontFamiliesOfEachSystem_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("proportional"); // listed, but not two half-width cells to a full-width one
    QTest::addColumn<QStringList>("chosen");       // for the screens, for the lists
    const QStringList japanese{"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "MS UI Gothic", "BIZ UDゴシック"};
    const QStringList english{"MS PGothic", "MS Gothic", "MS UI Gothic"};
    const QStringList debian{"DejaVu Sans Mono", "Noto Sans CJK JP", "Noto Sans Mono CJK JP"};
    QTest::newRow("Japanese Windows") << japanese << QStringList() << QStringList{japanese[2], japanese[1]};
    QTest::newRow("English Windows") << english << QStringList() << QStringList{english[2], english[1]};
    // debian.mid(1, 1) is Noto Sans CJK JP alone, and debian.mid(1) expects it for the screens and
    // the mono CJK family for the lists.
    QTest::newRow("Debian") << debian << debian.mid(1, 1) << debian.mid(1);
    // With ＭＳ ゴシック failing the column check, japanese.mid(2) expects MS UI Gothic for the screens
    // and BIZ UDゴシック for the lists.
    QTest::newRow("MS Gothic proportional") << japanese << japanese.mid(1, 1) << japanese.mid(2);
}

void TestStartScreens::fontFamiliesOfEachSystem()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, proportional);
    // As a Japanese Windows knows its fonts' English names.
    const QMap<QString, QString> aliases{{"MS Gothic", "ＭＳ ゴシック"}, {"BIZ UDGothic", "BIZ UDゴシック"}};
    // The same Windows aliases apply to every row here, the English and Debian ones included; the
    // predicate passes any family the row does not list as proportional.
    const FontCatalogue fonts{families, [&](const QString &name) { return aliases.value(name, name); },
                              [&](const QString &family) { return !proportional.contains(family); }};
    QTEST((QStringList{screenFontFamily(fonts), listFontFamily(fonts)}), "chosen");
    // The check itself, on this machine's fonts.
    QVERIFY(keepsColumns(fixedPitchFont(12)) && !keepsColumns(QFont(QStringLiteral("Noto Sans CJK JP"))));
}

QTEST_MAIN(TestStartScreens)
#include "test_start_screens.moc"
