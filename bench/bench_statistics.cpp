// The statistics scan on a school of 5000 pupils and 20000 records, against the
// floor (one read of the file and resetting every table the scan fills) and the naive
// way (one read call per record). Prints the three times, the two ratios and how often
// a warm scan allocated; exits non-zero when a ratio misses its bound.
//
// Each time is the least processor time: on a shared machine the other programs only
// ever add to a run, so the least disturbed run is the truest. The scan and the floor
// are judged by single runs taken in turns, so that a busy spell of the machine weighs
// on both alike; the table above them shows every benchmark's repetitions, which take
// turns in random order.
#include "bench_support.h"
#include "core/environment.h"
#include "core/hensuu1.h"
#include "results/results_file.h"
#include "results/statistics.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
std::atomic<long> allocations{0};
} // namespace

// Every allocation of the process passes through here, Qt's containers included, so
// that the allocations of a scan can be counted; the C library of Linux lets a program
// put its own in front of its allocator, Windows' does not.
#ifdef __GLIBC__
constexpr bool kAllocationsCounted = true;
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);
}

extern "C" void *malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *p, size_t size)
{
    ++allocations;
    return __libc_realloc(p, size);
}
extern "C" void free(void *p)
{
    __libc_free(p);
}
#else
constexpr bool kAllocationsCounted = false;
#endif

namespace
{
constexpr double kMostOverFloor = 1.5;

void scanOnce()
{
    ComputePupilStatistics();
    benchmark::DoNotOptimize(hensuu1().totalCount[1][1]);
}

// Reading the file and clearing every table the scan fills: what no scan can do without.
bool floorOnce(QByteArray &buffer, const QString &path)
{
    const bool read = readResultsBytes(path, buffer).ok();
    clearPupilFigures();
    benchmark::DoNotOptimize(buffer.constData());
    return read;
}

void BM_Scan(benchmark::State &state)
{
    for (auto _ : state)
        scanOnce();
}

void BM_Floor(benchmark::State &state)
{
    QByteArray buffer;
    const QString path = resultsFilePath();
    for (auto _ : state) {
        if (!floorOnce(buffer, path))
            state.SkipWithError("cannot read the results file");
    }
}

// The thread's processor time. Windows counts it in whole ticks of its scheduler (15.6
// ms, 10 ms under wine), coarser than a scan: there the steady clock stands in, whose
// least over many turns is as near the truth, a quiet turn being free of other programs.
double clockMicroseconds()
{
#ifdef _WIN32
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
#endif
}

struct LeastTimes {
    double scanUs = 1e300;
    double floorUs = 1e300;
};

// The least processor time of one scan and of one floor, taken in turns, so that a busy
// spell of the machine weighs on both alike. Each is timed when it follows one of its own,
// as in a run of either alone: a floor leaves every table cleared, which a scan would not
// find, and a scan leaves the processor's cache otherwise than a floor does.
LeastTimes leastInTurns(int turns)
{
    QByteArray buffer;
    const QString path = resultsFilePath();
    LeastTimes least;
    for (int turn = 0; turn < turns; ++turn) {
        scanOnce();
        double start = clockMicroseconds();
        scanOnce();
        least.scanUs = std::min(least.scanUs, clockMicroseconds() - start);
        floorOnce(buffer, path);
        start = clockMicroseconds();
        floorOnce(buffer, path);
        least.floorUs = std::min(least.floorUs, clockMicroseconds() - start);
    }
    return least;
}

void BM_Naive(benchmark::State &state)
{
    QByteArray bytes;
    const QString path = resultsFilePath();
    for (auto _ : state) {
        clearPupilFigures();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open the results file");
            break;
        }
        bytes.resize(0);
        char record[kRecordSize];
        while (file.read(record, kRecordSize) == kRecordSize)
            bytes.append(record, kRecordSize);
        fillRecordCache(bytes);
        tallyPupilStatistics();
        benchmark::DoNotOptimize(hensuu1().totalCount[1][1]);
    }
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMicrosecond)->Repetitions(15);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(15);
BENCHMARK(BM_Naive)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchEnvironment bench;
    setBenchCriteria();
    if (!writeBenchSchoolFile())
        return 2;

    // A warm scan: the file buffer has grown to the file's size.
    ComputePupilStatistics();
    const long before = allocations.load();
    ComputePupilStatistics();
    const long scanAllocations = allocations.load() - before;

    std::vector<char *> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    LeastTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    constexpr int kTurns = 1000;
    const LeastTimes least = leastInTurns(kTurns);
    const double scan = least.scanUs;
    const double floor = least.floorUs;
    const double naive = reporter.leastUs["BM_Naive"];
    if (scan <= 0 || floor <= 0 || naive <= 0) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 2;
    }
    const double overFloor = scan / floor;
    const double underNaive = naive / scan;
    std::printf("\n%d records, %d pupils; scan and floor: the least of %d turns each, taken in turn\n",
                kBenchRecords, kBenchPupils, kTurns);
    std::printf("scan   %10.1f us\nfloor  %10.1f us\nnaive  %10.1f us\n", scan, floor, naive);
    std::printf("scan / floor  = %6.2f (at most %.1f) %s\n", overFloor, kMostOverFloor,
                overFloor <= kMostOverFloor ? "ok" : "MISSED");
    std::printf("naive / scan  = %6.2f (at least 10) %s\n", underNaive, underNaive >= 10 ? "ok" : "MISSED");
    // The tables and the cache are fixed arrays and the file buffer is reused; what
    // remains is the file opening's conversion of the path to the system's encoding.
    if (kAllocationsCounted)
        std::printf("allocations in a warm scan: %ld\n", scanAllocations);
    return overFloor <= kMostOverFloor && underNaive >= 10 ? 0 : 1;
}
