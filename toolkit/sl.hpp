// SPDX-License-Identifier: MIT
// SL: string matching (KMP, Z) and palindrome radii (Manacher) over 8-bit characters.
// Checked by tests/toolkit/sl_test.cpp and fuzz/sl_fuzz.cpp.
//
// Characters compare by equality only; no
// routine reads a text or pattern at or beyond its length, and none allocates:
// tables come from the caller, Manacher works in its own static buffer ss.
//
// SL::KMP::calc_pi(P, m, pi)       pi[j] = (longest proper border of P[0..j]) - 1,
//                                  pi[0] = -1; pi needs max(m, 1) entries.
//                                    "aabaaab" -> -1 0 -1 0 1 1 2
// SL::KMP::run(T, n, P, m, pi)     whether P occurs in T; stops reading T at the
//                                  end of the first occurrence. An empty pattern
//                                  occurs in any non-empty text, never in "".
// SL::Z::calc_z(P, m, z)           z[0] = m, z[i] = lcp(P, P[i..]); z needs
//                                  max(m, 1) entries.
//                                    "aabaaab" -> 7 1 0 2 3 1 0
// SL::Z::run(T, n, P, m, z)        occurrences of P in T, overlaps included:
//                                    ("aaaa", "aa") -> 3; an empty pattern gives
//                                    n for n >= 1 and 1 for n = 0.
// SL::Manacher(S, len, rad)        ss = "$" "#" S[0] "#" ... S[len-1] "#" then a
//                                  zero byte (2len + 3 bytes); rad[i], 1 <= i <= 2len + 1,
//                                  is the smallest r >= 1 with ss[i-r] != ss[i+r], so
//                                  rad[i] - 1 is the length of the longest palindrome
//                                  of S centred at i (on S[i/2 - 1] when i is even,
//                                  between characters when odd). rad[0] is not
//                                  written; rad needs 2len + 2 entries.
//                                    "abba" -> rad[1..9] = 1 2 1 2 5 2 1 2 1
//
// Cost: linear in the lengths; Manacher also makes two memchr passes over S.
// Manacher serves texts up to SL::kManacherMaxLen characters; a longer text is
// refused: neither ss nor rad is touched. A "$" or zero byte in S counts as an
// ordinary character and the sentinels still end every expansion, as if found
// nowhere else: such a text gets the radii it would get with those bytes
// replaced by letters it lacks. A negative len touches nothing. Manacher is
// not re-entrant (one ss).
#pragma once

#include <cstring>

namespace SL {

namespace KMP {

inline void calc_pi(const char* P, int m, int* pi) {
  pi[0] = -1;
  if (m <= 1) return;
  // b is the border length, k + 1 in the loop of the definition.
  int b = 0;
  for (int j = 1; j < m; ++j) {
    while (b > 0 && P[b] != P[j]) b = pi[b - 1] + 1;
    if (P[b] == P[j]) ++b;
    pi[j] = b - 1;
  }
}

inline bool run(const char* T, int n, const char* P, int m, const int* pi) {
  if (n <= 0) return false;
  if (m == 0) return true;  // matched before the first character is read
  int k = -1;
  for (int i = 0; i < n; ++i) {
    while (k >= 0 && P[k + 1] != T[i]) k = pi[k];
    if (P[k + 1] == T[i]) ++k;
    if (k == m - 1) return true;
  }
  return false;
}

}  // namespace KMP

namespace Z {

// Inside the window P[L..R] == P[0..R-L], so a Z value that stops short of R
// is taken as it stands; otherwise the match is known up to R and only the
// characters beyond R are compared. The starting window is never consulted.
inline void calc_z(const char* P, int m, int* z) {
  z[0] = m;
  if (m <= 1) return;
  int L = 0, R = 0;
  for (int i = 1; i < m; ++i) {
    int x = 0;
    if (i <= R) {
      const int y = z[i - L];
      if (y <= R - i) {
        z[i] = y;
        continue;
      }
      x = R - i + 1;
    }
    const char* s = P + i;
    const int lim = m - i;
    while (x < lim && s[x] == P[x]) ++x;
    L = i;
    R = i + x - 1;
    z[i] = x;
  }
}

// As calc_z with T in place of P from position i on; a match also stops at m.
inline int run(const char* T, int n, const char* P, int m, const int* z) {
  const int lim0 = n < m ? n : m;
  int x0 = 0;
  while (x0 < lim0 && T[x0] == P[x0]) ++x0;
  int count = x0 == m ? 1 : 0;
  if (n <= 1) return count;
  int L = 0, R = 0;
  for (int i = 1; i < n; ++i) {
    int x = 0;
    if (i <= R) {
      // y < m here, so a position decided inside the window is no occurrence.
      if (z[i - L] <= R - i) continue;
      x = R - i + 1;
    }
    const char* t = T + i;
    const int lim = n - i < m ? n - i : m;
    while (x < lim && t[x] == P[x]) ++x;
    L = i;
    R = i + x - 1;
    if (x == m) ++count;
  }
  return count;
}

}  // namespace Z

// Longest text Manacher serves; ss holds its 2 * kManacherMaxLen + 3 bytes.
inline constexpr int kManacherMaxLen = 10000000;

inline char ss[2 * kManacherMaxLen + 3];

namespace manacher_detail {

// Checked: the text holds "$" or a zero byte, which could match a sentinel, so
// positions 0 and 2len + 2 end an expansion by index instead of by value.
template <bool Checked>
inline void radii(int len, int* rad) {
  const int last = 2 * len + 1;
  const char* t = ss;
  int C = 0, R = 0;
  for (int i = 1; i <= last; ++i) {
    int r = 1;
    if (R > i) {
      // A mirror that ends inside the rightmost palindrome is this radius exactly.
      const int mirror = rad[2 * C - i];
      if (mirror < R - i) {
        rad[i] = mirror;
        continue;
      }
      r = R - i;
    }
    if (Checked) {
      while (i - r > 0 && i + r <= last && t[i + r] == t[i - r]) ++r;
    } else {
      while (t[i + r] == t[i - r]) ++r;
    }
    rad[i] = r;
    if (i + r > R) {
      R = i + r;
      C = i;
    }
  }
}

}  // namespace manacher_detail

inline void Manacher(char* S, int len, int* rad) {
  if (len < 0 || len > kManacherMaxLen) return;
  char* t = ss;
  t[0] = '$';
  for (int k = 0; k < len; ++k) {
    t[2 * k + 1] = '#';
    t[2 * k + 2] = S[k];
  }
  t[2 * len + 1] = '#';
  t[2 * len + 2] = '\0';
  const bool plain = len == 0 || (std::memchr(S, '$', static_cast<std::size_t>(len)) == nullptr &&
                                  std::memchr(S, '\0', static_cast<std::size_t>(len)) == nullptr);
  if (plain) {
    manacher_detail::radii<false>(len, rad);
  } else {
    manacher_detail::radii<true>(len, rad);
  }
}

}  // namespace SL
