// The batch validation ("/BC /validate log file"): reads a GAEB file into a model root of its own,
// checks it as a bid of phase 84 and writes a small XML log "TendiroLog" for the calling program:
// the reader's and checker's messages (hints left out), the bid check findings and the totals.
// The application's model root is not touched.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

class CAngebotsAbgabeApp;
class GXML_GAEB;

struct ValidationResult {
  bool inputRead = false;   // the reader could open and read the file (its messages aside)
  bool logWritten = false;  // the log now holds this run's result
};

// Validates `file` and writes the log to `logPath` (an existing log is replaced only by a complete
// new one). The log is written also when the file could not be read: it then holds the reader's
// messages.
ValidationResult RunBatchValidation(CAngebotsAbgabeApp& app, const std::u16string& logPath, const std::u16string& file);

// The log for a model that was read and checked: messages, bid findings, totals. Adds what the
// bid check adds and recalculates the totals. Lines end in '\n'.
std::u16string ValidationLogText(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat);
// The same log written to `out` in the bytes of LogFileBytes while it is made, with no copy of the
// whole; false when a byte did not reach the stream. Without stream the model is checked all
// the same.
bool WriteValidationLogFile(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat,
                            std::FILE* out);

// Text as XML character data: the five special characters as entities, characters XML 1.0 does
// not allow (controls, unpaired surrogates, U+FFFE, U+FFFF) as U+FFFD, and every line end
// (CR LF, CR or LF) as one '\n'.
std::u16string XmlLogText(std::u16string_view text);

// XmlLogText for a text that comes in pieces: the pieces given to Put, then Finish, append what
// XmlLogText appends for the whole text, also where a CR LF or a surrogate pair is split between
// two pieces.
class XmlLogEscaper {
 public:
  void Put(std::u16string_view piece, std::u16string& out);
  // Ends the text; the escaper is then ready for the next one.
  void Finish(std::u16string& out);

 private:
  bool m_carriageReturn = false;  // the last piece ended in CR
  char16_t m_highSurrogate = 0;   // the last piece ended in this high surrogate
};

// The bytes of the log file: UTF-8 without byte-order mark, every '\n' as CR LF.
std::string LogFileBytes(std::u16string_view logText);
// The same appended to `bytes`; a log given in pieces that split no surrogate pair gives the
// bytes of the whole.
void AppendLogFileBytes(std::u16string_view logText, std::string& bytes);
