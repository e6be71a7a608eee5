// SPDX-License-Identifier: MIT
// IO: the stream calls whose fast or binary form differs between C libraries.
// Checked by tests/toolkit/reader_test.cpp and, under Wine, scripts/platform-check.
//
// getByte and failed are getc and ferror without taking the stream's lock
// (the programs are single-threaded): getc_unlocked and ferror_unlocked
// where POSIX has them, _getc_nolock and ferror on Windows, whose C library
// has no unlocked ferror. binaryMode makes a stream pass bytes unchanged:
// a no-op where text and binary streams are the same, and on Windows no
// CR added before each LF written, nor input ended at a 0x1A byte.
//
// (scripts/platform-check) under Wine.
#pragma once

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace IO {

inline int getByte(std::FILE* in) {
#if defined(_WIN32)
  return _getc_nolock(in);
#else
  return getc_unlocked(in);
#endif
}

inline bool failed(std::FILE* f) {
#if defined(_WIN32)
  return std::ferror(f) != 0;
#else
  return ferror_unlocked(f) != 0;
#endif
}

// Called before the first byte passes; a stream that cannot take the mode
// (no descriptor) fails at its first read or write, which is checked there.
inline void binaryMode([[maybe_unused]] std::FILE* f) {
#if defined(_WIN32)
  _setmode(_fileno(f), _O_BINARY);
#endif
}

}  // namespace IO
