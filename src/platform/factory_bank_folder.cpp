#include "platform/factory_bank_folder.h"

std::string FactoryBankFolder(const std::filesystem::path& modulePath)
{
  const std::filesystem::path contents = modulePath.parent_path().parent_path();
  const std::filesystem::path bank = contents / "Resources" / "Presets";
  std::error_code error;
  if (contents.filename() != "Contents" || !std::filesystem::is_directory(bank, error)) return {};
  const std::u8string text = bank.u8string();
  return std::string(text.begin(), text.end());
}
