#include "ui/popup_style.h"

#include "graphics/font_registry.h"

const Font* PopupFont()
{
  FontRegistry::Instance().Load(kPopupFontId, "Roboto-Regular.ttf");
  return FontRegistry::Instance().Find(kPopupFontId);
}
