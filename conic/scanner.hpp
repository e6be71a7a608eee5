// conic's number scanner: reads "%d" and "%lf" as glibc's fscanf reads them
// (the same return value, the same stored bits, the same bytes consumed and
// the same end-of-input state), from a window of its own that is filled on
// demand, so a pipe or an endless input is read as it comes. Decimal numbers
// of at most 19 digits, up to 2^53 and with a power of ten up to 22 are
// converted exactly by one double multiplication or division; other decimal
// ones by std::from_chars (correctly rounded); hexadecimal ones and what
// from_chars leaves (out of range) by strtod on the consumed bytes.
//
// Tested byte for byte against fscanf (tests/conic/scanner_test.cpp, and the
// fuzz target fuzz/scanner_fuzz.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace conic {

class Scanner {
 public:
  // Fills dst with up to cap bytes: returns how many, 0 at the end of the
  // input, -1 on a read error with errno set.
  using Fill = long (*)(void* source, char* dst, std::size_t cap);

  static constexpr std::size_t kWindow = 256 * 1024;
  // scanInt's result for a number outside int.
  static constexpr int kOutOfRange = 2;

  // `window` bytes at first; a token longer than the window grows it.
  Scanner(Fill fill, void* source, std::size_t window = kWindow);

  // fscanf(in, "%lf", &x): 1 with x stored; 0 (no number) or -1 (the input
  // ended before one began) with x unchanged.
  int scanDouble(double& x);

  // fscanf(in, "%d", &x), except that a number outside int is not stored but
  // gives kOutOfRange; token() then holds its sign and digits as written.
  int scanInt(int& x);

  const std::string& token() const { return token_; }
  // The scan has tried to read past the last byte; it stays so.
  bool eof() const { return eof_; }
  // A read failed; the scans took it for the end of the input.
  bool error() const { return error_; }
  int errorNumber() const { return errno_; }
  // Bytes consumed since the start.
  std::uint64_t consumed() const { return base_ + pos_; }
  // The last scan consumed nothing but white space: a failed scan that did
  // so leaves the input as it was, so every later scan fails the same way.
  bool consumedOnlySpace() const { return consumed() == tokenAt_; }

 private:
  // The byte at window index i, reading more when i is the window's end;
  // -1 at the end of the input or on a read error. Reading more moves the
  // bytes from pos_ on to the start of the window: i and pos_ move with them.
  int at(std::size_t& i) { return i < end_ ? static_cast<unsigned char>(buf_[i]) : more(i); }
  int more(std::size_t& i);
  int skipSpace();
  int special(double& x, std::size_t i, bool negative);
  int convertWithStrtod(double& x, std::size_t start, std::size_t size);

  Fill fill_;
  void* source_;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_;
  std::size_t pos_ = 0;     // the next byte to consume
  std::size_t end_ = 0;     // bytes in the window
  std::uint64_t base_ = 0;  // bytes dropped from the window's front
  std::uint64_t tokenAt_ = 0;
  bool eof_ = false;
  bool error_ = false;
  int errno_ = 0;
  std::string token_;
  std::string scratch_;
};

// A Scanner's source over a stdio stream: read() on its descriptor while the
// stream holds no buffered input, else fread (memory and cookie streams).
class StreamSource {
 public:
  explicit StreamSource(std::FILE* f);
  static long fill(void* self, char* dst, std::size_t cap);

 private:
  std::FILE* f_;
  int fd_;  // -1: through stdio
  bool endNext_ = false;
  bool errorNext_ = false;
  int errno_ = 0;
};

}  // namespace conic
