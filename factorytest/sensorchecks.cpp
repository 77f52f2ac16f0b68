/*
 * Takes default_count readings in a row, rewrites one progress line through the carriage return
 * and fails at the first bad reading.
 */
#include "checks.h"

#include "config.h"
#include "utils.h"

#include <iomanip>
#include <iostream>

namespace {
constexpr long kReadingPauseMs = 20;
}

int distance_test()
{
    const int n = Config::getInstance().default_count;
    int sum = 0;
    for (int i = 1; i <= n; ++i) {
        const int d = utils::getDistance();
        if (d < 0) {
            return -1;
        }
        sum += d;
        std::cout << "\rDistance value: " << d << " " << i << "/" << n << std::flush;
        utils::sleepMs(kReadingPauseMs);
    }
    std::cout << std::endl;
    // Whole-number division drops the fraction: 88, 88 and 89 average 88. The guard keeps a count
    // of 0 from dividing by zero.
    std::cout << "Distance average: " << (n > 0 ? sum / n : 0) << std::endl;
    return 0;
}

int tilt_test()
{
    const int n = Config::getInstance().default_count;
    std::cout << std::fixed << std::setprecision(2);
    for (int i = 1; i <= n; ++i) {
        const float v = utils::getDOF();
        // A tilt can be below zero, so a marker value stands for failure here instead of the sign.
        if (v == utils::kNoTilt) {
            return -1;
        }
        std::cout << "\rTilt value: " << v << " " << i << "/" << n << std::flush;
        utils::sleepMs(kReadingPauseMs);
    }
    std::cout << std::endl;
    std::cout << "Tilt test completed." << std::endl;
    return 0;
}
