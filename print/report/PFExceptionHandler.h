// The process-wide handler through which the print framework throws: code names a message key, the
// handler finds its family, number and text in the message file "PFErrorMessages.xml" of the
// message folder and throws the family's class. The folder (ending in "/") also holds the
// framework's other data files, such as the character maps of the RTF reader.
#pragma once

#include <map>
#include <string>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CPFExceptionHandler {
 public:
  // The one handler, made on first use.
  static CPFExceptionHandler& GetInstance();
  CPFExceptionHandler(const CPFExceptionHandler&) = delete;
  CPFExceptionHandler& operator=(const CPFExceptionHandler&) = delete;

  // Stores the folder with a final "/" (a final "\" becomes one; an empty text stays empty, and
  // the file is then read from the working directory) and reads its message file. Keys already
  // known keep their entries.
  void SetExceptionPathName(const char16_t* folder);
  // The folder as stored; empty when never set.
  const char16_t* GetExceptionNamePath() const { return m_folder.c_str(); }
  // Adds the entries of one message file; the first entry of a key wins. A file that cannot be
  // read adds nothing and leaves the handler to try again at the next throw.
  void ReadExceptions(const char16_t* filePath);
  // Throws the exception of the key's family with its number and text, followed by a line feed
  // and `detail` when one is given. An unknown key throws CPFException -1 "unbekannte Exception
  // geworfen".
  [[noreturn]] void ThrowException(const char16_t* key);
  [[noreturn]] void ThrowException(const char16_t* key, const char16_t* detail);

  // Forgets the folder, the file and every entry (tests).
  void Reset();

 protected:
  CPFExceptionHandler() = default;
  virtual ~CPFExceptionHandler() = default;

 private:
  struct Entry {
    std::u16string family;
    int number;
    std::u16string message;
  };
  std::map<std::u16string, Entry> m_messages;
  std::u16string m_filePath;
  std::u16string m_folder;
  int m_fileVersion = 1;
  bool m_read = false;
};
