// `TDuzaLexer`: the code control's lexer for DUZA scripts. It colours each line
// with the tokens of the core's scanner (script_editor/core/syntax_scanner.h)
// and keeps, as Scintilla's line state, whether a brace comment is still open
// after the line; when that changes, the following lines are coloured again
// until their state comes out unchanged.
#pragma once

#include <Qsci/qscilexercustom.h>

#include "script_editor/core/syntax_scanner.h"

namespace script_editor {

// The lexer's styles: the token classes 0 to 6, and a lone slash (symbol
// colours in italics).
enum TDuzaStyle : int { kStyleSlash = 7, kDuzaStyleCount = 8 };

class TDuzaLexer : public QsciLexerCustom {
 public:
  explicit TDuzaLexer(QObject* parent);
  const char* language() const override { return "DUZA"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  // Takes the scheme's colours and the editor font for every style.
  void SetScheme(const TSyntaxScheme& scheme, const QFont& font);

 private:
  // Styles one line (0-based) after a line whose comment state was previous;
  // returns the line's own state.
  bool StyleLine(int line, bool previous);
};

// A colour of the scheme as Qt shows it (system colours from the palette).
QColor SchemeColour(uint32_t colour);
// The editor font of the script editor's state (a fixed-pitch face).
QFont EditorFont();

}  // namespace script_editor
