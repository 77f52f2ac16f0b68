#pragma once
// A test suite whose simulated board has a fresh root of its own, made in
// the temporary directory and removed after the suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class BoardRootSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/benchtest-board-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ::setenv("VORNAK_ROOT", tmpl, 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    inline static std::string root_;
};
