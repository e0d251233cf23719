// The portable exp, log and pow: close to the C library's results over the ranges the parameter
// model uses and far beyond, and the C library's answers at the edges. (That they give the same
// bits on every system is checked where it matters, in the state portability tests.)

#include "dsp/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** Relative distance of a from the reference b. */
double RelativeError(double a, double b)
{
  return b == 0.0 ? std::fabs(a) : std::fabs(a - b) / std::fabs(b);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PortableMath, ExpAndLogStayWithinAFewUnitsInTheLastPlace)
{
  double worstExp = 0.0, worstLog = 0.0;
  for (int i = 0; i <= 200000; ++i)
  {
    const double x = -700.0 + 1400.0 * i / 200000.0;
    worstExp = std::max(worstExp, RelativeError(PortableExp(x), std::exp(x)));
    const double y = std::ldexp(1.0 + i / 200000.0, i % 200 - 100);
    worstLog = std::max(worstLog, std::fabs(PortableLog(y) - std::log(y)) /
                                      std::max(1.0, std::fabs(std::log(y))));
  }
  EXPECT_LT(worstExp, 4e-16);
  EXPECT_LT(worstLog, 4e-16);
}

TEST(PortableMath, PowMatchesOverTheParameterCurves)
{
  // Normalised values to the exponents of the parameter shapes and the legacy conversions. As
  // for any pow made of exp and log, the rounding of log(n) is multiplied by exponent·log(n),
  // so the error is measured in that unit.
  double worst = 0.0;
  for (double exponent : {0.2857142857142857, 0.4, 0.5, 1.0 / 3.5, 2.0, 2.5, 3.0, 3.5, 4.0})
    for (int i = 1; i <= 100000; ++i)
    {
      const double n = i / 100000.0;
      const double amplification = 1.0 + std::fabs(exponent * std::log(n));
      worst = std::max(worst, RelativeError(PortablePow(n, exponent), std::pow(n, exponent)) /
                                  amplification);
    }
  EXPECT_LT(worst, 4e-16);
}

TEST(PortableMath, EdgesGiveTheLibraryAnswers)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    const char* what;
    double got;
    double expected;
  } cases[] = {
      {"exp(0)", PortableExp(0.0), 1.0},
      {"exp(1)", PortableExp(1.0), std::exp(1.0)},
      {"exp(-inf)", PortableExp(-kInf), 0.0},
      {"exp(inf)", PortableExp(kInf), kInf},
      {"exp(710)", PortableExp(710.0), kInf},
      {"exp(-746)", PortableExp(-746.0), 0.0},
      {"log(1)", PortableLog(1.0), 0.0},
      {"log(0)", PortableLog(0.0), -kInf},
      {"log(inf)", PortableLog(kInf), kInf},
      {"log(2^-1074)", PortableLog(std::ldexp(1.0, -1074)), std::log(std::ldexp(1.0, -1074))},
      {"pow(0, 3.5)", PortablePow(0.0, 3.5), 0.0},
      {"pow(0, -1)", PortablePow(0.0, -1.0), kInf},
      {"pow(0, 0)", PortablePow(0.0, 0.0), 1.0},
      {"pow(1, 1e300)", PortablePow(1.0, 1e300), 1.0},
      {"pow(2, 10)", PortablePow(2.0, 10.0), 1024.0},
      {"pow(0.25, 0.5)", PortablePow(0.25, 0.5), 0.5},
  };
  for (const auto& c : cases)
  {
    if (std::isinf(c.expected))
      EXPECT_EQ(c.got, c.expected) << c.what;
    else
      EXPECT_NEAR(c.got, c.expected, std::fabs(c.expected) * 1e-15) << c.what;
  }
  for (double notANumber : {PortableExp(nan), PortableLog(nan), PortableLog(-1.0),
                            PortablePow(-0.5, 3.5), PortablePow(nan, 2.0), PortablePow(2.0, nan)})
    EXPECT_TRUE(std::isnan(notANumber));
}
} // namespace
