#include "ui/settings_menu.h"

#include "plugin/vantrix.h"
#include "ui/igraphics.h"
#include "ui/ipopup_menu.h"
#include "ui/preset_browser_layout.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_preset_manager_control.h"

#include <memory>
#include <string>

namespace
{
constexpr int kChooseFolderTag = 0;
constexpr int kFirstSizeTag = 3;
constexpr int kNumSizes = 14; // 70 % to 200 % in steps of 10
constexpr int kComputerKeyboardTag = 17;

float SizeOfTag(int tag)
{
  return 0.7f + 0.1f * float(tag - kFirstSizeTag);
}

std::unique_ptr<IPopupMenu> SizeMenu(float drawScale)
{
  auto sizes = std::make_unique<IPopupMenu>();
  for (int i = 0; i < kNumSizes; ++i)
  {
    const int tag = kFirstSizeTag + i;
    const int flags =
        drawScale == SizeOfTag(tag) ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags;
    sizes->AddItem(std::to_string(70 + 10 * i) + "%", flags, tag);
  }
  return sizes;
}
} // namespace

void OpenSettingsMenu(IGraphics& g, Vantrix& plug, IControl& button)
{
  auto menu = std::make_unique<IPopupMenu>();
  menu->AddItem("Select preset folder", IPopupMenu::Item::kNoFlags, kChooseFolderTag);
  auto sizes = SizeMenu(g.GetDrawScale());
  const auto choose = [&g, &plug](IPopupMenu& chosen) { OnSettingsMenu(g, plug, chosen); };
  sizes->SetCompletionFunc(choose);
  menu->AddSubmenu("UI Size", std::move(sizes));
  menu->AddItem("Qwerty MIDI Keyboard",
                plug.ComputerKeyboardFlag() > 0.0f ? IPopupMenu::Item::kChecked
                                                   : IPopupMenu::Item::kNoFlags,
                kComputerKeyboardTag);
  menu->SetCompletionFunc(choose);
  const IRECT& r = button.GetRECT();
  g.CreatePopupMenu(button, std::move(menu), IRECT(r.MW(), r.MH(), r.MW(), r.MH()));
}

void OnSettingsMenu(IGraphics& g, Vantrix& plug, const IPopupMenu& menu)
{
  const IPopupMenu::Item* item = menu.GetChosenItem();
  if (!item) return;
  const int tag = item->Tag();
  if (tag == kChooseFolderTag)
  {
    if (auto* browser =
            dynamic_cast<VXPresetManagerControl*>(g.GetControlWithTag(kPresetBrowserTag)))
      browser->ChooseFolder();
  }
  else if (tag >= kFirstSizeTag && tag < kFirstSizeTag + kNumSizes)
  {
    g.Resize(kEditorWidth, kEditorHeight, SizeOfTag(tag));
    plug.SaveEditorScale(SizeOfTag(tag));
  }
  else if (tag == kComputerKeyboardTag)
    plug.ToggleComputerKeyboard();
}
