// The process-wide error catcher. Text conversions deep inside the library have no node to
// report on; they hand their failures to the one registered catcher, which the XML reader
// installs for the time of a parse and turns into messages at its reading position.
#pragma once

#include <string_view>

class GAEB_CatchError {
 public:
  // Registers this object as the one global catcher (the newest registration wins).
  GAEB_CatchError();
  // Clears the registration when it still names this object.
  virtual ~GAEB_CatchError();

  GAEB_CatchError(const GAEB_CatchError&) = delete;
  GAEB_CatchError& operator=(const GAEB_CatchError&) = delete;

  // Answers the error number to use.
  virtual int Catch(int context, int error, std::u16string_view text) = 0;

  // The registered catcher, or null.
  static GAEB_CatchError* Registered();
};

// Error numbers the library reports to the catcher.
inline constexpr int GAEB_ERR_CONTROL_CHAR = -10;     // context 116: XML text decoding
inline constexpr int GAEB_ERR_NO_TRANSLATION = -11;   // context 0: code-page conversion
inline constexpr int GAEB_CONTEXT_XML_UNESCAPE = 116;

// Calls the registered catcher, when there is one; answers `error` when there is none.
int GAEB_ReportToCatcher(int context, int error, std::u16string_view text);
