// The preset browser driven through its controls with pointer and key events, headless: the
// scan's order, navigation at the ends of the lists and across folders, the title, the list's
// scrolling geometry, the folder choice and where it is remembered, and a preset saved, listed
// and loaded back.

#include "render_scratch_dir.h"
#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "plugin/settings_file.h"
#include "ui/preset_browser_layout.h"
#include "ui/preset_scan.h"
#include "ui/vx_list_view_control.h"
#include "ui/vx_preset_manager_control.h"

#include <filesystem>
#include <optional>

namespace
{
namespace fs = std::filesystem;

std::string Utf8(const fs::path& path)
{
  return Utf8FromPath(path);
}

/** Dialogs that answer with the paths a test gives them, and remember what they were asked. */
class AnsweringDialogs : public RecordingPlatform
{
public:
  void PromptForFile(const std::string& fileName, const std::string& folder,
                     const std::string& extension, IFileDialogCompletion completion) override
  {
    askedFile = {fileName, folder, extension};
    completion(fileAnswer);
  }
  void PromptForDirectory(const std::string& folder, IFileDialogCompletion completion) override
  {
    askedFolderFrom = folder;
    completion(folderAnswer);
  }

  std::string fileAnswer;
  std::string folderAnswer;
  std::optional<std::vector<std::string>> askedFile; // name, folder, extension
  std::optional<std::string> askedFolderFrom;
};

std::vector<std::string> Names(const VXListViewControl& list)
{
  std::vector<std::string> names;
  for (int row = 0; row < list.NItems(); ++row)
    names.push_back(list.GetItem(row).text);
  return names;
}

std::vector<std::string> SelectedNames(const VXListViewControl& list)
{
  std::vector<std::string> names;
  for (int row = 0; row < list.NItems(); ++row)
    if (list.GetItem(row).selected) names.push_back(list.GetItem(row).text);
  return names;
}

class PresetBrowser : public EditorFixture
{
protected:
  PresetBrowser() : root(ScratchDir()) { graphics.SetPlatform(&dialogs); }

  /** An empty file at folder/name under the root. */
  void AddFile(const std::string& folder, const std::string& name)
  {
    fs::create_directories(root / folder);
    WriteText(root / folder / name, "");
  }
  /** The browser on the root (or on folder), attached as the editor attaches it. */
  VXPresetManagerControl& Open(std::optional<std::string> folder = std::nullopt)
  {
    browser = AttachPresetBrowser(graphics, *plug, folder.value_or(Utf8(root)));
    graphics.SetKeyHandlerFunc([this](const IKeyPress& key, bool isUp)
                               { return HandlePresetBrowserKey(graphics, key, isUp); });
    return *browser;
  }
  /** The preset names in browser order. */
  std::vector<std::string> PresetNames() const
  {
    std::vector<std::string> names;
    for (const PresetEntry& p : browser->Bank().presets)
      names.push_back(p.name);
    return names;
  }
  std::string CurrentName() const
  {
    return browser->Bank().presets[std::size_t(browser->CurrentPreset())].name;
  }
  void ClickTitle() { Click(100, 25); }
  void KeyUpDown(int vk)
  {
    graphics.OnKeyDown(900, 600, Key(vk));
    graphics.OnKeyUp(900, 600, Key(vk));
  }
  /** A click on row of the list (rows 30 pixels high from its top). */
  void ClickRow(const VXListViewControl& list, int row)
  {
    const IRECT& r = list.GetRECT();
    Click(r.L + 40, r.T + 15 + 30.0f * float(row));
  }

  /** Three folders: Bass (2 presets), Keys (3), Pads (1). */
  void AddThreeFolders()
  {
    for (const char* name : {"Sub.vxp", "Acid.vxp"})
      AddFile("Bass", name);
    for (const char* name : {"Warm Pad.vxp", "E Piano.vxp", "Organ.vxp"})
      AddFile("Keys", name);
    AddFile("Pads", "Choir.vxp");
  }

  fs::path root;
  AnsweringDialogs dialogs;
  VXPresetManagerControl* browser = nullptr;
};

TEST(PresetNameOrder, ComparesLoweredBytesAndPutsTheShorterNameFirst)
{
  struct Case
  {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"A", "b", true},
      {"b", "A", false},
      {"B", "c", true},
      {"pad 10", "Pad 2", true},
      {"Pad 2", "pad 10", false},
      {"Pad", "pad 1", true},
      {"pad 1", "Pad", false},
      {"abc", "ABC", false},
      {"ABC", "abc", false},
      {"_x", "A", true} /* lowered first: '_' (0x5F) before 'a', though after 'A' */,
  };
  for (const Case& c : cases)
    EXPECT_EQ(PresetNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST_F(PresetBrowser, ListsSubFoldersAndTheirPresetsSortedCaseInsensitively)
{
  for (const char* folder : {"b", "A", "c"})
    fs::create_directories(root / folder);
  for (const char* name : {"Pad 2.vxp", "pad 10.vxp", ".hidden.vxp", "notes.txt"})
    AddFile("b", name);
  fs::create_directories(root / "b" / "deeper");
  AddFile("b/deeper", "Lost.vxp");
  WriteText(root / "Loose.vxp", "");
  Open();
  EXPECT_EQ(Names(browser->FolderList()), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"notes", "pad 10", "Pad 2"}))
      << "any extension is listed; hidden files, deeper folders and loose files are not";
  for (std::size_t i = 0; i < browser->Bank().presets.size(); ++i)
    EXPECT_EQ(browser->Bank().presets[i].index, int(i));
}

TEST_F(PresetBrowser, AFolderWithoutSubFoldersOrThatDoesNotExistListsNothingButStillOpens)
{
  WriteText(root / "Loose.vxp", "");
  for (const fs::path& folder : {root, root / "missing"})
  {
    browser = nullptr;
    graphics.SetKeyHandlerFunc(nullptr);
    Open(Utf8(folder));
    EXPECT_TRUE(browser->Bank().folders.empty());
    EXPECT_TRUE(browser->Bank().presets.empty());
    KeyUpDown(vk::kDown);
    EXPECT_EQ(browser->CurrentPreset(), -1);
  }
  ClickTitle();
  EXPECT_TRUE(browser->IsBrowserOpen());
  EXPECT_EQ(browser->PresetList().NItems(), 0);
}

TEST_F(PresetBrowser, ArrowButtonsStopAtBothEndsOfTheList)
{
  AddThreeFolders();
  Open();
  std::vector<std::string> loaded;
  browser->SetLoadFunction([&](const std::string& path) { loaded.push_back(path); });
  Click(549, 25); // "<" with nothing current goes to the first preset
  EXPECT_EQ(browser->CurrentPreset(), 0);
  Click(549, 25);
  EXPECT_EQ(browser->CurrentPreset(), 0) << "'<' stays on the first";
  const int last = int(browser->Bank().presets.size()) - 1;
  for (int i = 0; i < last + 2; ++i)
    Click(574, 25);
  EXPECT_EQ(browser->CurrentPreset(), last) << "'>' stays on the last";
  EXPECT_EQ(CurrentName(), "Choir");
  EXPECT_EQ(loaded.back(), browser->Bank().presets.back().path);
}

TEST_F(PresetBrowser, ArrowKeysStepPresetsAndFoldersAndStopAtTheEnds)
{
  AddThreeFolders();
  Open();
  browser->ShowPresetPath(Utf8(root / "Keys" / "Organ.vxp"));
  struct Step
  {
    int key;
    const char* expected;
  };
  const Step steps[] = {
      {vk::kLeft, "Acid"},     // from the second folder: the first preset of the first
      {vk::kLeft, "Acid"},     // on the first folder Left does nothing
      {vk::kDown, "Sub"},      // next preset
      {vk::kDown, "E Piano"},  // across into the next folder
      {vk::kUp, "Sub"},        // and back
      {vk::kRight, "E Piano"}, // the next folder's first preset
      {vk::kRight, "Choir"},   // the last folder
      {vk::kRight, "Choir"},   // on the last folder Right does nothing
      {vk::kLeft, "E Piano"},  // the preceding folder's first preset
  };
  for (const Step& step : steps)
  {
    KeyUpDown(step.key);
    EXPECT_EQ(CurrentName(), step.expected) << "key " << step.key;
    EXPECT_EQ(browser->CurrentFolder(),
              browser->Bank().presets[std::size_t(browser->CurrentPreset())].folderIndex);
  }
  EXPECT_FALSE(graphics.OnKeyUp(900, 600, Key('Q'))) << "other keys go to the host";
}

TEST_F(PresetBrowser, TheTitleNamesFolderAndPresetInCapitals)
{
  AddThreeFolders();
  Open();
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectPresetLabel);
  browser->ShowPresetPath(Utf8(root / "Keys" / "Warm Pad.vxp"));
  EXPECT_EQ(browser->Title(), "KEYS / WARM PAD");
  browser->ShowPresetPath(Utf8(root / "Keys" / "Elsewhere.vxp"));
  EXPECT_EQ(browser->Title(), "KEYS / WARM PAD") << "an unknown path changes no selection";
}

TEST_F(PresetBrowser, TheTitleOpensTheListsAndABackdropClickEscapeOrDoubleClickCloseThem)
{
  AddThreeFolders();
  Open();
  browser->ShowPresetPath(Utf8(root / "Keys" / "Organ.vxp"));
  const auto closesWith = [this](const std::function<void()>& close, const char* how)
  {
    ClickTitle();
    ASSERT_TRUE(browser->IsBrowserOpen()) << how;
    EXPECT_FALSE(browser->PresetList().IsHidden());
    EXPECT_EQ(SelectedNames(browser->FolderList()), std::vector<std::string>{"Keys"});
    EXPECT_EQ(Names(browser->PresetList()),
              (std::vector<std::string>{"E Piano", "Organ", "Warm Pad"}));
    EXPECT_EQ(SelectedNames(browser->PresetList()), std::vector<std::string>{"Organ"});
    close();
    EXPECT_FALSE(browser->IsBrowserOpen()) << how;
    EXPECT_TRUE(browser->PresetList().IsHidden()) << how;
    EXPECT_TRUE(browser->FolderList().IsHidden()) << how;
  };
  closesWith([this] { ClickTitle(); }, "title");
  closesWith([this] { Click(800, 300); }, "backdrop");
  closesWith([this] { KeyUpDown(vk::kEscape); }, "escape");
  closesWith(
      [this]
      {
        IMouseMod mod;
        mod.L = true;
        graphics.OnMouseDblClick(400, 64, mod);
        graphics.OnMouseUp(400, 64, mod);
      },
      "double click");
}

TEST_F(PresetBrowser, ClickingAFolderThenAPresetLoadsIt)
{
  AddThreeFolders();
  Open();
  std::vector<std::string> loaded;
  browser->SetLoadFunction([&](const std::string& path) { loaded.push_back(path); });
  ClickTitle();
  ClickRow(browser->FolderList(), 1);
  EXPECT_EQ(browser->CurrentFolder(), browser->Bank().folders[1].index);
  EXPECT_EQ(Names(browser->PresetList()),
            (std::vector<std::string>{"E Piano", "Organ", "Warm Pad"}));
  EXPECT_TRUE(loaded.empty()) << "choosing a folder loads nothing";
  ClickRow(browser->PresetList(), 2);
  EXPECT_EQ(loaded, std::vector<std::string>{Utf8(root / "Keys" / "Warm Pad.vxp")});
  EXPECT_EQ(browser->Title(), "KEYS / WARM PAD");
  ClickRow(browser->PresetList(), 5);
  EXPECT_EQ(loaded.size(), 1u) << "below the last row nothing is chosen";
}

class PresetListView : public EditorFixture
{
protected:
  VXListViewControl& ListOf(int count)
  {
    auto* list = graphics.AttachControl(std::make_unique<VXListViewControl>(kRect));
    for (int i = 0; i < count; ++i)
      list->AddItem("item " + std::to_string(i), i);
    return *list;
  }
  void Wheel(float d) { graphics.OnMouseWheel(kRect.MW(), kRect.MH(), {}, d); }

  static constexpr IRECT kRect{316, 49, 624, 447}; // the preset column: track 394 pixels high
};

TEST_F(PresetListView, ScrollGeometryFollowsTheItemCountAndScrollPercent)
{
  struct Case
  {
    int count;
    double position;
    int firstRow;
    int thumbPercent;
    int thumbHeight;
    int thumbTop;
  };
  const Case cases[] = {
      {13, 1.0, 0, 100, 394, 0},   // everything fits: no scrolling
      {20, 0.0, 0, 65, 256, 0},    // 13 / 20 of the track
      {20, 1.0, 7, 65, 256, 138},  // the end shows items 7 to 19
      {20, 0.5, 4, 65, 256, 69},   // round(3.5)
      {100, 0.25, 22, 13, 51, 85}, // round(21.75)
  };
  for (const Case& c : cases)
  {
    VXListViewControl& list = ListOf(c.count);
    list.ScrollTo(c.position);
    EXPECT_EQ(list.FirstVisibleRow(), c.firstRow) << c.count << " at " << c.position;
    EXPECT_EQ(list.ThumbSizePercent(), c.thumbPercent) << c.count;
    EXPECT_EQ(list.ThumbHeight(), c.thumbHeight) << c.count;
    EXPECT_EQ(list.ThumbTop(), c.thumbTop) << c.count << " at " << c.position;
  }
}

TEST_F(PresetListView, TheWheelScrollsAFifthOfAStepPerNotchWithinTheEnds)
{
  VXListViewControl& list = ListOf(20);
  Wheel(1);
  EXPECT_EQ(list.ScrollPercent(), 0) << "up at the top stays there";
  Wheel(-1);
  EXPECT_EQ(list.ScrollPercent(), 5);
  for (int i = 0; i < 30; ++i)
    Wheel(-1);
  EXPECT_EQ(list.ScrollPercent(), 100);
  EXPECT_EQ(list.FirstVisibleRow(), 7);
  Wheel(1);
  EXPECT_EQ(list.ScrollPercent(), 95);
}

TEST_F(PresetListView, DraggingTheThumbScrollsAndClicksThenPickTheRowsShown)
{
  VXListViewControl& list = ListOf(20);
  std::vector<int> chosen;
  list.SetSelectionFunction([&](int id) { chosen.push_back(id); });
  const float x = kRect.R - 4; // on the scrollbar
  Drag(x, kRect.T + 10, 0, 69);
  EXPECT_EQ(list.ScrollPercent(), 50) << "69 of the thumb's 138 pixels of travel";
  Drag(x, kRect.T + 10, 0, 1000);
  EXPECT_EQ(list.ScrollPercent(), 100) << "past the end stays at the end";
  EXPECT_TRUE(chosen.empty()) << "a scrollbar drag chooses nothing";
  Wheel(-1);
  EXPECT_EQ(list.ScrollPercent(), 100) << "the drag's end set the wheel's position";
  Click(kRect.L + 40, kRect.T + 15);
  Click(kRect.L + 40, kRect.T + 30 * 12 + 15);
  EXPECT_EQ(chosen, (std::vector<int>{7, 19}));
  EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"item 19"});
}

TEST_F(PresetListView, ACheckBoxTogglesWhileAPlainItemIsTheOnlyOneSelected)
{
  auto* list = graphics.AttachControl(std::make_unique<VXListViewControl>(kRect));
  list->AddItem("plain a", 0);
  list->AddItem("plain b", 1);
  list->AddItem("box", 2, VXListViewControl::EItemKind::CheckBox);
  EXPECT_TRUE(list->SelectItem(0));
  EXPECT_TRUE(list->SelectItem(1));
  EXPECT_TRUE(list->SelectItem(2));
  EXPECT_EQ(SelectedNames(*list), (std::vector<std::string>{"plain b", "box"}));
  EXPECT_TRUE(list->SelectItem(2));
  EXPECT_EQ(SelectedNames(*list), std::vector<std::string>{"plain b"});
  EXPECT_FALSE(list->SelectItem(3));
}

TEST_F(PresetBrowser, WithoutAChosenFolderTheBrowserOpensOnTheFactoryBank)
{
  AddThreeFolders();
  ASSERT_EQ(plug->PresetFolder(), "");
  Open(); // the root stands in for the bundle's bank
  EXPECT_EQ(browser->PresetFolder(), Utf8(root));
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectPresetLabel);
  ClickTitle();
  EXPECT_TRUE(browser->IsBrowserOpen()) << "the title opens the bank instead of asking";
  EXPECT_FALSE(dialogs.askedFolderFrom);
  EXPECT_EQ(plug->PresetFolder(), "") << "the bank is not remembered as the user's choice";
}

TEST_F(PresetBrowser, AChosenFolderWinsOverTheFactoryBankAndIsRemembered)
{
  AddThreeFolders();
  const fs::path own = root / "Keys";
  plug->SavePresetFolder(Utf8(own));
  Open(Utf8(root / "Bass"));
  EXPECT_EQ(browser->PresetFolder(), Utf8(own));
  EXPECT_EQ(PresetBrowserFolder("", ""), "") << "no choice and no bank: the title asks";
}

TEST_F(PresetBrowser, WithNoFolderAtAllTheTitleAsksForOneAndTheChoiceIsSaved)
{
  AddThreeFolders();
  const fs::path settingsDir = root.string() + "-settings";
  fs::remove_all(settingsDir);
  // An instrument with a settings file of its own, and its own editor (destroyed first).
  Vantrix withSettings(Utf8(settingsDir));
  auto editor = std::make_unique<IGraphics>(withSettings, kWidth, kHeight);
  editor->SetPlatform(&dialogs);
  browser = AttachPresetBrowser(*editor, withSettings, "");
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectFolderLabel);

  IMouseMod left;
  left.L = true;
  const auto clickTitle = [&]
  {
    editor->OnMouseDown(100, 25, left);
    editor->OnMouseUp(100, 25, left);
  };
  clickTitle(); // cancelled
  EXPECT_EQ(dialogs.askedFolderFrom, "");
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectFolderLabel);
  EXPECT_EQ(withSettings.PresetFolder(), "");

  dialogs.folderAnswer = Utf8(root);
  clickTitle();
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectPresetLabel);
  EXPECT_EQ(browser->Bank().folders.size(), 3u);
  SettingsFile onDisk;
  onDisk.OpenFolder(Utf8(settingsDir));
  ASSERT_TRUE(onDisk.Load());
  EXPECT_EQ(onDisk.GetText("preferences", "presetPath"), Utf8(root));
  clickTitle();
  EXPECT_TRUE(browser->IsBrowserOpen()) << "once a folder exists the title opens the browser";
}

TEST_F(PresetBrowser, ASavedPresetIsListedSelectedAndLoadsBackBitIdentically)
{
  AddThreeFolders();
  Open();
  plug->SetParameterAndInformHost(kFilterCutoff, 0.3125);
  plug->SetParameterAndInformHost(kOsc1Type, 0.6);
  const std::string path = Utf8(root / "Keys" / "Bright.vxp");
  dialogs.fileAnswer = path;
  Click(599, 25);
  ASSERT_TRUE(dialogs.askedFile);
  EXPECT_EQ(*dialogs.askedFile, (std::vector<std::string>{"Patch Name", Utf8(root), "vxp"}))
      << "no preset current: the default name in the preset folder";
  EXPECT_EQ(browser->Title(), "KEYS / BRIGHT");
  EXPECT_EQ(browser->CurrentPresetPath(), path);
  ClickTitle();
  EXPECT_EQ(SelectedNames(browser->PresetList()), std::vector<std::string>{"Bright"});

  std::error_code error;
  const auto saved = ReadFileBytes(path, 1 << 20, error);
  ASSERT_TRUE(saved) << error.message();
  std::vector<double> before;
  for (int i = 0; i < plug->NParams(); ++i)
    before.push_back(plug->GetParam(i)->Value());
  for (int i = 0; i < plug->NParams(); ++i)
    plug->SetParameterAndInformHost(i, 0.0);
  KeyUpDown(vk::kUp);
  KeyUpDown(vk::kDown); // back onto Bright, loading it
  EXPECT_EQ(CurrentName(), "Bright");
  for (int i = 0; i < plug->NParams(); ++i)
    EXPECT_EQ(plug->GetParam(i)->Value(), before[std::size_t(i)]) << "parameter " << i;
  const std::string again = Utf8(root / "again.vxp");
  plug->SavePresetFile(again);
  EXPECT_EQ(ReadFileBytes(again, 1 << 20, error), saved) << "saved again byte for byte";

  dialogs.fileAnswer = Utf8(root / "Elsewhere.vxp");
  Click(599, 25);
  EXPECT_EQ((*dialogs.askedFile)[0], "Bright");
  EXPECT_EQ((*dialogs.askedFile)[1], Utf8(root / "Keys")) << "starts beside the current preset";
  EXPECT_EQ(CurrentName(), "Bright") << "saved outside the sub-folders: the selection stays";
}
} // namespace
