/*
 * Turns the help file's lines into sections, chapters and titles, and builds the tree lines and
 * page texts from them. Read fills three parallel vectors, one entry a line, and three maps from
 * number or title to an index. TreeLines walks the numbers 1., 2., ... and descends where the
 * title's expanded flag is set, the flag ToggleExpanded flips. PageText joins section bodies into
 * a page in the help tag language.
 */
#include "screens/help_index.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/unicode_string_list.h"

namespace screens {

namespace {

std::u16string HelpNumberText(size_t n) { return foundation::AnsiToWide(std::to_string(n)); }

}  // namespace

size_t HelpLevel(std::u16string_view number) { return static_cast<size_t>(std::count(number.begin(), number.end(), u'.')); }

// Gives "1.2." for "{1.2.} #20 Trees"; a line that does not open with a brace, or never closes it,
// gives an empty text.
std::u16string HelpLineNumber(std::u16string_view line) {
  if (line.empty() || line.front() != u'{') return {};
  const size_t close = line.find(u'}');
  return close == std::u16string_view::npos ? std::u16string() : std::u16string(line.substr(1, close - 1));
}

void THelpIndex::Clear() {
  sections_.clear();
  chapters_.clear();
  titles_.clear();
  chapterAt_.clear();
  sectionAt_.clear();
  titleAt_.clear();
}

void THelpIndex::Read(const foundation::TUnicodeStringList& lines) {
  Clear();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string line = lines.Get(i);
    const size_t lt = line.find(u'<');
    if (lt == std::u16string::npos)
      sections_.push_back({line, u""});
    else
      sections_.push_back({line.substr(0, lt), line.substr(lt)});
  }
  for (const THelpSection& s : sections_) {
    // The heading is the text between "<H>" and "</H>"; the title is the
    // heading after its number and blank.
    const int64_t a = foundation::Pos(u"</H>", s.body);
    const int64_t b = foundation::Pos(u"<H>", s.body);
    // The offsets count on "<H>" opening the body. For "<H>1.2. Trees</H>" b is 1 and a is 14, so
    // 10 characters from position 4 give "1.2. Trees".
    const std::u16string heading = foundation::Copy(s.body, b + 3, a - 4);
    const int64_t c = foundation::Pos(u". ", s.body);
    // c was found in the body, three characters further on than in the heading, so c - 1 is the
    // first character after the number's ". ": here c is 7 and the title starts at 6.
    const std::u16string title = foundation::Copy(heading, c - 1, static_cast<int64_t>(heading.size()) + 1);
    // emplace keeps an existing key, so the first entry of a number wins. Each section adds one
    // chapter, so the chapter count before the push is also the section's index.
    chapterAt_.emplace(s.number, chapters_.size());
    sectionAt_.emplace(s.number, chapters_.size());
    titleAt_.emplace(title, titles_.size());
    chapters_.push_back({s.number, title, false});
    titles_.push_back({title, s.number, false});
  }
  // This needs a second pass, since a child may stand after its parent in the file.
  for (THelpChapter& c : chapters_) c.leaf = Chapter(c.number + u"1.") == nullptr;
}

const THelpChapter* THelpIndex::Chapter(std::u16string_view number) const {
  const auto at = chapterAt_.find(std::u16string(number));
  // The pointer goes into a vector and holds only until the next Read or Clear.
  return at == chapterAt_.end() ? nullptr : &chapters_[at->second];
}

const THelpSection* THelpIndex::Section(std::u16string_view number) const {
  const auto at = sectionAt_.find(std::u16string(number));
  return at == sectionAt_.end() ? nullptr : &sections_[at->second];
}

const THelpTitle* THelpIndex::Title(std::u16string_view title) const {
  const auto at = titleAt_.find(std::u16string(title));
  return at == titleAt_.end() ? nullptr : &titles_[at->second];
}

THelpTitle* THelpIndex::Title(std::u16string_view title) {
  return const_cast<THelpTitle*>(static_cast<const THelpIndex*>(this)->Title(title));
}

// Depth 0 to 31 covers levels 1 to 32, which bounds the recursion.
void THelpIndex::AddTreeLines(const std::u16string& prefix, size_t depth, std::vector<std::u16string>& lines) const {
  if (depth >= kHelpTreeDepth) return;
  for (size_t n = 1;; ++n) {
    const std::u16string number = prefix + HelpNumberText(n) + u".";
    const THelpChapter* chapter = Chapter(number);
    if (!chapter) break;
    // Level 1 starts at the left edge: "1.2." has two dots, so 20 * 2 - 20 = 20 pixels.
    const int32_t indent = kHelpTreeIndent * static_cast<int32_t>(HelpLevel(number)) - kHelpTreeIndent;
    lines.push_back(u"{" + number + u"} #" + foundation::AnsiToWide(std::to_string(indent)) + u" " + chapter->title);
    const THelpTitle* title = Title(chapter->title);
    if (title && title->expanded) AddTreeLines(number, depth + 1, lines);
  }
}

std::vector<std::u16string> THelpIndex::TreeLines() const {
  std::vector<std::u16string> lines;
  AddTreeLines(u"", 0, lines);
  return lines;
}

void THelpIndex::ToggleExpanded(std::u16string_view title) {
  THelpTitle* t = Title(title);
  if (!t) return;
  const THelpChapter* c = Chapter(t->number);
  if (c && !c->leaf) t->expanded = !t->expanded;
}

std::u16string THelpIndex::PageText(std::u16string_view number) const {
  const THelpSection* section = Section(number);
  if (!section) return {};
  std::u16string page;
  if (HelpLevel(number) < 3) {
    page = section->body + u"<BR>";
    for (size_t n = 1;; ++n) {
      const std::u16string child = std::u16string(number) + HelpNumberText(n) + u".";
      const THelpChapter* c = Chapter(child);
      if (!c) break;
      // The blank before ">" becomes part of the target when the layout reads the tag.
      page += u"<GOTO " + child + u" >" + child + u" " + c->title + u"</GOTO><BR>";
    }
    return page;
  }
  // The level-3 ancestor's page; without that ancestor, the chapter's own.
  size_t dots = 0, cut = 0;
  for (size_t i = 0; i < number.size(); ++i)
    if (number[i] == u'.' && ++dots == 3) {
      // The cut keeps the third dot: "1.2.3.4." gives 6 and so "1.2.3.". At least three dots are
      // certain here, since lower levels have returned above.
      cut = i + 1;
      break;
    }
  const std::u16string ancestor(number.substr(0, cut));
  const THelpSection* top = Section(ancestor);
  if (!top) return section->body;
  page = top->body;
  // Only the ancestor's direct children are joined, so "1.2.3.4." and "1.2.3.5." give the same
  // page.
  for (size_t n = 1;; ++n) {
    const THelpSection* child = Section(ancestor + HelpNumberText(n) + u".");
    if (!child) break;
    page += u"<BR><BR>" + child->body;
  }
  return page;
}

}  // namespace screens
