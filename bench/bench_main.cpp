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

extern char** environ;

namespace quillrow::bench {

int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::string& outputFile)
{
    double unused = 0;
    return runProgramTimed(program, args, environment, outputFile, unused);
}

int runProgramTimed(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile,
                    double& cpuSeconds)
{
    cpuSeconds = 0;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return -1;
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WEXITSTATUS(status);
}

namespace {

// Keeps the medians of the repetitions (and every counter of them) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double realSeconds = 0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Figure& figure = medians[run.run_name.function_name];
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
    std::printf("%-34s %-20s %-24s %8.2f  %-10s %s\n", what, figure.c_str(), reference.c_str(), ratio, target,
                met ? "met" : "MISSED");
}

std::string milliseconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

void printSummary(const std::map<std::string, SummaryReporter::Figure>& medians)
{
    const auto find = [&medians](const char* name) -> const SummaryReporter::Figure* {
        const auto it = medians.find(name);
        return it == medians.end() ? nullptr : &it->second;
    };
    std::printf("\nSummary (medians of the repetitions, measured in this run)\n");
    std::printf("%-34s %-20s %-24s %8s  %-10s %s\n", "what", "figure", "yardstick", "ratio", "target", "");
    if (const auto *quillrow = find("BM_StartQuillrow"), *bare = find("BM_StartBareWindow"); quillrow && bare) {
        const double ratio = quillrow->realSeconds / bare->realSeconds;
        printRow("start to first paint", milliseconds(quillrow->realSeconds),
                 "bare window " + milliseconds(bare->realSeconds), ratio, "<= 1.25 x", ratio <= 1.25);
    }
    if (const auto *open = find("BM_OpenLetterScanToPaintedScanner"), *read = find("BM_ReadFileBytes");
        open && read) {
        const double ratio = open->realSeconds / read->realSeconds;
        printRow("open letter scan, painted", milliseconds(open->realSeconds),
                 "read bytes " + milliseconds(read->realSeconds), ratio, "<= 5 x", ratio <= 5);
        const auto peak = open->counters.find("peak_above_empty_MB");
        const auto file = open->counters.find("file_MB");
        if (peak != open->counters.end() && file != open->counters.end()) {
            const double memoryRatio = peak->second / file->second;
            char figure[32];
            char reference[32];
            std::snprintf(figure, sizeof figure, "%.1f MB peak", peak->second);
            std::snprintf(reference, sizeof reference, "file %.1f MB", file->second);
            printRow("open letter scan, memory", figure, reference, memoryRatio, "<= 1.5 x", memoryRatio <= 1.5);
        }
    }
    if (const auto* report = find("BM_Report1000Files")) {
        const auto rate = report->counters.find("files_per_second");
        if (rate != report->counters.end()) {
            char figure[32];
            std::snprintf(figure, sizeof figure, "%.0f files/s", rate->second);
            printRow("quillrow-report, 1000 files", figure, "5000 files/s", rate->second / 5000, ">= 5000/s",
                     rate->second >= 5000);
        }
    }
    if (const auto* cpu = find("BM_ReportCpuAgainstWc")) {
        const auto report = cpu->counters.find("report_cpu_ms");
        const auto wc = cpu->counters.find("wc_cpu_ms");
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    quillrow::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    quillrow::bench::printSummary(reporter.medians);
    benchmark::Shutdown();
    return 0;
}
