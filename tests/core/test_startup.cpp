/*
 * Checks the start-up layer with Qt Test. Table-driven cases cover the plain helpers that split a
 * school code, take the last name of the program folder, pick a season colour and write an era
 * date. Other cases run the whole start-up against a TestClassroom whose files they write or
 * remove. Those runs replace the handoffs, the hooks start-up calls into, with lambdas that record
 * the order of steps or stub a loader. They then read the shared Hensuu1 state and the dialog
 * record kept by FakeEnvironment.
 */
#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/levels.h"
#include "core/startup.h"
#include "results/criteria_table.h"
#include "test_support.h"

#include <QFile>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitsSchoolCode_data();
    void splitsSchoolCode();
    void programFolderName_data();
    void programFolderName();
    void seasonColour_data();
    void seasonColour();
    void eraCaption_data();
    void eraCaption();
    void loadsConfigurationInOrder();
    void pathWithoutFinalSeparatorIsUsedAsWritten();
    void backslashesInPathFileAreSeparators();
    void badConfigurationEndsWithMessage_data();
    void badConfigurationEndsWithMessage();
    void levelCatalogue();
};

void TestStartup::splitsSchoolCode_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // When there is a code, the expected code is the leading part of up to five characters. So
    // "12本町教室" gives its first five characters as the code and only "室" as the name, while a code
    // of five zeros counts as none and the whole text stays the name.
    QTest::newRow("code and name") << "12345本町教室" << "12345" << "本町教室";
    QTest::newRow("name only") << "本町教室" << "" << "本町教室";
    QTest::newRow("five zeros keep the whole text") << "00000本町" << "" << "00000本町";
    QTest::newRow("code only") << "12345" << "12345" << "";
    QTest::newRow("short code") << "123" << "123" << "";
    QTest::newRow("digits then text inside five") << "12本町教室" << "12本町教" << "室";
    QTest::newRow("empty") << "" << "" << "";
}

void TestStartup::splitsSchoolCode()
{
    QFETCH(QString, value);
    QFETCH(QString, code);
    QFETCH(QString, name);
    const SchoolIdentity school = splitSchoolCode(value);
    QCOMPARE(school.code, code);
    QCOMPARE(school.name, name);
}

void TestStartup::programFolderName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The folder is given with native separators and the expected name is what follows the last
    // one. A drive root such as "C:" gives an empty name, while a plain word with no separator is
    // returned whole.
    QTest::newRow("nested") << QDir::toNativeSeparators("/home/juku/教室/ranvex") << "ranvex";
    QTest::newRow("one level") << QDir::toNativeSeparators("/ranvex") << "ranvex";
    QTest::newRow("drive root") << "" << "";
    QTest::newRow("Windows drive root, as start-up passes it") << "C:" << "";
    QTest::newRow("no separator") << "ranvex" << "ranvex";
}

void TestStartup::programFolderName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(::programFolderName(folder), name);
}

void TestStartup::seasonColour_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QColor>("colour");
    // byMonth is indexed month − 1: orange for 1–2, pale green for 3–5, blue-green for 6–8, brown
    // for 9–11, and pale green again for December.
    const QColor orange(255, 128, 0), paleGreen(192, 255, 192), blueGreen(0, 192, 192), brown(192, 64, 0);
    const QColor byMonth[] = {orange,    orange,    paleGreen, paleGreen, paleGreen, blueGreen,
                              blueGreen, blueGreen, brown,     brown,     brown,     paleGreen};
    for (int month = 1; month <= 12; ++month)
        QTest::addRow("month %d", month) << month << byMonth[month - 1];
    // Month 13, outside the table, is expected to give black.
    QTest::newRow("outside the year") << 13 << QColor(0, 0, 0);
}

void TestStartup::seasonColour()
{
    QFETCH(int, month);
    QFETCH(QColor, colour);
    QCOMPARE(seasonColorForMonth(month), colour);
}

void TestStartup::eraCaption_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("caption");
    // Era years count from each era's start: 2026 − 2018 = 8 in Reiwa and 2000 − 1988 = 12 in
    // Heisei. The first year is written 元年, the day always has two digits and the month does not.
    QTest::newRow("Reiwa") << QDate(2026, 12, 9) << "令和8年 12月 09日（水）";
    // These two rows pin the boundary from both sides: 1 May 2019 is the first Reiwa day, and the
    // day before is still Heisei 31.
    QTest::newRow("first day of Reiwa") << QDate(2019, 5, 1) << "令和元年 5月 01日（水）";
    QTest::newRow("last day of Heisei") << QDate(2019, 4, 30) << "平成31年 4月 30日（火）";
    QTest::newRow("Heisei") << QDate(2000, 4, 5) << "平成12年 4月 05日（水）";
}

void TestStartup::eraCaption()
{
    QFETCH(QDate, date);
    QFETCH(QString, caption);
    QCOMPARE(eraDateCaption(date), caption);
}

void TestStartup::loadsConfigurationInOrder()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.writeConfiguration();
    QStringList steps;
    // The hook records the program title as it stands when criteria load, which shows the title is
    // set before that step. It still calls the real loader so the table is read.
    handoffs().loadCriteriaTable = [&](const QString &path) {
        steps << "criteria:" + path << "title:" + hensuu1().programTitle;
        return LoadCriteriaTable(path);
    };
    // Sound loading and the name screen are only recorded, so order is checked without playing or
    // showing anything.
    handoffs().loadSoundTable = [&] { steps << "sounds"; };
    handoffs().showNameSelection = [&] { steps << "names"; };

    ContinueStartup(classroom.programFolder());

    const Hensuu1 &h = hensuu1();
    // Expected order: the criteria file from the data folder, then sounds, then the name selection
    // screen.
    QCOMPARE(steps, (QStringList{"criteria:" + classroom.dataFolder() + "タイム回数データ.txt", "title:Ranvex",
                                 "sounds", "names"}));
    // appFolder is the program folder with a separator appended, and the sound folder lies inside
    // the shared folder.
    QCOMPARE(h.appFolder, classroom.programFolder() + pathSeparator());
    QCOMPARE(h.dataPathSetting, classroom.sharedFolder());
    QCOMPARE(h.programFolderName, QStringLiteral("ranvex"));
    QCOMPARE(h.dataFolder, classroom.dataFolder());
    QCOMPARE(h.soundFolder, classroom.sharedFolder() + "音フォルダ" + pathSeparator());
    // QCOMPARE needs matching types, so these literals follow the double and int16_t fields
    // Hensuu1 keeps.
    QCOMPARE(h.schoolYearStartMonth, 4.0);
    QCOMPARE(h.schoolCode, QStringLiteral("12345"));
    QCOMPARE(h.schoolName, QStringLiteral("本町教室"));
    QCOMPARE(h.listStatusTwoPupils, 1.0);
    QCOMPARE(h.allLevelsOpen, int16_t(1));
    QCOMPARE(h.passTime[2], 90);
    // A successful start shows no message.
    QVERIFY(fakes.dialogs.messages.isEmpty());
}

void TestStartup::pathWithoutFinalSeparatorIsUsedAsWritten()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    // The base has no final separator, so the common data file name is joined straight onto it.
    const QString base = classroom.root() + pathSeparator() + "base";
    classroom.writeText(classroom.root() + "/パスデータ.txt", base + ",0,0,0,0,0,0,0,0,0\n");
    classroom.writeText(base + "共通データ.txt", "4,教室,0,0,0,0,0,0,0,0\n");
    // The loader is stubbed, so no criteria file has to exist under the folder this base leads to.
    handoffs().loadCriteriaTable = [](const QString &) { return QString(); };

    QVERIFY(!LoadStartupConfiguration(classroom.programFolder()));
    // The setting is used as written: "base" + "ranvex" with no separator between them, and the
    // sound folder name is joined the same way.
    QCOMPARE(hensuu1().dataFolder, base + "ranvex" + pathSeparator());
    QCOMPARE(hensuu1().soundFolder, base + "音フォルダ" + pathSeparator());
}

void TestStartup::backslashesInPathFileAreSeparators()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.writeConfiguration();
    QString windowsStyle = classroom.sharedFolder();
    // This makes a Windows-style copy of the shared folder path. Start-up is expected to read each
    // backslash as a separator and give the original path back.
    windowsStyle.replace('/', '\\');
    classroom.writeText(classroom.root() + "/パスデータ.txt", windowsStyle + ",0,0,0,0,0,0,0,0,0\n");
    handoffs().loadCriteriaTable = LoadCriteriaTable;

    QVERIFY(!LoadStartupConfiguration(classroom.programFolder()));
    QCOMPARE(hensuu1().dataPathSetting, classroom.sharedFolder());
}

void TestStartup::badConfigurationEndsWithMessage_data()
{
    QTest::addColumn<QString>("file"); // relative to the classroom
    QTest::addColumn<QString>("content"); // empty: the file is removed
    QTest::addColumn<QString>("problem");
    QTest::newRow("path file missing") << "パスデータ.txt" << "" << "ファイルがありません。";
    QTest::newRow("path file short") << "パスデータ.txt" << "a,b,c\n" << "4番目の値がありません";
    QTest::newRow("path file empty base") << "パスデータ.txt" << ",0,0,0,0,0,0,0,0,0\n" << "1番目の値（共有フォルダ）が空です";
    QTest::newRow("common data missing") << "shared/共通データ.txt" << "" << "ファイルがありません。";
    QTest::newRow("common data short") << "shared/共通データ.txt" << "4,教室,0\n" << "4番目の値がありません";
    QTest::newRow("criteria missing") << "shared/ranvex/タイム回数データ.txt" << "" << "ファイルがありません。";
    // Criteria files are a header row followed by one row per level. These stop after level 2, or
    // give the level 3 row only two values.
    QTest::newRow("criteria without level 3") << "shared/ranvex/タイム回数データ.txt"
                                              << "c,c,c,c,c,c,c,c,c,,,\n60,120,300,10,1,0,0,7,1,,,\n"
                                                 "90,150,300,10,1,0,0,7,1,,,\n"
                                              << "レベル3の行がありません。";
    QTest::newRow("criteria with level 3 cut short") << "shared/ranvex/タイム回数データ.txt"
                                                     << "c,c,c,c,c,c,c,c,c,,,\n60,120,300,10,1,0,0,7,1,,,\n"
                                                        "90,150,300,10,1,0,0,7,1,,,\n120,200\n"
                                                     << "レベル3の行の値が足りません";
}

void TestStartup::badConfigurationEndsWithMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, problem);
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.writeConfiguration();
    // Native separators match the path text that the message is expected to quote.
    const QString path = QDir::toNativeSeparators(classroom.root() + "/" + file);
    // An empty content column means the file is removed rather than rewritten.
    if (content.isEmpty())
        QVERIFY(QFile::remove(path));
    else
        classroom.writeText(path, content);
    handoffs().loadCriteriaTable = LoadCriteriaTable;
    bool nameScreenShown = false;
    handoffs().showNameSelection = [&] { nameScreenShown = true; };

    // A bad file is expected to end the program by throwing ProgramEnded. That comes after exactly
    // one message naming both the file path and the problem, and the name screen never opens.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, ContinueStartup(classroom.programFolder()));
    QCOMPARE(fakes.dialogs.endedWith, 1);
    QCOMPARE(fakes.dialogs.messages.size(), 1);
    const QString text = fakes.dialogs.messages[0].text;
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY2(text.contains(problem), qPrintable(text));
    QVERIFY(!nameScreenShown);
}

void TestStartup::levelCatalogue()
{
    FakeEnvironment fakes;
    bool menuShown = false;
    handoffs().showLevelMenu = [&] { menuShown = true; };
    // Called twice to show that a second fill leaves the count at 3 and every checked name at its
    // index.
    OpenLevelMenu();
    OpenLevelMenu();
    const Hensuu1 &h = hensuu1();
    QVERIFY(menuShown);
    QCOMPARE(h.levelCount, int16_t(3));
    QCOMPARE(h.goalLevel, 3);
    // Names sit at fixed indexes up to 24, while indexes 0, 25 and 35 stay empty with kind 0.
    QCOMPARE(h.levelNames[1], QStringLiteral("レベル１"));
    QCOMPARE(h.levelNames[5], QStringLiteral("レベル２－１"));
    QCOMPARE(h.levelNames[11], QStringLiteral("レベル４－1"));
    QCOMPARE(h.levelNames[20], QStringLiteral("レベル７－1"));
    QCOMPARE(h.levelNames[24], QStringLiteral("レベル８－２"));
    for (int level : {0, 25, 35}) {
        QVERIFY(h.levelNames[level].isEmpty());
        QCOMPARE(h.levelKind[level], int16_t(0));
    }
    // isPracticeLevel counts level 7 as practice and level 3 as not.
    QCOMPARE(h.levelKind[24], int16_t(1));
    QVERIFY(!isPracticeLevel(3));
    QVERIFY(isPracticeLevel(7));
}

// A GUI-less main is enough here, because none of these cases creates a widget.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
