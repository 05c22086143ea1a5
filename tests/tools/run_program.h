// Runs one of our tools as a program, in a scratch folder of its own, and collects what it did.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ProgramResult {
    int Status;
    std::string Out, Err;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// Each test gets an empty folder, removed afterwards.
class ToolTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override;
    void TearDown() override;
    // args[0] is the program; standard output and error are captured.
    ProgramResult Run(const std::vector<std::string>& args);
};
