#include "platform/factory_bank_folder.h"

#include "platform/module_path.h"
#include "platform/utf8_path.h"

std::string FactoryBankFolder(const std::filesystem::path& modulePath)
{
  const std::filesystem::path contents = modulePath.parent_path().parent_path();
  const std::filesystem::path bank = contents / "Resources" / "Presets";
  std::error_code error;
  if (contents.filename() != "Contents" || !std::filesystem::is_directory(bank, error)) return {};
  return Utf8FromPath(bank);
}

std::string FactoryBankFolder()
{
  return FactoryBankFolder(ModulePath());
}
