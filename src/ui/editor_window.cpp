#include "ui/editor_window.h"

#include "ui/message_box_view.h"
#include "ui/popup_menu_view.h"
#include "ui/text_entry_view.h"
#include "ui/vantrix_editor.h"

#include <cmath>
#include <utility>

namespace
{
std::vector<WindowRect> WindowRects(const std::vector<PixelRect>& rects)
{
  std::vector<WindowRect> converted;
  converted.reserve(rects.size());
  for (const PixelRect& r : rects)
    converted.push_back({r.x0, r.y0, r.x1, r.y1});
  return converted;
}

int Device(float editorPixels, float scale)
{
  return int(std::lround(editorPixels * scale));
}
} // namespace

std::unique_ptr<EditorWindow> EditorWindow::Open(void* parent, Vantrix& plug, float drawScale,
                                                 float screenScale, EditorHost& host)
{
  const bool systemScale = !(screenScale > 0.0f);
  std::unique_ptr<EditorWindow> editor(
      new EditorWindow(CreateEditor(plug, drawScale, systemScale ? 1.0f : screenScale), host));
  const PixelBuffer& pixels = editor->mGraphics->Pixels();
  editor->mWindow = ChildWindow::Create(parent, pixels.Width(), pixels.Height(), *editor);
  if (!editor->mWindow) return nullptr;
  editor->mGraphics->SetPlatform(editor.get());
  if (systemScale && editor->mWindow->ScreenScale() != 1.0f)
    editor->SetScreenScale(editor->mWindow->ScreenScale());
  editor->mGraphics->DrawAll();
  editor->PresentAll();
  return editor;
}

EditorWindow::EditorWindow(std::unique_ptr<IGraphics> graphics, EditorHost& host)
    : mGraphics(std::move(graphics)), mHost(host)
{
}

EditorWindow::~EditorWindow()
{
  // Popups go before the window that owns them, the window before the controls it shows.
  mMenu.reset();
  mTextEntry.reset();
  mMessageBox.reset();
  mDialog.reset(); // closes a dialog still open: its answer would have no one to go to
  mGraphics->SetPlatform(nullptr);
  mWindow.reset();
}

void EditorWindow::ProcessEvents()
{
  mWindow->ProcessEvents();
  // Menus and text entries close here, outside their own event handling.
  if (std::exchange(mNativeMenuClosed, false))
    mGraphics->OnPopupMenuClosed(std::exchange(mNativeMenuChoice, nullptr));
  if (mMenu && mMenu->IsFinished())
  {
    IPopupMenu* choice = mMenu->Choice();
    mMenu.reset();
    mGraphics->OnPopupMenuClosed(choice);
  }
  if (mMessageBox && mMessageBox->IsFinished()) mMessageBox.reset();
  PollDialog();
  if (mTextEntry && mTextEntry->IsFinished())
  {
    const std::unique_ptr<TextEntryView> entry = std::move(mTextEntry);
    mGraphics->OnTextEntryClosed(entry->Result());
  }
}

void EditorWindow::OnFrame()
{
  ProcessEvents();
  if (!mGraphics->IsDirty()) return;
  const std::vector<WindowRect> rects = WindowRects(mGraphics->Draw());
  const PixelBuffer& pixels = mGraphics->Pixels();
  mWindow->Present(pixels.Data(), pixels.Width(), pixels.Height(), rects);
}

void EditorWindow::PresentAll()
{
  const PixelBuffer& pixels = mGraphics->Pixels();
  const WindowRect all{0, 0, pixels.Width(), pixels.Height()};
  mWindow->Present(pixels.Data(), pixels.Width(), pixels.Height(), std::span(&all, 1));
}

void EditorWindow::SetScreenScale(float scale)
{
  mGraphics->SetScreenScale(scale);
}

float EditorWindow::EditorX(const PointerState& pointer) const
{
  return pointer.x / mGraphics->GetBackingScale();
}

float EditorWindow::EditorY(const PointerState& pointer) const
{
  return pointer.y / mGraphics->GetBackingScale();
}

IMouseMod EditorWindow::Mod(const PointerState& pointer) const
{
  IMouseMod mod;
  mod.L = pointer.left;
  mod.R = pointer.right;
  mod.S = pointer.shift;
  mod.C = pointer.control;
  mod.A = pointer.alt;
  return mod;
}

void EditorWindow::OnPointerDown(const PointerState& pointer, bool doubleClick)
{
  mPointer = pointer;
  if (doubleClick)
    mGraphics->OnMouseDblClick(EditorX(pointer), EditorY(pointer), Mod(pointer));
  else
    mGraphics->OnMouseDown(EditorX(pointer), EditorY(pointer), Mod(pointer));
}

void EditorWindow::OnPointerUp(const PointerState& pointer)
{
  mPointer = pointer;
  mGraphics->OnMouseUp(EditorX(pointer), EditorY(pointer), Mod(pointer));
}

void EditorWindow::OnPointerMove(const PointerState& pointer)
{
  mPointer = pointer;
  mGraphics->OnMouseMove(EditorX(pointer), EditorY(pointer), Mod(pointer));
}

void EditorWindow::OnWheel(const PointerState& pointer, float notches)
{
  mGraphics->OnMouseWheel(EditorX(pointer), EditorY(pointer), Mod(pointer), notches);
}

void EditorWindow::OnPointerLeft()
{
  mGraphics->OnMouseOut();
}

bool EditorWindow::OnKey(const KeyEvent& key, bool isUp)
{
  IKeyPress press;
  press.VK = key.vk;
  press.utf8 = key.utf8;
  press.S = key.shift;
  press.C = key.control;
  press.A = key.alt;
  const float x = EditorX(mPointer);
  const float y = EditorY(mPointer);
  return isUp ? mGraphics->OnKeyUp(x, y, press) : mGraphics->OnKeyDown(x, y, press);
}

void EditorWindow::OnExposed()
{
  PresentAll();
}

void EditorWindow::HideMouseCursor(bool hide, bool lock)
{
  mWindow->HideCursor(hide, lock);
}

void EditorWindow::ShowPopupMenu(IPopupMenu& menu, const IRECT& bounds)
{
  const float scale = mGraphics->GetBackingScale();
  if (mWindow->HasNativeMenus())
  {
    ShowNativeMenu(menu, Device(bounds.L, scale), Device(bounds.B, scale));
    return;
  }
  mMenu = std::make_unique<PopupMenuView>(*mWindow, menu, Device(bounds.L, scale),
                                          Device(bounds.B, scale), scale);
  if (!mMenu->IsShown())
  {
    mMenu.reset();
    mGraphics->OnPopupMenuClosed(nullptr);
  }
}

void EditorWindow::ShowTextEntry(const IRECT& bounds, const IText& style, const std::string& text)
{
  const float scale = mGraphics->GetBackingScale();
  const WindowRect rect{Device(bounds.L, scale), Device(bounds.T, scale), Device(bounds.R, scale),
                        Device(bounds.B, scale)};
  if (mWindow->HasNativeMenus())
  {
    mWindow->ShowNativeTextEntry(rect, text, Device(style.mSize, scale));
    return;
  }
  mTextEntry = std::make_unique<TextEntryView>(*mWindow, rect, style, scale, text);
  if (!mTextEntry->IsShown())
  {
    mTextEntry.reset();
    mGraphics->OnTextEntryClosed(nullptr);
  }
}

namespace
{
std::vector<MenuEntry> MenuEntries(const IPopupMenu& menu)
{
  std::vector<MenuEntry> entries;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item& item = menu.GetItem(i);
    MenuEntry entry;
    entry.text = item.Text();
    entry.checked = item.IsChecked();
    entry.separator = item.IsSeparator();
    entry.disabled = !item.IsChoosable() && !item.Submenu();
    if (item.Submenu()) entry.submenu = MenuEntries(*item.Submenu());
    entries.push_back(std::move(entry));
  }
  return entries;
}
} // namespace

void EditorWindow::ShowNativeMenu(IPopupMenu& menu, int x, int y)
{
  const std::vector<int> path = mWindow->ShowNativeMenu(MenuEntries(menu), x, y);
  IPopupMenu* holder = path.empty() ? nullptr : &menu;
  for (std::size_t i = 0; holder && i + 1 < path.size(); ++i)
    holder = holder->GetItem(path[i]).Submenu();
  if (holder) holder->SetChosenItemIdx(path.back());
  // Handed over at the next frame, after the control that asked has finished its click.
  mNativeMenuClosed = true;
  mNativeMenuChoice = holder;
}

void EditorWindow::OnTextEntryClosed(const std::string* text)
{
  mGraphics->OnTextEntryClosed(text);
}

bool EditorWindow::PopupHostContextMenu(int index, float x, float y)
{
  const float scale = mGraphics->GetBackingScale();
  return mHost.PopupHostContextMenu(index, Device(x, scale), Device(y, scale));
}

void EditorWindow::OnGraphicsResized(int deviceWidth, int deviceHeight)
{
  mWindow->Resize(deviceWidth, deviceHeight);
  mHost.OnEditorResized(deviceWidth, deviceHeight);
}

void EditorWindow::PromptForFile(const std::string& fileName, const std::string& folder,
                                 const std::string& extension, IFileDialogCompletion completion)
{
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::SaveFile;
  request.folder = folder;
  request.fileName = fileName;
  request.extension = extension;
  StartDialog(std::move(request), std::move(completion));
}

void EditorWindow::PromptForDirectory(const std::string& folder, IFileDialogCompletion completion)
{
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::ChooseFolder;
  request.folder = folder;
  StartDialog(std::move(request), std::move(completion));
}

void EditorWindow::StartDialog(FileDialogRequest request, IFileDialogCompletion completion)
{
  if (mDialog) return;
  request.owner = mWindow->NativeHandle();
  mDialog = FileDialog::Open(request, ProgramSearchPath());
  if (!mDialog)
  {
    ShowMessageBox(kNoDialogProgramMessage, kMessageCaption);
    return;
  }
  mDialogCompletion = std::move(completion);
  PollDialog(); // a modal dialog has answered already
}

void EditorWindow::PollDialog()
{
  std::string path;
  if (!mDialog || !mDialog->Poll(path)) return;
  mDialog.reset();
  std::exchange(mDialogCompletion, nullptr)(path);
}

void EditorWindow::ShowMessageBox(const std::string& text, const std::string& caption)
{
  if (mMessageBox || mWindow->ShowNativeMessageBox(text, caption)) return;
  const PixelBuffer& pixels = mGraphics->Pixels();
  mMessageBox = std::make_unique<MessageBoxView>(*mWindow, pixels.Width(), pixels.Height(),
                                                 mGraphics->GetBackingScale(), text, caption);
  if (!mMessageBox->IsShown()) mMessageBox.reset();
}
