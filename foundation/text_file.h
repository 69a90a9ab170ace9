// The standard 8-bit text-file variable of the engine's loaders.
//
// A TextFile is assigned to a file on disk, or (by the archives) to a member held
// in memory, and then opened: Reset for reading, Rewrite or Append for writing.
// Lines end at CR, LF or CR LF. Failures raise EInOutError with the I/O error
// code in its text ("I/O error 5").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errors.h"
#include "platform/files.h"

namespace foundation {

// The I/O error codes the loaders test; EInOutError carries "I/O error <code>".
constexpr int kIoFileNotFound = 2;
constexpr int kIoAccessDenied = 5;
constexpr int kIoNotOpen = 103;

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // A file on disk (engine path).
  void Assign(std::string enginePath);
  // Reading yields bytes and then end of file; any other open mode fails with
  // I/O error 5. onClose runs once when the file is closed, reassigned or destroyed.
  void AssignMemory(std::vector<uint8_t> bytes, std::function<void()> onClose);
  // Every open fails with the given I/O error.
  void AssignFailing(int ioError);
  bool IsAssigned() const { return kind_ != Kind::None; }

  void Reset();    // Opens for reading from the start.
  void Rewrite();  // Opens for writing, emptied.
  void Append();   // Opens for writing at the end.
  void Close();    // Closes it.
  bool IsOpen() const { return open_ != Open::No; }

  bool Eof() const;
  // True at a line end or at the end of the file.
  bool Eoln() const;
  // The next character; false at the end of the file.
  bool ReadChar(char& c);
  // The rest of the line, without its line end, and moves behind the line end.
  std::string ReadLn();
  // The bytes from the position to the end of the file, which becomes the position.
  std::string ReadToEnd();

  void Write(std::string_view text);         // Writes the text.
  void WriteLn(std::string_view text = {});  // Writes the text and a line end.

 private:
  enum class Kind { None, Disk, Memory, Failing };  // What the file is assigned to.
  enum class Open { No, Reading, Writing };         // How it is open.

  void Release();  // Closes it and drops its bytes (onClose runs).
  void RequireReading() const;

  Kind kind_ = Kind::None;
  Open open_ = Open::No;
  std::string path_;
  int failure_ = 0;
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  std::function<void()> onClose_;
  platform::HostFile out_;
};

// file.Reset(), with the name in the text of its I/O error ("I/O error 2 (<name>)").
void ResetNamed(TextFile& file, std::string_view name);

}  // namespace foundation
