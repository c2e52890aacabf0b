// The plot the plot benchmarks read: the same bytes for every benchmark and
// every run (fixed seed).
#pragma once

#include <filesystem>

namespace benchplot {

// Writes at least `target_bytes` of HPGL to `p`.
void Make_plot(const std::filesystem::path& p, long long target_bytes);

}  // namespace benchplot
