#include "dsp/portable_math.h"

#include <cmath>
#include <limits>

namespace
{
// ln 2 split so that k·kLn2High is exact for every |k| < 2^11 (its low 32 bits are zero).
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kLog2OfE = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;
// Beyond these, exp overflows to infinity or underflows to zero.
constexpr double kExpMax = 709.782712893384;
constexpr double kExpMin = -745.1332191019412;

/** e^r for |r| <= ln(2)/2 by its Taylor series to r^13 (the next term is below 2^-60). */
double ExpNearZero(double r)
{
  double sum = 1.0;
  for (int n = 13; n >= 1; --n)
    sum = 1.0 + r * sum / n;
  return sum;
}

/** log(m) for sqrt(1/2) <= m < sqrt(2): 2·atanh(s) with s = (m - 1)/(m + 1), |s| < 0.172. */
double LogNearOne(double m)
{
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double series = 0.0;
  for (int k = 12; k >= 1; --k)
    series = z * (1.0 / (2 * k + 1) + series);
  return 2.0 * s + 2.0 * s * series;
}
} // namespace

double PortableExp(double x)
{
  if (std::isnan(x)) return x;
  if (x > kExpMax) return std::numeric_limits<double>::infinity();
  if (x < kExpMin) return 0.0;
  // x = k·ln 2 + r; scaling by 2^k is exact.
  const double k = std::round(x * kLog2OfE);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  return std::ldexp(ExpNearZero(r), static_cast<int>(k));
}

double PortableLog(double x)
{
  if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  // x = m·2^e exactly, with m moved into [sqrt(1/2), sqrt(2)).
  int e = 0;
  double m = std::frexp(x, &e);
  if (m < kSqrtHalf)
  {
    m *= 2.0;
    --e;
  }
  return e * kLn2High + (LogNearOne(m) + e * kLn2Low);
}

double PortablePow(double base, double exponent)
{
  if (std::isnan(base) || std::isnan(exponent) || base < 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  if (exponent == 0.0 || base == 1.0) return 1.0;
  if (base == 0.0) return exponent > 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  return PortableExp(exponent * PortableLog(base));
}
