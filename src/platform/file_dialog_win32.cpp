#include "platform/file_dialog.h"

#include "platform/utf16_win32.h"

#include <windows.h>

#include <shobjidl.h>

namespace
{
/** Holds one COM interface pointer and releases it. */
template <class T>
class ComPtr
{
public:
  ComPtr() = default;
  ~ComPtr()
  {
    if (mPointer) mPointer->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* operator->() const { return mPointer; }
  T** Out() { return &mPointer; }
  explicit operator bool() const { return mPointer != nullptr; }

private:
  T* mPointer = nullptr;
};

/** COM for the calling thread while it lives (a host's thread usually has it already). */
class ComScope
{
public:
  ComScope() : mResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope()
  {
    if (SUCCEEDED(mResult)) CoUninitialize();
  }

private:
  HRESULT mResult;
};

/** A dialog that was modal: its answer is known once it exists. */
class AnsweredDialog final : public FileDialog
{
public:
  explicit AnsweredDialog(std::string path) : mPath(std::move(path)) {}
  bool Poll(std::string& path) override
  {
    path = mPath;
    return true;
  }

private:
  std::string mPath;
};

void StartIn(IFileDialog& dialog, const std::string& folder)
{
  if (folder.empty()) return;
  ComPtr<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(WideFromUtf8(folder).c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(item.Out()))))
    dialog.SetFolder(item.operator->());
}

/** Shows dialog over owner; the chosen file-system path, empty when cancelled. */
std::string ShowAndAnswer(IFileDialog& dialog, void* owner)
{
  if (FAILED(dialog.Show(static_cast<HWND>(owner)))) return {};
  ComPtr<IShellItem> result;
  if (FAILED(dialog.GetResult(result.Out()))) return {};
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
  std::string utf8 = Utf8FromWide(path);
  CoTaskMemFree(path);
  return utf8;
}

std::string SaveFile(const FileDialogRequest& request)
{
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileSaveDialog, reinterpret_cast<void**>(dialog.Out()))))
    return {};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM);
  const std::wstring extension = WideFromUtf8(request.extension);
  const std::wstring pattern = L"*." + extension;
  const COMDLG_FILTERSPEC filter = {pattern.c_str(), pattern.c_str()};
  if (!extension.empty())
  {
    dialog->SetFileTypes(1, &filter);
    dialog->SetDefaultExtension(extension.c_str());
  }
  dialog->SetTitle(WideFromUtf8(kSaveFileTitle).c_str());
  dialog->SetFileName(WideFromUtf8(request.fileName).c_str());
  StartIn(*dialog.operator->(), request.folder);
  return ShowAndAnswer(*dialog.operator->(), request.owner);
}

std::string ChooseFolder(const FileDialogRequest& request)
{
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.Out()))))
    return {};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(WideFromUtf8(kChooseFolderTitle).c_str());
  StartIn(*dialog.operator->(), request.folder);
  return ShowAndAnswer(*dialog.operator->(), request.owner);
}
} // namespace

std::unique_ptr<FileDialog> FileDialog::Open(const FileDialogRequest& request,
                                             std::string_view /*programSearchPath*/)
{
  // The shell's dialogs are modal: they run their own message loop, so the host's windows keep
  // painting, and the answer is there when they return.
  const ComScope com;
  return std::make_unique<AnsweredDialog>(request.kind == FileDialogRequest::Kind::SaveFile
                                              ? SaveFile(request)
                                              : ChooseFolder(request));
}
