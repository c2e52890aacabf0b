// Screen snapshots: the graphics screen as an indexed PNG, the text screen
// as UTF-8 text plus attributes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace dospc {

struct Rgb;
struct TextCell;

// Writes a `width` x `height` image of palette indices as an 8-bit indexed
// PNG whose palette holds the first `colors` entries of `palette`.
// REQUIRES: every pixel < colors <= 256.
bool WriteIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* pixels,
                     std::span<const Rgb> palette, std::string& error);

// 25 lines of 80 characters, each followed by '\n', CP437 shown as UTF-8
// (code 0 as a space).
std::string TextScreenUtf8(std::span<const TextCell> cells);
// 25 lines of 160 upper-case hex digits, two per cell, each followed by '\n'.
std::string TextScreenAttributes(std::span<const TextCell> cells);

bool WriteFile(const std::filesystem::path& path, const std::string& contents, std::string& error);

}  // namespace dospc
