// Script text is single-byte: one byte is one character in Qt's Latin-1 view,
// both ways, so no byte is lost between the core and the windows.
#pragma once

#include <string>

#include <QString>

namespace script_editor {

inline QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::string Latin1Bytes(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace script_editor
