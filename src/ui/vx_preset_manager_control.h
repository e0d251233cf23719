#pragma once
// VXPresetManagerControl: the preset bar and browser. The bar's title opens a two-column list
// (sub-folders of the preset folder on the left, the chosen sub-folder's presets on the right);
// "<" and ">" step through the presets, the arrow keys through presets and folders, and "Save"
// writes the current sound as a new preset file. The control only finds and names files: loading,
// saving and remembering the folder are the functions the editor gives it.
//
// Thread contract: user-interface thread only.

#include "ui/icontrol.h"
#include "ui/preset_scan.h"
#include "ui/vx_control.h"

#include <functional>
#include <string>
#include <string_view>

class VXButtonControl;
class VXListViewControl;

class VXPresetManagerControl : public IControl, public VXControl
{
public:
  using PathFunction = std::function<void(const std::string& path)>;

  static constexpr const char* kSelectPresetLabel = "SELECT PRESET";
  static constexpr const char* kSelectFolderLabel = "SELECT PRESET FOLDER";
  /** Suggested in the save dialog when no preset is current. */
  static constexpr const char* kDefaultPresetName = "Patch Name";

  /** extension is taken with or without its leading dot; an empty folder waits for a choice. */
  VXPresetManagerControl(const IRECT& bounds, std::string_view folder, std::string_view extension);

  /** Lists folder's sub-folders and their presets (an empty text does nothing). */
  void SetPresetFolder(std::string_view folder);
  /** Makes preset index current and loads it (nothing while no folder is current). */
  void SelectPreset(int index);
  /** Highlights the preset whose path is exactly path, without loading it. */
  void ShowPresetPath(std::string_view path);
  void NextPreset();
  void PreviousPreset();
  void NextFolder();
  void PreviousFolder();
  void CloseBrowser();
  /** The title's click once a folder exists: opens or closes the browser. */
  void ToggleBrowser();
  /** Asks for a preset folder; a choice is remembered through the folder function and listed. */
  void ChooseFolder();
  /** Asks where to save the current sound; the new file is listed and highlighted. */
  void SavePreset();
  /** The browser's keys (released): arrows navigate, Escape closes; presses are taken too so
      the host sees neither half. False for other keys. */
  bool HandleKey(const IKeyPress& key, bool isUp);

  void SetLoadFunction(PathFunction func) { mLoad = std::move(func); }
  void SetSaveFunction(PathFunction func) { mSave = std::move(func); }
  void SetFolderFunction(PathFunction func) { mFolderChosen = std::move(func); }

  const std::string& PresetFolder() const { return mPresetFolder; }
  const PresetBank& Bank() const { return mBank; }
  int CurrentFolder() const { return mCurrentFolder; }
  int CurrentPreset() const { return mCurrentPreset; }
  const std::string& CurrentPresetPath() const { return mCurrentPresetPath; }
  bool IsBrowserOpen() const { return mBrowserOpen; }
  /** The title button's text. */
  const std::string& Title() const;
  VXListViewControl& FolderList() const { return *mFolderList; }
  VXListViewControl& PresetList() const { return *mPresetList; }

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** Creates the bar's buttons, the backdrop and the two lists. */
  void OnAttached() override;
  /** Nothing: the child controls draw. */
  void Draw(IGraphics& /*g*/) override {}

private:
  void FillFolderList();
  void FillPresetList();
  void FillLists();
  void UpdateTitle();
  void ShowBrowser(bool show);
  /** The title opens the browser (a folder exists) or asks for one. */
  void SetTitleAction(bool folderChosen);
  void OnFolderChosen(const std::string& folder);
  void OnSaveChosen(const std::string& path);
  /** current preset clamped into the list. */
  int ClampedCurrent() const;
  const PresetFolderEntry* FolderWithIndex(int index) const;

  std::string mPresetFolder;
  std::string mExtension;
  PresetBank mBank;
  int mCurrentFolder = -1;
  int mCurrentPreset = -1;
  std::string mCurrentPresetName;
  std::string mCurrentPresetPath;
  bool mBrowserOpen = false;
  VXButtonControl* mTitle = nullptr;
  IControl* mBackdrop = nullptr;
  VXListViewControl* mFolderList = nullptr;
  VXListViewControl* mPresetList = nullptr;
  PathFunction mLoad;
  PathFunction mSave;
  PathFunction mFolderChosen;
};
