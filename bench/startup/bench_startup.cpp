// Starts QuenwickDEMO and a bare Qt Widgets program that shows only the same
// notice box, one after the other on the same X server, and prints how long
// each takes to show its box, how much memory QuenwickDEMO holds once its demo
// script is over, and how much CPU it then uses while idle.
// Timed from outside the programs: from starting the process to the X server
// reporting the box's window mapped. Run it under xvfb-run.

#include "child_process.h"
#include "process_stats.h"
#include "statistics.h"
#include "x_window_watch.h"

#include "app/main_window_layout.h"
#include "app/startup_notice.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quenwick;

using namespace std::chrono_literals;
using bench::Clock;

namespace {

constexpr int warmUpRuns = 2;
constexpr int timedRuns = 25;
constexpr int settledRuns = 3;
constexpr auto windowTimeout = 20s;
// The script's last step paints 6.5 s after the window is shown.
constexpr auto scriptLength = 7500ms;
constexpr auto idleSpan = 5s;
constexpr double startupTarget = 1.02;
constexpr double memoryTarget = 1.08;

struct Program {
    const char *label;
    std::string path;
    bool playsScript; // answers the notice and lets the demo script run before the memory reading
};

struct Startup {
    double wallMs;
    double cpuMs; // what the process itself spent, which other load on the machine hardly changes
};

struct Settled {
    double residentMiB;
    double idleCpuMs;
};

struct Sample {
    std::vector<double> values;

    double median() const { return bench::median(values); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

std::string toStd(const QString &text)
{
    return text.toStdString();
}

std::runtime_error failure(const Program &program, const std::string &what, const bench::XWindowWatch &watch,
                           const std::filesystem::path &log)
{
    std::ostringstream message;
    message << program.label << ": " << what << ". Windows mapped:";
    for (const std::string &title : watch.seenTitles())
        message << " \"" << title << '"';
    message << ". Its output:\n" << std::ifstream(log).rdbuf();
    return std::runtime_error(message.str());
}

double milliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

Startup startUp(bench::XWindowWatch &watch, const Program &program, const std::filesystem::path &log)
{
    watch.forgetWindows();
    const Clock::time_point started = Clock::now();
    bench::ChildProcess child(program.path, log);
    const auto notice = watch.waitForMapped(toStd(app::startupNoticeTitle), started + windowTimeout);
    if (!notice)
        throw failure(program, "its notice box was not shown", watch, log);
    return {milliseconds(notice->at - started), milliseconds(bench::cpuTime(child.pid()))};
}

Settled settle(bench::XWindowWatch &watch, const Program &program, const std::filesystem::path &log)
{
    watch.forgetWindows();
    bench::ChildProcess child(program.path, log);
    const auto notice = watch.waitForMapped(toStd(app::startupNoticeTitle), Clock::now() + windowTimeout);
    if (!notice)
        throw failure(program, "its notice box was not shown", watch, log);
    Clock::time_point shown = notice->at;
    if (program.playsScript) {
        watch.requestClose(notice->window);
        const auto window = watch.waitForMapped(toStd(app::mainWindowLayout().caption), Clock::now() + windowTimeout);
        if (!window)
            throw failure(program, "its window was not shown after the notice was answered", watch, log);
        shown = window->at;
    }
    std::this_thread::sleep_until(shown + scriptLength);
    if (!child.running())
        throw failure(program, "it ended on its own", watch, log);

    const double residentMiB = double(bench::residentBytes(child.pid())) / (1024 * 1024);
    const auto before = bench::cpuTime(child.pid());
    std::this_thread::sleep_for(idleSpan);
    const auto idle = bench::cpuTime(child.pid()) - before;
    return {residentMiB, milliseconds(idle)};
}

// A figure beside its reference; the target, where there is one, is on the ratio.
void printRow(const std::string &measure, double ours, double reference, double target = 0)
{
    std::printf("%-44s %12.1f %12.1f", measure.c_str(), ours, reference);
    if (reference > 0)
        std::printf(" %7.2f", ours / reference);
    else
        std::printf(" %7s", "-");
    if (target > 0)
        std::printf("  <= %4.2f  %s\n", target, ours <= target * reference ? "yes" : "NO");
    else
        std::printf("  %7s  %s\n", "-", "-");
}

} // namespace

int main()
{
    // The programs must show real windows on the X server being watched.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const Program programs[] = {{"QuenwickDEMO", QUENWICK_DEMO_PATH, true}, {"bare Qt", BARE_MESSAGE_BOX_PATH, false}};
    const std::filesystem::path log
        = std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(::getpid()) + ".log");

    Sample startupWall[2];
    Sample startupCpu[2];
    Sample resident[2];
    Sample idleCpu[2];
    try {
        bench::XWindowWatch watch;
        // Alternating, so that a change in the machine's load falls on both alike.
        for (int run = 0; run < warmUpRuns + timedRuns; ++run) {
            for (int index = 0; index < 2; ++index) {
                const Startup startup = startUp(watch, programs[index], log);
                if (run >= warmUpRuns) {
                    startupWall[index].values.push_back(startup.wallMs);
                    startupCpu[index].values.push_back(startup.cpuMs);
                }
            }
        }
        for (int run = 0; run < settledRuns; ++run) {
            for (int index = 0; index < 2; ++index) {
                const Settled settled = settle(watch, programs[index], log);
                resident[index].values.push_back(settled.residentMiB);
                idleCpu[index].values.push_back(settled.idleCpuMs);
            }
        }
    } catch (const std::exception &error) {
        std::filesystem::remove(log);
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    std::filesystem::remove(log);

    std::printf("Start-up, memory and idle CPU: QuenwickDEMO against a bare Qt Widgets program showing the same "
                "notice box\n");
    std::printf("start-up: process start to the notice mapped on the X server, and the CPU time the process used "
                "meanwhile; %d alternating runs after %d warm-up runs each\n",
                timedRuns, warmUpRuns);
    std::printf("memory and idle CPU: median of %d runs; QuenwickDEMO %lld ms after its window is shown (script "
                "over), the bare program as long after its box is shown\n",
                settledRuns, static_cast<long long>(scriptLength.count()));
    std::printf("%-44s %12s %12s %7s %8s  %s\n", "measure", programs[0].label, programs[1].label, "ratio", "target",
                "met");
    printRow("start-up to notice shown, median (ms)", startupWall[0].median(), startupWall[1].median(), startupTarget);
    printRow("start-up to notice shown, min (ms)", startupWall[0].min(), startupWall[1].min());
    printRow("start-up to notice shown, max (ms)", startupWall[0].max(), startupWall[1].max());
    printRow("CPU time until notice shown, median (ms)", startupCpu[0].median(), startupCpu[1].median());
    printRow("resident set size, VmRSS (MiB)", resident[0].median(), resident[1].median(), memoryTarget);
    printRow("CPU time over " + std::to_string(idleSpan.count()) + " s idle, utime+stime (ms)", idleCpu[0].median(),
             idleCpu[1].median());
    return 0;
}
