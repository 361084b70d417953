// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/avx2.h"

namespace imaging::detail {

#ifdef JB_HAVE_AVX2_KERNELS

namespace {

// Asks the processor once whether AVX2 can run and keeps the answer; builds without the kernels
// answer no.
bool cpuHasAvx2()
{
#if defined(_MSC_VER) && !defined(__clang__)
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7)
        return false;
    __cpuid(info, 1);
    // _xgetbv needs the OSXSAVE bit tested first, and mask 6 means the system saves both XMM and
    // YMM registers.
    const bool osSavesYmm =
        (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0 && (_xgetbv(0) & 6) == 6;
    if (!osSavesYmm)
        return false;
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#endif
}

} // namespace

bool hasAvx2()
{
    static const bool supported = cpuHasAvx2();
    return supported;
}

#else

bool hasAvx2()
{
    return false;
}

#endif

} // namespace imaging::detail
