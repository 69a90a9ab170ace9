/*
 * Colours script text in a Scintilla control line by line, from the tokens the core's scanner
 * finds. Scintilla asks styleText for a byte range; it widens that to whole lines and passes each
 * to StyleLine, which turns tokens into style numbers and returns whether a comment stays open.
 * That flag is stored as the line's state, so a later call can start in mid-text by reading the
 * line above. SetScheme gives the style numbers their fonts and colours.
 */
#include "script_editor/duza_lexer.h"

#include <QApplication>
#include <QPalette>
#include <Qsci/qsciscintilla.h>

#include "script_editor/core/script_editor_state.h"

namespace script_editor {

namespace {

// The comment flag is tested before the kind, so a word or number inside a comment takes the
// comment style and not its own.
int TokenStyle(const TToken& t) {
  if (t.comment || t.kind == kTokenOpenBrace) return kClassComment;
  switch (t.kind) {
    case kTokenBlank: return kClassWhiteSpace;
    case kTokenReserved: return kClassReservedWord;
    case kTokenWord: return kClassIdentifier;
    case kTokenString: return kClassStrings;
    case kTokenDigit: return kClassNumber;
    case kTokenSlash: return kStyleSlash;
    default: return kClassSymbol;
  }
}

}  // namespace

QColor SchemeColour(uint32_t colour) {
  // The top bit marks a system colour, shown as the palette's button colour. Otherwise red is the
  // lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  if (colour & 0x80000000u) return QApplication::palette().color(QPalette::Button);
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

QFont EditorFont() {
  QFont font(QString::fromStdString(ScriptEditorState.fontName), ScriptEditorState.fontSize);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

TDuzaLexer::TDuzaLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString TDuzaLexer::description(int style) const {
  if (style >= 0 && style < kStyleSlash) return kSchemeClassNames[static_cast<size_t>(style)];
  return style == kStyleSlash ? QString("Slash") : QString();
}

void TDuzaLexer::SetScheme(const TSyntaxScheme& scheme, const QFont& font) {
  setDefaultFont(font);
  setDefaultColor(SchemeColour(scheme[kClassWhiteSpace].fg));
  setDefaultPaper(SchemeColour(scheme[kClassWhiteSpace].bg));
  for (int style = 0; style < kDuzaStyleCount; ++style) {
    // The slash style is numbered after the token classes, so it borrows the symbol class's
    // colours and differs by its italics.
    const int cls = style == kStyleSlash ? kClassSymbol : style;
    QFont f = font;
    f.setBold(style == kClassReservedWord);
    f.setItalic(style == kClassComment || style == kStyleSlash);
    setFont(f, style);
    setColor(SchemeColour(scheme[static_cast<size_t>(cls)].fg), style);
    setPaper(SchemeColour(scheme[static_cast<size_t>(cls)].bg), style);
  }
}

bool TDuzaLexer::StyleLine(int line, bool previous) {
  QsciScintilla* e = editor();
  const long begin = e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = e->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const long next = line + 1 < e->lines()
                        ? e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                        : e->length();
  std::string bytes(static_cast<size_t>(end - begin), '\0');
  // Scintilla adds a zero after the text, which lands on the string's own terminator.
  if (end > begin) e->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, begin, end, bytes.data());
  TEdLine scanned;
  scanned.text = bytes;
  ScanLine(scanned, DefaultScheme());
  // With previous set and commentEnd 5, columns 1 to 5 become comment and tokens count from column
  // 6; with commentEnd 0 the whole line is comment.
  scanned.insideComment = previous && scanned.commentEnd == 0;
  startStyling(begin);
  const int32_t length = static_cast<int32_t>(bytes.size());
  int32_t column = 1;  // the next column to style
  // Columns are 1-based and last_column is included: from column 1, a token at 4 of length 2
  // styles 3 blanks, then 2 bytes, and leaves column at 6.
  const auto style_to = [&](int32_t last_column, int style) {
    if (last_column >= column) {
      setStyling(last_column - column + 1, style);
      column = last_column + 1;
    }
  };
  if (scanned.insideComment) {
    style_to(length, kClassComment);
  } else {
    if (previous) style_to(scanned.commentEnd, kClassComment);
    for (const TToken& t : scanned.tokens) {
      // Skips tokens that lie wholly in the part already styled, such as the end of an inherited
      // comment.
      if (t.start + t.length - 1 < column) continue;
      style_to(t.start - 1, kClassWhiteSpace);
      style_to(t.start + t.length - 1, TokenStyle(t));
    }
    style_to(length, kClassWhiteSpace);
  }
  // The line-end bytes need a style too, or the styling position would fall short of the next
  // line.
  if (next > end) setStyling(static_cast<int>(next - end), kClassWhiteSpace);
  const bool continues = CommentContinues(scanned);
  e->SendScintilla(QsciScintilla::SCI_SETLINESTATE, static_cast<unsigned long>(line), continues ? 1L : 0L);
  return continues;
}

void TDuzaLexer::styleText(int start, int end) {
  QsciScintilla* e = editor();
  if (!e) return;
  const int first = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
  const int last = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
  bool state = first > 0 && e->SendScintilla(QsciScintilla::SCI_GETLINESTATE, static_cast<unsigned long>(first - 1)) != 0;
  // Restyles the line and tells whether what it leaves open changed.
  const auto restyle = [&](int line) {
    // Must be read before StyleLine, which overwrites the line state.
    const bool old = e->SendScintilla(QsciScintilla::SCI_GETLINESTATE, static_cast<unsigned long>(line)) != 0;
    state = StyleLine(line, state);
    return old != state;
  };
  int line = first;
  bool changed = false;
  // Only the last line's result survives this loop, as it alone decides whether the line after the
  // range starts differently.
  for (; line <= last && line < e->lines(); ++line) changed = restyle(line);
  // The following lines while the comment state they start with changed.
  for (; changed && line < e->lines(); ++line) changed = restyle(line);
}

}  // namespace script_editor
