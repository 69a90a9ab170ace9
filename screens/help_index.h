// The help file's sections, chapters and chapter tree.
//
// Interface\Help\Help.wri holds one section a line: its dotted number (1.,
// 1.2., 1.2.3., ...), then from its first "<" on its body, which begins with
// "<H>" + number + " " + title + "</H>" and goes on in the help tag language
// (help_layout.h). A chapter's children are numbered from 1 without gaps; the
// first missing number ends them. The index keeps the sections in file order,
// each chapter's title and whether it has children, and per title whether the
// tree shows it expanded (two chapters with one title share the first one's
// flag). Lookups take the first entry of a number or title.
//
// The tree is one line per visible chapter: "{<number>} #<indent> <title>",
// the braces hiding the number and the indent 20 pixels a level. Chapters
// deeper than kHelpTreeDepth levels never show in the tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foundation {
class TUnicodeStringList;
}

namespace screens {

inline constexpr size_t kHelpTreeDepth = 32;
inline constexpr int32_t kHelpTreeIndent = 20;

struct THelpSection {
  std::u16string number, body;  // TNum of Sections
};
struct THelpChapter {
  std::u16string number, title;  // TNum of Chapters
  bool leaf = false;              // no child "<number>1."
};
struct THelpTitle {
  std::u16string title, number;  // TStr of Titles
  bool expanded = false;
};

class THelpIndex {
 public:
  // The sections of the file's lines, the chapters, titles and leaf flags.
  void Read(const foundation::TUnicodeStringList& lines);
  void Clear();

  const std::vector<THelpSection>& Sections() const { return sections_; }
  const THelpChapter* Chapter(std::u16string_view number) const;
  const THelpSection* Section(std::u16string_view number) const;
  THelpTitle* Title(std::u16string_view title);
  const THelpTitle* Title(std::u16string_view title) const;
  // The visible tree's lines (see the banner).
  std::vector<std::u16string> TreeLines() const;
  // The page of a chapter: a level 1 or 2 chapter's body with links to its
  // children; a deeper one's level-3 ancestor's body with its children's bodies.
  // Empty when the file has no such section.
  std::u16string PageText(std::u16string_view number) const;
  // Flips the expanded flag of the chapter of that title (not of a leaf).
  void ToggleExpanded(std::u16string_view title);

 private:
  void AddTreeLines(const std::u16string& prefix, size_t depth, std::vector<std::u16string>& lines) const;
  std::vector<THelpSection> sections_;
  std::vector<THelpChapter> chapters_;
  std::vector<THelpTitle> titles_;
  // The first entry of each number and title.
  std::unordered_map<std::u16string, size_t> chapterAt_, sectionAt_, titleAt_;
};

// The number a tree line hides ("{<number>}..."), empty without one.
std::u16string HelpLineNumber(std::u16string_view line);
// The dots of a chapter number: its level.
size_t HelpLevel(std::u16string_view number);

}  // namespace screens
