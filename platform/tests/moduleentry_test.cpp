// The loader of a module's entry: a module that is missing, or lacks the
// entry, gives the reason and is tried again on the next call; once found,
// the entry is kept.
#include "platform/moduleentry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using ProbeFunction = int (*)();

class AModuleEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/moduleentry-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_dir = dir;
        m_module = (m_dir / "libprobe.so").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void installModule() const { fs::copy_file(MODULEENTRY_PROBE, m_module); }

    fs::path m_dir;
    std::string m_module;
};

TEST_F(AModuleEntry, IsTriedAgainUntilTheModuleIsThereAndThenKept)
{
    ModuleEntry entry(m_module.c_str(), "vornak_probe_entry");
    std::string error;
    EXPECT_EQ(entry.address(&error), nullptr);
    EXPECT_NE(error.find(m_module), std::string::npos) << error;

    installModule();
    error.clear();
    void* const found = entry.address(&error);
    ASSERT_NE(found, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(reinterpret_cast<ProbeFunction>(found)(), 42);

    // Kept loaded: the file's going changes nothing.
    fs::remove(m_module);
    EXPECT_EQ(entry.address(&error), found);
    EXPECT_EQ(reinterpret_cast<ProbeFunction>(entry.address(&error))(), 42);
}

TEST_F(AModuleEntry, WithoutTheEntryNamesItEachTime)
{
    installModule();
    ModuleEntry entry(m_module.c_str(), "vornak_no_such_entry");
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        EXPECT_EQ(entry.address(&error), nullptr);
        EXPECT_EQ(error, "no vornak_no_such_entry");
    }
}

} // namespace
