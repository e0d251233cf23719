#include "platform/dialog_commands.h"

#include <cstdint>
#include <cstdlib>

namespace
{
std::string WindowId(void* owner)
{
  return std::to_string(reinterpret_cast<std::uintptr_t>(owner));
}

std::string WithExtension(const FileDialogRequest& request)
{
  const std::string ending = "." + request.extension;
  const bool hasIt =
      request.fileName.size() >= ending.size() &&
      request.fileName.compare(request.fileName.size() - ending.size(), ending.size(), ending) == 0;
  return hasIt || request.extension.empty() ? request.fileName : request.fileName + ending;
}
} // namespace

std::string SuggestedSavePath(const FileDialogRequest& request)
{
  const std::string name = WithExtension(request);
  if (request.folder.empty()) return name;
  return request.folder.ends_with('/') ? request.folder + name : request.folder + "/" + name;
}

std::vector<std::string> ZenityArguments(const FileDialogRequest& request)
{
  std::vector<std::string> args = {"--file-selection"};
  if (request.kind == FileDialogRequest::Kind::ChooseFolder)
  {
    args.push_back("--directory");
    args.push_back("--title=" + std::string(kChooseFolderTitle));
    // A trailing separator starts the dialog inside the folder rather than beside it.
    if (!request.folder.empty())
      args.push_back("--filename=" + request.folder + (request.folder.ends_with('/') ? "" : "/"));
  }
  else
  {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
    args.push_back("--title=" + std::string(kSaveFileTitle));
    args.push_back("--filename=" + SuggestedSavePath(request));
    if (!request.extension.empty()) args.push_back("--file-filter=*." + request.extension);
  }
  if (request.owner) args.push_back("--attach=" + WindowId(request.owner));
  return args;
}

std::vector<std::string> KdialogArguments(const FileDialogRequest& request)
{
  std::vector<std::string> args;
  if (request.owner)
  {
    args.push_back("--attach");
    args.push_back(WindowId(request.owner));
  }
  args.push_back("--title");
  if (request.kind == FileDialogRequest::Kind::ChooseFolder)
  {
    args.push_back(std::string(kChooseFolderTitle));
    args.push_back("--getexistingdirectory");
    if (!request.folder.empty()) args.push_back(request.folder);
    return args;
  }
  // The save dialog of kdialog asks before it replaces a file.
  args.push_back(std::string(kSaveFileTitle));
  args.push_back("--getsavefilename");
  args.push_back(SuggestedSavePath(request));
  if (!request.extension.empty()) args.push_back("*." + request.extension);
  return args;
}

std::string PathFromDialogOutput(std::string_view output)
{
  std::string_view line = output.substr(0, output.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

std::string ProgramSearchPath()
{
  const char* path = std::getenv("PATH");
  return path ? path : "";
}
