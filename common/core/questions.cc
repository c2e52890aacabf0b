#include "common/core/questions.h"

#include <cstdio>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/dosfs.h"

int Get_y_or_n() {
  std::fflush(stdout);
  for (;;) {
    int c = dos::ReadConsoleKey();
    if (c < 0) return 0;  // the break handler returned: treat as No
    if (c == 'y' || c == 'Y') {
      std::fputs("Y", stdout);
      std::fflush(stdout);
      return 1;
    }
    if (c == 'n' || c == 'N') {
      std::fputs("N", stdout);
      std::fflush(stdout);
      return 0;
    }
    std::fputc(7, stdout);
    std::fflush(stdout);
  }
}

int OK_to_open(std::string_view path) {
  if (!dos::Exists(path)) return 1;
  std::printf("\nOK to overwrite file: %s (Y/N)? ", std::string(path).c_str());
  return Get_y_or_n();
}
