// Building, splitting and shortening DOS file names.
//
// Paths may use `\` or `/`; components are never cut to 8.3 lengths.
#pragma once

#include <string>
#include <string_view>

// drive + directory + name of `path`, followed by `extension` (with its dot).
// Any extension in `path` is replaced.
std::string Makefname(std::string_view path, std::string_view extension);
// The name alone: no drive, directory or extension.
std::string RawName(std::string_view path);
// Name and extension: "PLAN.SLD".
std::string NameAndExtension(std::string_view path);
// Drive and directory with its trailing separator ("C:\SLIDES\"), or "".
std::string DriveAndPath(std::string_view path);
// Drive, directory and name without extension: "C:\SLIDES\PLAN".
std::string PathAndName(std::string_view path);
// The extension with its dot, or "".
std::string ExtensionOnly(std::string_view path);
// The directory without the drive.
std::string PathOnly(std::string_view path);

// Display form of a file path that fits in `width` columns.
std::string Short_Name(std::string_view path, int width);
// Display form of a directory path; always ends with a separator.
std::string Short_Path(std::string_view directory, int width);
