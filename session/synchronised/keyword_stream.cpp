/*
 * Writes and reads streams of keywords, numbers, strings and flags, either as binary bytes or as
 * text tokens, and puts finished files in place through temporary ones. Binary output gathers in
 * data_, of which the first out_used_ bytes count; text output goes to a memory stream that
 * closing copies into data_. A worker thread can write a binary stream to disk while it is still
 * being made; the two then share a TOutputShare under its lock, and the stream must be closed
 * before Commit. Reading takes bytes from data_ at pos_ or tokens from the tokenizer, and bad
 * input throws through sl_error.
 */
#include "session/synchronised/keyword_stream.h"

#include "platform/host_paths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/archive/pak_paths.h"
#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/tokenizer.h"
#include "platform/files.h"

namespace session {

namespace {

// The n of a list entry is dropped here, so a word's place in the list, counted from 1, must be
// its keyword number. The blank entry 0 lets a number index the table directly.
constexpr std::array<std::string_view, kKeywordCount + 1> kWords = {
    "",
#define QUEL_KEYWORD(n, word) #word,
#include "session/synchronised/keyword_list.inc"
#undef QUEL_KEYWORD
};

// Sorting and searching the keywords must share this order. Bytes compare unsigned, so those above
// 127 come after ASCII, and a word that begins a longer one sorts first: "AB" before "abc".
bool less_ignoring_case(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = foundation::UpCase(a[i]), y = foundation::UpCase(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

// The keyword numbers ordered by their words, ignoring case: a constant cache,
// built once.
const std::array<uint8_t, kKeywordCount>& sorted_keywords() {
  static const std::array<uint8_t, kKeywordCount> sorted = [] {
    std::array<uint8_t, kKeywordCount> s{};
    // Numbers start at 1, which leaves 0 free to mean "no keyword"; being stored in a byte, they
    // cannot go past 255.
    for (int i = 0; i < kKeywordCount; ++i) s[i] = static_cast<uint8_t>(i + 1);
    std::sort(s.begin(), s.end(), [](uint8_t a, uint8_t b) { return less_ignoring_case(kWords[a], kWords[b]); });
    return s;
  }();
  return sorted;
}

// Case matters: 'Z' is 35 but 'a' is 36, up to 'z' for 61. A character outside the three ranges
// counts as 0 and raises no error.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return 0;
}

// The inverse of digit_value for 0 to 61. There is no range check, so callers pass a value below
// 62 or a single hex digit.
char digit_char(int v) {
  if (v < 10) return static_cast<char>('0' + v);
  if (v < 36) return static_cast<char>('A' + v - 10);
  return static_cast<char>('a' + v - 36);
}

// In binary streams this ending selects string lengths of four bytes instead of one; writer and
// reader both decide it from the name, so the names must agree on it.
bool ends_with_bin2(std::string_view name) {
  return foundation::UpperCase(foundation::ExtractFileExt(name)) == ".BIN2";
}

std::vector<uint8_t> read_host_file(std::string_view enginePath) {
  platform::HostFile file;
  if (!file.Open(enginePath, platform::HostFile::Mode::Read)) {
    throw foundation::ELoadError("Cannot open " + std::string(enginePath) + ": " + file.Error());
  }
  const int64_t size = file.Size();
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  // A negative size or a short read throws, so the caller gets the whole file or nothing.
  if (size < 0 || file.ReadAt(0, bytes.data(), bytes.size()) != size) {
    throw foundation::ELoadError("Cannot read " + std::string(enginePath));
  }
  return bytes;
}

}  // namespace

std::string data_write_path(std::string_view name) {
  std::string path;
  foundation::DataFullPath(name, path);
  // A path that is still relative after the lookup is placed under the game folder; an absolute
  // one is used unchanged.
  if (!foundation::IsAbsolutePath(path)) path = foundation::DataChain.gameFolder + foundation::NormaliseDataName(path, "keyword file");
  return path;
}

void write_file_replacing(const std::string& target, const std::vector<uint8_t>& bytes) {
  write_files_replacing({{target, &bytes}});
}

// The files are written one after another in the calling thread, and no target is renamed over
// until the last one is written; a failure in Add throws before Commit is reached.
void write_files_replacing(const std::vector<TFileToReplace>& files) {
  TReplacingFiles replacing;
  for (const TFileToReplace& f : files) replacing.Add(f.engine_path, *f.bytes, false);
  replacing.Commit();
}

// What a stream and the worker writing its bytes share, under lock: the
// buffer, how far it is handed on and how far the worker has taken it.
struct TOutputShare {
  std::mutex lock;
  std::condition_variable changed;
  const uint8_t* base = nullptr;  // the stream's buffer; it moves only while the worker is not writing
  size_t handed = 0;              // bytes handed on
  size_t taken = 0;               // bytes the worker has written (or failed to)
  bool writing = false;           // the worker is reading the buffer
  bool last = false;              // every byte is handed on
  bool abandoned = false;         // the file will not be used: the worker stops
};

namespace {

// The bytes a stream hands on at a time.
constexpr size_t kHandOnPiece = size_t{1} << 20;

}  // namespace

// One file on its way: its target, its temporary file and whether the bytes
// reached the disk (set by whoever wrote them, read after the worker is joined);
// for a stream, the stream and what it shares with the worker.
struct TReplacingFiles::TPending {
  // The worker holds a reference to this object, so pending_ keeps it behind a pointer and may
  // grow without moving it. An empty temp means there is no temporary file left to delete.
  std::string target, temp;
  platform::HostFile file;
  bool written = false;
  std::thread worker;
  savestream* stream = nullptr;
  std::unique_ptr<TOutputShare> share;
};

TReplacingFiles::TReplacingFiles() = default;

TReplacingFiles::~TReplacingFiles() {
  // A stream not handed on in full (the save failed while making it) is let go
  // and its worker stopped.
  for (const std::unique_ptr<TPending>& p : pending_) {
    // Without a share the file comes from Add, whose worker ends by itself once its bytes are
    // written.
    if (!p->share) continue;
    {
      const std::lock_guard<std::mutex> hold(p->share->lock);
      p->share->abandoned = true;
      // A closed stream has already unlinked itself, and may since be linked to another file,
      // hence the comparison. The stream object itself must still exist here, closed or not.
      if (p->stream->share_ == p->share.get()) {
        p->stream->share_ = nullptr;
        p->stream->hand_on_at_ = SIZE_MAX;
      }
    }
    p->share->changed.notify_all();
  }
  // The workers must be finished with their files before the temporaries are deleted. After a
  // successful Commit the temp names are empty and nothing is deleted.
  wait_all();
  drop_temps(0);
}

void TReplacingFiles::wait_all() {
  for (const std::unique_ptr<TPending>& p : pending_)
    if (p->worker.joinable()) p->worker.join();
}

// Deletes the temporaries from the given index on; Commit uses that to skip files already renamed.
// Clearing the name makes a second call harmless.
void TReplacingFiles::drop_temps(size_t from) {
  for (size_t i = from; i < pending_.size(); ++i) {
    if (!pending_[i]->temp.empty()) platform::DeleteFile(pending_[i]->temp);
    pending_[i]->temp.clear();
  }
}

TReplacingFiles::TPending& TReplacingFiles::make_temp(std::string engine_path) {
  // Each new file is written beside its old one and renamed over it only once
  // every file is written in full and on the disk, so a failed or interrupted
  // save never leaves a half-written file in its place, nor a new file beside
  // an old one it does not belong with.
  auto p = std::make_unique<TPending>();
  p->target = std::move(engine_path);
  platform::CreateFolders(foundation::ExtractFilePath(p->target));
  // On failure the earlier workers are joined and their temporaries deleted before the throw. This
  // entry has not joined pending_ yet, so the clean-up does not cover it.
  if (!p->file.CreateTempBeside(p->target, p->temp)) {
    const std::string reason = p->file.Error();
    wait_all();
    drop_temps(0);
    throw foundation::EInOutError("Cannot create file " + p->target + ": " + reason);
  }
  pending_.push_back(std::move(p));
  return *pending_.back();
}

// Returns false when no thread could be started; the stream is then left unlinked and its bytes
// stay in memory for the caller to write. The target must be empty, or closing the stream would
// write a file of its own as well.
bool TReplacingFiles::AddStream(std::string engine_path, savestream& stream) {
  QUEL_ASSERT(stream.binary_writing() && stream.target_.empty() && stream.share_ == nullptr,
              "Only a binary stream into memory is written as it is made", "savestream");
  TPending& f = make_temp(std::move(engine_path));
  f.stream = &stream;
  f.share = std::make_unique<TOutputShare>();
  TOutputShare& share = *f.share;
  // The bytes made before are handed on with the first piece.
  share.base = stream.data_.data();
  const auto write = [&f, &share] {
    bool ok = true;
    std::unique_lock<std::mutex> hold(share.lock);
    for (;;) {
      // Sleeps until there are unwritten bytes, the stream has ended or the file is given up.
      share.changed.wait(hold, [&] { return share.handed > share.taken || share.last || share.abandoned; });
      // Equal counts after waking mean that the stream ended with nothing left to write.
      if (share.abandoned || share.handed == share.taken) break;
      const uint8_t* const from = share.base + share.taken;
      const size_t count = share.handed - share.taken;
      // The write runs without the lock so the stream can go on appending behind the handed-on
      // bytes; the flag keeps resize_output from moving the buffer meanwhile.
      share.writing = true;
      hold.unlock();
      ok = ok && f.file.Write(from, count);
      hold.lock();
      // The count advances even after a failed write. Otherwise hand_on, which waits for taken to
      // reach handed, would never return; the failure is kept in ok.
      share.taken += count;
      share.writing = false;
      share.changed.notify_all();
      // The last piece skips the sync in the loop because the one after it covers the whole file.
      if (share.last && share.taken == share.handed) break;
      // The piece starts on its way to the disk while the next is made.
      hold.unlock();
      ok = ok && f.file.Sync();
      hold.lock();
    }
    const bool abandoned = share.abandoned;
    hold.unlock();
    // An abandoned file stays marked as not written, even if its bytes so far went out without
    // error.
    f.written = ok && !abandoned && f.file.Sync();
    f.file.Close();
  };
  try {
    f.worker = std::thread(write);
  } catch (const std::system_error&) {
    // No thread to be had: the caller writes the bytes once they are made.
    platform::DeleteFile(f.temp);
    // This destroys the entry f refers to, so f.temp has to be used before it.
    pending_.pop_back();
    return false;
  }
  const std::lock_guard<std::mutex> hold(share.lock);
  stream.share_ = &share;
  // The worker sleeps until the first piece is handed on. With 100 bytes already made, the
  // threshold is 100 + 1048576 = 1048676.
  stream.hand_on_at_ = stream.out_used_ + kHandOnPiece;
  return true;
}

// The bytes are captured by reference, so with a background write the caller must keep them alive
// and unchanged until Commit or the destructor has joined the worker. A background failure shows
// only in Commit, a foreground one throws here.
void TReplacingFiles::Add(std::string engine_path, const std::vector<uint8_t>& bytes, bool in_background) {
  TPending& f = make_temp(std::move(engine_path));
  const auto write = [&f, &bytes] {
    f.written = f.file.Write(bytes.data(), bytes.size()) && f.file.Sync();
    f.file.Close();
  };
  if (in_background) {
    try {
      f.worker = std::thread(write);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the file is written here.
    }
  }
  write();
  if (!f.written) {
    wait_all();
    drop_temps(0);
    throw foundation::EInOutError("Cannot write to file " + f.target + "; the previous file is kept");
  }
}

void TReplacingFiles::Commit() {
  for (const std::unique_ptr<TPending>& p : pending_) {
    // Closing a stream hands on its last piece and unlinks it. With a stream still open its worker
    // would wait for more bytes, and the join below would not end.
    QUEL_ASSERT(!p->share || p->stream->share_ != p->share.get(), "A stream written to a file is still open",
                "savestream");
  }
  wait_all();
  // The results are checked in a pass of their own before the first rename, so one failed write
  // leaves the old files in place.
  for (const std::unique_ptr<TPending>& p : pending_) {
    if (!p->written) {
      drop_temps(0);
      throw foundation::EInOutError("Cannot write to file " + p->target + "; the previous file is kept");
    }
  }
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!platform::RenameFile(pending_[i]->temp, pending_[i]->target)) {
      drop_temps(i);
      throw foundation::EInOutError("Cannot write to file " + pending_[i]->target + "; the previous file is kept");
    }
    // The temporary name no longer exists after the rename; clearing it keeps the destructor from
    // trying to delete it.
    pending_[i]->temp.clear();
  }
}

std::string_view keyword_word(int n) { return n >= 1 && n <= kKeywordCount ? kWords[n] : std::string_view(); }

int keyword_number(std::string_view word) {
  const auto& sorted = sorted_keywords();
  // The search finds the first keyword not below the word; the reverse comparison after it then
  // tells an equal word from a merely later one. An unknown or empty word gives 0.
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), word,
                                   [](uint8_t k, std::string_view w) { return less_ignoring_case(kWords[k], w); });
  if (it == sorted.end() || less_ignoring_case(word, kWords[*it])) return 0;
  return *it;
}

// Builds the sorted table ahead of the first lookup.
void init_keyword_list() { sorted_keywords(); }

std::string digit_chars(int value) {
  // Only the low byte counts, so -1 is spelled as 255. A value up to 61 takes one character; above
  // that come '#' and two hex digits: 62 is 3 * 16 + 14, hence "#3E".
  value &= 0xFF;
  if (value < 62) return std::string(1, digit_char(value));
  return {'#', digit_char(value >> 4), digit_char(value & 15)};
}

// --- The stream ---------------------------------------------------------------

savestream::savestream() = default;

savestream::~savestream() {
  // A text stream destroyed while still being written is closed before its buffer is freed, since
  // the C library uses that buffer until fclose. Its target file is not touched.
  if (text_ && text_->out) {
    std::fclose(text_->out);
    text_->out = nullptr;
  }
  std::free(text_buffer_);
}

void savestream::require(State s) const {
  QUEL_ASSERT(state_ == s, s == State::writing ? "Keyword stream not open for writing" : "Keyword stream not open for reading",
              "savestream");
}

void savestream::begin_write(std::string_view name, std::string target) {
  QUEL_ASSERT(state_ == State::closed, "Keyword stream already open", "savestream");
  name_ = std::string(name);
  // An empty target means the result stays in memory after closing, to be fetched with
  // take_written or release_output.
  target_ = std::move(target);
  bin2_ = binary_ && ends_with_bin2(name);
  data_.clear();
  out_used_ = 0;
  pos_ = 0;
  last_keyword_ = 0;
  if (!binary_) {
    text_ = std::make_unique<foundation::tsoubor>();
    std::free(text_buffer_);
    text_buffer_ = nullptr;
    text_size_ = 0;
    // The C library stores the buffer's address and size through these pointers, and they are
    // dependable only after a flush or close; sl_close_write therefore closes before it copies.
    text_->out = open_memstream(&text_buffer_, &text_size_);
    if (!text_->out) throw foundation::EInOutError("Cannot write " + name_);
    text_->name = name_;
  }
  state_ = State::writing;
}

void savestream::sl_open_write(std::string_view name) { begin_write(name, data_write_path(name)); }
void savestream::sl_open_write_host(std::string_view enginePath) { begin_write(enginePath, std::string(enginePath)); }
void savestream::sl_open_write_memory(std::string_view name) { begin_write(name, std::string()); }

void savestream::sl_close_write() {
  require(State::writing);
  state_ = State::closed;
  if (binary_) {
    // The end mark must go in before the last hand-on, or it would be missing from the worker's
    // file.
    put_byte(kKeywordEnd);
    if (share_ != nullptr) hand_on(true);
    // Cuts off the unused room. This must follow the hand-on, which returns only when the worker
    // no longer reads the buffer.
    data_.resize(out_used_);
  } else {
    foundation::soubor_close(*text_);
    data_.assign(text_buffer_, text_buffer_ + text_size_);
    std::free(text_buffer_);
    text_buffer_ = nullptr;
    text_.reset();
  }
  if (target_.empty()) return;
  write_file_replacing(target_, data_);
}

std::vector<uint8_t> savestream::take_written() {
  QUEL_ASSERT(state_ == State::closed, "Keyword stream still open", "savestream");
  // The buffer is moved out, so the result can be fetched once.
  return std::move(data_);
}

void savestream::put(const void* data, size_t count) {
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (count != 0) std::memcpy(room(count), data, count);
}

void savestream::grow(size_t needed) {
  constexpr size_t kFirstRoom = 64 * 1024;
  // Doubling keeps the number of copies low as output grows: the first byte makes room for 65536,
  // and needing 65537 then makes room for 131072.
  resize_output(std::max({needed, data_.size() * 2, kFirstRoom}));
}

void savestream::resize_output(size_t size) {
  if (share_ == nullptr) return data_.resize(size);
  // The buffer moves only while the worker writing it is not reading it.
  std::unique_lock<std::mutex> hold(share_->lock);
  share_->changed.wait(hold, [&] { return !share_->writing; });
  data_.resize(size);
  // Resizing may have moved the bytes, so the worker needs the new address before the lock is
  // released.
  share_->base = data_.data();
}

void savestream::hand_on(bool last) {
  TOutputShare& share = *share_;
  std::unique_lock<std::mutex> hold(share.lock);
  share.base = data_.data();
  // Bytes below this mark may be read by the worker without the lock from now on, so they must not
  // be changed any more.
  share.handed = out_used_;
  share.last = last;
  share.changed.notify_all();
  hand_on_at_ = out_used_ + kHandOnPiece;
  if (!last) return;
  // Waits for the worker to take the rest, so that the caller may then shrink or give away the
  // buffer. The wait also ends after a failed write, which Commit reports.
  share.changed.wait(hold, [&] { return share.taken == share.handed; });
  share_ = nullptr;
  hand_on_at_ = SIZE_MAX;
}

void savestream::reserve_output(size_t bytes) {
  require(State::writing);
  // Only makes room, sparing later growth; the count of written bytes stays as it is. Text streams
  // ignore the request.
  if (binary_ && data_.size() < bytes) resize_output(bytes);
}

void savestream::reuse_output(std::vector<uint8_t> buffer) {
  require(State::writing);
  // The old contents serve only as room to be overwritten, so the swap has to come between opening
  // and the first write.
  QUEL_ASSERT(out_used_ == 0, "Keyword stream already written to", "savestream");
  if (binary_) data_ = std::move(buffer);
}

std::vector<uint8_t> savestream::release_output() {
  QUEL_ASSERT(state_ == State::closed, "Keyword stream still open", "savestream");
  return std::move(data_);
}

void savestream::other_write_keyword(kw k) {
  require(State::writing);
  if (binary_) {
    // Binary keywords are a single byte holding the number, while text carries the word, which the
    // reader looks up again.
    put_byte(static_cast<uint8_t>(k));
  } else {
    foundation::soubor_write_token(*text_, keyword_word(static_cast<int>(k)));
  }
}

void savestream::other_write_eoln() {
  require(State::writing);
  // Line ends exist only in text; the binary form has no trace of them.
  if (!binary_) foundation::soubor_writeln(*text_);
}

void savestream::other_write_int(int32_t v) {
  require(State::writing);
  if (binary_) {
    put_u32(static_cast<uint32_t>(v));
  } else {
    foundation::soubor_write_int(*text_, v);
  }
}

void savestream::other_write_line(kw k, std::initializer_list<int32_t> values) {
  sl_write_keyword(k);
  for (const int32_t v : values) sl_write_int(v);
  sl_write_eoln();
}

// The digit count affects text only. In binary the value is written just like an integer, which is
// why sl_read_hex hands over to sl_read_int there.
void savestream::sl_write_hex(int32_t v, int digits) {
  require(State::writing);
  if (binary_) {
    put_u32(static_cast<uint32_t>(v));
  } else {
    foundation::soubor_write_hex(*text_, v, digits);
  }
}

void savestream::sl_write_real(double x) {
  require(State::writing);
  if (binary_) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    // Stores the bit pattern of the double lowest byte first, so the binary form gives back
    // exactly the same value.
    for (int i = 0; i < 8; ++i) put_byte(static_cast<uint8_t>(bits >> (8 * i)));
  } else {
    foundation::soubor_write_float(*text_, x);
  }
}

void savestream::other_write_bool(bool b) {
  require(State::writing);
  if (binary_) {
    put_byte(b ? 1 : 0);
  } else {
    foundation::soubor_write_token(*text_, b ? "T" : "F");
  }
}

void savestream::sl_write_string(std::string_view s) {
  require(State::writing);
  if (!binary_) {
    foundation::soubor_write_token(*text_, s);
    return;
  }
  if (bin2_) {
    put_u32(static_cast<uint32_t>(s.size()));
  } else {
    // With a one-byte length 255 is the limit: a string of 300 bytes throws before anything of it
    // is written.
    if (s.size() > 255) throw foundation::ERangeError("String of " + std::to_string(s.size()) + " bytes in " + name_);
    put_byte(static_cast<uint8_t>(s.size()));
  }
  put(s.data(), s.size());
}

void savestream::other_indent() {
  require(State::writing);
  if (!binary_) foundation::soubor_indent(*text_, 2);
}

void savestream::other_unindent() {
  require(State::writing);
  if (!binary_) foundation::soubor_unindent(*text_, 2);
}

void savestream::sl_digits_clear() {
  digits_.clear();
  digits_pos_ = 0;
}

void savestream::sl_digits_add_char(char c) {
  // A full digit string ignores further characters; sl_digits_read cuts to the same capacity.
  if (digits_.size() < kDigitsCapacity) digits_.push_back(c);
}

void savestream::sl_digits_add_value(int value) {
  // As digit_chars spells it, without making a string for each value.
  value &= 0xFF;
  if (value < 62) {
    sl_digits_add_char(digit_char(value));
    return;
  }
  sl_digits_add_char('#');
  sl_digits_add_char(digit_char(value >> 4));
  sl_digits_add_char(digit_char(value & 15));
}

void savestream::sl_digits_add_tagged(char c, int value) {
  // The tag goes in raw, so it has to be read back with sl_digits_next_char and the value after it
  // with sl_digits_next.
  sl_digits_add_char(c);
  sl_digits_add_value(value);
}

void savestream::sl_digits_write() { sl_write_string(digits_); }

void savestream::bin_write_wstring(std::u16string_view s) {
  require(State::writing);
  QUEL_ASSERT(binary_, "Wide string in a text keyword stream", "savestream");
  // The length prefix counts bytes in 16 bits, so 0x7FFF characters, or 65534 bytes, is the most
  // that fits. "ab" becomes 4, 0, 'a', 0, 'b', 0.
  if (s.size() > 0x7FFF) throw foundation::ERangeError("Wide string of " + std::to_string(s.size()) + " characters");
  const auto u16 = [&](uint16_t v) {
    put_byte(static_cast<uint8_t>(v));
    put_byte(static_cast<uint8_t>(v >> 8));
  };
  u16(static_cast<uint16_t>(s.size() * 2));
  for (char16_t c : s) u16(static_cast<uint16_t>(c));
}

void savestream::bin_write_byte(uint8_t b) {
  require(State::writing);
  QUEL_ASSERT(binary_, "Byte in a text keyword stream", "savestream");
  put_byte(b);
}

// --- Reading ------------------------------------------------------------------

void savestream::begin_read(std::vector<uint8_t> bytes, std::string_view name) {
  QUEL_ASSERT(state_ == State::closed, "Keyword stream already open", "savestream");
  name_ = std::string(name);
  target_.clear();
  bin2_ = binary_ && ends_with_bin2(name);
  pos_ = 0;
  last_keyword_ = 0;
  sl_digits_clear();
  // Made for binary input too, since line() takes its answer from it.
  text_ = std::make_unique<foundation::tsoubor>();
  if (binary_) {
    data_ = std::move(bytes);
    text_->name = name_;
  } else {
    data_.clear();
    foundation::soubor_open_text(*text_, std::string(bytes.begin(), bytes.end()), name);
  }
  state_ = State::reading;
}

void savestream::sl_open_read(std::string_view name) {
  if (!foundation::DataFileExists(name, false)) throw foundation::ELoadError("File not found: " + std::string(name));
  foundation::PakBuffer buffer = foundation::DataLoadFile(name);
  if (!buffer) throw foundation::ELoadError("Cannot read " + std::string(name));
  begin_read(std::move(*buffer), name);
}

void savestream::sl_open_read(std::string_view name, std::vector<uint8_t>& room) {
  if (!foundation::DataFileExists(name, false)) throw foundation::ELoadError("File not found: " + std::string(name));
  foundation::PakBuffer buffer = foundation::DataLoadFile(name, room);
  if (!buffer) throw foundation::ELoadError("Cannot read " + std::string(name));
  begin_read(std::move(*buffer), name);
}

void savestream::sl_open_read_host(std::string_view enginePath) { begin_read(read_host_file(enginePath), enginePath); }

void savestream::sl_open_read_bytes(std::vector<uint8_t> bytes, std::string_view name) {
  begin_read(std::move(bytes), name);
}

void savestream::sl_close_read() {
  state_ = State::closed;
  data_.clear();
  pos_ = 0;
  text_.reset();
}

std::vector<uint8_t> savestream::release_input() {
  // The bytes are moved out first because closing clears data_.
  std::vector<uint8_t> bytes = std::move(data_);
  sl_close_read();
  return bytes;
}

int32_t savestream::line() const { return text_ ? text_->line : 0; }

const uint8_t* savestream::take(uint64_t count, const char* what) {
  require(State::reading);
  // Comparing with the bytes left, instead of adding count to pos_, cannot overflow. With 10 bytes
  // and pos_ at 8, asking for 4 fails because only 2 remain. The pointer returned leads into data_
  // and is valid only while that buffer stays.
  if (count > data_.size() - pos_) {
    sl_error(std::string("End of data in ") + what + " at offset " + std::to_string(pos_) + " (after keyword " +
             (last_keyword_ ? "'" + std::string(keyword_word(last_keyword_)) + "'" : std::string("none")) + ")");
  }
  const uint8_t* p = data_.data() + pos_;
  pos_ += count;
  return p;
}

std::string savestream::text_token(const char* what) {
  require(State::reading);
  std::string token = foundation::soubor_read_token(*text_);
  // Inside a value the end of the file is an error; only other_read_keyword accepts it, as the end
  // mark.
  if (foundation::soubor_is_eof_token(token)) sl_error(std::string("End of file where ") + what + " was expected");
  return token;
}

int savestream::other_read_keyword() {
  require(State::reading);
  int k;
  if (binary_) {
    // Binary data must carry its end mark, while text simply ends and is given kKeywordEnd here.
    // An unknown text word comes back as 0 for the caller to reject.
    if (pos_ >= data_.size()) sl_error("End of data without the end mark");
    k = data_[pos_++];
  } else {
    const std::string token = foundation::soubor_read_token(*text_);
    k = foundation::soubor_is_eof_token(token) ? kKeywordEnd : keyword_number(token);
  }
  // Kept so that take can name the last keyword when the data runs out.
  last_keyword_ = k;
  return k;
}

int32_t savestream::other_read_int() {
  if (binary_) {
    const uint8_t* p = take(4, "an integer");
    // Lowest byte first: 2C 01 00 00 is 44 + 1 * 256 = 300. The top byte is widened to unsigned so
    // that its shift does not run into the sign bit.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  const std::string token = text_token("a number");
  int32_t v;
  if (!foundation::TryStrToInt(token, v)) sl_error("'" + token + "' is not a valid integer value");
  return v;
}

int32_t savestream::sl_read_hex() {
  if (binary_) return sl_read_int();
  return static_cast<int32_t>(foundation::soubor_hex_value(text_token("a hexadecimal number")));
}

double savestream::sl_read_real() {
  if (binary_) {
    const uint8_t* p = take(8, "a real");
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double x;
    std::memcpy(&x, &bits, 8);
    return x;
  }
  const std::string token = text_token("a real number");
  try {
    // A conversion failure is turned into the stream's own error, which adds the line and the
    // name.
    return foundation::soubor_float_value(token);
  } catch (const foundation::EConvertError&) {
    sl_error("'" + token + "' is not a valid floating point value");
  }
}

bool savestream::other_read_bool() {
  if (binary_) return *take(1, "a boolean") != 0;
  const std::string token = text_token("a boolean");
  // Only the first letter decides, so a text token that does not start with T or t reads as false.
  return token[0] == 'T' || token[0] == 't';
}

std::string savestream::sl_read_token() {
  if (!binary_) return text_token("a string");
  uint64_t n;
  if (bin2_) {
    const uint8_t* p = take(4, "a string length");
    const int32_t len = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    // Has to be caught before widening to 64 bits, where a negative length would turn into a huge
    // one. Lengths that are merely too long are stopped by take before a string is made.
    if (len < 0) sl_error("Negative string length " + std::to_string(len));
    n = static_cast<uint64_t>(len);
  } else {
    n = *take(1, "a string length");
  }
  const uint8_t* s = take(n, "a string");
  return std::string(reinterpret_cast<const char*>(s), n);
}

char savestream::sl_read_char() {
  const std::string s = sl_read_token();
  if (s.empty()) sl_error("Char expected ");
  // The token is consumed whole, and characters after the first are ignored.
  return s[0];
}

void savestream::sl_digits_read() {
  digits_ = sl_read_token();
  if (digits_.size() > kDigitsCapacity) digits_.resize(kDigitsCapacity);
  digits_pos_ = 0;
}

int savestream::sl_digits_next() {
  if (sl_digits_at_end()) sl_error("Digit string ends too early");
  const char c = digits_[digits_pos_++];
  // A plain digit uses one character and an escaped value three: "#3E" gives 3 << 4 | 14 = 62.
  if (c != '#') return digit_value(c);
  if (digits_pos_ + 2 > digits_.size()) sl_error("Digit string ends too early");
  const int high = digit_value(digits_[digits_pos_]), low = digit_value(digits_[digits_pos_ + 1]);
  digits_pos_ += 2;
  // The digits are not checked to be hex, and digit_value can return up to 61, so the mask keeps
  // the result within a byte.
  return (high << 4 | low) & 0xFF;
}

int32_t savestream::sl_read_int_in(int32_t lo, int32_t hi, std::string_view what) {
  const int32_t v = sl_read_int();
  // Both bounds are allowed values.
  if (v < lo || v > hi) {
    sl_error(std::string(what) + " " + std::to_string(v) + " out of " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return v;
}

char savestream::sl_digits_next_char() {
  if (sl_digits_at_end()) sl_error("Digit string ends too early");
  // Returns the character undecoded, so a '#' has no special meaning here.
  return digits_[digits_pos_++];
}

std::u16string savestream::bin_read_wstring() {
  QUEL_ASSERT(binary_, "Wide string in a text keyword stream", "savestream");
  const uint8_t* p = take(2, "a wide string length");
  const uint32_t bytes = p[0] | p[1] << 8;
  // A character takes two bytes, so an odd length cannot be a whole number of them.
  if (bytes % 2 != 0) sl_error("Odd wide string length " + std::to_string(bytes));
  const uint8_t* s = take(bytes, "a wide string");
  std::u16string out(bytes / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(s[2 * i] | s[2 * i + 1] << 8);
  return out;
}

uint8_t savestream::bin_read_byte() {
  QUEL_ASSERT(binary_, "Byte in a text keyword stream", "savestream");
  return *take(1, "a byte");
}

// --- Errors -------------------------------------------------------------------

void savestream::sl_error(std::string_view message) const {
  // Callers count on this not returning: take, for one, would go on to read past the end of the
  // data.
  throw foundation::ELoadError(std::string(message) + " at line " + std::to_string(line()) + " (" +
                               platform::ShownPath(name_) + ")");
}

void savestream::sl_error_unknown_keyword() const { sl_error("Unknown keyword found"); }

void savestream::sl_error_unexpected_keyword(int n) const {
  const std::string_view word = keyword_word(n);
  // A number outside the keyword list has no word and is shown as digits.
  sl_error("Unexpected keyword '" + (word.empty() ? std::to_string(n) : std::string(word)) + "'");
}

void savestream::sl_error_keyword_expected(std::string_view word) const {
  sl_error("Keyword '" + std::string(word) + "' expected");
}

void savestream::sl_error_foreign_keyword(int k) const {
  // 0 is the lookup's answer for a word not in the list. The first call throws, so the second is
  // reached only for other numbers.
  if (k == 0) sl_error_unknown_keyword();
  sl_error_unexpected_keyword(k);
}

void savestream::expect_keyword(kw k) {
  // The keyword is consumed whether it matches or not, so this cannot be used to look ahead.
  if (sl_read_keyword() != static_cast<int>(k)) sl_error_keyword_expected(keyword_word(static_cast<int>(k)));
}

}  // namespace session
