// SPDX-License-Identifier: MIT
// The reader's byte rules over a byte string: skip every byte that is below
// '0' as a signed 8-bit value, take the next byte as the first digit whatever
// it is, go on while bytes are '0'..'9', consume the byte that ends the
// number, and keep the value modulo 2^width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace reference {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  // The next number at the width of U (an unsigned type); false, v untouched,
  // when the bytes end before a number begins.
  template <class U>
  bool read(U& v) {
    while (pos_ < bytes_.size() && static_cast<std::int8_t>(bytes_[pos_]) < '0') ++pos_;
    if (pos_ == bytes_.size()) return false;
    U x = static_cast<U>(static_cast<unsigned char>(bytes_[pos_++]) - '0');
    while (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9')
      x = static_cast<U>(x * 10u + static_cast<U>(bytes_[pos_++] - '0'));
    if (pos_ < bytes_.size()) ++pos_;  // the byte that ends the number
    v = x;
    return true;
  }

  bool read(std::int32_t& v) { return readSigned<std::uint32_t>(v); }
  bool read(std::int64_t& v) { return readSigned<std::uint64_t>(v); }

  std::size_t position() const { return pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  template <class U, class Int>
  bool readSigned(Int& v) {
    U u = 0;
    if (!read(u)) return false;
    v = static_cast<Int>(u);  // modular since C++20
    return true;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace reference
