/*
 * Creates a temporary directory that stands for one board, and steers that board through small
 * text files in its sim subdirectory. The helpers build their paths from the shared root, so the
 * environment's SetUp must run before them. The board's log is read back from the same place, and
 * TearDown deletes the tree.
 */
#pragma once
// A board of its own for one test program: a fresh VORNAK_ROOT and the calls
// that steer it.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace simtest {

class BoardEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vornak-sim-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        root() = dir;
        ::setenv("VORNAK_ROOT", dir, 1);
        ASSERT_EQ(::mkdir((root() + "/sim").c_str(), 0755), 0);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root(), ignored);
    }
    static std::string& root()
    {
        // A function-local static gives all files that include this header one shared string.
        static std::string dir;
        return dir;
    }
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeSteering(const std::string& name, const std::string& text)
{
    std::ofstream(BoardEnvironment::root() + "/sim/" + name) << text;
}

inline void removeSteering(const std::string& name)
{
    std::remove((BoardEnvironment::root() + "/sim/" + name).c_str());
}

// Sets DIR/sim/faults to exactly these names for the life of the object.
class Faults {
public:
    // The names go one to a line into a single file. A second live object would replace the first
    // one's names, and whichever is destroyed first removes the file for both, so several faults
    // belong in one object.
    Faults(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* n : names) {
            text += std::string(n) + "\n";
        }
        writeSteering("faults", text);
    }
    ~Faults() { removeSteering("faults"); }
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;
};

inline std::string events()
{
    return readFile(BoardEnvironment::root() + "/sim/events");
}

} // namespace simtest
