/*
 * Runs the registered benchmarks and then judges each goal on the ratio of two medians. A console
 * reporter prints the usual table while it gathers the per-iteration seconds and counters of each
 * repetition by case name. Once the run is over, those samples are reduced to one figure per case,
 * and the goals look up their two cases by name.
 */
#include "floorreport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace bench {
namespace {

// Joins only the function name and arguments, so settings such as a fixed iteration count stay out
// of the key and a goal can ask for plain "Encode/x264".
std::string caseName(const benchmark::BenchmarkReporter::Run& run)
{
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
        name += "/" + run.run_name.args;
    }
    return name;
}

// Collects every repetition while the console reporter prints as usual.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    GoalReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Skips mean and median rows, which would count as extra samples, and failed runs. A
            // case that failed in every repetition gets no entry and its goal reads as not
            // measured.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            Sample& s = samples_[caseName(run)];
            // The accumulated time covers all iterations of the repetition, in seconds whatever
            // unit the case displays.
            s.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            s.counters.clear();
            for (const auto& [key, counter] : run.counters) {
                s.counters[key] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    Results results() const
    {
        Results out;
        for (const auto& [name, s] : samples_) {
            std::vector<double> v = s.seconds;
            std::sort(v.begin(), v.end());
            const size_t n = v.size();
            Figure f;
            // Eleven repetitions give v[5]; four give the mean of v[1] and v[2]. An entry always
            // holds at least one time, so n is not 0.
            f.seconds = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
            f.counters = s.counters;
            out[name] = f;
        }
        return out;
    }

private:
    struct Sample {
        std::vector<double> seconds;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Sample> samples_;
};

std::string humanTime(double seconds)
{
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    }
    return text;
}

} // namespace

std::string noteLine(const std::string& name, const std::string& value)
{
    char line[256];
    std::snprintf(line, sizeof line, "  %-34s %s\n", name.c_str(), value.c_str());
    return line;
}

int runWithGoals(int argc, char** argv, const std::vector<Goal>& goals)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const Results results = reporter.results();
    bool complete = true;
    for (const Goal& g : goals) {
        std::printf("\nGOAL %s\n", g.title.c_str());
        const auto figure = results.find(g.figure);
        const auto floor = results.find(g.floor);
        // A zero floor would make the ratio meaningless. Past this check both cases have results,
        // so the goal's extra condition may look them up with at().
        if (figure == results.end() || floor == results.end() || floor->second.seconds <= 0) {
            std::printf("  not measured (%s or %s did not run)\n  RESULT NOT MEASURED\n",
                        g.figure.c_str(), g.floor.c_str());
            complete = false;
            continue;
        }
        const double ratio = figure->second.seconds / floor->second.seconds;
        std::string note;
        bool met = ratio <= g.maxRatio;
        if (g.also) {
            // Called before met is tested, so its note lines appear even when the ratio is already
            // too high.
            met = g.also(results, &note) && met;
        }
        std::printf("%s",
                    noteLine("figure " + g.figure, humanTime(figure->second.seconds)).c_str());
        std::printf("%s", noteLine("floor  " + g.floor, humanTime(floor->second.seconds)).c_str());
        char ratioText[64];
        std::snprintf(ratioText, sizeof ratioText, "%.2f (at most %.2f)", ratio, g.maxRatio);
        std::printf("%s%s", noteLine("ratio", ratioText).c_str(), note.c_str());
        std::printf("  RESULT %s\n", met ? "MET" : "MISSED");
    }
    std::fflush(stdout);
    // A missed goal still exits with 0; only an unmeasured one gives 1.
    return complete ? 0 : 1;
}

} // namespace bench
