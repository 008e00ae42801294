/*
 * Tests the results file: the fixed-size record layout and its text fields, plus reading,
 * appending, rewriting and deleting records in place. It also covers how each operation behaves
 * when one of its file steps fails. Failures are injected through fileFaultHook(), which returns
 * an error code for a chosen FileStep and path, and cleanup resets it after each test. Other PCs
 * are played either by a SharedFile holding the lock in this process or by the results_file_helper
 * program run with QProcess. Deletions keep a journal, and the last tests check that the next
 * append finishes or undoes an interrupted deletion and leaves a mend note.
 */
#include "core/hensuu1.h"
#include "results/results_file.h"
#include "results/results_journal.h"
#include "results/statistics.h"
#include "system_errors.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <climits>
#include <map>

// Needed so that FileStep and ResultRecord can be data-table columns.
Q_DECLARE_METATYPE(FileStep)
Q_DECLARE_METATYPE(ResultRecord)

namespace {

// Turns a hex dump with spaces into bytes, so that golden records can be written grouped by field.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A record with every field telling, so that a shifted or torn record shows.
ResultRecord sample(int n)
{
    ResultRecord record;
    record.date = 45000 + n;
    // Takes n mod 86400 seconds as a fraction of a day, so that nearby samples also differ in time
    // of day.
    record.timeOfDay = (n % 86400) / 86400.0;
    record.pupil = static_cast<int16_t>(n);
    record.level = static_cast<int16_t>(1 + n % 3);
    record.resultTime = 100 + n;
    record.schoolCode = schoolCodeText(QStringLiteral("12345"));
    return record;
}

// Builds samples first..last back to back. Since a sample's pupil is its own number, pupilsOf on
// such bytes gives first..last.
QByteArray recordsBytes(int first, int last)
{
    QByteArray bytes;
    for (int n = first; n <= last; ++n)
        bytes += sample(n).toBytes();
    return bytes;
}

// A second program appending to the same file, as another classroom PC does.
struct Writer {
    QProcess process;
    // Runs the helper in append mode: count records of the pupil, with times 1..count and pauseMs
    // between them.
    void start(const QString &dataFolder, int pupil, int count, int pauseMs)
    {
        process.start(
            QStringLiteral(RESULTS_FILE_HELPER),
            {"append", dataFolder, QString::number(pupil), QString::number(count), QString::number(pauseMs)});
    }
    // Until the writer is about to append: programs start slowly under load.
    bool ready() { return said("ready"); }
    // Until the writer has found the lock held and is trying again.
    bool waiting() { return said("waiting"); }
    // Reads the next whole line, waiting up to 60 s for each piece of output, and is true only if
    // that line is the word. A different line is used up all the same, so the calls must follow
    // the order in which the helper prints.
    bool said(const QByteArray &word)
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(60'000))
                return false;
        return process.readLine().trimmed() == word;
    }
    // The number of waits the writer reported; -1 when it failed.
    int finish()
    {
        // waitForFinished() is false for a process that has already ended.
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(240'000);
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            qWarning() << process.readAllStandardError();
            return -1;
        }
        // The helper prints its wait count as its last line, after the ready and waiting lines.
        return process.readAllStandardOutput().trimmed().split('\n').last().toInt();
    }
};

} // namespace

class TestResultsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clears the hook after every test, so a lambda that refers to a finished test's locals is
    // never called again.
    void cleanup() { fileFaultHook() = {}; }

    void recordGoldenBytes_data();
    void recordGoldenBytes();
    void pointsTextAndValue_data();
    void pointsTextAndValue();
    void pointsFieldOfAnotherProgram_data();
    void pointsFieldOfAnotherProgram();
    void schoolCodeFieldText_data();
    void schoolCodeFieldText();

    void missingFileIsNotCreatedByReading();
    void firstAppendCreatesRecordOne();
    void appendOverTrailingFragment();
    void appendWaitsWhileAnotherHoldsTheLock();
    void appendRetriesTheBusyStep_data();
    void appendRetriesTheBusyStep();
    void appendFailureEndsTheProgram_data();
    void appendFailureEndsTheProgram();
    void fileThatMayNotBeOpenedCallsTheTeacher_data();
    void fileThatMayNotBeOpenedCallsTheTeacher();
    void fileHeldForAMomentIsTriedAgain_data();
    void fileHeldForAMomentIsTriedAgain();
    void appendsFromManyProcessesAreNeverLostOrTorn();

    void rewriteInPlaceKeepsTheOtherRecords();
    void rewriteOfMissingRecordChangesNothing_data();
    void rewriteOfMissingRecordChangesNothing();

    void deleteRecord_data();
    void deleteRecord();
    void deleteHoldsTheLockAgainstAnotherWriter();
    void deleteFailureMidRewrite_data();
    void deleteFailureMidRewrite();
    void deleteFailureWhileWritingTheJournalChangesNothing();
    void deleteWaitingForTheLockMendsWhatWasLeftMeanwhile();
    void crashMidRewriteIsFinishedByTheNextWriter();
};

void TestResultsFile::recordGoldenBytes_data()
{
    QTest::addColumn<ResultRecord>("record");
    QTest::addColumn<QByteArray>("bytes");

    ResultRecord written;
    written.date = 45000;
    written.timeOfDay = 0.5;
    written.pupil = 12;
    written.level = 3;
    written.resultTime = 99999;
    written.schoolCode = schoolCodeText(QStringLiteral("12345"));
    // Two golden records, each checked in both directions. The second covers negative numbers, an
    // empty school code and a points text that was cut.
    QTest::newRow("as appended")
        << written
        << hex("00 00 00 00 00 f9 e5 40  00 00 00 00 00 00 e0 3f  0c 00 03 00  9f 86 01 00"
               "31 32 33 34 35  20 20 20 20 20  30 20 20 20 20  00 00 00 00 00");

    ResultRecord negative;
    negative.date = 45678;
    negative.timeOfDay = 0.75;
    negative.pupil = -2;
    negative.level = 35;
    negative.resultTime = -1;
    negative.schoolCode = schoolCodeText(QString());
    negative.points = pointsText(-12345);
    QTest::newRow("negative numbers, no school code")
        << negative
        << hex("00 00 00 00 c0 4d e6 40  00 00 00 00 00 00 e8 3f  fe ff 23 00  ff ff ff ff"
               "20 20 20 20 20  20 20 20 20 20  2d 31 32 33 34  00 00 00 00 00");
}

void TestResultsFile::recordGoldenBytes()
{
    QFETCH(ResultRecord, record);
    QFETCH(QByteArray, bytes);
    QCOMPARE(record.toBytes(), bytes);
    QCOMPARE(ResultRecord::fromBytes(bytes.constData()), record);
}

void TestResultsFile::pointsTextAndValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readBack");
    // The points field is five characters, left-aligned and padded with spaces. A longer text
    // keeps its first five, so -12345 reads back as -1234 and -32768 as -3276, while 32767 and
    // -9999 fit whole.
    QTest::newRow("12") << 12 << hex("31 32 20 20 20") << 12;
    QTest::newRow("0") << 0 << hex("30 20 20 20 20") << 0;
    QTest::newRow("-12345 loses its last digit") << -12345 << hex("2d 31 32 33 34") << -1234;
    QTest::newRow("-10000") << -10000 << QByteArray("-1000") << -1000;
    QTest::newRow("-9999 fits") << -9999 << QByteArray("-9999") << -9999;
    QTest::newRow("32767 fits") << 32767 << QByteArray("32767") << 32767;
    QTest::newRow("-32768") << -32768 << QByteArray("-3276") << -3276;
}

void TestResultsFile::pointsTextAndValue()
{
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    QFETCH(int, readBack);
    ResultRecord record;
    record.points = pointsText(static_cast<int16_t>(value));
    QCOMPARE(QByteArray(record.points.data(), 5), bytes);
    QCOMPARE(pointsValue(record), readBack);
}

void TestResultsFile::pointsFieldOfAnotherProgram_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("value");
    // Reading is looser than writing: spaces alone give 0, surrounding spaces are skipped and an
    // exponent is taken. A value beyond the int range is held to INT_MAX or INT_MIN.
    QTest::newRow("spaces") << QByteArray("     ") << 0;
    QTest::newRow("spaces around") << QByteArray(" 7   ") << 7;
    QTest::newRow("an exponent") << QByteArray("1e5  ") << 100000;
    QTest::newRow("9e99 is held to the range") << QByteArray("9e99 ") << INT_MAX;
    QTest::newRow("-9e99 as well") << QByteArray("-9e99") << INT_MIN;
}

void TestResultsFile::pointsFieldOfAnotherProgram()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    ResultRecord record;
    // Puts the five bytes in as another program would have written them, without going through
    // pointsText.
    std::copy(bytes.begin(), bytes.end(), record.points.begin());
    QCOMPARE(pointsValue(record), value);
}

void TestResultsFile::schoolCodeFieldText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    // The school code takes five bytes, padded with spaces when short and cut when long. Reading
    // it back drops the padding, so an empty code becomes five spaces and reads back empty.
    QTest::newRow("five digits") << "12345" << QByteArray("12345") << "12345";
    QTest::newRow("short, padded") << "123" << QByteArray("123  ") << "123";
    QTest::newRow("none") << "" << QByteArray("     ") << "";
    QTest::newRow("long, cut") << "1234567" << QByteArray("12345") << "12345";
    // A double-byte character that would not fit whole is left out.
    QTest::newRow("not cut through a character") << "1234本" << QByteArray("1234 ") << "1234";
}

void TestResultsFile::schoolCodeFieldText()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    ResultRecord record;
    record.schoolCode = schoolCodeText(code);
    QCOMPARE(QByteArray(record.schoolCode.data(), 5), bytes);
    QCOMPARE(schoolCodeOf(record), readBack);
}

void TestResultsFile::missingFileIsNotCreatedByReading()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    QByteArray buffer("stale");
    // A missing file is its own outcome and not a failure, and the stale buffer is emptied so that
    // it holds no records.
    QCOMPARE(readResultsBytes(path, buffer).outcome, IoOutcome::Missing);
    QCOMPARE(recordCountOf(buffer), 0);
    QVERIFY(!QFile::exists(path));

    // Opening the file is what creates it, empty.
    QVERIFY(OpenResultsFile(path).ok());
    QVERIFY(QFile::exists(path));
    QVERIFY(readResultsBytes(path, buffer).ok());
    QCOMPARE(buffer.size(), 0);
}

void TestResultsFile::firstAppendCreatesRecordOne()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    Hensuu1 &h = hensuu1();
    h.dataFolder = classroom.dataFolder();
    h.schoolCode = QStringLiteral("12345");
    h.currentPupil = 42;
    h.currentLevel = 2;
    h.attemptTime = 87;
    // 15:30:07.6 on the fake clock, so the expected time of day is 55807 / 86400 with the fraction
    // of a second dropped.
    fakes.clock.seconds = 15 * 3600 + 30 * 60 + 7.6; // the record keeps whole seconds

    // The return value is the number of the new record.
    QCOMPARE(AppendResultRecord(), 1);

    QByteArray bytes;
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(bytes.size(), kRecordSize);
    ResultRecord expected;
    expected.date = oleDateOf(QDate(2026, 12, 9));
    expected.timeOfDay = (15 * 3600 + 30 * 60 + 7) / 86400.0;
    expected.pupil = 42;
    expected.level = 2;
    expected.resultTime = 87;
    expected.schoolCode = schoolCodeText(QStringLiteral("12345"));
    QCOMPARE(recordAt(bytes, 1), expected);
    QCOMPARE(fakes.dialogs.messages.size(), 0);
}

void TestResultsFile::appendOverTrailingFragment()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    hensuu1().currentPupil = 7;
    const QByteArray two = recordsBytes(1, 2);
    // 17 stray bytes, fewer than a record, follow two whole records.
    classroom.writeBytes(resultsFilePath(), two + QByteArray(17, 'x'));

    QByteArray bytes;
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(recordCountOf(bytes), 2);

    // The new record goes right after the whole records and over the fragment, so the file ends at
    // exactly three records.
    QCOMPARE(AppendResultRecord(), 3);
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(bytes.size(), 3 * kRecordSize);
    QCOMPARE(bytes.left(2 * kRecordSize), two);
    QCOMPARE(recordAt(bytes, 3).pupil, int16_t(7));
}

void TestResultsFile::appendWaitsWhileAnotherHoldsTheLock()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    classroom.writeBytes(resultsFilePath(), recordsBytes(1, 1));

    // Holds the lock from this process as another PC would, until the close at 1.3 s lets the
    // append through.
    SharedFile other;
    QVERIFY(other.open(resultsFilePath(), SharedFile::Mode::ReadWrite).ok());
    QVERIFY(other.tryLock().ok());
    bool repainted = false;
    QTimer::singleShot(300, [&] { repainted = true; });
    QTimer::singleShot(1300, [&] { other.close(); });

    const int retriesBefore = appendRetryCount();
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(AppendResultRecord(), 2);
    QVERIFY(appendRetryCount() > retriesBefore);
    QVERIFY(waited.elapsed() >= 1000);
    QVERIFY(repainted); // events ran while it waited
    QCOMPARE(fakes.dialogs.messages.size(), 0);
}

void TestResultsFile::appendRetriesTheBusyStep_data()
{
    QTest::addColumn<FileStep>("step");
    QTest::addColumn<int>("error");
    // Each row fails its step once with that error. Access denied on the lock step counts as a
    // held lock, unlike access denied when opening, which fileThatMayNotBeOpenedCallsTheTeacher
    // covers.
    QTest::newRow("lock held") << FileStep::Lock << kErrorLockHeld;
    QTest::newRow("lock held, as record locks answer") << FileStep::Lock << kErrorAccessDenied;
    QTest::newRow("open, sharing refused") << FileStep::Open << kErrorSharing;
    QTest::newRow("write, busy") << FileStep::Write << kErrorSharing;
    QTest::newRow("flush, busy") << FileStep::Flush << kErrorLockHeld;
}

void TestResultsFile::appendRetriesTheBusyStep()
{
    QFETCH(FileStep, step);
    QFETCH(int, error);
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    hensuu1().currentPupil = 9;
    classroom.writeBytes(resultsFilePath(), recordsBytes(1, 2));
    int failures = 1;
    fileFaultHook() = [&](FileStep at, const QString &file) {
        // Fails only the first time the chosen step reaches the results file; every later call
        // passes.
        return at == step && file == resultsFilePath() && failures-- > 0 ? error : 0;
    };

    const int retriesBefore = appendRetryCount();
    QCOMPARE(AppendResultRecord(), 3);
    // One busy answer costs exactly one retry and no dialog.
    QCOMPARE(appendRetryCount(), retriesBefore + 1);
    QByteArray bytes;
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(pupilsOf(bytes), (QList<int>{1, 2, 9}));
    QCOMPARE(fakes.dialogs.messages.size(), 0);
}

void TestResultsFile::appendFailureEndsTheProgram_data()
{
    QTest::addColumn<FileStep>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<QList<int>>("afterNextAppend");
    QTest::newRow("disk full while writing") << FileStep::Write << kErrorDiskFull << QList<int>{1, 2, 3};
    // The record was written whole before the flush failed: it stays.
    QTest::newRow("disk error while flushing") << FileStep::Flush << kErrorIo << QList<int>{1, 2, 0, 3};
    QTest::newRow("read-only share") << FileStep::Open << kErrorReadOnlyPlace << QList<int>{1, 2, 3};
}

// With no program folder to keep the record in (kept records: test_results_recovery).
void TestResultsFile::appendFailureEndsTheProgram()
{
    QFETCH(FileStep, step);
    QFETCH(int, error);
    QFETCH(QList<int>, afterNextAppend);
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    classroom.writeBytes(resultsFilePath(), recordsBytes(1, 2));
    fileFaultHook() = [&](FileStep at, const QString &file) {
        // Fails on every try, so this append can never get through.
        return at == step && file == resultsFilePath() ? error : 0;
    };

    QVERIFY_THROWS_EXCEPTION(ProgramEnded, AppendResultRecord());
    QCOMPARE(fakes.dialogs.messages.size(), 1);
    QCOMPARE(fakes.dialogs.messages[0].text,
             "成績ランダムファイル記録" + systemErrorText(error) + "（" + resultsFilePath() + "）");
    QCOMPARE(fakes.dialogs.messages[0].buttons, DialogButtons::Ok);
    QCOMPARE(fakes.dialogs.endedWith, 1);

    // Whatever the failed write left is a fragment that the next append writes over,
    // and the lock went with the closed file.
    fileFaultHook() = {};
    hensuu1().currentPupil = 3;
    // The next append's number is the list size: 3 where the failed record left only a fragment,
    // and 4 after the failed flush, whose whole record stays with the pupil of 0 that was in
    // effect before pupil 3 was set.
    QCOMPARE(AppendResultRecord(), afterNextAppend.size());
    QByteArray bytes;
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(bytes.size(), afterNextAppend.size() * kRecordSize);
    QCOMPARE(pupilsOf(bytes), afterNextAppend);
}

void TestResultsFile::fileThatMayNotBeOpenedCallsTheTeacher_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("fixed");
    // Every operation gets the same cases. For the out-of-reach errors, whether the teacher fixes
    // things follows whether the error number is odd.
    for (const char *operation : {"append", "scan", "delete"}) {
        QTest::addRow("%s, read-only file, fixed by the teacher", operation)
            << operation << kErrorAccessDenied << true;
        QTest::addRow("%s, no permission, ended by the teacher", operation)
            << operation << kErrorNotPermitted << false;
        for (const int error : kUnreachableErrors)
            QTest::addRow("%s, out of reach %d", operation, error) << operation << error << bool(error % 2);
    }
}

// A permission problem is no lock of another PC: no silent waiting, a message that
// names the file, a new try only once it is answered.
void TestResultsFile::fileThatMayNotBeOpenedCallsTheTeacher()
{
    QFETCH(QString, operation);
    QFETCH(int, error);
    QFETCH(bool, fixed);
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    hensuu1().currentPupil = 9;
    const QByteArray before = recordsBytes(1, 2);
    classroom.writeBytes(resultsFilePath(), before);
    // When fixed, only the first open is refused, and the try after the OK passes. Otherwise every
    // open is refused, and Cancel ends the program.
    int refusals = fixed ? 1 : 1000;
    fileFaultHook() = [&](FileStep at, const QString &) {
        return at == FileStep::Open && refusals-- > 0 ? error : 0;
    };
    // One answer for the one dialog expected.
    fakes.dialogs.answers = {fixed ? DialogAnswer::Ok : DialogAnswer::Cancel};

    const auto run = [&] {
        if (operation == "append")
            AppendResultRecord();
        else if (operation == "scan")
            ComputePupilStatistics();
        else
            QVERIFY(deleteResultRecord(resultsFilePath(), 1).ok());
    };
    const int retriesBefore = appendRetryCount();
    if (fixed)
        run();
    else
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, run());

    QCOMPARE(fakes.dialogs.messages.size(), 1);
    const FakeDialogs::Message &message = fakes.dialogs.messages[0];
    QVERIFY2(message.text.startsWith("先生を呼びなさい。") && message.text.contains(resultsFilePath()),
             qPrintable(message.text));
    QCOMPARE(message.buttons, DialogButtons::OkCancel);
    // -1 means the program was not ended.
    QCOMPARE(fakes.dialogs.endedWith, fixed ? -1 : 1);
    QCOMPARE(appendRetryCount(), retriesBefore); // never taken for another PC's lock
    const QByteArray after = classroom.readBytes(resultsFilePath());
    // Afterwards, the file is unchanged when the program ended. Otherwise pupil 9 has been
    // appended, the scan has counted two records, or record 1 is gone, depending on the operation.
    if (!fixed)
        QCOMPARE(after, before);
    else if (operation == "append")
        QCOMPARE(pupilsOf(after), (QList<int>{1, 2, 9}));
    else if (operation == "scan")
        QCOMPARE(hensuu1().recordCount, int16_t(2));
    else
        QCOMPARE(pupilsOf(after), QList<int>{2});
}

void TestResultsFile::fileHeldForAMomentIsTriedAgain_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("tries");
    // With three refusals the fourth try succeeds. Refused throughout, exactly kHeldFileAttempts
    // tries are made and the replace fails.
    QTest::newRow("held a moment") << 3 << 4;
    QTest::newRow("held throughout") << 1000 << kHeldFileAttempts;
}

// A copy is named once an antivirus program lets go of it.
void TestResultsFile::fileHeldForAMomentIsTriedAgain()
{
    QFETCH(int, failures);
    QFETCH(int, tries);
    TestClassroom classroom;
    int tried = 0;
    fileFaultHook() = [&](FileStep step, const QString &) {
        // Counts every Replace try and refuses the first `failures` of them with a sharing error.
        return step == FileStep::Replace && ++tried <= failures ? kErrorSharing : 0;
    };
    QCOMPARE(replaceSharedFileWith(classroom.dataFolder() + "copy", "bytes").ok(), failures < tries);
    QCOMPARE(tried, tries);
}

void TestResultsFile::appendsFromManyProcessesAreNeverLostOrTorn()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    // Creates the empty file so that the holder below has something to open and lock.
    QVERIFY(OpenResultsFile(resultsFilePath()).ok());
    constexpr int kWriters = 8;
    constexpr int kEach = 200;

    // Every writer starts while the file is locked, so each must wait at least once.
    SharedFile holder;
    QVERIFY(holder.open(resultsFilePath(), SharedFile::Mode::ReadWrite).ok());
    QVERIFY(holder.tryLock().ok());
    Writer writers[kWriters];
    for (int w = 0; w < kWriters; ++w)
        writers[w].start(classroom.dataFolder(), w + 1, kEach, 0);
    for (Writer &writer : writers)
        QVERIFY(writer.ready() && writer.waiting());
    holder.close();

    for (Writer &writer : writers)
        QVERIFY(writer.finish() >= 1);

    QByteArray bytes;
    QVERIFY(readResultsBytes(resultsFilePath(), bytes).ok());
    QCOMPARE(bytes.size(), kWriters * kEach * kRecordSize);
    // The last time seen per pupil, which the map gives as 0 at first, so each pupil's first
    // record must have time 1.
    std::map<int, int> lastTimeOf;
    for (int n = 1; n <= recordCountOf(bytes); ++n) {
        const ResultRecord record = recordAt(bytes, n);
        QVERIFY(record.pupil >= 1 && record.pupil <= kWriters);
        QCOMPARE(record.level, int16_t(1));
        QCOMPARE(schoolCodeOf(record), QStringLiteral("12345"));
        // The unused fields keep their padding, and points is "0" padded with spaces.
        QCOMPARE(QByteArray(record.spare1.data(), 5), QByteArray("     "));
        QCOMPARE(QByteArray(record.points.data(), 5), QByteArray("0    "));
        QCOMPARE(QByteArray(record.spare2.data(), 5), QByteArray(5, '\0'));
        QVERIFY(record.date > 40000);
        // Each writer's records arrive in its own order, none missing.
        QCOMPARE(record.resultTime, lastTimeOf[record.pupil] + 1);
        lastTimeOf[record.pupil] = record.resultTime;
    }
    for (int w = 1; w <= kWriters; ++w)
        QCOMPARE(lastTimeOf[w], kEach);
}

void TestResultsFile::rewriteInPlaceKeepsTheOtherRecords()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    // The fragment after the four records must survive the rewrite too.
    classroom.writeBytes(path, recordsBytes(1, 4) + "frag");

    ResultRecord corrected = sample(3);
    corrected.pupil = 99;
    corrected.resultTime = 61;
    QVERIFY(rewriteResultRecord(path, 3, corrected).ok());

    const QByteArray bytes = classroom.readBytes(path);
    // Only record 3's bytes change.
    QCOMPARE(bytes, recordsBytes(1, 2) + corrected.toBytes() + recordsBytes(4, 4) + "frag");
}

void TestResultsFile::rewriteOfMissingRecordChangesNothing_data()
{
    QTest::addColumn<int>("k");
    // 0, the place after the fourth and last record, and the place of the fragment all lie outside
    // the whole records.
    QTest::newRow("0") << 0;
    QTest::newRow("after the last") << 5;
    QTest::newRow("the fragment") << 6;
}

void TestResultsFile::rewriteOfMissingRecordChangesNothing()
{
    QFETCH(int, k);
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    const QByteArray before = recordsBytes(1, 4) + "frag";
    classroom.writeBytes(path, before);

    const IoStatus status = rewriteResultRecord(path, k, sample(9));
    QCOMPARE(status.outcome, IoOutcome::Failed);
    // The description names the record number that was asked for.
    QVERIFY(status.description.contains(QString::number(k)));
    QCOMPARE(classroom.readBytes(path), before);
}

void TestResultsFile::deleteRecord_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<int>("k");
    QTest::addColumn<QList<int>>("remaining");
    // Later records move up one place, and a trailing fragment goes with the deletion.
    QTest::newRow("first") << 4 << QByteArray() << 1 << QList<int>{2, 3, 4};
    QTest::newRow("middle") << 4 << QByteArray() << 3 << QList<int>{1, 2, 4};
    QTest::newRow("last") << 4 << QByteArray() << 4 << QList<int>{1, 2, 3};
    QTest::newRow("only") << 1 << QByteArray() << 1 << QList<int>{};
    QTest::newRow("fragment is dropped") << 3 << QByteArray("torn") << 2 << QList<int>{1, 3};
}

void TestResultsFile::deleteRecord()
{
    QFETCH(int, count);
    QFETCH(QByteArray, fragment);
    QFETCH(int, k);
    QFETCH(QList<int>, remaining);
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    classroom.writeBytes(path, recordsBytes(1, count) + fragment);

    QVERIFY(deleteResultRecord(path, k).ok());

    QByteArray expected;
    for (int n : remaining)
        expected += sample(n).toBytes();
    QCOMPARE(classroom.readBytes(path), expected);
    // A finished deletion leaves no journal behind.
    QVERIFY(!QFile::exists(journalPathFor(path)));
}

void TestResultsFile::deleteHoldsTheLockAgainstAnotherWriter()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    const QString path = resultsFilePath();
    // Pupils 1001..1010, so that pupil 7's appended records stand apart.
    classroom.writeBytes(path, recordsBytes(1001, 1010));
    // Each rewrite lingers between moving the records and cutting the file, the moment
    // at which a record appended by another PC would be lost.
    fileFaultHook() = [&](FileStep step, const QString &at) {
        if (step == FileStep::Truncate && at == path)
            QThread::msleep(150);
        return 0;
    };

    // The writer goes on for some seconds, long after a deletion that had to wait for
    // it has run.
    Writer writer;
    // 100 appends of pupil 7, 30 ms apart, so the writer keeps going for three seconds or more.
    writer.start(classroom.dataFolder(), 7, 100, 30);
    QVERIFY(writer.process.waitForStarted());
    QByteArray bytes;
    int deleted = 0;
    for (int attempt = 0; attempt < 500 && deleted < 5; ++attempt) {
        QVERIFY(readResultsBytes(path, bytes).ok());
        // Deletes only once the writer has begun appending, so each deletion overlaps the
        // appending.
        if (pupilsOf(bytes).contains(7)) {
            // Always record 1, the oldest of 1001..1010 still there.
            QVERIFY(deleteResultRecord(path, 1).ok());
            ++deleted;
        }
        QTest::qWait(20);
    }
    QCOMPARE(deleted, 5);
    QVERIFY(writer.finish() >= 1);

    QVERIFY(readResultsBytes(path, bytes).ok());
    // Five of the first ten records are gone, and all 100 appends are there in order with times
    // 1..100.
    QList<int> expected{1006, 1007, 1008, 1009, 1010};
    expected += QList<int>(100, 7);
    QCOMPARE(pupilsOf(bytes), expected);
    for (int n = 1; n <= 100; ++n)
        QCOMPARE(recordAt(bytes, 5 + n).resultTime, n);
}

void TestResultsFile::deleteFailureMidRewrite_data()
{
    QTest::addColumn<FileStep>("step");
    QTest::addColumn<bool>("lasting");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("ending");
    // Each row deletes record 2 of six.
    const QList<int> before{1, 2, 3, 4, 5, 6};
    const QList<int> deleted{1, 3, 4, 5, 6};
    const QString inPlace = QStringLiteral("記録は元のままです");
    // A single failure while moving or flushing leaves the records where they were and reports it,
    // and the description ends with that row's text.
    QTest::newRow("moving the records, once") << FileStep::Write << false << before << inPlace;
    QTest::newRow("flushing, once") << FileStep::Flush << false << before << inPlace;
    // The records had moved: the deletion is finished with the lock still held.
    QTest::newRow("cutting the file, once") << FileStep::Truncate << false << deleted << QString();
    // Nothing can be put right now: the next writer does it from the journal.
    QTest::newRow("moving the records, disk stays full") << FileStep::Write << true << before << "直します";
    QTest::newRow("cutting the file, lasting") << FileStep::Truncate << true << deleted << "直します";
}

void TestResultsFile::deleteFailureMidRewrite()
{
    QFETCH(FileStep, step);
    QFETCH(bool, lasting);
    QFETCH(QList<int>, after);
    QFETCH(QString, ending);
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    const QString path = resultsFilePath();
    classroom.writeBytes(path, recordsBytes(1, 6));
    int failures = lasting ? 1000 : 1;
    fileFaultHook() = [&](FileStep at, const QString &file) {
        // Disk full at the chosen step on the results file, once or throughout.
        return at == step && file == path && failures-- > 0 ? kErrorDiskFull : 0;
    };

    const IoStatus status = deleteResultRecord(path, 2);
    // Faults stop here so that the next writer can finish or undo what was left.
    fileFaultHook() = {};
    QCOMPARE(status.ok(), ending.isEmpty());
    if (!status.ok())
        QVERIFY2(status.description.startsWith(systemErrorText(kErrorDiskFull)) &&
                     status.description.endsWith(ending),
                 qPrintable(status.description));
    // Only a lasting failure leaves the journal behind.
    QCOMPARE(QFile::exists(journalPathFor(path)), lasting);

    // The next writer finds the file as before or as after, and its own record after it.
    hensuu1().currentPupil = 9;
    AppendResultRecord();
    QCOMPARE(pupilsOf(classroom.readBytes(path)), after + QList<int>{9});
    QVERIFY(!QFile::exists(journalPathFor(path)));
    // A mend note is left only when the next writer had a journal to act on.
    QCOMPARE(takeMendNotes(path).size(), lasting ? 1 : 0);
}

void TestResultsFile::deleteWaitingForTheLockMendsWhatWasLeftMeanwhile()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    const QString temp = classroom.dataFolder() + kResultsTempFileName;
    classroom.writeBytes(path, recordsBytes(1, 3));
    // An earlier version's deletion on another PC holds the lock and ends, leaving its
    // copy: it had deleted record 4.
    SharedFile other;
    QVERIFY(other.open(path, SharedFile::Mode::ReadWrite).ok());
    QVERIFY(other.tryLock().ok());
    // At 300 ms a leftover copy with a fourth record appears, and the lock is released. The
    // deletion, which was waiting for the lock, removes the copy and works on the file's three
    // records, so the copy's record 4 is not taken in.
    QTimer::singleShot(300, [&] {
        classroom.writeBytes(temp, recordsBytes(1, 4));
        other.close();
    });

    QVERIFY(deleteResultRecord(path, 1).ok());
    QCOMPARE(classroom.readBytes(path), recordsBytes(2, 3));
    QVERIFY(!QFile::exists(temp));
}

void TestResultsFile::deleteFailureWhileWritingTheJournalChangesNothing()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    const QString journal = journalPathFor(path);
    const QByteArray before = recordsBytes(1, 3);
    classroom.writeBytes(path, before);
    fileFaultHook() = [&](FileStep at, const QString &file) {
        // Fails only the writes to the journal, which come before the results file is touched.
        return at == FileStep::Write && file == journal ? kErrorDiskFull : 0;
    };

    // A failed deletion leaves the results file unchanged and no journal behind.
    QCOMPARE(deleteResultRecord(path, 2).outcome, IoOutcome::Failed);
    QCOMPARE(classroom.readBytes(path), before);
    QVERIFY(!QFile::exists(journal));
    // The lock went with the failed deletion.
    fileFaultHook() = {};
    QVERIFY(deleteResultRecord(path, 2).ok());
    QCOMPARE(pupilsOf(classroom.readBytes(path)), (QList<int>{1, 3}));
}

void TestResultsFile::crashMidRewriteIsFinishedByTheNextWriter()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    const QString path = resultsFilePath();
    classroom.writeBytes(path, recordsBytes(1, 5));

    QProcess crashing;
    // The helper deletes record 2 of five and exits with code 3 at its truncate step, after the
    // records have moved, so the file is left uncut with its journal in place.
    crashing.start(QStringLiteral(RESULTS_FILE_HELPER), {"crash-delete", classroom.dataFolder(), "2"});
    QVERIFY(crashing.waitForFinished(60'000));
    QCOMPARE(crashing.exitCode(), 3);
    QVERIFY(QFile::exists(journalPathFor(path)));

    hensuu1().currentPupil = 9;
    // The append first finishes the deletion from the journal, so its record lands as number 5,
    // after 1, 3, 4 and 5.
    QCOMPARE(AppendResultRecord(), 5);
    QCOMPARE(pupilsOf(classroom.readBytes(path)), (QList<int>{1, 3, 4, 5, 9}));
    QVERIFY(!QFile::exists(journalPathFor(path)));
    // One mend note, naming the deletion of record 2 and saying it was completed.
    const QStringList notes = takeMendNotes(path);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains("記録2の消去") && notes[0].contains("最後まで済ませました"),
             qPrintable(notes[0]));
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "test_results_file.moc"
