/*
 * Folds a key word into one int: 0x3B00 gives -59, 0x1C0D gives 13.
 */
#include "common/screen/keys.h"

#include "platform/pc/pc.h"

namespace {
int Value(unsigned code) {
  int ch = code & 0xFF;
  return ch != 0 ? ch : -static_cast<int>(code >> 8);
}
}  // namespace

int Get_One_Char() { return Value(dospc::Machine().ReadKey()); }
