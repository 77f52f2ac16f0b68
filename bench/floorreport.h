#pragma once
// Runs the Google Benchmark cases of a program and, after the usual table,
// sets each goal's figure beside its floor measured in the same run: the
// two medians, their ratio, the ratio allowed and whether it was met.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// What a case measured: the median real time of one iteration across its
// repetitions, and the counters of its last repetition.
struct Figure {
    double seconds = 0;
    std::map<std::string, double> counters;
};

// Keyed by the case's name with its arguments ("Encode/x264").
using Results = std::map<std::string, Figure>;

struct Goal {
    std::string title;
    std::string figure; // the product's case
    std::string floor;  // the case it is held against
    double maxRatio;
    // Further conditions (frames lost, allocations): appends its lines to
    // note and says whether they hold. May be empty.
    std::function<bool(const Results&, std::string* note)> also;
};

// Parses the benchmark flags, runs every registered case and prints the
// goals. 0 when every case ran, whether or not the goals were met.
int runWithGoals(int argc, char** argv, const std::vector<Goal>& goals);

// One line "  name  value" in the goals' layout, for notes.
std::string noteLine(const std::string& name, const std::string& value);

} // namespace bench
