// Sending plots to the plotter: a plot framed by the header and trailer
// files of the settings, each file byte for byte with its status windows,
// progress bar and Esc abort, on the port of the settings (plotlink.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace plot {

// Sends one plot framed by the header and trailer files of the settings,
// then deletes it when "Delete When Plotting" is on. `ask` shows the ready
// prompt before the first file, `report` the completion window after the
// last. 1 when all went well, 0 otherwise. Nothing is sent when the plot,
// the header or the trailer cannot be opened.
int Plot_file(std::string_view path, bool ask, bool report);

// Sends one file; 1 on success, 0 when it cannot be opened, the user
// aborted or the plotter or port failed (the error box has said which).
int Send_file(std::string_view path, bool ask, bool report);

// Closes the plotter's port if a transfer holds it open (the Ctrl-Break
// handler's clean-up).
void Remove_plotter_handlers();

// Which file a transfer read: device, inode, and the size and modification
// time it had when the last byte had been read.
struct SentFile {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
};
// The plot (not header or trailer) of the last Plot_file that got as far as
// sending it completely.
const SentFile& Last_plot_sent();
// True when `path` still names exactly that file, unchanged.
bool Is_file_sent(std::string_view path, const SentFile& sent);

}  // namespace plot
