// The error table and the message built for the box.
#include <string>

#include <gtest/gtest.h>

#include "plot/ui/errorbox.h"

namespace {

TEST(ErrorTable, SlotsAndHelpCategories) {
  int used = 0;
  for (int code = 0; code < plot::kErrorSlots; ++code) used += plot::Error_entry(code).prefix != nullptr;
  EXPECT_EQ(used, 26);
  for (int unused : {1, 8, 11, 16, 29, -1, 31}) EXPECT_EQ(plot::Error_entry(unused).prefix, nullptr) << unused;
  EXPECT_EQ(plot::Error_entry(15).help, 68);
  EXPECT_EQ(plot::Error_entry(23).help, 75);
  EXPECT_EQ(plot::Error_entry(30).help, 74);
  EXPECT_EQ(plot::Error_message(6, "3"), "Unable to update .EXE file.  Defaults not saved. Code: 3");
  EXPECT_EQ(plot::Error_message(23, "Interface code bad at line: 2"),
            "Emulation file error: Interface code bad at line: 2");
}

TEST(ErrorTable, LongTextsKeepBothEndsWithinTheBuffer) {
  const std::string dir = "/home/someone/with/a/very/deep/tree/of/directories/that/goes/on/and/on/PLOTS/";
  const std::string message = plot::Error_message(24, dir);
  EXPECT_EQ(message.size(), 79u);
  EXPECT_EQ(message.rfind("Directory name invalid: /home/", 0), 0u);
  EXPECT_NE(message.find("..."), std::string::npos);
  EXPECT_EQ(message.substr(message.size() - 7), "/PLOTS/");
}

}  // namespace
