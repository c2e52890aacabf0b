// Console questions for command-line runs (no window open).
#pragma once

#include <string_view>

// 1 for Y, 0 for N: reads keys without echo until one is y, Y, n or N,
// echoes "Y" or "N"; every other key sounds the bell and is ignored.
int Get_y_or_n();
// 1 when `path` does not exist or the user allows overwriting it.
int OK_to_open(std::string_view path);
