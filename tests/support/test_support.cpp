/*
 * Test doubles and helpers for the program's tests. The fake clock, sound output, dialogs and
 * launcher record each call and return queued answers or fixed defaults. FakeEnvironment resets
 * hensuu1() and handoffs(), then points env() at its own fakes for its lifetime and clears both
 * when destroyed. TestClassroom builds a folder tree under root() and writes CP932, CRLF
 * configuration files, which loadConfiguration reads back through the real startup path.
 * ResultsFileOpens counts opens of the results file through fileFaultHook() while it exists.
 */
#include "test_support.h"

#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/levels.h"
#include "core/startup.h"
#include "core/text_values.h"
#include "results/criteria_table.h"
#include "results/results_file.h"
#include "results/shared_file.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void FakeClock::advance(double bySeconds)
{
    // monotonic counts whole milliseconds, truncated, so advancing 1.5 s adds 1500.
    monotonic += static_cast<int64_t>(bySeconds * 1000);
    seconds += bySeconds;
    // seconds is time of day; the loop also rolls over advances of several days, e.g. 90000 s
    // leaves 3600 and moves date one day.
    while (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
}

SoundResult FakeSoundOutput::play(const QString &waveFile)
{
    played << waveFile;
    // Queued results are used once each, in order; with none queued a default-constructed
    // SoundResult comes back.
    return results.isEmpty() ? SoundResult{} : results.takeFirst();
}

DialogAnswer FakeDialogs::message(const QString &text, const QString &title, DialogButtons buttons)
{
    messages << Message{text, title, buttons};
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With no queued answer the affirmative choice is given: Yes for YesNo buttons, Ok for any
    // other buttons.
    return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
}

void FakeDialogs::endProgram(int status)
{
    endedWith = status;
    // Throwing lets a test catch ProgramEnded where the program would end; endedWith is set first
    // so it can be checked afterwards.
    throw ProgramEnded{status};
}

bool FakeProcessLauncher::start(const QString &program_, const QStringList &arguments_, QString *error)
{
    program = program_;
    arguments = arguments_;
    // error may be null, and it is written only when the launch is set to fail.
    if (!succeeds && error)
        *error = QStringLiteral("ファイルがありません");
    return succeeds;
}

FakeEnvironment::FakeEnvironment()
{
    resetHensuu1();
    // Drills a test keeps stay in its classroom, whatever this machine has installed.
    hensuu1().machineDataFolder = QDir::toNativeSeparators("/nonexistent/machine/");
    handoffs() = {};
    // env() holds pointers to this object's members, so the destructor must clear it.
    env() = {&clock, &random, &sound, &dialogs, &launcher};
}

FakeEnvironment::~FakeEnvironment()
{
    env() = {};
    handoffs() = {};
}

QList<int> pupilsOf(const QByteArray &resultsBytes)
{
    QList<int> pupils;
    // Records are numbered from 1 up to the count, inclusive.
    for (int n = 1; n <= recordCountOf(resultsBytes); ++n)
        pupils << recordAt(resultsBytes, n).pupil;
    return pupils;
}

TestClassroom::TestClassroom()
{
    QDir(root()).mkpath("ranvex");
    QDir(root()).mkpath("shared/ranvex");
    QDir(root()).mkpath("shared/音フォルダ");
}

void TestClassroom::writeBytes(const QString &path, const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write is treated as fatal, like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void TestClassroom::writeText(const QString &path, const QString &text) const
{
    QString crlf = text;
    // Text should hold bare LF only; an existing CRLF would become CR CR LF.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    writeBytes(path, encodeCp932(crlf));
}

QByteArray TestClassroom::readBytes(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TestClassroom::writeConfiguration() const
{
    writeText(root() + "/パスデータ.txt", "\"" + sharedFolder() + "\",0,0,0,0,0,0,0,0,0\n");
    writeText(sharedFolder() + "共通データ.txt", "4,\"12345本町教室\",1,0,0,0,0,0,0,0\n");
    writeText(dataFolder() + "タイム回数データ.txt",
              "目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,\n"
              "60,120,300,10,1,30,1500,7,1,,,\n"
              "90,150,300,10,1.5,30,1500,7,1,,,\n"
              "120,200,300,10,2,30,1500,7,1,,,\n");
}

void TestClassroom::loadConfiguration() const
{
    writeConfiguration();
    FillLevelCatalogue();
    // The real criteria loader is installed only for the startup load, then the test's previous
    // handoff is put back.
    const auto previous = handoffs().loadCriteriaTable;
    handoffs().loadCriteriaTable = LoadCriteriaTable;
    const auto problem = LoadStartupConfiguration(programFolder());
    handoffs().loadCriteriaTable = previous;
    QVERIFY2(!problem, problem ? qPrintable(problem->message()) : "");
}

void startWithoutConsole(QProcess &process, const QString &program, const QStringList &arguments)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *created) {
        // Dropping CREATE_NO_WINDOW and adding DETACHED_PROCESS starts the child with no console
        // at all.
        created->flags = (created->flags & ~DWORD(CREATE_NO_WINDOW)) | DETACHED_PROCESS;
    });
#endif
    process.start(program, arguments);
}

void chooseAccessibly(QAbstractButton *option)
{
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(option);
    if (!button || !button->actionInterface())
        qFatal("the option button offers no accessible action");
    // The toggle goes through the accessibility interface, the way assistive software would press
    // it.
    button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

ResultsFileOpens::ResultsFileOpens()
{
    fileFaultHook() = [this](FileStep step, const QString &path) {
        // Only Open steps on a path ending in the results file name are counted; the hook returns
        // 0 for every step.
        if (step == FileStep::Open && path.endsWith(QString::fromUtf8(kResultsFileName)))
            ++count;
        return 0;
    };
}

ResultsFileOpens::~ResultsFileOpens()
{
    // The hook is cleared, not restored, so any hook set before this object is lost.
    fileFaultHook() = nullptr;
}
