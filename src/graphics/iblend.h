#pragma once
// IBlend: how a drawing is combined with what is already in the pixel buffer.

enum class EBlend
{
  SrcOver = 0, // the source drawn over the destination
  Add = 8,     // source weighted by its alpha added to the destination weighted by its alpha
};

struct IBlend
{
  EBlend method = EBlend::SrcOver;
  float weight = 1.0f; // opacity of the whole drawing, 0..1

  constexpr IBlend() = default;
  constexpr IBlend(EBlend m, float w) : method(m), weight(w) {}
};
