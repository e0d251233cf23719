#pragma once
// exp, log and pow in double precision from + - * / alone, so that every system computes the
// same bits. The C libraries' versions differ between systems in the last bit for a small share
// of arguments (glibc and mingw-w64 disagree on about 0.1 % of exp and pow results), which is
// enough to make a parameter value converted from the host's normalised value differ between a
// song saved on Linux and one saved on Windows. These stay within a few units in the last place
// of the exact result; IEEE arithmetic rounds each step the same everywhere (x86-64 without
// fused multiply-add, which the shipped builds never enable).
//
// Thread contract: pure functions, any thread.

/** e to the x; 0 below the smallest double, infinity above the largest, NaN for NaN. */
double PortableExp(double x);
/** Natural logarithm; -infinity at 0, NaN below 0 and for NaN. */
double PortableLog(double x);
/** base to the exponent for base >= 0 (NaN for a negative base, as for a real exponent). */
double PortablePow(double base, double exponent);
