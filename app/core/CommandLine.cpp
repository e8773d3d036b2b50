/*
 * Sorts the program's arguments into batch switches, a batch file name, submission values and the
 * file to open. ParseCommandLine tells switches from plain parameters, and ParseParam acts on each
 * with the state left by earlier ones, so order matters: "BC" must precede the batch switches.
 * "Online" and "url" claim the next argument, which TakeUrlArgument splits into pairs for
 * AssignUrlValues; whatever follows it is ignored.
 */
#include "app/core/CommandLine.h"

#include "app/core/Application.h"
#include "app/core/OnlineSubmission.h"
#include "platform/codepage.h"

void AssignUrlValues(const UrlQueryPairs& pairs, CAngebotsAbgabeApp& app) {
  // Unknown keys are skipped, and of a repeated key the last value stays.
  for (int i = 0; i < pairs.count; ++i) {
    if (pairs.keys[i] == u"service")
      app.serviceAddress = pairs.values[i];
    else if (pairs.keys[i] == u"open")
      app.tenderAddress = pairs.values[i];
    else if (pairs.keys[i] == u"submission")
      app.submission = pairs.values[i];
  }
}

void CTendiroCommandLineInfo::ParseCommandLine(const std::vector<std::u16string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    const bool isLast = i + 1 == arguments.size();
    // Switch names never hold a '/', so "/home/u/Los.d83" is an absolute path here, not a switch.
    const bool isSwitch = !m_urlExpected && !argument.empty() &&
                          (argument[0] == u'-' || (argument[0] == u'/' && argument.find(u'/', 1) == std::u16string::npos));
    // Points into the caller's list and is valid only during this ParseParam call, which uses it
    // to get back the switch character stripped here.
    m_wholeArgument = &argument;
    ParseParam(isSwitch ? argument.substr(1) : argument, isSwitch, isLast);
    m_wholeArgument = nullptr;
  }
}

void CTendiroCommandLineInfo::ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::u16string> arguments;
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::FromUtf8(argv[i] ? argv[i] : ""));
  ParseCommandLine(arguments);
}

void CTendiroCommandLineInfo::ParseParam(const std::u16string& parameter, bool isSwitch, bool isLast) {
  (void)isLast;
  if (m_urlTaken) return;
  if (m_urlExpected) {
    TakeUrlArgument(parameter);
    return;
  }
  CAngebotsAbgabeApp::BatchSwitches& batch = m_app.batch;
  if (isSwitch) {
    if (parameter == u"BC") {
      batch.bc = true;
      return;
    }
    // Before "BC" these names are not recognised: "/validate /BC" leaves validation off.
    if (batch.bc) {
      // Each batch switch: what it sets besides the batch flag.
      struct BatchSwitch {
        const char16_t* name;
        bool CAngebotsAbgabeApp::BatchSwitches::*flag;
      };
      static constexpr BatchSwitch kSwitches[] = {
          {u"open", nullptr},
          {u"export", &CAngebotsAbgabeApp::BatchSwitches::exportBid},
          {u"no_export_button", &CAngebotsAbgabeApp::BatchSwitches::noExportButton},
          {u"validate", &CAngebotsAbgabeApp::BatchSwitches::validate},
          {u"readonly", &CAngebotsAbgabeApp::BatchSwitches::readOnly},
      };
      for (const BatchSwitch& entry : kSwitches) {
        if (parameter == entry.name) {
          batch.any = true;
          // "open" has no flag of its own and sets just `any`.
          if (entry.flag) batch.*entry.flag = true;
          return;
        }
      }
    }
    if (parameter == u"Online") {
      m_app.onlineSwitch = true;
      m_urlExpected = true;
      m_onlineQuery = true;
      return;
    }
    if (parameter == u"url") {
      m_app.urlSwitch = true;
      m_urlExpected = true;
      return;
    }
  }
  // With "/BC /validate log.xml bid.x84", log.xml is taken here, and bid.x84, finding the name
  // filled, becomes the file to open.
  if ((batch.exportBid || batch.validate) && m_app.batchFileName.empty()) {
    // An unknown switch here is a file name that begins with the switch character: stripped, the
    // output would go to another file.
    if (!isSwitch)
      m_app.batchFileName = parameter;
    else
      m_app.batchFileName = m_wholeArgument ? *m_wholeArgument : u"-" + parameter;
    return;
  }
  // The framework's standard handling: switches it does not know are ignored, the first plain
  // parameter is the file to open.
  if (!isSwitch && m_strFileName.empty()) {
    m_strFileName = parameter;
    m_nShellCommand = FileOpen;
  } else if (isSwitch) {
    m_ignoredSwitches.push_back(m_wholeArgument ? *m_wholeArgument : u"-" + parameter);
  }
}

void CTendiroCommandLineInfo::TakeUrlArgument(const std::u16string& parameter) {
  // Both flags change before the text is examined, so an argument that is not a usable URL also
  // ends the parsing.
  m_urlExpected = false;
  m_urlTaken = true;
  UrlQueryPairs pairs;
  if (m_onlineQuery) {
    // The argument after "Online" is a bare query, so the "?" is added to give it the form of a
    // URL's query part.
    SplitQuery(u"?" + parameter, pairs);
    AssignUrlValues(pairs, m_app);
    return;
  }
  std::u16string url = parameter;
  if (const size_t scheme = url.find(u"tendiro:"); scheme != std::u16string::npos) url.erase(scheme, 8);
  const size_t online = url.find(u"//online/");
  if (online == std::u16string::npos) return;  // not one of the program's URLs
  url.erase(online, 9);
  SplitQuery(url, pairs);
  AssignUrlValues(pairs, m_app);
}
