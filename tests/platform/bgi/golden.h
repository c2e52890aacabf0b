// Golden images for the graphics tests: the framebuffer compared pixel for
// pixel with tests/platform/bgi/golden/NAME.png (palette indices). Run with
// DOSPC_REGEN_GOLDEN=1 to write the images instead, then look at them and
// review the diff before committing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform_test {

::testing::AssertionResult MatchesGolden(const std::string& name);

// Reads an indexed PNG's pixels as palette indices, one byte each.
bool ReadIndexedPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& pixels,
                    std::string& error);

}  // namespace platform_test
