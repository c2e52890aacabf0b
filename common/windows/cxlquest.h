// Questions asked in a text window, for runs with the window toolkit up.
#pragma once

#include <string_view>

// 1 for Y, 0 for N: reads keys through the toolkit (bound keys such as the
// help key still run) until one is y, Y, n or N and echoes "Y" or "N" at
// the active window's cursor; every other key sounds the bell.
int CXL_Get_y_or_n();

// 1 when `path` does not exist or the user chose "Yes" in the window
// "File Already Exists!" (rows 10-15, columns 8-72, in the given border,
// window and selection attributes); Escape counts as No. `help` is pushed
// as the help category while the question waits.
int CXL_OK_to_open(int battr, int wattr, int barattr, std::string_view path, int help);
