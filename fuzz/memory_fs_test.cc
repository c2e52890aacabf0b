// The in-memory file system under the DOS file view, and the translate fuzz
// target's runs on it: outputs, logs and temporaries stay in memory, and
// neither the temporary directory nor the current one gains a file.
#include "tests/support/memory_fs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dosfs.h"
#include "tests/support/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using testsupport::MemoryFileSystem;
using testsupport::ReadText;
using testsupport::TempDir;

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
  return names;
}

std::string Read(const std::string& dos_path) {
  dos::File f = dos::Open(dos_path, "rb");
  if (!f) return "<cannot open>";
  std::string bytes;
  for (int c; (c = std::fgetc(f.get())) != EOF;) bytes.push_back(static_cast<char>(c));
  return bytes;
}

TEST(MemoryFileSystem, WritesStayInMemoryAndReadBack) {
  TempDir dir;
  testsupport::WriteBytes(dir / "OLD.DXF", {'o', 'l', 'd'});
  const std::string fresh = (dir / "NEW.DXF").string(), old = (dir / "OLD.DXF").string();
  MemoryFileSystem memory;

  // A new file and a replaced one, each through a temporary and a rename.
  for (const std::string& target : {fresh, old}) {
    dos::ReplaceFile out(target, "FUZZ.$$$");
    ASSERT_TRUE(out.ok());
    std::fputs("new", out.get());
    ASSERT_TRUE(out.Commit(dos::Durability::kUserData));
  }
  EXPECT_EQ(memory.Contents(fresh), "new");
  EXPECT_EQ(memory.Contents(old), "new");
  EXPECT_EQ(Read(old), "new");  // the memory file hides the host's
  EXPECT_EQ(memory.Files().size(), 2u);  // no temporary left

  // Reading a stream's length and seeking work on a memory file's descriptor.
  {
    dos::File f = dos::Open(fresh, "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(dos::FileLength(f.get()), 3);
    ASSERT_EQ(std::fseek(f.get(), 1, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f.get()), 'e');
  }
  // An update in place of a host file copies it first.
  testsupport::WriteBytes(dir / "KEEP.TXT", {'a', 'b', 'c'});
  {
    dos::File f = dos::Open((dir / "KEEP.TXT").string(), "r+b");
    ASSERT_TRUE(f);
    std::fputc('X', f.get());
  }
  EXPECT_EQ(memory.Contents((dir / "KEEP.TXT").string()), "Xbc");

  // Memory files are removed and renamed, host files never: removing the
  // copy drops the change, and the host's file shows again.
  EXPECT_TRUE(dos::Remove((dir / "KEEP.TXT").string()));
  EXPECT_EQ(Read((dir / "KEEP.TXT").string()), "abc");
  EXPECT_FALSE(dos::Remove((dir / "KEEP.TXT").string()));
  EXPECT_FALSE(dos::Rename((dir / "KEEP.TXT").string(), (dir / "GONE.TXT").string()));
  EXPECT_TRUE(dos::Rename(fresh, (dir / "MOVED.DXF").string()));
  EXPECT_EQ(memory.Contents((dir / "MOVED.DXF").string()), "new");
  EXPECT_TRUE(dos::Remove((dir / "MOVED.DXF").string()));
  EXPECT_EQ(memory.Contents((dir / "MOVED.DXF").string()), std::nullopt);
  EXPECT_EQ(Read(fresh), "<cannot open>");

  // The disk kept what it had, and nothing more.
  EXPECT_EQ(ReadText(dir / "OLD.DXF"), "old");
  EXPECT_EQ(ReadText(dir / "KEEP.TXT"), "abc");
  EXPECT_EQ(Listing(dir.path()).size(), 2u);
}

TEST(MemoryFileSystem, TranslateFuzzTargetLeavesTheDiskAlone) {
  TempDir tmp, cwd;
  const fs::path before = fs::current_path();
  ASSERT_EQ(::setenv("TMPDIR", tmp.path().c_str(), 1), 0);
  fs::current_path(cwd.path());
  // Each seed as an ASCII DXF, a zoomed plot and a binary DXF, each with a
  // log (mode bit 3: zoomed plot, bit 2: binary, bit 5: the log).
  int runs = 0;
  for (const fs::directory_entry& seed : fs::directory_iterator(fs::path(FUZZ_SEEDS) / "fuzz_plot_translate")) {
    const std::string text = ReadText(seed.path());
    ASSERT_FALSE(text.empty());
    for (const std::uint8_t set : {std::uint8_t{0x20}, std::uint8_t{0x28}, std::uint8_t{0x24}}) {
      SCOPED_TRACE(seed.path().filename().string() + " mode " + std::to_string(set));
      std::vector<std::uint8_t> input(text.begin(), text.end());
      // The low bits keep the seed's dialect, the mode modulo 3.
      std::uint8_t mode = set;
      while (mode % 3 != input[0] % 3) ++mode;
      input[0] = mode;
      LLVMFuzzerTestOneInput(input.data(), input.size());
      ++runs;
      auto* memory = dynamic_cast<MemoryFileSystem*>(&dos::CurrentFileSystem());
      ASSERT_NE(memory, nullptr) << "the target writes through the host's file system";
      // The run's output (and log) is in memory, with its temporary gone.
      const auto files = memory->Files();
      const bool zoomed = input[0] & 0x08;
      for (const auto& [path, size] : files) {
        EXPECT_EQ(path.rfind("/fuzz_plot_translate/", 0), 0u) << path;
        EXPECT_EQ(path.find("$$"), std::string::npos) << path;
      }
      EXPECT_EQ(files.size(), 2u);
      const char* output = zoomed ? "/fuzz_plot_translate/QUILRN.PLT" : "/fuzz_plot_translate/FUZZ.DXF";
      EXPECT_GT(files.count(output), 0u);
      EXPECT_GT(files.count("/fuzz_plot_translate/FUZZ.LOG"), 0u);
    }
  }
  fs::current_path(before);
  EXPECT_GE(runs, 9);
  EXPECT_TRUE(Listing(tmp.path()).empty());
  EXPECT_TRUE(Listing(cwd.path()).empty());
  EXPECT_FALSE(fs::exists("/fuzz_plot_translate"));
}

}  // namespace
