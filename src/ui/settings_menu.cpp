#include "ui/settings_menu.h"

#include "plugin/vantrix.h"
#include "ui/igraphics.h"
#include "ui/ipopup_menu.h"
#include "ui/preset_browser_layout.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_preset_manager_control.h"

#include <array>
#include <memory>
#include <string>

namespace
{
constexpr int kChooseFolderTag = 0;
constexpr int kFirstSizeTag = 3;
// 70 % to 200 % in steps of 10, written out: summed steps would miss 1.9f, and a zoom read back
// from the settings file would then check no entry.
constexpr std::array<float, 14> kSizes = {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f,
                                          1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
constexpr int kNumSizes = int(kSizes.size());
constexpr int kComputerKeyboardTag = 17;

float SizeOfTag(int tag)
{
  return kSizes[std::size_t(tag - kFirstSizeTag)];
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
    SetEditorScale(g, plug, SizeOfTag(tag), true);
  }
  else if (tag == kComputerKeyboardTag)
    plug.ToggleComputerKeyboard();
}
