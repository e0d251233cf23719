#pragma once
// IText: the style a string is drawn in.

#include "graphics/icolor.h"

#include <cstring>

enum class EAlign
{
  Near = 0,
  Center = 1,
  Far = 2,
};

enum class EVAlign
{
  Top = 0,
  Middle = 1,
  Bottom = 2,
};

struct IText
{
  static constexpr int kMaxFontLength = 63;

  char mFont[kMaxFontLength + 1] = "Roboto-Regular";
  float mSize = 14.0f;                          // ascender to descender, in pixels
  IColor mFGColor{255, 0, 0, 0};                // the text
  IColor mTextEntryBGColor{255, 255, 255, 255}; // a text entry's field
  IColor mTextEntryFGColor{255, 0, 0, 0};       // a text entry's text
  float mAngle = 0.0f;                          // degrees, clockwise
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;

  IText() = default;
  /** Size, colour, font id (cut to 63 bytes), horizontal and vertical alignment. */
  IText(float size, const IColor& colour, const char* font = nullptr, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle)
      : mSize(size), mFGColor(colour), mAlign(align), mVAlign(valign)
  {
    if (font) SetFont(font);
  }
  void SetFont(const char* font)
  {
    std::strncpy(mFont, font, kMaxFontLength);
    mFont[kMaxFontLength] = '\0';
  }
};
