// The help viewer: pages through the categories of the program's help file
// (helpfile.h) in a window, following cross-references. whelpdef binds the
// help key; the toolkit's category calls (whelpcat, whelppcat, whelpopc,
// whelpclr) choose what the key shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cxl/cxl.h"

using cxl::whelpcat;
using cxl::whelpclr;
using cxl::whelpopc;
using cxl::whelppcat;

// What differs between the two programs' viewers.
struct HelpProfile {
  std::string program;          // "Quillrun": title, return message, start reference
  int no_return_category = 0;   // shown without the return message
  // Failures; the slide program shows them in the toolkit's error pop-up,
  // the plot program in its error box.
  std::function<void(std::string_view path)> file_missing;
  std::function<void(std::string_view key)> key_missing;
};
// The slide program's profile: "Lanternbox", 55, the error pop-up's
// "Help File Not Found!!!!" and "Help Catagory Not Found: ".
HelpProfile LanternboxHelpProfile();
// The plot program's: "Quillrun", 109, with its own reporting.
HelpProfile QuillrunHelpProfile(std::function<void(std::string_view path)> file_missing,
                                std::function<void(std::string_view key)> key_missing);
void whelpprofile(HelpProfile profile);

// Registers the help file and binds `key` to help_handler. Colours: border,
// text, titles and border messages, selection bar. `open` runs after the
// window has opened. An empty path unbinds the key and clears the state.
// Returns 0, or -1 when the key cannot be bound (key 0).
int whelpdef(std::string_view path, uint16_t key, int battr, int wattr, int boldattr, int barattr,
             std::function<void()> open = {});
// New colours for the registered viewer (after a colour change).
void whelpcolors(int battr, int wattr, int boldattr, int barattr);
// Where the help window goes; `title` puts " <program> Help " on top.
void whelpwin(int srow, int scol, int erow, int ecol, int btype, bool title);
// Shows the current category (or the topmost non-zero one on the stack)
// until the user leaves; the current category is kept.
void help_handler();
