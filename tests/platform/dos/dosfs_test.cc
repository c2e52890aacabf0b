/*
 * Puts real files in a scratch directory, passes DOS-style names for them to the dos functions,
 * and looks at the disk afterwards through std::filesystem and ReadText. Setup and checks bypass
 * the layer under test, so the spelling of each entry on disk stays visible. Two tests also plant
 * symbolic links beside a victim file, whose text shows whether a write went through the link. The
 * wildcard test is pure string matching and needs no directory.
 */
#include "platform/dos/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run.h"

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::TempDir;

namespace {

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before the caller uses it.
void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p, std::ios::binary) << text; }

TEST(DosFs, LooksUpEachComponentWithoutRegardToCase) {
  TempDir t;
  fs::create_directories(t / "Drawings" / "sub");
  Touch(t / "Drawings" / "sub" / "plan.sld", "plan");
  std::string dos = t.path().string() + "\\DRAWINGS\\SUB\\PLAN.SLD";
  EXPECT_EQ(dos::HostPath(dos), (t / "Drawings" / "sub" / "plan.sld").string());
  auto f = dos::Open(dos, "rb");
  ASSERT_TRUE(f);
  EXPECT_TRUE(dos::Exists(t.path().string() + "/drawings/Sub/PLAN.sld"));
  // A drive prefix means the root.
  EXPECT_EQ(dos::HostPath("C:" + dos.substr(0)), dos::HostPath(dos));
}

TEST(DosFs, ExactMatchWinsAndNewNamesKeepTheirSpelling) {
  TempDir t;
  Touch(t / "PLAN.SLD", "upper");
  Touch(t / "plan.sld", "lower");
  EXPECT_EQ(dos::HostPath((t / "plan.sld").string()), (t / "plan.sld").string());
  EXPECT_EQ(dos::HostPath((t / "PLAN.SLD").string()), (t / "PLAN.SLD").string());
  EXPECT_EQ(dos::HostPath((t / "NEW.DXF").string()), (t / "NEW.DXF").string());
  // Creating a name that matches an existing entry replaces that entry.
  Touch(t / "only.dxf", "old");
  {
    // The block closes the handle before the checks, so the buffered text has reached the disk.
    auto f = dos::Open((t / "ONLY.DXF").string(), "wb");
    ASSERT_TRUE(f);
    std::fputs("new", f.get());
  }
  EXPECT_EQ(ReadText(t / "only.dxf"), "new");
  EXPECT_FALSE(fs::exists(t / "ONLY.DXF"));
}

TEST(DosFs, WritesNeverFollowAPlantedLink) {
  TempDir t;
  Touch(t / "victim", "keep");
  fs::create_symlink(t / "victim", t / "OUT.DXF");
  EXPECT_FALSE(dos::Open((t / "OUT.DXF").string(), "wb"));
  // Opening with "wb" truncates, so a followed link would empty victim even with nothing written.
  EXPECT_EQ(ReadText(t / "victim"), "keep");
  // Reading through a link is fine.
  EXPECT_TRUE(dos::Open((t / "OUT.DXF").string(), "rb"));
}

TEST(DosFs, ReplaceFileCommitsAtomicallyOrLeavesTheTargetAlone) {
  TempDir t;
  Touch(t / "LIB.SLB", "original");
  ::chmod((t / "LIB.SLB").c_str(), 0640);
  Touch(t / "victim", "keep");
  fs::create_symlink(t / "victim", t / "LANTBX.$$1");  // planted at the temporary name
  {
    dos::ReplaceFile r((t / "lib.slb").string(), "LANTBX.$$1");
    ASSERT_TRUE(r.ok());
    std::fputs("half", r.get());
  }  // not committed
  EXPECT_EQ(ReadText(t / "LIB.SLB"), "original");
  EXPECT_EQ(ReadText(t / "victim"), "keep");
  // fs::exists follows links and victim still exists, so a link left at the temporary name would
  // fail here too.
  EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));
  {
    dos::ReplaceFile r((t / "lib.slb").string(), "LANTBX.$$1");
    std::fputs("rebuilt", r.get());
    EXPECT_TRUE(r.Commit());
  }
  EXPECT_EQ(ReadText(t / "LIB.SLB"), "rebuilt");
  EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));
  // The mode 0640 set on the old file must carry over to its replacement.
  EXPECT_EQ(fs::status(t / "LIB.SLB").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DosFs, FindFilesMatchesWithoutRegardToCaseAndReportsUpperCase) {
  TempDir t;
  Touch(t / "plan.sld");
  Touch(t / "Gear.SLD");
  Touch(t / "notes.txt");
  Touch(t / "README");
  fs::create_directories(t / "sub");
  std::vector<std::string> names;
  for (const auto& e : dos::FindFiles(t.path().string() + "/*.sld")) names.push_back(e.name);
  // The comparison is ordered: plan.sld was created first, yet GEAR.SLD must come first.
  EXPECT_EQ(names, (std::vector<std::string>{"GEAR.SLD", "PLAN.SLD"}));
  names.clear();
  for (const auto& e : dos::FindFiles(t.path().string() + "\\*.*")) names.push_back(e.name + (e.is_directory ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"./", "../", "GEAR.SLD", "NOTES.TXT", "PLAN.SLD", "README", "SUB/"}));
}

TEST(DosFs, WildcardMatch) {
  EXPECT_TRUE(dos::WildcardMatch("*.SLD", "plan.sld"));
  // ".*" also matches a name with no extension, which is why "*.*" lists README above.
  EXPECT_TRUE(dos::WildcardMatch("PL?N.*", "PLAN"));
  EXPECT_TRUE(dos::WildcardMatch("P*N*.S?D", "PLANNER.SLD"));
  EXPECT_FALSE(dos::WildcardMatch("*.SLD", "PLAN.SLB"));
  // "?" has to consume one character, and nothing is left after the A.
  EXPECT_FALSE(dos::WildcardMatch("A?", "A"));
}

}  // namespace
