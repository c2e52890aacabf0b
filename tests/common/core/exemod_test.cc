// Settings stored in an executable: the marker search and the update that
// replaces the file.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/exemod.h"
#include "tests/support/fault_fs.h"
#include "tests/support/run.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr char kMarker[] = "TestMrk";

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A 16-byte block: marker, NUL, position field, four payload bytes.
std::vector<std::uint8_t> Block(std::uint8_t payload) {
  std::vector<std::uint8_t> b = {'T', 'e', 's', 't', 'M', 'r', 'k', 0, 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) b.push_back(payload);
  return b;
}

long long Stored_position(const std::vector<unsigned char>& file, std::size_t at) {
  return file[at + 8] | file[at + 9] << 8 | file[at + 10] << 16 | static_cast<long long>(file[at + 11]) << 24;
}

struct FindCase {
  const char* text;
  long start;      // where the search begins
  int found;       // 1 or 0
  long long at;    // position reported
};

TEST(ExeFindstr, FindsTheMarkerWherePartialMatchesPrecedeIt) {
  const FindCase cases[] = {
      {"TestMrk", 0, 1, 0},
      {"xxTestMrk yy", 0, 1, 2},
      {"TeTestMrk", 0, 1, 2},          // the mismatching byte starts the marker again
      {"TestMrTestMrk", 0, 1, 6},
      {"TTestMrk", 0, 1, 1},
      {"TestMr", 0, 0, -1},            // a partial match at the end
      {"no marker here", 0, 0, -1},
      {"TestMrk..TestMrk", 1, 1, 9},   // the search starts at the stream's position
      {"", 0, 0, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    WriteBytes(dir / "f", Bytes(c.text));
    std::FILE* f = std::fopen((dir / "f").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, c.start, SEEK_SET);
    long long at = -1;
    EXPECT_EQ(exe_findstr(f, kMarker, &at), c.found);
    EXPECT_EQ(at, c.at);
    std::fclose(f);
  }
}

class UpdateExe : public ::testing::Test {
 protected:
  // 100 bytes of filler, the block at 100, 50 bytes after it.
  void SetUp() override {
    file_ = std::vector<unsigned char>(100, 'x');
    const auto block = Block(0);
    file_.insert(file_.end(), block.begin(), block.end());
    file_.insert(file_.end(), 50, 'y');
    WriteBytes(path(), file_);
    ::chmod(path().c_str(), 0751);
  }
  std::string path() const { return (dir_ / "PROG").string(); }

  TempDir dir_;
  std::vector<unsigned char> file_;
};

TEST_F(UpdateExe, FirstSaveSearchesAndWritesTheBlockWithItsPosition) {
  auto block = Block(0xAB);
  ASSERT_EQ(Update_Exe_File(path(), kMarker, 0, block, 0), kExeUpdated);
  EXPECT_EQ(Stored_position(std::vector<unsigned char>(block.begin(), block.end()), 0), 100);

  auto expected = file_;
  std::copy(block.begin(), block.end(), expected.begin() + 100);
  EXPECT_EQ(ReadBytes(path()), expected);
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(UpdateExe, StoredPositionHoldingTheMarkerIsWrittenWithoutASearch) {
  // Put a second marker after the block: a save that knows its position
  // writes there, not at the first marker a search would find.
  const auto decoy = Block(0);
  file_.insert(file_.end(), decoy.begin(), decoy.end());
  WriteBytes(path(), file_);
  const long long second = 166;
  auto block = Block(0x11);
  ASSERT_EQ(Update_Exe_File(path(), kMarker, 0, block, second), kExeUpdated);
  const auto got = ReadBytes(path());
  EXPECT_EQ(Stored_position(got, second), second);
  EXPECT_EQ(got[second + 12], 0x11);
  EXPECT_EQ(got[100 + 12], 0);
}

TEST_F(UpdateExe, StalePositionIsSearchedAgainNeverWrittenBlindly) {
  for (long long stale : {40LL, 101LL, 5000LL}) {
    SCOPED_TRACE(stale);
    auto block = Block(0x22);
    ASSERT_EQ(Update_Exe_File(path(), kMarker, 0, block, stale), kExeUpdated);
    const auto got = ReadBytes(path());
    ASSERT_EQ(got.size(), file_.size());
    EXPECT_EQ(Stored_position(got, 100), 100);
    EXPECT_EQ(got[100 + 12], 0x22);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, file_.begin()));
    EXPECT_TRUE(std::equal(got.begin() + 116, got.end(), file_.begin() + 116));
  }
}

TEST_F(UpdateExe, FailuresLeaveTheFileByteIdentical) {
  // No marker at all.
  std::vector<unsigned char> plain(300, 'z');
  WriteBytes(path(), plain);
  auto block = Block(0x33);
  EXPECT_EQ(Update_Exe_File(path(), kMarker, 0, block, 0), kExeNoMarker);
  EXPECT_EQ(Update_Exe_File(path(), kMarker, 0, block, 100), kExeNoMarker);
  EXPECT_EQ(ReadBytes(path()), plain);

  // A marker too near the end to hold the whole block.
  std::vector<unsigned char> cut(50, 'z');
  for (char c : std::string(kMarker)) cut.push_back(static_cast<unsigned char>(c));
  WriteBytes(path(), cut);
  EXPECT_EQ(Update_Exe_File(path(), kMarker, 0, block, 0), kExeNoMarker);
  EXPECT_EQ(ReadBytes(path()), cut);

  // One that does not exist.
  WriteBytes(path(), file_);
  EXPECT_EQ(Update_Exe_File((dir_ / "MISSING").string(), kMarker, 0, block, 0), kExeCannotOpen);
}

// Refused permissions, injected below the DOS file view so that they hold
// for root too: the executable cannot be read, its copy cannot be made on a
// read-only file system, or cannot be renamed over it. The executable stays
// as it was, with no copy beside it.
TEST_F(UpdateExe, RefusedPermissionsLeaveTheFileAndNoCopy) {
  using Call = testsupport::FaultFileSystem::Call;
  const struct {
    const char* what;
    Call call;
    int n;
    int error;
  } cases[] = {
      {"executable not readable", Call::kOpen, 1, EACCES},
      {"copy on a read-only file system", Call::kOpen, 2, EROFS},
      {"rename into a directory not writable", Call::kRename, 1, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path(), file_);
    auto block = Block(0x44);
    testsupport::FaultFileSystem faults;
    faults.FailAt(c.call, c.n, c.error);
    EXPECT_EQ(Update_Exe_File(path(), kMarker, 0, block, 0), kExeCannotOpen);
    EXPECT_TRUE(faults.fired());
    EXPECT_EQ(ReadBytes(path()), file_);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  }
}

}  // namespace
