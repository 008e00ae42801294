/*
 * Tests the criteria table editor at two depths: CriteriaSheet on its own, loaded from a CP932
 * file with a caption line and one line per level, and the FrmTimeData screen driven by keys,
 * clicks and buttons inside the ScreenHost window. SheetFixture writes kFileText and loads it.
 * EditorFixture starts from the classroom's loaded configuration, adds one level-2 result, and
 * counts calls of handoffs().showLevelMenu so that leaving the editor can be checked. The tests
 * expect a save to rewrite the file, refresh hensuu1() values such as passTime and clear
 * criteriaChanged, while a refused or failed save leaves the file bytes as they were.
 */
#include "app/wiring.h"
#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/levels.h"
#include "core/screen_host.h"
#include "core/text_values.h"
#include "maintenance/FrmTimeData.h"
#include "maintenance/criteria_sheet.h"
#include "menu/seisekitime1.h"
#include "results/results_file.h"
#include "test_support.h"

#include <QDir>
#include <QTest>

namespace
{
// Nine named columns and three blank ones; each level line has twelve fields, and the sheet puts
// the level number in front as column 0, giving 13 cells per row.
const QString kCaptionLine =
    QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,\r\n");
// As another program may have left it: quotes, a blank before a value, a note in a
// kept field.
const QString kFileText = kCaptionLine + "60,120,300,10,1,30,1500,7,1,,,\r\n"
                                         "90,150,300,10,1.5,30,1500,\"7\",1,,,\r\n"
                                         "120, 200,300,10,2,,,7,1,メモ,,x\r\n";

QString criteriaPath(const TestClassroom &classroom)
{
    return classroom.dataFolder() + "タイム回数データ.txt";
}

// A classroom whose criteria file holds kFileText; the sheet loaded from it.
struct SheetFixture {
    FakeEnvironment fakes;
    TestClassroom classroom;
    CriteriaSheet sheet;
    SheetFixture()
    {
        classroom.writeBytes(criteriaPath(classroom), encodeCp932(kFileText));
        // load returns an empty string on success; any other text makes every test that uses this
        // fixture meaningless, so it aborts the run.
        const QString problem = sheet.load(criteriaPath(classroom));
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
    }
};

// The editor opened on a working classroom with a few results of level 2, in the
// active window so that keys reach the edit box.
struct EditorFixture {
    FakeEnvironment fakes;
    TestClassroom classroom;
    FrmTimeData *editor = nullptr;
    int levelMenus = 0;

    EditorFixture()
    {
        classroom.loadConfiguration();
        // One level-2 result, which the editor's lists count as that level's single past attempt.
        ResultRecord record;
        record.pupil = 4;
        record.level = 2;
        record.resultTime = 84;
        classroom.writeBytes(classroom.dataFolder() + "成績累積データ.dat", record.toBytes());
        // Every return to the level menu bumps levelMenus, so the tests can tell whether leaving
        // went back to the menu and how many times.
        handoffs().showLevelMenu = [this] { ++levelMenus; };
        ScreenHost &host = ScreenHost::instance();
        host.start(WindowMode::Windowed);
        host.activateWindow();
        // Keys reach the edit box only when the window is active.
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("the window does not become active");
    }
    FrmTimeData *open()
    {
        editor = new FrmTimeData;
        ScreenHost::instance().show(editor);
        return editor;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor->Gridinputtext, key, modifiers);
    }
    // Sheet rows start at 1 for level 1, while grid item rows start at 0; columns match because
    // column 0 holds the level number in both.
    QColor background(int row, int column) const
    {
        return editor->MSFlexGrid1->item(row - 1, column)->background().color();
    }
    QByteArray criteriaBytes() const { return classroom.readBytes(criteriaPath(classroom)); }
};
} // namespace

class TestCriteriaEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsAndSavesTheFileThroughTheGrid();
    void keysStayWithinTheFields_data();
    void keysStayWithinTheFields();
    void shiftDownCopiesAndMarks();
    void saveRefusesFieldsThatWouldCorruptTheFile_data();
    void saveRefusesFieldsThatWouldCorruptTheFile();
    void typedNumbersAreSavedAsNumbers_data();
    void typedNumbersAreSavedAsNumbers();
    void unreadableFiles_data();
    void unreadableFiles();

    void screenKeysEditTheGrid();
    void clickMakesACellCurrent();
    void leaving_data();
    void leaving();
    void saveFromTheScreen();
    void missingFileReturnsToTheLevelMenu();
    void teacherChangesAPassTimeFromTheLevelMenu();
};

void TestCriteriaEditor::loadsAndSavesTheFileThroughTheGrid()
{
    SheetFixture f;
    CriteriaSheet &sheet = f.sheet;
    // lastRow counts level lines: three here. Row 0 holds the captions, with "レベル" placed before
    // the file's captions.
    QCOMPARE(sheet.lastRow(), 3);
    QCOMPARE(sheet.rows()[0], criteriaCaptions());
    QCOMPARE(sheet.rows()[0].mid(0, 3), (QStringList{"レベル", "目標Time", "最低Time"}));
    QCOMPARE(sheet.rows()[2],
             (QStringList{"2", "90", "150", "300", "10", "1.5", "30", "1500", "7", "1", "", "", ""}));
    QCOMPARE(sheet.rows()[3],
             (QStringList{"3", "120", "200", "300", "10", "2", "", "", "7", "1", "メモ", "", "x"}));
    QCOMPARE(sheet.row(), 1);
    QCOMPARE(sheet.column(), 1);
    QCOMPARE(sheet.currentText(), QStringLiteral("60"));

    // pressKey takes the edit box's current text as well, and returns true when the current cell
    // moved.
    QVERIFY(sheet.pressKey(SheetKey::Down, sheet.currentText()));
    sheet.textToGrid("85");
    // Only the cell that was edited is marked changed; the row it was left from stays unmarked.
    QVERIFY(sheet.changed(2, 1));
    QVERIFY(!sheet.changed(1, 1));
    QCOMPARE(sheet.criteriaChanged, int16_t(1));

    QCOMPARE(sheet.save(criteriaPath(f.classroom)), QString());
    // The caption line first, column 0 not written, every field without quotes.
    const QString golden = kCaptionLine + "60,120,300,10,1,30,1500,7,1,,,\r\n"
                                          "85,150,300,10,1.5,30,1500,7,1,,,\r\n"
                                          "120,200,300,10,2,,,7,1,メモ,,x\r\n";
    QCOMPARE(f.classroom.readBytes(criteriaPath(f.classroom)), encodeCp932(golden));
    QCOMPARE(sheet.criteriaChanged, int16_t(0));
    QVERIFY(sheet.changed(2, 1)); // yellow until the grid is loaded again
    // The running program judges by the new table at once.
    QCOMPARE(hensuu1().passTime[2], 85);
    QCOMPARE(hensuu1().criteriaExtra1[3].text, QStringLiteral("メモ"));

    // 86 is typed but never saved; the load that follows discards it and shows the saved 85 again,
    // clears the marks, and keeps both the current row and criteriaChanged.
    sheet.textToGrid("86");
    QCOMPARE(sheet.load(criteriaPath(f.classroom)), QString());
    QCOMPARE(sheet.text(2, 1), QStringLiteral("85"));
    QVERIFY(!sheet.changed(2, 1));
    QCOMPARE(sheet.criteriaChanged, int16_t(1)); // loading again does not clear it
    QCOMPARE(sheet.row(), 2);
}

void TestCriteriaEditor::keysStayWithinTheFields_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<int>("newColumn");
    // The keys go into the data as ints, because the columns are int, and are turned back into
    // SheetKey when the test runs.
    const int up = int(SheetKey::Up);
    const int down = int(SheetKey::Down);
    const int left = int(SheetKey::Left);
    const int right = int(SheetKey::Right);
    // Fields run over rows 1..3 and columns 1..12; a key that would leave this range keeps the
    // position where it is and returns false.
    QTest::newRow("up from row 1") << 1 << 4 << up << 1 << 4;
    QTest::newRow("up") << 3 << 4 << up << 2 << 4;
    QTest::newRow("down from the last row") << 3 << 4 << down << 3 << 4;
    QTest::newRow("down") << 1 << 4 << down << 2 << 4;
    QTest::newRow("left from column 1") << 2 << 1 << left << 2 << 1;
    QTest::newRow("left") << 2 << 12 << left << 2 << 11;
    QTest::newRow("right from column 12") << 2 << 12 << right << 2 << 12;
    QTest::newRow("right") << 2 << 11 << right << 2 << 12;
}

void TestCriteriaEditor::keysStayWithinTheFields()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, newRow);
    QFETCH(int, newColumn);
    SheetFixture f;
    QVERIFY(f.sheet.select(row, column));
    const bool moved = f.sheet.pressKey(SheetKey(key), f.sheet.currentText());
    QCOMPARE(moved, newRow != row || newColumn != column);
    QCOMPARE(f.sheet.row(), newRow);
    QCOMPARE(f.sheet.column(), newColumn);
    // Moving the current cell never counts as a change.
    QCOMPARE(f.sheet.criteriaChanged, int16_t(0));
}

void TestCriteriaEditor::shiftDownCopiesAndMarks()
{
    SheetFixture f;
    CriteriaSheet &sheet = f.sheet;
    QVERIFY(sheet.select(1, 2));
    // Shift + Down copies the given text into the next row down each time it is pressed, while the
    // current row stays 1: the first press fills row 2, the second fills row 3.
    QVERIFY(!sheet.pressKey(SheetKey::ShiftDown, "120"));
    QCOMPARE(sheet.text(2, 2), QStringLiteral("120"));
    QCOMPARE(sheet.text(3, 2), QStringLiteral("200"));
    QVERIFY(!sheet.pressKey(SheetKey::ShiftDown, "120"));
    QCOMPARE(sheet.text(3, 2), QStringLiteral("120"));
    QCOMPARE(sheet.row(), 1);
    // A copy is a change, as typing is; the cell copied from stays as it was.
    QVERIFY(sheet.changed(2, 2) && sheet.changed(3, 2));
    QVERIFY(!sheet.changed(1, 2));
    QCOMPARE(sheet.criteriaChanged, int16_t(1));

    // From the last row there is nothing below to copy into.
    const CriteriaGrid before = sheet.rows();
    // Row 3 is the last one, so there is nowhere below it to copy to and the grid stays the same.
    QVERIFY(sheet.select(3, 5));
    QVERIFY(!sheet.pressKey(SheetKey::ShiftDown, "9"));
    QCOMPARE(sheet.rows(), before);
    // A move starts a new selection.
    QVERIFY(sheet.select(2, 3));
    QVERIFY(sheet.pressKey(SheetKey::Up, sheet.currentText()));
    QVERIFY(!sheet.pressKey(SheetKey::ShiftDown, "7"));
    QCOMPARE(sheet.text(2, 3), QStringLiteral("7"));
    QCOMPARE(sheet.text(3, 3), QStringLiteral("300"));
    // select refuses row 0, column 0, row 4 and column 13.
    QVERIFY(!sheet.select(0, 3));
    QVERIFY(!sheet.select(2, 0));
    QVERIFY(!sheet.select(4, 1));
    QVERIFY(!sheet.select(1, 13));
}

void TestCriteriaEditor::saveRefusesFieldsThatWouldCorruptTheFile_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    // The refusal names the level, the caption and the column number; column 11 has no caption, so
    // only its number is given.
    QTest::newRow("comma") << 2 << 2 << "1,5"
                           << "レベル2の「最低Time」（2列目）に「,」";
    QTest::newRow("double quote") << 3 << 9 << "\"1"
                                  << "レベル3の「禁期間」（9列目）に「\"」";
    QTest::newRow("kept field") << 1 << 11 << "a,b"
                                << "レベル1の11列目に「,」";
    // A character that CP932 cannot encode is reported with the whole text of the field.
    QTest::newRow("outside the code page") << 1 << 1 << "60😀"
                                           << "レベル1の「目標Time」（1列目）の「60😀」";
}

void TestCriteriaEditor::saveRefusesFieldsThatWouldCorruptTheFile()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, named);
    SheetFixture f;
    QVERIFY(f.sheet.select(row, column));
    f.sheet.textToGrid(text);
    const QString message = f.sheet.save(criteriaPath(f.classroom));
    QVERIFY2(message.startsWith(named), qPrintable(message + " / " + named));
    // A refused save writes nothing and leaves criteriaChanged set.
    QCOMPARE(f.classroom.readBytes(criteriaPath(f.classroom)), encodeCp932(kFileText));
    QCOMPARE(f.sheet.criteriaChanged, int16_t(1));
}

void TestCriteriaEditor::typedNumbersAreSavedAsNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("saved"); // as the program reads it back, and in the grid
    // In number columns, full-width digits become ASCII; column 10 is kept as text, so "１２" is
    // saved as it was typed.
    QTest::newRow("full-width digits") << "１２０" << 1 << "120";
    // Blanks are dropped, full-width minus and point become ASCII, and ".5" gains its leading
    // zero, giving "-0.5".
    QTest::newRow("blanks, full-width minus and point") << "　－．５ " << 7 << "-0.5";
    QTest::newRow("kept field") << "１２" << 10 << "１２";
}

void TestCriteriaEditor::typedNumbersAreSavedAsNumbers()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    SheetFixture f;
    QVERIFY(f.sheet.select(1, column));
    f.sheet.textToGrid(typed);
    QCOMPARE(f.sheet.save(criteriaPath(f.classroom)), QString());
    // Fields read back start at column 1, hence the index column - 1.
    QTEST(criteriaFieldTexts(1)[column - 1], "saved");
    QTEST(f.sheet.text(1, column), "saved");
}

void TestCriteriaEditor::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "ファイルがありません。";
    QTest::newRow("a folder") << "folder"
                              << "ファイルを読めません";
    QTest::newRow("captions only") << "captions"
                                   << "レベルの行がありません";
}

void TestCriteriaEditor::unreadableFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    SheetFixture f;
    const QString path = criteriaPath(f.classroom);
    QFile::remove(path);
    if (kind == "folder")
        QDir().mkpath(path);
    if (kind == "captions")
        f.classroom.writeBytes(path, encodeCp932(kCaptionLine));
    const QString message = f.sheet.load(path);
    // Each failure message includes both its reason and the file path in native form.
    QVERIFY2(message.contains(reason) && message.contains(QDir::toNativeSeparators(path)),
             qPrintable(message));
    // A failed load keeps the rows already loaded, so lastRow stays 3.
    QCOMPARE(f.sheet.lastRow(), 3);
}

void TestCriteriaEditor::screenKeysEditTheGrid()
{
    EditorFixture f;
    FrmTimeData *editor = f.open();
    QLineEdit *box = editor->Gridinputtext;
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(editor->MSFlexGrid1->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("レベル"));
    QCOMPARE(editor->MSFlexGrid1->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("ﾎﾟｲﾝﾄ倍率"));
    // Column 1 is drawn at eight tenths of column 2's width.
    QCOMPARE(editor->MSFlexGrid1->columnWidth(1), editor->MSFlexGrid1->columnWidth(2) * 8 / 10);
    QCOMPARE(box->text(), QStringLiteral("60"));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(128, 255, 128));
    QCOMPARE(editor->Label3->text(),
             QStringLiteral("合格基準タイム\n　大部分の人ががんばったら出せそうなタイムにしてください"));
    // Before any move the list describes level 1, which has no results yet.
    QCOMPARE(editor->List3->item(0)->text(), QStringLiteral("レベル1 今まで0回  （★=1）"));

    f.key(Qt::Key_Up);
    f.key(Qt::Key_Left);
    QCOMPARE(editor->sheet().row(), 1);
    QCOMPARE(editor->sheet().column(), 1);
    f.key(Qt::Key_Down);
    QCOMPARE(box->text(), QStringLiteral("90"));
    // The edit box sits exactly over the current cell; grid item (1, 1) is sheet row 2, column 1.
    QCOMPARE(box->geometry(), editor->MSFlexGrid1->visualItemRect(editor->MSFlexGrid1->item(1, 1)));
    // Level 2 shows the single result that EditorFixture wrote.
    QCOMPARE(editor->List3->item(0)->text(), QStringLiteral("レベル2 今まで1回  （★=1）"));
    QCOMPARE(editor->List3->item(9)->text(), QStringLiteral("  80～★"));
    QCOMPARE(editor->List4->item(9)->text(), QStringLiteral("  80～★"));

    // Typing goes on at the end; a space clears the cell first.
    QTest::keyClicks(box, "5");
    // Typing appends to "90", giving "905".
    QCOMPARE(editor->sheet().text(2, 1), QStringLiteral("905"));
    f.key(Qt::Key_Space);
    QCOMPARE(box->text(), QString());
    QTest::keyClicks(box, "85");
    QCOMPARE(editor->sheet().text(2, 1), QStringLiteral("85"));
    // An edited cell is painted yellow, and the sheet now counts as changed.
    QCOMPARE(f.background(2, 1), QColor(255, 255, 0));
    QCOMPARE(editor->sheet().criteriaChanged, int16_t(1));
    // Neither Escape nor Return takes back the typed 85.
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("85"));

    // Shift + Down copies down and paints what it changed; on the last row it copies nothing more.
    f.key(Qt::Key_Right);
    QCOMPARE(editor->Label3->text(), QStringLiteral("合格最低ラインタイム\n  この５倍が時間切れになります"));
    // Starting from row 2, the first Shift + Down copies 150 into row 3; the second finds no row
    // below and copies nothing; the current row stays 2.
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(editor->MSFlexGrid1->item(2, 2)->text(), QStringLiteral("150"));
    QCOMPARE(f.background(3, 2), QColor(255, 255, 0));
    QCOMPARE(editor->sheet().row(), 2);
    // Down then lands on row 3 and shows the 150 that was copied there.
    f.key(Qt::Key_Down);
    QCOMPARE(box->text(), QStringLiteral("150"));

    // A space on an empty cell changes nothing.
    for (int i = 0; i < 12; ++i)
        f.key(Qt::Key_Right);
    QCOMPARE(editor->sheet().column(), 12);
    QCOMPARE(editor->Label3->text(), QString());
    // The cell at row 3, column 12 is empty, so clearing it is not a change and the cell stays
    // white.
    f.key(Qt::Key_Space);
    QVERIFY(!editor->sheet().changed(3, 12));
    QCOMPARE(f.background(3, 12), QColor(Qt::white));
}

void TestCriteriaEditor::clickMakesACellCurrent()
{
    EditorFixture f;
    FrmTimeData *editor = f.open();
    QTableWidget *grid = editor->MSFlexGrid1;
    // A click on grid item (1, 4) selects sheet row 2, column 4 and sends the focus back to the
    // edit box.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 4)).center());
    QCOMPARE(editor->sheet().row(), 2);
    QCOMPARE(editor->sheet().column(), 4);
    QCOMPARE(editor->Gridinputtext->text(), QStringLiteral("10"));
    QCOMPARE(editor->Label3->text(), QStringLiteral("目標回数\n　　 目標回数"));
    QCOMPARE(editor->List4->item(0)->text(), QStringLiteral("レベル2 （★=1）"));
    QCOMPARE(QApplication::focusWidget(), editor->Gridinputtext);
    // The level numbers are not fields.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 0)).center());
    QCOMPARE(editor->sheet().row(), 2);
}

void TestCriteriaEditor::leaving_data()
{
    QTest::addColumn<QString>("change"); // typed, or copied with Shift + Down
    QTest::addColumn<bool>("reload");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("without changes") << "" << false << int(DialogAnswer::Yes) << false << false;
    QTest::newRow("changed, saved on leaving") << "typed" << false << int(DialogAnswer::Yes) << true << true;
    QTest::newRow("changed, not saved") << "typed" << false << int(DialogAnswer::No) << true << false;
    // The reload brings back 60 but, as loadsAndSavesTheFileThroughTheGrid shows, leaves
    // criteriaChanged set, so leaving still asks.
    QTest::newRow("changed and undone still asks")
        << "typed" << true << int(DialogAnswer::No) << true << false;
    QTest::newRow("copied down, asks") << "copied" << false << int(DialogAnswer::No) << true << false;
}

void TestCriteriaEditor::leaving()
{
    QFETCH(QString, change);
    QFETCH(bool, reload);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    EditorFixture f;
    FrmTimeData *editor = f.open();
    const QByteArray before = f.criteriaBytes();
    if (change == "typed") {
        // Space clears row 1, column 1 before 55 is typed into it.
        f.key(Qt::Key_Space);
        QTest::keyClicks(editor->Gridinputtext, "55");
    } else if (change == "copied") {
        // Shift + Down copies 60 from row 1 into row 2; the text stays the same, but the copy
        // still counts as a change.
        f.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(editor->sheet().text(2, 1), QStringLiteral("60"));
    }
    if (reload) {
        editor->Command2->click();
        QCOMPARE(editor->sheet().text(1, 1), QStringLiteral("60"));
        QCOMPARE(f.background(1, 1), QColor(Qt::white));
        QCOMPARE(editor->Gridinputtext->text(), QStringLiteral("60"));
    }
    // The answer is queued before the click, because the question is asked while Command4 is being
    // handled.
    f.fakes.dialogs.answers = {DialogAnswer(answer)};
    editor->Command4->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.fakes.dialogs.messages[0].text,
                 QStringLiteral("データが変更されています。記録しますか？"));
        QCOMPARE(f.fakes.dialogs.messages[0].title, QStringLiteral("注意"));
        QCOMPARE(f.fakes.dialogs.messages[0].buttons, DialogButtons::YesNo);
    }
    // The file changes and passTime[1] becomes 55 only when the answer is Yes; in every row,
    // leaving returns to the level menu exactly once.
    QCOMPARE(f.criteriaBytes() != before, saved);
    QCOMPARE(hensuu1().passTime[1], saved ? 55 : 60);
    QCOMPARE(f.levelMenus, 1);
}

void TestCriteriaEditor::saveFromTheScreen()
{
    EditorFixture f;
    FrmTimeData *editor = f.open();
    f.key(Qt::Key_Down);
    // ",5" is appended, giving "90,5"; the save refuses it with a message, and passTime[2] stays
    // 90.
    QTest::keyClicks(editor->Gridinputtext, ",5");
    editor->Command3->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), 1);
    QVERIFY(f.fakes.dialogs.messages[0].text.startsWith("レベル2の「目標Time」（1列目）に「,」"));
    QCOMPARE(hensuu1().passTime[2], 90);

    // A file that cannot be replaced (here a folder stands in its place) is reported;
    // what was typed stays, still to be saved.
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    QCOMPARE(editor->sheet().text(2, 1), QStringLiteral("90"));
    const QString path = criteriaPath(f.classroom);
    QFile::remove(path);
    // A folder with a file inside it stands at the path, so the file cannot be replaced.
    QDir().mkpath(path + "/x");
    editor->Command3->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), 2);
    QVERIFY2(f.fakes.dialogs.messages[1].text.startsWith("合格タイムデータを記録できませんでした。"),
             qPrintable(f.fakes.dialogs.messages[1].text));
    QCOMPARE(editor->sheet().criteriaChanged, int16_t(1));
    QVERIFY(!editor->Picture6->isVisible());

    // Leaving then asks; a save that fails again keeps the teacher on the editor.
    editor->Command4->click();
    // Leaving adds two messages, the question and the failed save, and the editor stays on screen:
    // levelMenus is still 0.
    QCOMPARE(f.fakes.dialogs.messages.size(), 4);
    QCOMPARE(f.levelMenus, 0);

    // With the folder gone, the next save succeeds with no message and clears criteriaChanged.
    QDir(path).removeRecursively();
    editor->Command3->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), 4);
    QCOMPARE(editor->sheet().criteriaChanged, int16_t(0));
    // The file now matches the grid as it was loaded from the classroom configuration, with level
    // 2 back at 90.
    QCOMPARE(f.criteriaBytes(), encodeCp932(kCaptionLine + "60,120,300,10,1,30,1500,7,1,,,\r\n"
                                                           "90,150,300,10,1.5,30,1500,7,1,,,\r\n"
                                                           "120,200,300,10,2,30,1500,7,1,,,\r\n"));
    // With nothing left unsaved, leaving asks nothing and returns to the menu.
    editor->Command4->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), 4);
    QCOMPARE(f.levelMenus, 1);
}

void TestCriteriaEditor::missingFileReturnsToTheLevelMenu()
{
    EditorFixture f;
    const QString path = criteriaPath(f.classroom);
    QFile::remove(path);
    FrmTimeData *editor = f.open();
    // When the file is missing, opening the editor reports the path and goes straight back to the
    // level menu.
    QCOMPARE(f.fakes.dialogs.messages.size(), 1);
    QVERIFY(f.fakes.dialogs.messages[0].text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(f.levelMenus, 1);
    // Neither button creates the file afterwards; Command4 returns to the menu a second time.
    editor->Command3->click();
    editor->Command4->click();
    QCOMPARE(f.levelMenus, 2);
    QVERIFY(!QFileInfo::exists(path));
}

void TestCriteriaEditor::teacherChangesAPassTimeFromTheLevelMenu()
{
    EditorFixture f;
    wireSubsystems();
    Hensuu1 &h = hensuu1();
    // The program is run as pupil 1000, named 講師, before the level menu is opened.
    h.currentPupil = 1000;
    h.currentPupilName = QStringLiteral("講師");
    ScreenHost &host = ScreenHost::instance();
    OpenLevelMenu();
    auto *menu = qobject_cast<seisekitime1 *>(host.current());
    QVERIFY(menu);
    menu->Command8->click();
    menu->Command10[1]->click();
    auto *editor = qobject_cast<FrmTimeData *>(host.current());
    QVERIFY(editor);

    // Down moves to level 2; Space clears the cell before 85 is typed.
    QTest::keyClick(editor->Gridinputtext, Qt::Key_Down);
    QTest::keyClick(editor->Gridinputtext, Qt::Key_Space);
    QTest::keyClicks(editor->Gridinputtext, "85");
    f.fakes.dialogs.answers = {DialogAnswer::Yes};
    editor->Command4->click();
    QCOMPARE(f.fakes.dialogs.messages.size(), 1);
    menu = qobject_cast<seisekitime1 *>(host.current());
    QVERIFY(menu);
    // Once the save is accepted on leaving, the level menu shows level 2's new target of 85
    // seconds straight away.
    QVERIFY2(menu->Label7[2]->text().startsWith(QStringLiteral("目標=85秒")),
             qPrintable(menu->Label7[2]->text()));
}

QTEST_MAIN(TestCriteriaEditor)
#include "test_criteria_editor.moc"
