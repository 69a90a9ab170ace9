// What the compile progress window's labels and bar show through a compilation.
#include <gtest/gtest.h>

#include "script_editor/core/compile_progress.h"

namespace script_editor {
namespace {

// Each number is padded with blanks on the left to five characters, so the slash keeps its column:
// 40 gets three blanks, 12345 gets none.
TEST(CompileProgress, FractionsAreRightAlignedInFiveCharacters) {
  EXPECT_EQ(ProgressFraction(40, 123), "   40/  123");
  EXPECT_EQ(ProgressFraction(0, 0), "    0/    0");
  EXPECT_EQ(ProgressFraction(12345, 99999), "12345/99999");
}

TEST(CompileProgress, TheLabelsAndTheBarFollowTheModules) {
  TCompileProgress p;
  p.Begin();
  p.AddModule("Main", 40);
  p.AddModule("Empty", 0);  // a file without carriage returns
  p.AddModule("Lib", 83);
  EXPECT_EQ(p.total, 123);

  p.StartModule("Main");
  EXPECT_EQ(p.current, 0);
  EXPECT_EQ(p.ModuleLabel(), "    0/   40");
  p.Progress(30);
  EXPECT_EQ(p.ModuleLabel(), "   30/   40");
  EXPECT_EQ(p.TotalLabel(), "   30/  123");
  EXPECT_EQ(p.BarPosition(), 30);
  // Ending Main counts all of its 40 although only 30 were reported, so the next module starts
  // from a total of 40.
  p.EndModule();
  EXPECT_EQ(p.ModuleLabel(), "   40/   40");
  EXPECT_EQ(p.TotalLabel(), "   40/  123");

  // A module of size 0 moves neither the total nor the bar.
  p.StartModule("Empty");
  EXPECT_EQ(p.ModuleLabel(), "    0/    0");
  p.EndModule();
  EXPECT_EQ(p.ModuleLabel(), "    0/    0");
  EXPECT_EQ(p.BarPosition(), 40);

  p.StartModule("Lib");
  p.Progress(10);
  // 50 is the 40 of the finished modules plus the 10 reported for Lib.
  EXPECT_EQ(p.TotalLabel(), "   50/  123");
  p.EndModule();
  EXPECT_EQ(p.TotalLabel(), "  123/  123");
  EXPECT_EQ(p.BarPosition(), 123);

  // Set by hand, so that the checks below show that Begin clears it together with the total and
  // the names.
  p.cancelled = true;
  p.Begin();  // a new compilation starts from nothing
  EXPECT_FALSE(p.cancelled);
  EXPECT_EQ(p.total, 0);
  EXPECT_TRUE(p.names.empty());
}

}  // namespace
}  // namespace script_editor
