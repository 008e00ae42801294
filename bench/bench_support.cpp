/*
 * Builds a school for the benchmarks to run against. BenchEnvironment installs dialogs that write
 * to stderr and points the shared data path at the path of its folder member. The other functions
 * write into that path: a results file of generated records, a roster in code page 932, and fixed
 * pass criteria, so the environment must be constructed before any of them. LeastTimeReporter
 * keeps the least time of each benchmark under its name without run options, and passes only
 * aggregate rows to the console. reportAgainstLimit prints one line per benchmark against a limit
 * in milliseconds.
 */
#include "bench_support.h"

#include "core/hensuu1.h"
#include "core/levels.h"
#include "core/text_values.h"
#include "pupils/roster.h"
#include "results/results_file.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

DialogAnswer BenchDialogs::message(const QString &text, const QString &, DialogButtons)
{
    // A dialog prints its text and answers Ok at once, so that no run waits for someone to press a
    // button.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return DialogAnswer::Ok;
}

void BenchDialogs::endProgram(int status)
{
    // A status of 0 becomes 2, so that a run ended through the dialogs never reads as a success to
    // whatever started the benchmark.
    std::exit(status == 0 ? 2 : status);
}

BenchEnvironment::BenchEnvironment()
{
    // Only the clock and the dialogs are filled in; the other three slots stay null. The trailing
    // "/" lets file names be appended to the data path directly.
    env() = {&clock, nullptr, nullptr, &dialogs, nullptr};
    Hensuu1 &h = hensuu1();
    h.dataPathSetting = folder.path() + "/";
    h.dataFolder = h.dataPathSetting;
}

QByteArray benchSchoolFile(int records, int days)
{
    // The records end on kBenchToday: with days 7, the first day is six days before it.
    const double firstDay = oleDateOf(kBenchToday) - (days - 1);
    QByteArray bytes;
    bytes.reserve(qsizetype(records) * kRecordSize);
    // A fixed seed, so that every run writes the same bytes. Each step is a linear congruential
    // update, and the shift drops the low bits, which cycle with short periods in such a
    // generator.
    uint32_t state = 1;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < records; ++i) {
        ResultRecord r;
        // Dates rise evenly through the file: with 4 records over 2 days, records 0 and 1 fall on
        // the first day and 2 and 3 on the next. The product is taken in 64 bits so that records
        // times days cannot overflow.
        r.date = firstDay + (qint64(i) * days) / records;
        // A fraction of a day: from 9:00 in steps of 500 seconds, repeating every 60 records;
        // record 59 is at 61900 seconds, a little after 17:11.
        r.timeOfDay = (9 * 3600 + (i % 60) * 500) / 86400.0;
        // Pupils run from 1 to kBenchPupils and levels from 1 to 3. About one draw in twenty is a
        // timeout, and the rest take 30 to 429 seconds.
        r.pupil = static_cast<int16_t>(1 + next(kBenchPupils));
        r.level = static_cast<int16_t>(1 + next(3));
        r.resultTime = next(20) == 0 ? kTimedOut : static_cast<int32_t>(30 + next(400));
        bytes += r.toBytes();
    }
    return bytes;
}

QByteArray benchSchoolRoster(int pupils)
{
    const char *const family[] = {"青木", "石井", "上田", "遠藤", "大野",
                                  "加藤", "川村", "木下", "小松", "斉藤"};
    const char *const given[] = {"ひなた", "蓮",   "ゆい", "はると", "陽菜",
                                 "湊",     "結衣", "悠真", "さくら", "葵"};
    QString text;
    // The family name follows n % 10 and the given name n / 10 % 10, so 100 name pairs repeat
    // every 100 pupils. Birth years cycle through 2008 to 2021.
    for (int n = 1; n <= pupils; ++n) {
        // School year 2026 from April: birth years 2021 (kindergarten) to 2008 (last year of high school).
        text += QStringLiteral("%1,%2,0,0,\"%3　%4\",0,\"\",\"\"\r\n")
                    .arg(n)
                    .arg(2008 + n % 14)
                    .arg(QString::fromUtf8(family[n % 10]), QString::fromUtf8(given[n / 10 % 10]));
    }
    // Converts the whole roster text to code page 932 bytes.
    return encodeCp932(text);
}

bool writeBenchFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when every byte is written; a short write counts as a failure.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
    return false;
}

bool writeBenchSchoolFile(int records, int days)
{
    return writeBenchFile(resultsFilePath(), benchSchoolFile(records, days));
}

void setBenchCriteria()
{
    Hensuu1 &h = hensuu1();
    // Index 0 is unused. Levels 1 to 3 pass at 60, 90 and 120 seconds, and each minimum time is
    // twice that: 120, 180 and 240.
    const int passTimes[] = {0, 60, 90, 120};
    for (int level = 1; level <= 3; ++level) {
        h.passTime[level] = passTimes[level];
        h.minimumTime[level] = passTimes[level] * 2;
        h.targetPoints[level] = 300;
        h.targetCount[level] = 10;
        h.pointMultiplier[level] = 1.5f;
        // The periods are built from field text, the same way a value read from a file would be.
        h.passPeriodDays[level] = LooseValue::fromField(QStringLiteral("7"));
        h.overusePeriodDays[level] = LooseValue::fromField(QStringLiteral("1"));
    }
}

bool setUpBenchSchool()
{
    // Identity, level catalogue and criteria come first. The roster is then written into
    // dataPathSetting, which BenchEnvironment has set, and read back.
    SetProgramIdentity();
    FillLevelCatalogue();
    setBenchCriteria();
    Hensuu1 &h = hensuu1();
    h.schoolYearStartMonth = 4;
    if (!writeBenchFile(h.dataPathSetting + QString::fromUtf8(kRosterFileName), benchSchoolRoster()))
        return false;
    ReadRoster();
    h.currentPupil = 1;
    h.selectedGradeFilter = QStringLiteral("全学年");
    return true;
}

namespace
{
// "BM_Naive/iterations:1/repeats:2" as "BM_Naive", "BM_Floor/20000/repeats:9" as
// "BM_Floor/20000": the name and its arguments, without the run options.
std::string nameWithoutOptions(const std::string &full)
{
    // Splits the name on '/' and keeps only the parts without ':'. When no '/' remains, find
    // returns npos and min turns it into the end of the string, so the last part is still taken.
    // Example: "BM_Naive/iterations:1/repeats:2" keeps only "BM_Naive".
    std::string name;
    size_t start = 0;
    while (start <= full.size()) {
        const size_t end = std::min(full.find('/', start), full.size());
        const std::string part = full.substr(start, end - start);
        if (part.find(':') == std::string::npos)
            name += (name.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return name;
}
} // namespace

namespace
{
// The processor time of a run; on Windows, which counts it in whole ticks of its
// scheduler (15.6 ms, 10 ms under wine), coarser than a run of one iteration, the time on
// the clock, whose least over the repetitions is as near the truth.
double leastTimeOf(const benchmark::BenchmarkReporter::Run &run)
{
#ifdef _WIN32
    return run.GetAdjustedRealTime();
#else
    return run.GetAdjustedCPUTime();
#endif
}
} // namespace

void LeastTimeReporter::ReportRuns(const std::vector<Run> &runs)
{
    // Aggregate rows are collected and handed to the console reporter. Single repetitions only
    // feed leastUs.
    std::vector<Run> summaries;
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Aggregate) {
            summaries.push_back(run);
            continue;
        }
        const std::string name = nameWithoutOptions(run.benchmark_name());
        // The run's time is in its time_unit. Dividing by that unit's multiplier gives seconds,
        // and multiplying by 1e6 gives microseconds. Example: 250 in microseconds, with multiplier
        // 1e6, stays 250.
        const double us = leastTimeOf(run) / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
        // Keeps the least time per name across all repetitions and reports.
        if (!leastUs.count(name) || us < leastUs[name])
            leastUs[name] = us;
    }
    if (!summaries.empty())
        ConsoleReporter::ReportRuns(summaries);
}

bool reportAgainstLimit(const std::string &name, double us, double floorUs, double limitMs)
{
    // A time of 0 means the benchmark did not run and counts as over. The limit is turned into
    // microseconds: 50 ms becomes 50000 us.
    const bool within = us > 0 && us <= limitMs * 1000;
    std::printf("%-36s %9.1f ms   floor %8.1f ms   at most %5.0f ms   %s\n", name.c_str(), us / 1000,
                floorUs / 1000, limitMs, within ? "ok" : "OVER");
    return within;
}
