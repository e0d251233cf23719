#pragma once
// Rows of premultiplied source pixels, weighted by coverage and opacity, combined with the
// destination: the innermost loops of every drawing. Source-over runs four pixels at a time with
// SSE2 where the processor has it (every x86-64), with exactly the integer arithmetic of
// pixel_format.h, so both ways give the same pixels to the bit.

#include "graphics/iblend.h"

#include <cstdint>

/** dst[i] combined with the colour src weighted by coverage[i] / 255 and weight / 255. */
void BlendSolidRow(uint32_t* dst, uint32_t src, const uint8_t* coverage, int count, EBlend method,
                   uint32_t weight);
/** dst[i] combined with src[i] weighted by coverage[i] / 255 (1 when coverage is null) and
    weight / 255. */
void BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, int count, EBlend method,
              uint32_t weight);
