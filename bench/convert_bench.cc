// Whole-process speed and memory of the slide conversions on a large slide.
//
//   convert_bench [lantbx] [slide MB] [runs]
//
// Writes a slide of about 50 MB (a mix of vector kinds, colours and solid
// fills in the proportions real slides show), then times `lantbx c`,
// `lantbx cb` and `lantbx h` against `cp` of the file each one wrote, and
// reports the medians, the ratios, the output rate and each run's peak
// resident memory. The conversions stream, so their memory must not grow
// with the slide.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/slidegen.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Sample {
  double seconds = 0;
  long peak_kb = 0;
};

Sample RunOnce(const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Sample s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.peak_kb = usage.ru_maxrss;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
    std::exit(1);
  }
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A slide of about `bytes` bytes. Real slides are mostly common-endpoint and
// offset vectors (curves and text), with whole vectors between them, a colour
// change now and then and solid fills as AutoCAD writes them (count 4, three
// vertices).
std::vector<std::uint8_t> MakeSlide(size_t bytes) {
  slidegen::SlideBuilder b;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(0, 99), coord(0, 4000), delta(-60, 60);
  int x = 2000, y = 1500;
  while (b.bytes().size() < bytes) {
    const int k = pick(rng);
    if (k < 40) {
      const int dx = delta(rng), dy = delta(rng);
      b.CommonEndpoint(dx, dy);
      x += dx;
      y += dy;
    } else if (k < 65) {
      b.OffsetVector(delta(rng), delta(rng), delta(rng), delta(rng));
    } else if (k < 90) {
      x = coord(rng);
      y = coord(rng);
      b.Vector(x, y, coord(rng), coord(rng));
    } else if (k < 95) {
      const int fx = coord(rng), fy = coord(rng);
      b.SolidFill({{fx, fy}, {fx + 20, fy}, {fx + 10, fy + 15}}, 4);
    } else {
      b.Colour(pick(rng) * 2 + 1);
    }
    // Keep the current point inside the slide, as a real drawing does.
    if (x < 100 || x > 3900 || y < 100 || y > 3900) {
      x = 2000;
      y = 1500;
      b.Vector(x, y, x + 1, y + 1);
    }
  }
  b.End();
  return b.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  std::string lantbx = argc > 1 ? argv[1] : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "slide/lantbx").string();
  const size_t mb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  lantbx = fs::absolute(lantbx).string();

  const fs::path dir = fs::temp_directory_path() / ("convert_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  // Made in a child process: a spawned program's peak memory counts this
  // process's pages until it has started, so they must stay few.
  if (pid_t maker = fork(); maker == 0) {
    _exit(slidegen::WriteFile((dir / "BIG.SLD").string(), MakeSlide(mb << 20)) ? 0 : 1);
  } else {
    int status = 0;
    waitpid(maker, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "cannot write %s\n", (dir / "BIG.SLD").c_str());
      return 1;
    }
  }
  std::printf("slide: %.1f MB, %d runs each, medians\n", fs::file_size(dir / "BIG.SLD") / 1048576.0, runs);
  std::printf("%-10s %9s %9s %7s %9s %9s %10s\n", "option", "conv s", "cp s", "ratio", "out MB", "out MB/s", "peak KB");

  struct Job {
    const char* option;
    const char* output;
  } jobs[] = {{"c", "BIG.DXF"}, {"cb", "BIG.DXF"}, {"h", "BIG.PLT"}, {"hET", "BIG.PLT"}};
  for (const auto& job : jobs) {
    std::vector<double> conv, copy, ratio;
    long peak = 0;
    for (int i = 0; i < runs + 1; ++i) {  // the first run warms the cache and is not counted
      fs::remove(dir / job.output);
      const Sample c = RunOnce({lantbx, job.option, "big"}, dir);
      fs::remove(dir / "COPY");
      const Sample p = RunOnce({"/bin/cp", job.output, "COPY"}, dir);
      if (i == 0) continue;
      conv.push_back(c.seconds);
      copy.push_back(p.seconds);
      ratio.push_back(c.seconds / p.seconds);
      peak = std::max(peak, c.peak_kb);
    }
    const double out_mb = fs::file_size(dir / job.output) / 1048576.0;
    std::printf("%-10s %9.3f %9.3f %7.2f %9.1f %9.0f %10ld\n", job.option, Median(conv), Median(copy), Median(ratio),
                out_mb, out_mb / Median(conv), peak);
  }
  fs::remove_all(dir);
  return 0;
}
