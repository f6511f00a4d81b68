// The benchmarks' main: a headless Qt application, every benchmark repeated, and at the
// end a table of each figure against its yardstick measured in the same run and its target.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>

#include "BenchFiles.h"

// Declared here so the child's environment can start from every entry of this process's own
// environment.
extern char** environ;

namespace quillrow::bench {

int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::string& outputFile)
{
    // The CPU time is measured but dropped; only the exit status is wanted here.
    double unused = 0;
    return runProgramTimed(program, args, environment, outputFile, unused);
}

int runProgramTimed(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile,
                    double& cpuSeconds)
{
    // Zeroed first, so a spawn that fails or a child ended by a signal leaves it at 0 rather than
    // a stale value.
    cpuSeconds = 0;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    // The extra "NAME=value" entries go after the inherited ones, so the child still gets the
    // whole environment of the benchmarks.
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) {
        // These pointers point into the strings of env, which is not changed again, so they stay
        // valid through posix_spawn.
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // The program path itself becomes argv[0], ahead of the given arguments.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected in the child, and the file is truncated first; standard
    // input and standard error are shared with this process.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    // posix_spawn does not search PATH, so program must be a path to the executable.
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    struct rusage usage {};
    // wait4 both reaps the child and fills usage with its resource use; a child ended by a signal
    // counts as a failure, like a failed wait.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return -1;
    }
    // Seconds and microseconds become one figure: tv_sec 1 and tv_usec 250000 give 1.25.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WEXITSTATUS(status);
}

namespace {

// Keeps the medians of the repetitions (and every counter of them) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // One benchmark's median: its real time in seconds and its user counters by name.
    struct Figure {
        double realSeconds = 0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The console table is still printed; this reporter only listens in.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark run once has no median: its one run stands for it.
            const bool single = runs.size() == 1 && run.run_type == Run::RT_Iteration;
            if (single || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
                // Keyed by function name, so with Repetitions(7) the seven iteration runs and the
                // mean and stddev aggregates are skipped and only the median row is stored.
                Figure& figure = medians[run.run_name.function_name];
                // The adjusted time is in the benchmark's own unit, so dividing by that unit's
                // multiplier gives seconds: 12.5 in milliseconds becomes 0.0125.
                figure.realSeconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                for (const auto& [name, counter] : run.counters) {
                    figure.counters[name] = counter.value;
                }
            }
        }
    }

    std::map<std::string, Figure> medians;
};

void printRow(const char* what, const std::string& figure, const std::string& reference, double ratio,
              const char* target, bool met)
{
    // The column widths match the header printed in printSummary, so rows line up under it.
    std::printf("%-34s %-20s %-24s %8.2f  %-10s %s\n", what, figure.c_str(), reference.c_str(), ratio, target,
                met ? "met" : "MISSED");
}

std::string milliseconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

double counter(const std::map<std::string, double>& counters, const std::string& name)
{
    const auto it = counters.find(name);
    // A counter that was never set reads as -1, and the callers take any negative value as absent.
    return it == counters.end() ? -1 : it->second;
}

// The peak memory of each open above the empty program, against its yardstick.
void printScanMemory(const std::map<std::string, double>& counters)
{
    char figure[48];
    char reference[48];
    const auto peakOf = [&](const std::string& label) { return counter(counters, label + "_peak_MB"); };
    // The letter scan's added memory is held against its file size: a 96 MB file with 100 MB added
    // gives a ratio of about 1.04, which is met.
    if (const double peak = peakOf("letter"); peak >= 0) {
        const double file = counter(counters, "letter_file_MB");
        std::snprintf(figure, sizeof figure, "%.1f MB added", peak);
        std::snprintf(reference, sizeof reference, "file %.1f MB", file);
        printRow("open letter scan, memory", figure, reference, peak / file, "<= 1.05 x", peak <= 1.05 * file);
    }
    if (const double peak = peakOf("png"); peak >= 0) {
        const double picture = counter(counters, "png_picture_MB");
        std::snprintf(figure, sizeof figure, "%.1f MB added", peak);
        std::snprintf(reference, sizeof reference, "picture %.1f MB", picture);
        printRow("open PNG 4000x3000, memory", figure, reference, peak / picture, "<= 1.1 x", peak <= 1.1 * picture);
    }
    // Any open: its peak within 1.25 times the picture (decoded, or claimed when refused) and 64 MB.
    const struct {
        const char* label;
        const char* what;
    } claims[] = {
        {"phone", "open phone JPEG, turned"},
        {"tinyjpeg", "open progressive JPEG 16000^2"},
        {"baseline", "open cut baseline JPEG 16000^2"},
        {"tiff", "open TIFF claiming 16000^2"},
    };
    for (const auto& claim : claims) {
        const double peak = peakOf(claim.label);
        if (peak < 0) {
            continue;
        }
        const double picture = counter(counters, std::string(claim.label) + "_picture_MB");
        // For a 732 MB picture the bound is 1.25 × 732 + 64 = 979 MB, and the printed ratio is
        // peak over bound, so 1 is the limit.
        const double bound = 1.25 * picture + 64;
        std::snprintf(figure, sizeof figure, "%.1f MB peak, %s", peak,
                      counter(counters, std::string(claim.label) + "_opened") > 0 ? "opened" : "refused");
        std::snprintf(reference, sizeof reference, "1.25 x %.0f + 64 MB", picture);
        printRow(claim.what, figure, reference, peak / bound, "<= 1 x", peak <= bound);
    }
}

void printSummary(const std::map<std::string, SummaryReporter::Figure>& medians)
{
    const auto find = [&medians](const char* name) -> const SummaryReporter::Figure* {
        const auto it = medians.find(name);
        return it == medians.end() ? nullptr : &it->second;
    };
    std::printf("\nSummary (medians of the repetitions, measured in this run)\n");
    std::printf("%-34s %-20s %-24s %8s  %-10s %s\n", "what", "figure", "yardstick", "ratio", "target", "");
    // The row appears only when both start-up benchmarks ran; 150 ms against 125 ms gives 1.2,
    // which is met.
    if (const auto *quillrow = find("BM_StartQuillrow"), *bare = find("BM_StartBareWindow"); quillrow && bare) {
        const double ratio = quillrow->realSeconds / bare->realSeconds;
        printRow("start to first paint", milliseconds(quillrow->realSeconds),
                 "bare window " + milliseconds(bare->realSeconds), ratio, "<= 1.25 x", ratio <= 1.25);
    }
    if (const auto* scan = find("BM_OpenLetterScanAgainstRead")) {
        // The counters hold milliseconds; they are turned into seconds because milliseconds()
        // multiplies by 1e3 again.
        const double open = counter(scan->counters, "open_cpu_ms") / 1e3;
        const double read = counter(scan->counters, "read_cpu_ms") / 1e3;
        const double ratio = open / read;
        printRow("open letter scan, painted (CPU)", milliseconds(open), "read bytes " + milliseconds(read), ratio,
                 "<= 1.25 x", ratio <= 1.25);
    }
    if (const auto* memory = find("BM_ScanOpenPeakMemory")) {
        printScanMemory(memory->counters);
    }
    if (const auto* report = find("BM_Report1000Files")) {
        const auto rate = report->counters.find("files_per_second");
        if (rate != report->counters.end()) {
            char figure[32];
            std::snprintf(figure, sizeof figure, "%.0f files/s", rate->second);
            // The yardstick here is a fixed rate, not a measurement: 6000 files/s gives 1.2 and is
            // met.
            printRow("quillrow-report, 1000 files", figure, "5000 files/s", rate->second / 5000, ">= 5000/s",
                     rate->second >= 5000);
        }
    }
    if (const auto* cpu = find("BM_ReportCpuAgainstWc")) {
        const auto report = cpu->counters.find("report_cpu_ms");
        const auto wc = cpu->counters.find("wc_cpu_ms");
        // A wc time of zero is left out, so the ratio never divides by zero.
        if (report != cpu->counters.end() && wc != cpu->counters.end() && wc->second > 0) {
            const double ratio = report->second / wc->second;
            char figure[32];
            char reference[32];
            std::snprintf(figure, sizeof figure, "%.0f ms CPU", report->second);
            std::snprintf(reference, sizeof reference, "wc -l %.0f ms CPU", wc->second);
            printRow("quillrow-report, 10000 files", figure, reference, ratio, "<= 1.5 x", ratio <= 1.5);
        }
    }
    if (const auto *go = find("BM_GoAnalysisFullHd"), *clears = find("BM_ClearFullHdTwice"); go && clears) {
        const double ratio = go->realSeconds / clears->realSeconds;
        printRow("Go analysis, full HD", milliseconds(go->realSeconds),
                 "two clears " + milliseconds(clears->realSeconds), ratio, "<= 1.5 x", ratio <= 1.5);
    }
}

} // namespace
} // namespace quillrow::bench

int main(int argc, char** argv)
{
    // A platform already chosen in the environment is kept; otherwise offscreen lets the
    // benchmarks run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication is constructed first: it takes Qt's own options out of argv and lowers argc, so
    // the benchmark library sees only what is left, and anything it does not know ends the run
    // with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    quillrow::bench::SummaryReporter reporter;
    // The reporter prints as the console reporter does and gathers the medians; the summary table
    // comes only after every benchmark has run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    quillrow::bench::printSummary(reporter.medians);
    benchmark::Shutdown();
    return 0;
}
