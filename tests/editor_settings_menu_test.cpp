// The settings menu: its entries and check marks, the zoom it sets (window, host view, settings
// file, the next editor and the next instance), the computer keyboard toggle, and the zoom a
// host that cannot resize an unshown view gets at the first idle tick.

#include "render_scratch_dir.h"
#include "support/editor_fixture.h"

#include "ui/vantrix_editor.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const IRECT kSettingsButton(1031, 9, 1061, 39);

std::string Utf8(const std::filesystem::path& path)
{
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class SettingsMenu : public testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = Utf8(ScratchDir());
    plug = std::make_unique<Vantrix>(mFolder);
  }

  std::unique_ptr<IGraphics> OpenEditor(float scale)
  {
    auto editor = CreateEditor(*plug, scale, 1.0f);
    editor->SetPlatform(&platform);
    return editor;
  }

  /** Clicks the settings button; the menu it shows. */
  IPopupMenu& OpenMenu(IGraphics& editor)
  {
    platform.shownMenu = nullptr;
    editor.OnMouseDown(kSettingsButton.MW(), kSettingsButton.MH(), kLeft);
    editor.OnMouseUp(kSettingsButton.MW(), kSettingsButton.MH(), kLeft);
    EXPECT_NE(platform.shownMenu, nullptr);
    return *platform.shownMenu;
  }

  static IPopupMenu& SizeMenu(IPopupMenu& menu) { return *menu.GetItem(1).Submenu(); }

  /** Chooses entry index of menu (the settings menu or its submenu). */
  static void Choose(IGraphics& editor, IPopupMenu& menu, int index)
  {
    menu.SetChosenItemIdx(index);
    editor.OnPopupMenuClosed(&menu);
  }

  /** The texts of the checked entries of menu. */
  static std::vector<std::string> Checked(const IPopupMenu& menu)
  {
    std::vector<std::string> checked;
    for (int i = 0; i < menu.NItems(); ++i)
      if (menu.GetItem(i).IsChecked()) checked.push_back(menu.GetItem(i).Text());
    return checked;
  }

  std::string mFolder;
  std::unique_ptr<Vantrix> plug;
  RecordingPlatform platform;
};

TEST_F(SettingsMenu, ListsTheFolderTheSizesAndTheComputerKeyboard)
{
  const auto editor = OpenEditor(1.0f);
  IPopupMenu& menu = OpenMenu(*editor);
  ASSERT_EQ(menu.NItems(), 3);
  EXPECT_EQ(menu.GetItem(0).Text(), "Select preset folder");
  EXPECT_EQ(menu.GetItem(1).Text(), "UI Size");
  EXPECT_EQ(menu.GetItem(2).Text(), "Qwerty MIDI Keyboard");
  const IPopupMenu& sizes = SizeMenu(menu);
  ASSERT_EQ(sizes.NItems(), 14);
  for (int i = 0; i < sizes.NItems(); ++i)
  {
    EXPECT_EQ(sizes.GetItem(i).Text(), std::to_string(70 + 10 * i) + "%");
    EXPECT_EQ(sizes.GetItem(i).Tag(), 3 + i);
  }
  EXPECT_EQ(Checked(sizes), std::vector<std::string>{"100%"});
  EXPECT_TRUE(Checked(menu).empty());
}

TEST_F(SettingsMenu, EverySizeZoomsTheEditorAndIsKeptForTheNextEditorAndInstance)
{
  for (int i = 0; i < 14; ++i)
  {
    const std::string entry = std::to_string(70 + 10 * i) + "%";
    SCOPED_TRACE(entry);
    const float scale = float(7 + i) / 10.0f;
    {
      const auto editor = OpenEditor(1.0f);
      Choose(*editor, SizeMenu(OpenMenu(*editor)), i);
      EXPECT_EQ(editor->GetDrawScale(), scale);
      EXPECT_EQ(platform.resizedTo,
                std::make_pair(int(std::lround(1080 * scale)), int(std::lround(650 * scale))))
          << "the window and the host's view take the new size";
      EXPECT_EQ(Checked(SizeMenu(OpenMenu(*editor))), std::vector<std::string>{entry});
    }
    // A new instance reads the zoom back from the settings file and its menu checks it.
    plug = std::make_unique<Vantrix>(mFolder);
    EXPECT_EQ(plug->EditorScale(), scale);
    const auto reopened = OpenEditor(plug->EditorScale());
    EXPECT_EQ(Checked(SizeMenu(OpenMenu(*reopened))), std::vector<std::string>{entry});
  }
}

TEST_F(SettingsMenu, TheComputerKeyboardEntryTogglesAndShowsItsState)
{
  const auto editor = OpenEditor(1.0f);
  Choose(*editor, OpenMenu(*editor), 2);
  EXPECT_EQ(plug->ComputerKeyboardFlag(), 1.0f);
  EXPECT_EQ(Checked(OpenMenu(*editor)), std::vector<std::string>{"Qwerty MIDI Keyboard"});
  Choose(*editor, OpenMenu(*editor), 2);
  EXPECT_EQ(plug->ComputerKeyboardFlag(), 0.0f);
  EXPECT_EQ(Vantrix(mFolder).ComputerKeyboardFlag(), 0.0f);
}

TEST_F(SettingsMenu, AMenuClosedWithoutAChoiceOrWithAnInvalidOneChangesNothing)
{
  const auto editor = OpenEditor(1.2f);
  OpenMenu(*editor);
  editor->OnPopupMenuClosed(nullptr);
  Choose(*editor, OpenMenu(*editor), -1);
  Choose(*editor, SizeMenu(OpenMenu(*editor)), 99);
  EXPECT_EQ(editor->GetDrawScale(), 1.2f);
  EXPECT_EQ(plug->ComputerKeyboardFlag(), 0.0f);
  EXPECT_EQ(platform.resizedTo, std::make_pair(0, 0));
}

TEST_F(SettingsMenu, ADeferredZoomIsAppliedAtTheFirstIdleTickWithoutWritingIt)
{
  plug->SetEditorScale(1.5f, false);
  plug->RequestDeferredRescale();
  const auto editor = OpenEditor(1.0f);
  EXPECT_EQ(editor->GetDrawScale(), 1.0f);
  plug->OnIdleTimer();
  EXPECT_EQ(editor->GetDrawScale(), 1.5f);
  EXPECT_EQ(platform.resizedTo, std::make_pair(1620, 975));
  EXPECT_EQ(Vantrix(mFolder).EditorScale(), 1.0f) << "only the user's choice is written";
  editor->Resize(1080, 650, 1.0f);
  plug->OnIdleTimer();
  EXPECT_EQ(editor->GetDrawScale(), 1.0f) << "once only";
}
} // namespace
