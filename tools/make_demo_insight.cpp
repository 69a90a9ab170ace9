// Writes the demo program folder's Insight.dat, the script editor's completion
// list, from the script language's own tables.
#include <cstdio>

#include "platform/host_files.h"
#include "script_editor/core/code_completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_insight <Insight.dat>\n");
    return 2;
  }
  if (!platform::WriteHostFileAtomic(argv[1], script_editor::LanguageInsightText())) {
    std::fprintf(stderr, "make_demo_insight: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
