#include "common/core/filenames.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* path;
  const char* raw;
  const char* name_ext;
  const char* drive_path;
  const char* path_name;
  const char* ext;
};

TEST(FileNames, SplitsDosAndHostPaths) {
  const SplitCase cases[] = {
      {"C:\\DWG\\PLAN.SLD", "PLAN", "PLAN.SLD", "C:\\DWG\\", "C:\\DWG\\PLAN", ".SLD"},
      {"PLAN", "PLAN", "PLAN", "", "PLAN", ""},
      {"/home/u/drawings/plan.sld", "plan", "plan.sld", "/home/u/drawings/", "/home/u/drawings/plan", ".sld"},
      {"A:PLAN.X", "PLAN", "PLAN.X", "A:", "A:PLAN", ".X"},
      {"..\\LIB\\VERYLONGNAME.SLB", "VERYLONGNAME", "VERYLONGNAME.SLB", "..\\LIB\\", "..\\LIB\\VERYLONGNAME", ".SLB"},
      {"DIR.D/NOEXT", "NOEXT", "NOEXT", "DIR.D/", "DIR.D/NOEXT", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RawName(c.path), c.raw);
    EXPECT_EQ(NameAndExtension(c.path), c.name_ext);
    EXPECT_EQ(DriveAndPath(c.path), c.drive_path);
    EXPECT_EQ(PathAndName(c.path), c.path_name);
    EXPECT_EQ(ExtensionOnly(c.path), c.ext);
  }
}

TEST(FileNames, MakefnameReplacesTheExtension) {
  EXPECT_EQ(Makefname("C:\\DWG\\PLAN.XYZ", ".SLD"), "C:\\DWG\\PLAN.SLD");
  EXPECT_EQ(Makefname("PLAN", ".SLB"), "PLAN.SLB");
  EXPECT_EQ(Makefname("sub/dir.v2/plan", ".DXF"), "sub/dir.v2/plan.DXF");
  // Host names are used whole, never cut to 8.3.
  EXPECT_EQ(Makefname("a_very_long_slide_name.sld", ".SLD"), "a_very_long_slide_name.SLD");
}

TEST(FileNames, ShortName) {
  EXPECT_EQ(Short_Name("", 37), "<None>");
  const std::string p29 = "C:\\ABCDEFGH\\IJKLMNOP\\PLAN.SLD";
  ASSERT_EQ(p29.size(), 29u);
  EXPECT_EQ(Short_Name(p29, 37), p29);
  const std::string p30 = "C:\\XABCDEFGH\\IJKLMNOP\\PLAN.SLD";
  EXPECT_EQ(Short_Name(p30, 37), "C:\\...\\XABCDEFGH\\IJKLMNOP\\PLAN.SLD");
  EXPECT_EQ(Short_Name("C:\\A\\B\\DRAWINGS.SLD", 14), "DRAWINGS.SLD");
  EXPECT_EQ(Short_Name("C:\\A\\B\\DRAWINGS.SLD", 10), "...");
  EXPECT_EQ(Short_Name("C:\\DIR1\\DIR2\\FILE.SLD", 25), "C:\\...\\DIR2\\FILE.SLD");
  // The separator style of the input is kept.
  EXPECT_EQ(Short_Name("/dir1/dir2/file.sld", 27), "/dir1/dir2/file.sld");
  EXPECT_EQ(Short_Name("/home/someone/dir1/dir2/file.sld", 25), "/.../dir2/file.sld");
}

TEST(FileNames, ShortPath) {
  EXPECT_EQ(Short_Path("C:\\", 20), "C:\\");
  EXPECT_EQ(Short_Path("C:\\SLIDES\\", 20), "C:\\SLIDES\\");
  EXPECT_EQ(Short_Path("C:\\WORK\\DRAWINGS\\LIB\\", 16), "C:\\...\\LIB\\");
  EXPECT_EQ(Short_Path("<None>", 10), "<None>");
  EXPECT_EQ(Short_Path("", 10), "");
  EXPECT_EQ(Short_Path("/home/u/very/deep/dir/", 16), "/.../dir/");
}

}  // namespace
