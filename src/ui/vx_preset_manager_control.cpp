#include "ui/vx_preset_manager_control.h"

#include "ui/ibutton_control.h"
#include "ui/igraphics.h"
#include "ui/vx_button_control.h"
#include "ui/vx_list_view_control.h"

#include <algorithm>
#include <memory>

namespace
{
const IColor kTransparent(0, 0, 0, 0);
const IColor kTitleColour(255, 175, 175, 212);
/** The bar's buttons light up this faintly under the pointer (their symbols are painted in the
    background picture). */
const IColor kButtonHover(10, 255, 255, 255);

const IRECT kTitleRect(58, 11, 543, 41);
const IRECT kPreviousRect(537, 11, 562, 39);
const IRECT kNextRect(562, 11, 587, 39);
const IRECT kSaveRect(587, 11, 612, 39);
const IRECT kBackdropRect(0, 50, 1080, 501);
const IRECT kFolderListRect(10, 49, 317, 447);
const IRECT kPresetListRect(316, 49, 624, 447);

/** A button that shows nothing of its own but, when lit, the hover fill. */
IVStyle InvisibleStyle(const IColor& hover, const IText& label)
{
  IVStyle style = IVStyle::AllColors(kTransparent);
  style.colors[std::size_t(EVColor::Highlight)] = hover;
  style.drawFrame = false;
  style.drawShadows = false;
  style.labelText = label;
  return style;
}

/** An action that runs function after the button's click animation has started. */
IActionFunction Clicked(std::function<void()> function)
{
  return [function = std::move(function)](IControl& button)
  {
    SplashClickActionFunc(button);
    function();
  };
}

std::string UpperCase(std::string text)
{
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}
} // namespace

VXPresetManagerControl::VXPresetManagerControl(const IRECT& bounds, std::string_view folder,
                                               std::string_view extension)
    : IControl(bounds), VXControl(static_cast<IControl&>(*this)),
      mExtension(extension.starts_with('.') ? extension.substr(1) : extension)
{
  SetPresetFolder(folder);
}

void VXPresetManagerControl::SetPresetFolder(std::string_view folder)
{
  if (folder.empty()) return;
  if (folder != mPresetFolder)
  {
    // The indices of another folder's lists mean nothing in this one.
    mCurrentFolder = -1;
    mCurrentPreset = -1;
  }
  mPresetFolder = folder;
  mBank = ScanPresetFolder(folder);
  if (GetUI()) FillLists();
}

const PresetFolderEntry* VXPresetManagerControl::FolderWithIndex(int index) const
{
  const auto found = std::find_if(mBank.folders.begin(), mBank.folders.end(),
                                  [index](const PresetFolderEntry& f) { return f.index == index; });
  return found == mBank.folders.end() ? nullptr : &*found;
}

void VXPresetManagerControl::SelectPreset(int index)
{
  if (mCurrentFolder == -1 || index < 0 || index >= int(mBank.presets.size())) return;
  const PresetEntry& preset = mBank.presets[std::size_t(index)];
  mCurrentPreset = index;
  mCurrentPresetName = preset.name;
  mCurrentPresetPath = preset.path;
  UpdateTitle();
  if (mLoad) mLoad(preset.path);
}

void VXPresetManagerControl::ShowPresetPath(std::string_view path)
{
  if (path.empty()) return;
  mCurrentPresetPath = path;
  const auto found = std::find_if(mBank.presets.begin(), mBank.presets.end(),
                                  [path](const PresetEntry& p) { return p.path == path; });
  if (found == mBank.presets.end()) return;
  mCurrentPreset = found->index;
  mCurrentFolder = found->folderIndex;
  mCurrentPresetName = found->name;
  UpdateTitle();
  FillLists();
}

void VXPresetManagerControl::UpdateTitle()
{
  if (!GetUI() || !mTitle || mCurrentFolder == -1 || mCurrentPreset == -1) return;
  const PresetEntry& preset = mBank.presets[std::size_t(mCurrentPreset)];
  const PresetFolderEntry* folder = FolderWithIndex(preset.folderIndex);
  mTitle->SetLabel(UpperCase((folder ? folder->name : std::string()) + " / " + preset.name));
}

const std::string& VXPresetManagerControl::Title() const
{
  static const std::string kNone;
  return mTitle ? mTitle->GetLabel() : kNone;
}

int VXPresetManagerControl::ClampedCurrent() const
{
  return std::clamp(mCurrentPreset, 0, int(mBank.presets.size()) - 1);
}

void VXPresetManagerControl::NextPreset()
{
  if (mBank.presets.empty()) return;
  const int next = std::min(mCurrentPreset + 1, int(mBank.presets.size()) - 1);
  mCurrentFolder = mBank.presets[std::size_t(next)].folderIndex;
  SelectPreset(next);
  FillLists();
}

void VXPresetManagerControl::PreviousPreset()
{
  if (mBank.presets.empty()) return;
  const int previous = std::max(mCurrentPreset - 1, 0);
  mCurrentFolder = mBank.presets[std::size_t(previous)].folderIndex;
  SelectPreset(previous);
  FillLists();
}

void VXPresetManagerControl::NextFolder()
{
  if (mBank.presets.empty()) return;
  const int from = ClampedCurrent();
  const int folder = mBank.presets[std::size_t(from)].folderIndex;
  for (int i = from + 1; i < int(mBank.presets.size()); ++i)
    if (mBank.presets[std::size_t(i)].folderIndex != folder)
    {
      mCurrentFolder = mBank.presets[std::size_t(i)].folderIndex;
      SelectPreset(i);
      break;
    }
  FillLists();
}

void VXPresetManagerControl::PreviousFolder()
{
  if (mBank.presets.empty()) return;
  const auto folderOf = [this](int i) { return mBank.presets[std::size_t(i)].folderIndex; };
  int first = ClampedCurrent();
  const int folder = folderOf(first);
  while (first >= 0 && folderOf(first) == folder)
    --first;
  if (first >= 0)
  {
    // first is the last preset of the preceding folder; walk back to that folder's first.
    const int preceding = folderOf(first);
    while (first > 0 && folderOf(first - 1) == preceding)
      --first;
    mCurrentFolder = preceding;
    SelectPreset(first);
  }
  FillLists();
}

void VXPresetManagerControl::ShowBrowser(bool show)
{
  mBrowserOpen = show;
  for (IControl* control :
       {mBackdrop, static_cast<IControl*>(mFolderList), static_cast<IControl*>(mPresetList)})
    control->Hide(!show);
}

void VXPresetManagerControl::CloseBrowser()
{
  if (GetUI()) ShowBrowser(false);
}

void VXPresetManagerControl::ToggleBrowser()
{
  if (mBrowserOpen)
  {
    CloseBrowser();
    return;
  }
  FillLists();
  ShowBrowser(true);
}

void VXPresetManagerControl::ChooseFolder()
{
  if (IGraphics* ui = GetUI())
    ui->PromptForDirectory(mPresetFolder,
                           [this](const std::string& folder) { OnFolderChosen(folder); });
}

void VXPresetManagerControl::OnFolderChosen(const std::string& folder)
{
  if (folder.empty()) return;
  if (mFolderChosen) mFolderChosen(folder);
  SetPresetFolder(folder);
  SetTitleAction(true);
  mTitle->SetLabel(kSelectPresetLabel);
  // The preset in use is highlighted again when it lies in the new folder.
  ShowPresetPath(std::string(mCurrentPresetPath));
}

void VXPresetManagerControl::SavePreset()
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  const bool hasPreset = mCurrentPreset != -1;
  const std::string name = hasPreset ? mCurrentPresetName : kDefaultPresetName;
  const std::string folder =
      hasPreset ? std::string(FolderPartOf(mCurrentPresetPath)) : mPresetFolder;
  ui->PromptForFile(name, folder, mExtension,
                    [this](const std::string& path) { OnSaveChosen(path); });
}

void VXPresetManagerControl::OnSaveChosen(const std::string& path)
{
  if (path.empty()) return;
  if (mSave) mSave(path);
  SetPresetFolder(std::string(mPresetFolder));
  ShowPresetPath(path);
}

bool VXPresetManagerControl::HandleKey(const IKeyPress& key, bool isUp)
{
  void (VXPresetManagerControl::*action)() = nullptr;
  switch (key.VK)
  {
  case vk::kUp:
    action = &VXPresetManagerControl::PreviousPreset;
    break;
  case vk::kDown:
    action = &VXPresetManagerControl::NextPreset;
    break;
  case vk::kLeft:
    action = &VXPresetManagerControl::PreviousFolder;
    break;
  case vk::kRight:
    action = &VXPresetManagerControl::NextFolder;
    break;
  case vk::kEscape:
    action = &VXPresetManagerControl::CloseBrowser;
    break;
  default:
    return false;
  }
  if (isUp) (this->*action)();
  return true;
}

void VXPresetManagerControl::FillFolderList()
{
  mFolderList->Clear();
  for (const PresetFolderEntry& folder : mBank.folders)
  {
    mFolderList->AddItem(folder.name, folder.index);
    if (folder.index == mCurrentFolder) mFolderList->SelectItem(mFolderList->NItems() - 1);
  }
}

void VXPresetManagerControl::FillPresetList()
{
  mPresetList->Clear();
  for (const PresetEntry& preset : mBank.presets)
  {
    if (preset.folderIndex != mCurrentFolder) continue;
    mPresetList->AddItem(preset.name, preset.index);
    if (preset.index == mCurrentPreset) mPresetList->SelectItem(mPresetList->NItems() - 1);
  }
}

void VXPresetManagerControl::FillLists()
{
  if (!mFolderList) return;
  FillFolderList();
  FillPresetList();
}

void VXPresetManagerControl::SetTitleAction(bool folderChosen)
{
  mTitle->SetActionFunction(folderChosen ? Clicked([this] { ToggleBrowser(); })
                                         : Clicked([this] { ChooseFolder(); }));
}

void VXPresetManagerControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  IControl::OnMouseOver(x, y, mod);
}

void VXPresetManagerControl::OnMouseOut()
{
  PointerLeft();
  IControl::OnMouseOut();
}

void VXPresetManagerControl::OnAttached()
{
  IGraphics& g = *GetUI();
  const bool folderChosen = !mPresetFolder.empty();
  mTitle = g.AttachControl(std::make_unique<VXButtonControl>(
      kTitleRect, nullptr, folderChosen ? kSelectPresetLabel : kSelectFolderLabel,
      InvisibleStyle(kTransparent, IText(20, kTitleColour, "DefaultFont", EAlign::Near))));
  SetTitleAction(folderChosen);
  const IText hiddenLabel(14, kTransparent);
  g.AttachControl(std::make_unique<VXButtonControl>(kPreviousRect,
                                                    Clicked([this] { PreviousPreset(); }), "<",
                                                    InvisibleStyle(kButtonHover, hiddenLabel)));
  g.AttachControl(std::make_unique<VXButtonControl>(kNextRect, Clicked([this] { NextPreset(); }),
                                                    ">",
                                                    InvisibleStyle(kButtonHover, hiddenLabel)));
  g.AttachControl(std::make_unique<VXButtonControl>(kSaveRect, Clicked([this] { SavePreset(); }),
                                                    "Save",
                                                    InvisibleStyle(kButtonHover, hiddenLabel)));
  IVStyle backdropStyle = InvisibleStyle(kTransparent, hiddenLabel);
  backdropStyle.showLabel = false;
  mBackdrop = g.AttachControl(std::make_unique<VXButtonControl>(
      kBackdropRect, [this](IControl&) { CloseBrowser(); }, "", backdropStyle));
  mFolderList = g.AttachControl(std::make_unique<VXListViewControl>(kFolderListRect));
  mFolderList->SetSelectionFunction(
      [this](int id)
      {
        mCurrentFolder = id;
        FillPresetList();
        mPresetList->ScrollTo(0.0);
      });
  mPresetList = g.AttachControl(std::make_unique<VXListViewControl>(kPresetListRect));
  mPresetList->SetSelectionFunction([this](int id) { SelectPreset(id); });
  mPresetList->SetDoubleClickFunction([this] { CloseBrowser(); });
  ShowBrowser(false);
  FillLists();
}
