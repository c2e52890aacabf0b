// Settings stored in the program's own executable.
//
// A settings block is initialised data of the program that begins with a
// marker text and a NUL, followed by its own file position (32-bit,
// little-endian, 0 until the first save). Saving writes the whole block back
// over its bytes in the executable file, so that the next start comes up
// with the saved values.
//
// A running executable cannot be opened for writing here, so the update
// writes a patched copy beside the executable and renames it over the
// original; the copy keeps the original's permissions. The block is only
// ever written where the marker is: a stored position that does not hold the
// marker (the executable was rebuilt or altered since the save) is searched
// again, never trusted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

// Searches `stream` from its current position for the characters of
// `marker`. 1 when found, with the file position of the marker's first byte
// in `position`; 0 at the end of the file (the stream is then at its end).
int exe_findstr(std::FILE* stream, std::string_view marker, long long* position);

// Seeks to position + offset from the start of the file and writes `data`.
// False when the seek or the write fails.
bool exe_write(std::FILE* stream, long long position, long long offset, std::span<const std::uint8_t> data);

// Results of Update_Exe_File.
inline constexpr int kExeUpdated = 0;
inline constexpr int kExeCannotOpen = 1;  // cannot be read, or the copy cannot replace it
inline constexpr int kExeNoMarker = 3;    // marker not found: nothing written

// Writes `data` at `offset` from the marker in the executable `exe_path`.
// `data` is the settings block itself: its bytes 8..11 are its position
// field. When `known_position` is non-zero and the marker is there, the
// block is written at that position without a search; otherwise the marker
// is searched from the start. The position used is stored in the block's
// position field before the block is written, so the written block carries
// its own position. On any result but 0 the executable is unchanged.
int Update_Exe_File(std::string_view exe_path, std::string_view marker, long long offset, std::span<std::uint8_t> data,
                    long long known_position);
