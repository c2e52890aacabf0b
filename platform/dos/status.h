// The outcome of reading one of the programs' own files: a slide library's
// catalog, the plotter emulation file, a console font, a help file, a
// settings block in the executable.
//
// Readers return a Status and fill an out-parameter; the caller turns a
// failure into its own numbered error or message, and may quote the detail
// (what was wrong, where) in a log or an error line.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace dos {

class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk,
    kNotFound,    // the file, or the record asked for in it, is not there
    kUnreadable,  // it is there but could not be opened or read
    kMalformed,   // it was read but does not have the layout it must have
  };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string detail) { return Status(Code::kNotFound, std::move(detail)); }
  static Status Unreadable(std::string detail) { return Status(Code::kUnreadable, std::move(detail)); }
  static Status Malformed(std::string detail) { return Status(Code::kMalformed, std::move(detail)); }
  // A file that could not be opened, by the open's errno: NotFound when the
  // name leads nowhere, Unreadable otherwise.
  static Status OpenFailed(int error, std::string detail) {
    return error == ENOENT || error == ENOTDIR ? NotFound(std::move(detail)) : Unreadable(std::move(detail));
  }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  Status(Code code, std::string detail) : code_(code), detail_(std::move(detail)) {}

  Code code_ = Code::kOk;
  std::string detail_;
};

}  // namespace dos
