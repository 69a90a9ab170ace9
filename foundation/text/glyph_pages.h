// GlyphPages: a table of one entry per 16-bit character code, kept in pages of
// 256 codes so that a font holding a few hundred glyphs pays for the few pages
// it uses instead of 65,536 entries. Every code without a page of its own reads
// a shared page of default entries, so a lookup is two indexings and never a
// branch or a search; the entries of a page are made only when a glyph of that
// page is first written.
#pragma once

#include <array>
#include <memory>

namespace foundation {

template <typename Entry>
class GlyphPages {
 public:
  GlyphPages() { directory_.fill(EmptyPage()); }
  GlyphPages(const GlyphPages&) = delete;
  GlyphPages& operator=(const GlyphPages&) = delete;

  const Entry& operator[](char16_t code) const { return (*directory_[code >> 8])[code & 0xFF]; }

  // The entry of the code for writing; its page is made on the first write.
  Entry& Writable(char16_t code) {
    std::unique_ptr<Page>& page = owned_[code >> 8];
    if (!page) {
      page = std::make_unique<Page>();
      directory_[code >> 8] = page.get();
    }
    return (*page)[code & 0xFF];
  }
  // Every entry back to empty; the pages go.
  void Clear() {
    directory_.fill(EmptyPage());
    for (std::unique_ptr<Page>& page : owned_) page.reset();
  }

 private:
  using Page = std::array<Entry, 256>;
  static const Page* EmptyPage() {
    static const Page empty{};
    return &empty;
  }

  std::array<const Page*, 256> directory_{};
  std::array<std::unique_ptr<Page>, 256> owned_;
};

}  // namespace foundation
