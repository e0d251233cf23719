#pragma once
// EditorWindow: an open editor on screen. It joins the graphics context to a native child
// window: pointer and key events become the context's input (in unscaled editor pixels), every
// frame draws what changed and shows exactly those pixels, and the context's requests (hidden
// pointer, menus, text entry, the host's context menu, a new size) go to the window or the host.
//
// Thread contract: user-interface thread only.

#include "platform/child_window.h"
#include "platform/file_dialog.h"
#include "ui/igraphics.h"
#include "ui/igraphics_platform.h"

#include <memory>

class Vantrix;
class MessageBoxView;
class PopupMenuView;
class TextEntryView;

/** What the editor asks of the host that shows it. */
class EditorHost
{
public:
  /** The host's menu for parameter index at (x, y) device pixels of the window; false when the
      host offers none. */
  virtual bool PopupHostContextMenu(int index, int x, int y) = 0;
  /** The editor's window now measures width x height device pixels. */
  virtual void OnEditorResized(int width, int height) = 0;

protected:
  ~EditorHost() = default;
};

class EditorWindow final : private WindowEvents, private IGraphicsPlatform
{
public:
  /** Told when the system has no file dialog to show. */
  static constexpr const char* kNoDialogProgramMessage =
      "No file dialog program was found: install zenity or kdialog to choose preset folders and "
      "save presets.";
  static constexpr const char* kMessageCaption = "Vantrix";

  /** plug's editor in a child window of parent at drawScale times screenScale (0: the scale
      of the screen the window is on); null when the window cannot be made. */
  static std::unique_ptr<EditorWindow> Open(void* parent, Vantrix& plug, float drawScale,
                                            float screenScale, EditorHost& host);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  IGraphics& Graphics() { return *mGraphics; }
  ChildWindow& Window() { return *mWindow; }
  /** Handles waiting window events. */
  void ProcessEvents();
  /** One frame: waiting events, then what changed drawn and shown. */
  void OnFrame();
  /** The screen's content scale changed (host or monitor). */
  void SetScreenScale(float scale);
  /** A key the host passed on (it had the keyboard); true when the editor used it. */
  bool OnHostKey(const KeyEvent& key, bool isUp) { return OnKey(key, isUp); }
  /** A wheel turn the host passed on, at the pointer's last place. */
  void OnHostWheel(float notches) { OnWheel(mPointer, notches); }

private:
  EditorWindow(std::unique_ptr<IGraphics> graphics, EditorHost& host);

  // WindowEvents.
  void OnPointerDown(const PointerState& pointer, bool doubleClick) override;
  void OnPointerUp(const PointerState& pointer) override;
  void OnPointerMove(const PointerState& pointer) override;
  void OnWheel(const PointerState& pointer, float notches) override;
  void OnPointerLeft() override;
  bool OnKey(const KeyEvent& key, bool isUp) override;
  void OnExposed() override;
  void OnTimer() override { OnFrame(); }
  void OnTextEntryClosed(const std::string* text) override;

  // IGraphicsPlatform.
  void HideMouseCursor(bool hide, bool lock) override;
  void ShowPopupMenu(IPopupMenu& menu, const IRECT& bounds) override;
  void ShowTextEntry(const IRECT& bounds, const IText& style, const std::string& text) override;
  bool PopupHostContextMenu(int index, float x, float y) override;
  void OnGraphicsResized(int deviceWidth, int deviceHeight) override;
  void PromptForFile(const std::string& fileName, const std::string& folder,
                     const std::string& extension, IFileDialogCompletion completion) override;
  void PromptForDirectory(const std::string& folder, IFileDialogCompletion completion) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;

  /** Opens the dialog (one at a time); without a dialog program the user is told why. */
  void StartDialog(FileDialogRequest request, IFileDialogCompletion completion);
  /** Hands a closed dialog's answer on. */
  void PollDialog();

  /** The pointer in unscaled editor pixels. */
  float EditorX(const PointerState& pointer) const;
  float EditorY(const PointerState& pointer) const;
  IMouseMod Mod(const PointerState& pointer) const;
  void PresentAll();
  /** Shows menu with the system's own menus and keeps the choice for the next frame. */
  void ShowNativeMenu(IPopupMenu& menu, int x, int y);

  std::unique_ptr<IGraphics> mGraphics;
  EditorHost& mHost;
  std::unique_ptr<ChildWindow> mWindow;
  std::unique_ptr<PopupMenuView> mMenu;
  std::unique_ptr<TextEntryView> mTextEntry;
  std::unique_ptr<MessageBoxView> mMessageBox;
  std::unique_ptr<FileDialog> mDialog;
  IFileDialogCompletion mDialogCompletion;
  bool mNativeMenuClosed = false;
  IPopupMenu* mNativeMenuChoice = nullptr;
  PointerState mPointer;
};
