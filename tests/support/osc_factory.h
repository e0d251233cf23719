#pragma once
// Makes oscillators of a type chosen in a table of test cases.

#include "dsp/blep_osc.h"

#include <functional>
#include <memory>

using OscFactory = std::function<std::unique_ptr<VX_BlepOsc>()>;

template <class T>
OscFactory Make()
{
  return [] { return std::make_unique<T>(); };
}
