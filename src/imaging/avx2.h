// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Inner loops written twice: portable, and with AVX2 for x86-64 (GCC, Clang
// and MSVC), chosen at run time by hasAvx2(). GCC and Clang compile each
// JB_AVX2 function for AVX2 on its own; MSVC compiles intrinsics as they are.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define JB_HAVE_AVX2_KERNELS 1
#define JB_AVX2 __attribute__((target("avx2")))
#define JB_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#elif defined(_MSC_VER) && defined(_M_X64)
#include <immintrin.h>
#include <intrin.h>
#define JB_HAVE_AVX2_KERNELS 1
#define JB_AVX2
#define JB_AVX2_INLINE __forceinline
#endif

namespace imaging::detail {

// Whether this build and this processor run the AVX2 versions.
[[nodiscard]] bool hasAvx2();

} // namespace imaging::detail
