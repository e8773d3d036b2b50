// The program's command line: the batch switches after "BC", the URL handed over by the URL
// protocol ("-url") or a bare query ("/Online"), and the framework's standard handling of the
// first plain parameter as the file to open. The results go into the application object.
#pragma once

#include <string>
#include <vector>

class CAngebotsAbgabeApp;
struct UrlQueryPairs;

class CTendiroCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen };

  explicit CTendiroCommandLineInfo(CAngebotsAbgabeApp& app) : m_app(app) {}

  // Passes every argument (the program name left out) to ParseParam: one that begins with '-'
  // or '/' as a switch without that character, except an absolute path (a '/' after the first
  // character), which is a plain parameter. The argument after "url" or "Online" is the URL
  // and is taken whole; nothing after it is obeyed, so a URL from a web page cannot bring
  // switches of its own.
  void ParseCommandLine(const std::vector<std::u16string>& arguments);
  void ParseCommandLine(int argc, const char* const* argv);  // UTF-8 arguments, argv[0] the program

  // One parameter in order; switches compare exactly, case included. A switch the program does
  // not know becomes the batch file name, when that is due, with its whole text, so "-log.xml"
  // stays itself (called alone, the switch character is taken as '-'); elsewhere it is ignored,
  // as the framework ignores switches it does not know.
  void ParseParam(const std::u16string& parameter, bool isSwitch, bool isLast);

  // The framework's record: the file to open and what to do at start.
  std::u16string m_strFileName;
  ShellCommand m_nShellCommand = FileNew;
  // Switches the program does not know and ignored, as given ("-Los.d83"): a file name that
  // begins with '-' lands here, and the message that refuses the run names it.
  std::vector<std::u16string> m_ignoredSwitches;

 private:
  void TakeUrlArgument(const std::u16string& parameter);

  CAngebotsAbgabeApp& m_app;
  const std::u16string* m_wholeArgument = nullptr;  // the argument ParseParam got, as given
  bool m_urlExpected = false;  // the previous switch was "url" or "Online"
  bool m_onlineQuery = false;  // the expected argument is a bare query ("Online")
  bool m_urlTaken = false;     // the URL argument was taken; the rest is ignored
};

// Stores the "service", "open" and "submission" values of the pairs in the application object;
// a later pair wins, other keys are ignored.
void AssignUrlValues(const UrlQueryPairs& pairs, CAngebotsAbgabeApp& app);
