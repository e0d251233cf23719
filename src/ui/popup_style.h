#pragma once
// The look the editor's own popups share (menus, message boxes, the text entry's frame): one
// font and one palette, so every window the editor draws beside its own reads as one family.

#include "graphics/icolor.h"

class Font;

inline constexpr const char* kPopupFontId = "Roboto-Regular";
inline constexpr IColor kPopupBackground(255, 38, 39, 44);
inline constexpr IColor kPopupBorder(255, 92, 94, 104);
inline constexpr IColor kPopupText(255, 232, 233, 238);
/** The highlighted menu row, the default button and the text entry's frame. */
inline constexpr IColor kPopupAccent(255, 62, 98, 180);

/** The popups' font, loaded on first use; null when it cannot be loaded. */
const Font* PopupFont();
