// Nothing lost, whatever fails: every file step of a rewrite or a delivery failing in
// turn, processes killed at random moments while others append, the copy an earlier
// version left, a drill finished with the share gone, the backups.
#include "core/hensuu1.h"
#include "results/backups.h"
#include "results/kept_results.h"
#include "results/results_file.h"
#include "results/results_journal.h"
#include "system_errors.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <functional>
#include <map>

Q_DECLARE_METATYPE(Mend::Outcome)

namespace
{

// Every field is derived from n, so each n gives a distinct record that can be recognised later.
// For example, sample(3) has pupil 3, date 46003, resultTime 103 and timeOfDay 3/86400. The pupil
// is cast to int16_t, so n must fit in that range.
ResultRecord sample(int n)
{
    ResultRecord record;
    record.date = 46000 + n;
    record.timeOfDay = n / 86400.0;
    record.pupil = static_cast<int16_t>(n);
    record.level = 1;
    record.resultTime = 100 + n;
    record.schoolCode = schoolCodeText(QStringLiteral("12345"));
    return record;
}

// Concatenates the records' bytes in the order given, which is how the tests build whole file
// contents; an empty list gives an empty array.
QByteArray samples(std::initializer_list<int> pupils)
{
    QByteArray bytes;
    for (int n : pupils)
        bytes += sample(n).toBytes();
    return bytes;
}

// One operation, the file before it and the file it makes.
struct Scenario {
    // before is written to the results file before run is called; after is what the file must hold
    // once run completes without a fault.
    QByteArray before;
    QByteArray after;
    std::function<void()> run;
};

// Besides returning the scenario, this writes backup copies or kept-drill files into the classroom
// and sets folders in hensuu1(), so it must run after the data folder is set. Any name not matched
// earlier falls through to the two-folder delivery case.
Scenario scenarioOf(const QString &name, const TestClassroom &classroom)
{
    const QString path = resultsFilePath();
    const QByteArray base = samples({1, 2, 3, 4, 5, 6});
    // Record 3 replaced by pupil 77 with time 61; changedBase is base with that record in position
    // 3.
    ResultRecord changed = sample(3);
    changed.pupil = 77;
    changed.resultTime = 61;
    const QByteArray changedBase = samples({1, 2}) + changed.toBytes() + samples({4, 5, 6});
    // A backup copy of base inside the results file's backup folder, which the restore scenarios
    // read from.
    const QString copy = backupFolderFor(path) + "20261201-100000-削除前-成績累積データ.dat";
    if (name == "change")
        return {base, changedBase, [=] { rewriteResultRecord(path, 3, changed, sample(3).toBytes()); }};
    if (name == "delete the first")
        return {base, samples({2, 3, 4, 5, 6}), [=] { deleteResultRecord(path, 1, sample(1).toBytes()); }};
    if (name == "delete the last")
        return {base, samples({1, 2, 3, 4, 5}), [=] { deleteResultRecord(path, 6, sample(6).toBytes()); }};
    // Declared here so the lambdas hold their own copy; mutable lets the restore call change that
    // copy.
    RestoreCounts counts;
    // The file has lost record 2 and gained appends 101 and 102 since the copy was made. The
    // expected result is the copy's six records followed by those two, so records appended after
    // the copy survive the restore.
    if (name == "restore after a deletion") {
        classroom.writeBytes(copy, base);
        return {samples({1, 3, 4, 5, 6, 101, 102}), base + samples({101, 102}),
                [=]() mutable { restoreResultRecords(path, copy, counts); }};
    }
    if (name == "restore after a change") {
        classroom.writeBytes(copy, base);
        return {changedBase, base, [=]() mutable { restoreResultRecords(path, copy, counts); }};
    }
    // The drills kept on this PC: they must arrive, each once.
    hensuu1().appFolder = classroom.programFolder() + pathSeparator();
    classroom.writeBytes(keptResultsPath(), samples({201, 202}));
    if (name == "deliver kept drills")
        return {base, base + samples({201, 202}), [] { DeliverKeptResults(); }};
    // Upgraded: those kept in the program folder, then those of the machine-wide folder.
    hensuu1().machineDataFolder = QDir::toNativeSeparators(classroom.root() + "/machine/");
    QDir().mkpath(hensuu1().machineDataFolder);
    classroom.writeBytes(keptResultsPath(), samples({203}));
    return {base, base + samples({201, 202, 203}), [] { DeliverKeptResults(); }};
}

} // namespace

class TestResultsRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function, so a fault hook left installed by a check that
    // returned early cannot make the next test's file steps fail.
    void cleanup() { fileFaultHook() = {}; }

    void faultAtEveryStep_data();
    void faultAtEveryStep();
    void killedAtRandomMomentsWhileOthersAppend();
    void copyLeftByAnEarlierVersion_data();
    void copyLeftByAnEarlierVersion();
    void drillFinishedWithTheShareGoneArrivesOnce();
    void keptInTheMachineWideFolder_data();
    void keptInTheMachineWideFolder();
    void dailyCopyOnceADay();
    void copiesBeyondTheLimitsGo();
};

// Seven operations in two modes make fourteen rows: with lasting false only the chosen step fails;
// with true that step and every later one fail.
void TestResultsRecovery::faultAtEveryStep_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("lasting");
    for (const char *operation :
         {"change", "delete the first", "delete the last", "restore after a deletion",
          "restore after a change", "deliver kept drills", "deliver kept drills from both places"}) {
        QTest::addRow("%s, one step fails", operation) << operation << false;
        // Every step from then on fails, as when the PC is switched off there.
        QTest::addRow("%s, dead from a step on", operation) << operation << true;
    }
}

// SQLite's way: the operation is run once per file step, that step failing. Then the
// next writer (an append) must find the file as before or as after, the append once
// after it, and nothing left behind.
void TestResultsRecovery::faultAtEveryStep()
{
    QFETCH(QString, operation);
    QFETCH(bool, lasting);
    int steps = 0;
    int finished = 0;
    int undone = 0;
    // failing 0 counts the steps, failing none of them.
    for (int failing = 0; failing <= steps; ++failing) {
        // A new fake environment and classroom on each pass keep one pass's leftover files out of
        // the next.
        FakeEnvironment fakes;
        TestClassroom classroom;
        hensuu1().dataFolder = classroom.dataFolder();
        // Pupil 999 marks the later append, distinct from every scenario record.
        hensuu1().currentPupil = 999;
        const Scenario scenario = scenarioOf(operation, classroom);
        classroom.writeBytes(resultsFilePath(), scenario.before);
        int step = 0;
        // Each file step increments step. With failing 3: if lasting, steps 1–2 pass and steps 3
        // onward return kErrorIo; if not, only step 3 fails.
        fileFaultHook() = [&](FileStep, const QString &) {
            ++step;
            return failing > 0 && (step == failing || (lasting && step > failing)) ? kErrorIo : 0;
        };
        scenario.run();
        // Cleared before the append so the next writer meets no faults.
        fileFaultHook() = {};
        if (failing == 0) {
            steps = step;
            continue;
        }

        // The append is the next writer; it must succeed and deal with whatever the faulted
        // operation left. A positive return means it reached the shared file, while elsewhere 0
        // means the drill was kept on the PC.
        QVERIFY(AppendResultRecord() > 0);
        const QByteArray bytes = classroom.readBytes(resultsFilePath());
        // Dropping the final record, which is the append, leaves the state the interrupted
        // operation ended in.
        const QByteArray mended = bytes.chopped(kRecordSize);
        const QString where = QStringLiteral("step %1 of %2").arg(failing).arg(steps);
        // The last record is pupil 999, so the append landed once, after the mended contents.
        QVERIFY2(recordAt(bytes, recordCountOf(bytes)).pupil == 999, qPrintable(where));
        QVERIFY2(mended == scenario.after || mended == scenario.before, qPrintable(where));
        finished += mended == scenario.after;
        undone += mended == scenario.before;
        // No journal may remain after the next writer.
        QVERIFY2(!QFile::exists(journalPathFor(resultsFilePath())), qPrintable(where));
        // When a kept-results path exists, a delivery that failed part way must be completed, not
        // undone, and nothing may stay on this PC.
        if (!keptResultsPath().isEmpty()) {
            QVERIFY2(mended == scenario.after, qPrintable(where));
            QCOMPARE(keptResultsOnThisPc(), QByteArray());
        }
    }
    qInfo("%s: %d steps, each failed in turn: %d finished, %d undone", QTest::currentDataTag(), steps,
          finished, undone);
    // Requires more than a trivial number of file steps, so the loop actually probes several
    // failure points.
    QVERIFY(steps >= 3);
}

// Real processes, really killed: the teacher's editor at a random moment while three PCs
// append, one of them killed now and then too. After the next writer the teacher's
// records must be as before or as after the interrupted operation, every other record
// there once, in its PC's order.
void TestResultsRecovery::killedAtRandomMomentsWhileOthersAppend()
{
    // The number of editor kills comes from RANVEX_KILL_RUNS, or 30 when that variable is unset.
    const int kills =
        qEnvironmentVariableIsSet("RANVEX_KILL_RUNS") ? qEnvironmentVariableIntValue("RANVEX_KILL_RUNS") : 30;
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    const QString path = resultsFilePath();
    // Pupils 1000–1299 are the teacher's records, all with time 101 from sample(1). Appenders
    // write pupils 1–3, so the two sets never mix.
    std::vector<std::pair<int, int>> teacher; // pupil and time, in file order
    QByteArray bytes;
    for (int n = 0; n < 300; ++n) {
        ResultRecord record = sample(1);
        record.pupil = static_cast<int16_t>(1000 + n);
        teacher.emplace_back(record.pupil, record.resultTime);
        bytes += record.toBytes();
    }
    classroom.writeBytes(path, bytes);

    constexpr int kAppenders = 3;
    // recorded lists the times the helper printed; next is the time it starts from; folder acts as
    // its PC's program folder.
    struct Appender {
        QProcess process;
        QList<int> recorded; // times it said were recorded or kept
        QSet<int> inFlight;  // a time it was appending when it was killed
        int next = 1;
        QString folder;
    } appenders[kAppenders];
    // Starts the helper as appender a with pupil number a+1, its own folder and its first time.
    const auto start = [&](int a) {
        Appender &appender = appenders[a];
        startWithoutConsole(appender.process, QStringLiteral(RESULTS_FILE_HELPER),
                            {"appender", classroom.dataFolder(), appender.folder, QString::number(a + 1),
                             QString::number(appender.next), "100000", "15"});
        QVERIFY(appender.process.waitForStarted());
    };
    // Each non-empty stdout line is one time the appender reported.
    const auto collect = [&](Appender &appender) {
        for (const QByteArray &line : appender.process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                appender.recorded << line.toInt();
        }
    };
    for (int a = 0; a < kAppenders; ++a) {
        appenders[a].folder =
            classroom.root() + pathSeparator() + QStringLiteral("pc%1").arg(a + 1) + pathSeparator();
        QDir().mkpath(appenders[a].folder);
        start(a);
    }

    // The fixed seed makes the kill delays the same on every run.
    QRandomGenerator random(20);
    QSet<QString> stepsHit;
    int finished = 0;
    int undone = 0;
    int between = 0;
    for (int run = 1; run <= kills; ++run) {
        QProcess editor;
        startWithoutConsole(editor, QStringLiteral(RESULTS_FILE_HELPER),
                            {"editor", classroom.dataFolder(), QString::number(run)});
        // Killed a while after it has begun: programs start slowly under load.
        QVERIFY(editor.waitForReadyRead(60'000));
        // The kill comes 100 to 499 ms after that.
        QTest::qWait(100 + random.bounded(400));
        editor.kill();
        QVERIFY(editor.waitForFinished());
        // Every fifth run kills one appender in rotation: runs 5, 10 and 15 hit appenders 1, 2 and
        // 0.
        if (run % 5 == 0) {
            Appender &appender = appenders[run / 5 % kAppenders];
            appender.process.kill();
            appender.process.waitForFinished();
            collect(appender);
            // Restarts two past the last reported time. The skipped time may have been
            // half-appended, so it is allowed in the file but not required. For example, if the
            // last report was 40, the restart is at 42 and 41 is in flight; with nothing reported,
            // it restarts at 2 with 1 in flight.
            appender.next = (appender.recorded.isEmpty() ? 0 : appender.recorded.last()) + 2;
            appender.inFlight << appender.next - 1;
            start(run / 5 % kAppenders);
        }

        // Every completed operation applied; the interrupted one either way.
        QList<QByteArray> begun;
        QByteArray lastStep = "before its first step";
        // words are "begin <op> <pupil> [time]". A delete removes that pupil's record, any other
        // op sets its time, and an unknown pupil changes nothing.
        const auto apply = [](std::vector<std::pair<int, int>> &records, const QList<QByteArray> &words) {
            const int pupil = words[2].toInt();
            const auto at =
                std::find_if(records.begin(), records.end(), [&](auto &r) { return r.first == pupil; });
            if (at == records.end())
                return;
            if (words[1] == "delete")
                records.erase(at);
            else
                at->second = words[3].toInt();
        };
        // Operations that printed "end" are applied to teacher. One left open in begun is the
        // interrupted one.
        for (const QByteArray &line : editor.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words[0] == "begin") {
                begun = words;
                lastStep = "before its first step";
            } else if (words[0] == "step") {
                lastStep = line;
            } else if (words[0] == "end") {
                apply(teacher, begun);
                begun.clear();
            }
        }
        // done is teacher with the interrupted operation applied; the file may match either.
        std::vector<std::pair<int, int>> done = teacher;
        if (!begun.isEmpty())
            apply(done, begun);

        // Mending stands in for the next writer.
        mendResultsFile(path);
        QVERIFY(readResultsBytes(path, bytes).ok());
        std::vector<std::pair<int, int>> found;
        for (int n = 1; n <= recordCountOf(bytes); ++n) {
            const ResultRecord record = recordAt(bytes, n);
            if (record.pupil >= 1000)
                found.emplace_back(record.pupil, record.resultTime);
        }
        const QString where = QStringLiteral("kill %1, %2 %3").arg(run).arg(begun.join(' '), lastStep);
        QVERIFY2(found == teacher || found == done, qPrintable(where));
        QVERIFY2(!QFile::exists(journalPathFor(path)), qPrintable(where));
        if (begun.isEmpty()) {
            ++between;
        } else {
            stepsHit << begun[1] + ' ' + lastStep;
            // Counted as finished only when the operation made a visible difference.
            finished += found == done && done != teacher;
            undone += found == teacher;
        }
        // The next round starts from what the file really holds, since either outcome was
        // accepted.
        teacher = found;
    }
    for (Appender &appender : appenders) {
        appender.process.kill();
        appender.process.waitForFinished();
        collect(appender);
        // value(-1) on an empty list gives 0, so an appender that reported nothing has time 1 in
        // flight.
        appender.inFlight << appender.recorded.value(appender.recorded.size() - 1) + 1;
    }
    mendResultsFile(path);
    for (int a = 0; a < kAppenders; ++a) {
        // A drill kept on the PC when it was killed arrives with its next start.
        hensuu1().appFolder = appenders[a].folder;
        DeliverKeptResults();
    }
    QVERIFY(readResultsBytes(path, bytes).ok());
    std::map<int, QList<int>> times;
    for (int n = 1; n <= recordCountOf(bytes); ++n) {
        const ResultRecord record = recordAt(bytes, n);
        if (record.pupil < 1000)
            times[record.pupil] << record.resultTime;
    }
    for (int a = 0; a < kAppenders; ++a) {
        const QList<int> &found = times[a + 1];
        // Strictly rising times mean no record appears twice and each PC's order is kept.
        for (int n = 1; n < found.size(); ++n)
            QVERIFY2(found[n] > found[n - 1], "each PC's records once, in its order");
        QSet<int> missing(appenders[a].recorded.begin(), appenders[a].recorded.end());
        missing.subtract(QSet<int>(found.begin(), found.end()));
        QVERIFY2(missing.isEmpty(), "every recorded drill is in the file");
        for (const int time : found)
            QVERIFY(appenders[a].recorded.contains(time) || appenders[a].inFlight.contains(time));
    }
    qInfo(
        "%d kills of the editor: %d within an operation at %lld distinct steps (%d finished, %d undone), %d "
        "between operations; appenders killed %d times",
        kills, kills - between, stepsHit.size(), finished, undone, between, kills / 5);
}

void TestResultsRecovery::copyLeftByAnEarlierVersion_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("mended");
    QTest::addColumn<Mend::Outcome>("outcome");
    // The copy holds five records taken before deleting record 2; 50 is a later append. Each row
    // is a point at which the deletion stopped.
    const QByteArray five = samples({1, 2, 3, 4, 5});
    // Deleting record 2: the copy, then records 3..5 moved up one, then the cut.
    QTest::newRow("copied, nothing moved")
        << five + samples({50}) << five << five + samples({50}) << Mend::Outcome::Undone;
    QTest::newRow("moved in part") << samples({1, 3, 3, 4, 5, 50}) << five << five + samples({50})
                                   << Mend::Outcome::Undone;
    QTest::newRow("moved, not cut") << samples({1, 3, 4, 5, 5, 50}) << five << five + samples({50})
                                    << Mend::Outcome::Undone;
    // Once the cut happened the deletion is complete and the file is left as it is, whether or not
    // 50 was appended after it.
    QTest::newRow("cut") << samples({1, 3, 4, 5}) << five << samples({1, 3, 4, 5}) << Mend::Outcome::Finished;
    QTest::newRow("cut, then appended to")
        << samples({1, 3, 4, 5, 50}) << five << samples({1, 3, 4, 5, 50}) << Mend::Outcome::Finished;
    // A copy that matches none of the deletion's stages leaves both files untouched.
    QTest::newRow("a copy of something else") << five << samples({7, 8}) << five << Mend::Outcome::Stuck;
}

void TestResultsRecovery::copyLeftByAnEarlierVersion()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, mended);
    QFETCH(Mend::Outcome, outcome);
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString path = classroom.dataFolder() + kResultsFileName;
    const QString temp = classroom.dataFolder() + kResultsTempFileName;
    classroom.writeBytes(path, file);
    classroom.writeBytes(temp, copy);

    const Mend mend = mendResultsFile(path);
    QCOMPARE(mend.outcome, outcome);
    QCOMPARE(classroom.readBytes(path), mended);
    // The temp copy is removed except when stuck, and a mend note is recorded only when the mend
    // finished or undid.
    QCOMPARE(QFile::exists(temp), outcome == Mend::Outcome::Stuck);
    QCOMPARE(takeMendNotes(path).size(), outcome == Mend::Outcome::Stuck ? 0 : 1);
}

void TestResultsRecovery::drillFinishedWithTheShareGoneArrivesOnce()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.loadConfiguration();
    Hensuu1 &h = hensuu1();
    classroom.writeBytes(resultsFilePath(), samples({1, 2}));
    h.currentPupil = 12;
    h.currentLevel = 1;
    // Renaming the shared folder makes the results file unreachable while the program runs.
    QVERIFY(QDir(classroom.sharedFolder()).rename("ranvex", "away"));
    for (const int time : {95, 80}) {
        h.attemptTime = time;
        // Both appends return 0: neither reached the file, and each drill is kept on this PC.
        QCOMPARE(AppendResultRecord(), 0);
    }
    // The program is not ended; each failure shows one message, which starts with the expected
    // text and names the results path.
    QCOMPARE(fakes.dialogs.endedWith, -1); // the program goes on
    QCOMPARE(fakes.dialogs.messages.size(), 2);
    QVERIFY2(fakes.dialogs.messages[0].text.startsWith("先生を呼びなさい。\n") &&
                 fakes.dialogs.messages[0].text.contains("このPCに残しました") &&
                 fakes.dialogs.messages[0].text.contains(resultsFilePath()),
             qPrintable(fakes.dialogs.messages[0].text));
    QCOMPARE(pupilsOf(keptResultsOnThisPc()), (QList<int>{12, 12}));

    QVERIFY(QDir(classroom.sharedFolder()).rename("away", "ranvex"));
    // A second delivery must add nothing, so the kept drills appear once, in their order (95, then
    // 80).
    DeliverKeptResults();
    DeliverKeptResults();
    const QByteArray bytes = classroom.readBytes(resultsFilePath());
    QCOMPARE(pupilsOf(bytes), (QList<int>{1, 2, 12, 12}));
    QCOMPARE(recordAt(bytes, 3).resultTime, 95);
    QCOMPARE(recordAt(bytes, 4).resultTime, 80);
    QCOMPARE(keptResultsOnThisPc(), QByteArray());
}

void TestResultsRecovery::keptInTheMachineWideFolder_data()
{
    QTest::addColumn<bool>("machineFolder");
    QTest::addColumn<QByteArray>("leftBefore"); // in the program folder, by an earlier version
    QTest::addColumn<QString>("keptIn");
    // keptIn is the folder under the classroom root where a drill kept during an outage goes.
    QTest::newRow("no machine-wide folder") << false << QByteArray() << "ranvex";
    QTest::newRow("machine-wide folder") << true << QByteArray() << "machine/ranvex";
    QTest::newRow("upgraded") << true << samples({201, 202}) << "machine/ranvex";
}

void TestResultsRecovery::keptInTheMachineWideFolder()
{
    QFETCH(bool, machineFolder);
    QFETCH(QByteArray, leftBefore);
    QFETCH(QString, keptIn);
    FakeEnvironment fakes;
    TestClassroom classroom;
    Hensuu1 &h = hensuu1();
    h.machineDataFolder = QDir::toNativeSeparators(classroom.root() + "/machine/");
    QVERIFY(!machineFolder || QDir().mkpath(h.machineDataFolder));
    classroom.loadConfiguration();
    classroom.writeBytes(resultsFilePath(), samples({1, 2}));
    classroom.writeBytes(h.appFolder + kKeptResultsFileName, leftBefore);
    h.currentPupil = 12;
    QVERIFY(QDir(classroom.sharedFolder()).rename("ranvex", "away"));
    // The append fails with the share away, so pupil 12 is kept, and the kept path shows which
    // folder was used.
    QCOMPARE(AppendResultRecord(), 0);
    QCOMPARE(keptResultsPath(),
             QDir::toNativeSeparators(classroom.root() + "/" + keptIn + "/") + kKeptResultsFileName);
    QVERIFY(QDir(classroom.sharedFolder()).rename("away", "ranvex"));
    h.currentPupil = 13;
    QVERIFY(AppendResultRecord() > 0);
    DeliverKeptResults();
    // 12 lands before 13 although 13 was appended first once the share returned. This shows a
    // successful append delivers what was kept, leftovers from the program folder first, before
    // writing its own record.
    QCOMPARE(pupilsOf(classroom.readBytes(resultsFilePath())),
             QList<int>({1, 2}) + pupilsOf(leftBefore) + QList<int>({12, 13}));
    QCOMPARE(keptResultsOnThisPc(), QByteArray());
}

void TestResultsRecovery::dailyCopyOnceADay()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    hensuu1().dataFolder = classroom.dataFolder();
    classroom.writeBytes(resultsFilePath(), samples({1, 2, 3}));
    const QString folder = backupFolderFor(resultsFilePath());
    // Each day makes three appends a minute apart, then the clock moves on by a day.
    for (int day = 0; day < 2; ++day) {
        for (int append = 0; append < 3; ++append) {
            AppendResultRecord();
            fakes.clock.advance(60);
        }
        fakes.clock.advance(86400);
    }
    const QList<BackupCopy> copies = listBackups(folder);
    // Two copies, newest first. The newer one holds 6 records because it was made before the
    // second day's first append; the older one holds 3.
    QCOMPARE(copies.size(), 2);
    // Each day's copy holds the file as it was before that day's first append.
    QCOMPARE(backupLine(copies[0]), copies[0].name + "  6件  2026/12/10 10:03:00  毎日");
    QCOMPARE(copies[0].name, QStringLiteral("20261210-100300-毎日-成績累積データ.dat"));
    QCOMPARE(backupLine(copies[1]), copies[1].name + "  3件  2026/12/09 10:00:00  毎日");
}

void TestResultsRecovery::copiesBeyondTheLimitsGo()
{
    FakeEnvironment fakes;
    TestClassroom classroom;
    const QString results = classroom.dataFolder() + kResultsFileName;
    const QString criteria = classroom.dataFolder() + "タイム回数データ.txt";
    // 25 before-delete copies, 16 daily copies and 3 criteria copies; the survivors show the
    // limits of 20 and 14, while all 3 criteria copies are kept.
    for (int n = 1; n <= 25; ++n) {
        QVERIFY(keepBackup(results, samples({n}), BackupReason::BeforeDelete).ok());
        if (n <= 16)
            QVERIFY(keepBackup(results, samples({n}), BackupReason::Daily).ok());
        if (n <= 3)
            QVERIFY(keepBackup(criteria, "a,b\r\n", BackupReason::BeforeCriteriaSave).ok());
    }
    QMap<QString, int> kinds;
    QList<int> deleteCopies;
    for (const BackupCopy &copy : listBackups(backupFolderFor(results))) {
        ++kinds[copy.reason];
        if (copy.reason == "削除前")
            deleteCopies << pupilsOf(classroom.readBytes(copy.path));
    }
    QCOMPARE(kinds, (QMap<QString, int>{{"削除前", 20}, {"毎日", 14}, {"基準変更前", 3}}));
    // Taken within one second, told apart by their numbers, newest first.
    QCOMPARE(deleteCopies.first(), 25);
    QCOMPARE(deleteCopies.last(), 6);
}

QTEST_GUILESS_MAIN(TestResultsRecovery)
#include "test_results_recovery.moc"
