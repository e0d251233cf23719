#pragma once
// Run-time choice of the AVX2 paths. The binaries target baseline x86-64; a loop that gains from
// wider vectors is written once, inlined into a plain and an AVX2 entry, and the processor picks
// the entry. Without FMA in the target list no multiply-add is fused, so both entries round
// every operation alike and give the same bits.

/** Compiles a function for AVX2 processors; call it only where VX_CpuHasAvx2() holds. */
#define VX_TARGET_AVX2 __attribute__((target("avx2")))
/** Inlines a loop body into both entries, whatever the inliner's budget. */
#define VX_INLINE_BODY __attribute__((always_inline)) inline

/** Whether the processor runs AVX2 (a read of what the start-up code found, no system call). */
inline bool VX_CpuHasAvx2()
{
  return __builtin_cpu_supports("avx2");
}
