// A plot reader over a small text held in a temporary file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "plot/core/plotread.h"

namespace plot_test {

class PlotText {
 public:
  explicit PlotText(std::string_view text, plot::PlotDialect dialect = plot::PlotDialect::HPGL) : f_(std::tmpfile()) {
    EXPECT_NE(f_, nullptr);
    std::fwrite(text.data(), 1, text.size(), f_);
    std::rewind(f_);
    reader_.emplace(f_, dialect);
  }
  ~PlotText() {
    reader_.reset();
    std::fclose(f_);
  }
  PlotText(const PlotText&) = delete;
  PlotText& operator=(const PlotText&) = delete;

  plot::PlotReader& r() { return *reader_; }
  // Everything not read yet (reads it).
  std::string Rest() {
    std::string out;
    for (int c = reader_->Get(); c != plot::PlotReader::kEnd; c = reader_->Get()) out += static_cast<char>(c);
    return out;
  }

 private:
  std::FILE* f_;
  std::optional<plot::PlotReader> reader_;
};

}  // namespace plot_test
