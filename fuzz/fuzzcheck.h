#pragma once
// The check of a fuzz target: a broken property is reported with the values
// that broke it and ends the run, so that libFuzzer keeps the input.

#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "property broken at %s:%d: %s\n", __FILE__, __LINE__, #cond);     \
            fuzzcheck::describe(__VA_ARGS__);                                                      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzzcheck {

inline void describe() {}

template <typename... Rest> void describe(const QString& value, const Rest&... rest)
{
    std::fprintf(stderr, "  \"%s\"\n", value.toUtf8().toPercentEncoding(" ").constData());
    describe(rest...);
}

} // namespace fuzzcheck
