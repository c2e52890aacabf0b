// Copying and replacing files through the DOS view of the host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// Copies `source` to `target`; 1 on success, 0 when either cannot be opened
// or a read or write fails.
int FileCopy(std::string_view source, std::string_view target);
// Renames `from` to `to`; when that fails (another file system) copies and
// deletes `from`. 0 only when the copy fails.
int RenameOrCopy(std::string_view from, std::string_view to);
// Copies up to `count` bytes from the source's position to the target's;
// returns the number copied (less than `count` at the end of the source or
// on a write error).
std::int64_t Copy_by_byte(std::FILE* source, std::FILE* target, std::int64_t count);
