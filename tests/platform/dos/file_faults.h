// The table of failures the file-system seam drives: every open, write,
// fsync and rename an operation makes fails in turn, once and from then on.
// N is raised until the operation runs to completion; each failed run must
// leave the old file byte for byte, no temporary and nothing else written,
// and report the error the failed call calls for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/fault_fs.h"
#include "tests/support/run.h"

namespace file_faults {

namespace fs = std::filesystem;
using testsupport::FaultFileSystem;
using Call = FaultFileSystem::Call;
using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, Bytes>;

inline Files Snapshot(const fs::path& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = testsupport::ReadBytes(e.path());
  return files;
}

// What a run ended with: the exit status and error text of a Lanternbox
// command line, or the translator's error code and message.
struct Outcome {
  int status = 0;
  std::string error;
};

// The error a failed call must give, by the kind of call and the name of the
// file it was made on; the text may name the run's directory. A failed call
// without a row fails the test.
struct Expect {
  Call kind;
  std::string file;
  std::function<std::string(const fs::path& dir)> error;
};

struct Operation {
  std::string name;
  Files files;         // the directory before the run
  std::string output;  // the file the run replaces
  int error_status;    // what a failed run ends with
  std::vector<Expect> errors;
  std::function<Outcome(const fs::path&)> run;
};

// How `got` differs from `want`, file by file; "" when they are the same.
inline std::string Differences(const Files& got, const Files& want) {
  std::string out;
  for (const auto& [name, bytes] : got) {
    auto it = want.find(name);
    if (it == want.end())
      out += name + " written; ";
    else if (it->second != bytes)
      out += name + " changed; ";
  }
  for (const auto& [name, bytes] : want)
    if (!got.count(name)) out += name + " gone; ";
  return out;
}

inline void Put(const fs::path& dir, const Files& files) {
  for (const auto& [name, bytes] : files) testsupport::WriteBytes(dir / name, bytes);
}

inline const char* KindName(Call k) {
  switch (k) {
    case Call::kOpen:
      return "open";
    case Call::kWrite:
      return "write";
    case Call::kFsync:
      return "fsync";
    case Call::kRename:
      return "rename";
  }
  return "?";
}

inline void ExpectEachCallFailsInTurn(const std::vector<Operation>& operations) {
  const struct {
    Call kind;
    int error;
  } kinds[] = {{Call::kOpen, EACCES}, {Call::kWrite, ENOSPC}, {Call::kFsync, EIO}, {Call::kRename, EIO}};
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    FaultFileSystem fault;

    // A run without a fault: the directory every run must end with when
    // nothing fails it.
    Files done;
    {
      testsupport::TempDir t;
      Put(t.path(), op.files);
      const Outcome o = op.run(t.path());
      ASSERT_EQ(o.status, 0) << o.error;
      ASSERT_EQ(o.error, "");
      done = Snapshot(t.path());
      ASSERT_EQ(done.size(), op.files.size() + (op.files.count(op.output) ? 0 : 1));
      ASSERT_NE(done[op.output], op.files.count(op.output) ? op.files.at(op.output) : Bytes{});
    }

    for (const auto& k : kinds) {
      for (bool persist : {false, true}) {
        int failed_runs = 0;
        for (int n = 1;; ++n) {
          SCOPED_TRACE(std::string(KindName(k.kind)) + " " + std::to_string(n) + (persist ? " and on" : ""));
          testsupport::TempDir t;
          Put(t.path(), op.files);
          fault.FailAt(k.kind, n, k.error, persist);
          const Outcome o = op.run(t.path());
          const bool fired = fault.fired();
          const std::string file = fs::path(fault.failed_path()).filename().string();
          const bool directory = fault.failed_directory();
          fault.Reset();
          if (!fired || directory) {
            // Past the last call, or the flush of the directory after the
            // rename: the new file is in place.
            EXPECT_EQ(o.status, 0) << o.error;
            EXPECT_EQ(o.error, "");
            EXPECT_EQ(Differences(Snapshot(t.path()), done), "");
            if (!fired) break;
            continue;
          }
          ++failed_runs;
          SCOPED_TRACE("failed on " + file);
          std::string error = "(no " + std::string(KindName(k.kind)) + " of " + file + " may fail the run)";
          for (const Expect& e : op.errors)
            if (e.kind == k.kind && e.file == file) error = e.error(t.path());
          EXPECT_EQ(o.status, op.error_status);
          EXPECT_EQ(o.error, error);
          EXPECT_EQ(Differences(Snapshot(t.path()), op.files),
                    "");  // the old output, no temporary, nothing else
          ASSERT_LT(n, 1000) << "the calls never end";
        }
        // Every kind the operation makes fails at least once (the
        // conversions to derived files and the translation make no fsync).
        const bool makes =
            std::any_of(op.errors.begin(), op.errors.end(), [&](const Expect& e) { return e.kind == k.kind; });
        EXPECT_EQ(failed_runs > 0, makes) << KindName(k.kind);
      }
    }
  }
}

}  // namespace file_faults
