/*
 * Switches the process-wide exception handler between the shipped message file and an empty
 * folder, and turns a finished evaluation into an Outcome. The handler is a singleton, so its
 * setting outlasts the test that made it; WithoutMessageFile therefore restores the shipped file
 * when it is destroyed. OutcomeOf translates the parser's error number back into its key through
 * kPFMessageKeys.
 */
#include "FormulaTestSupport.h"

#include <filesystem>

#include "platform/codepage.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"

namespace orvoreport::test {

void UseShippedMessageFile() {
  const std::string folder = ORVOREPORT_DATA_DIR;
  CPFExceptionHandler::GetInstance().SetExceptionPathName(std::u16string(folder.begin(), folder.end()).c_str());
}

WithoutMessageFile::WithoutMessageFile() {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "formula-no-message-file";
  // An existing folder is accepted, so repeated runs share this one and nothing may be put into
  // it.
  std::filesystem::create_directories(empty);
  const std::string folder = empty.string();
  CPFExceptionHandler::GetInstance().Reset();
  CPFExceptionHandler::GetInstance().SetExceptionPathName(std::u16string(folder.begin(), folder.end()).c_str());
}

WithoutMessageFile::~WithoutMessageFile() {
  CPFExceptionHandler::GetInstance().Reset();
  UseShippedMessageFile();
}

std::u16string KeyOfNumber(int number) {
  for (const PFMessageKeyEntry& entry : kPFMessageKeys)
    if (entry.number == number) return entry.key;
  return {};
}

Outcome OutcomeOf(const CFormulaParser& parser, bool ok) {
  Outcome outcome;
  outcome.ok = ok;
  if (ok) {
    outcome.value = parser.GetWert();
  } else {
    outcome.key = KeyOfNumber(parser.GetErrorCode());
    outcome.pos = parser.GetErrPos();
  }
  return outcome;
}

std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

}  // namespace orvoreport::test
