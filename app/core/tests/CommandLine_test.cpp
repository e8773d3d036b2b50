/*
 * Checks how a command line ends up in the application object and in the parser's record. The
 * table test builds an argument vector for each row, lets ParseCommandLine process it, and
 * compares the one-line text from Describe with the expected line. The two tests after it call
 * ParseParam directly, one argument at a time, to pin what it does without ParseCommandLine in
 * front of it. What an argument means depends on those before it, so the order within a row or a
 * series of calls is part of each case.
 */
#include "app/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Application.h"
#include "platform/codepage.h"

namespace {

// What the parser left in the application object and the framework's record, as one line.
std::string Describe(const CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& info) {
  // The order of the words is fixed here and not by the command line, so expected texts must
  // follow it: flags first, then texts, then the open mark.
  std::string out;
  auto flag = [&out](bool set, const char* name) {
    if (set) out += std::string(out.empty() ? "" : " ") + name;
  };
  flag(app.batch.bc, "bc");
  flag(app.batch.any, "batch");
  flag(app.batch.exportBid, "export");
  flag(app.batch.validate, "validate");
  flag(app.batch.readOnly, "readonly");
  flag(app.batch.noExportButton, "no_export_button");
  flag(app.onlineSwitch, "online");
  flag(app.urlSwitch, "url");
  // An empty text is left out, so a value never set and one set to nothing look the same in the
  // result.
  auto text = [&out](const std::u16string& value, const char* name) {
    if (!value.empty()) out += std::string(out.empty() ? "" : " ") + name + "=" + platform::ToUtf8(value);
  };
  text(app.batchFileName, "batchfile");
  text(info.m_strFileName, "file");
  text(app.serviceAddress, "service");
  text(app.tenderAddress, "open");
  text(app.submission, "submission");
  // The mark brings its own leading blank and comes last, which is why rows with a file name end
  // in " (open)".
  if (info.m_nShellCommand == CTendiroCommandLineInfo::FileOpen) out += " (open)";
  return out;
}

struct Case {
  // The arguments without the program name, which the test puts in front.
  std::vector<const char*> arguments;
  const char* expected;
};

// The first file name wins and later ones are dropped. In the row "/export out.d84 in.d83" no "BC"
// came before, so export sets nothing, out.d84 counts as the first plain name and in.d83 is
// ignored. With "BC" in front, the name after export goes to the batch file and the next one
// becomes the document.
const Case kCases[] = {
    {{}, ""},
    {{"Los.d83"}, "file=Los.d83 (open)"},
    {{"a.tdx", "b.tdx"}, "file=a.tdx (open)"},
    {{"/BC"}, "bc"},
    {{"/BC", "/open", "a.tdx"}, "bc batch file=a.tdx (open)"},
    {{"/BC", "/open", "/readonly", "/no_export_button", "a.tdx"},
     "bc batch readonly no_export_button file=a.tdx (open)"},
    {{"/BC", "/export", "out.x84", "in.d83"}, "bc batch export batchfile=out.x84 file=in.d83 (open)"},
    {{"-BC", "-validate", "log.xml", "in.x83"}, "bc batch validate batchfile=log.xml file=in.x83 (open)"},
    {{"/BC", "/export", "/validate", "log.xml", "in.x83"},
     "bc batch export validate batchfile=log.xml file=in.x83 (open)"},
    // Without "BC" first the batch switches are not the program's.
    {{"/export", "out.d84", "in.d83"}, "file=out.d84 (open)"},
    {{"/export", "/BC", "out.d84"}, "bc file=out.d84 (open)"},
    {{"/bc", "/Export", "x.d83"}, "file=x.d83 (open)"},
    // An unknown switch after export or validate is the batch file name, whole: a name that
    // begins with the switch character never loses it.
    {{"/BC", "/export", "/x", "in.d83"}, "bc batch export batchfile=/x file=in.d83 (open)"},
    {{"/BC", "/validate", "-log.xml", "t.x83"}, "bc batch validate batchfile=-log.xml file=t.x83 (open)"},
    {{"/BC", "/export", "-bid.x84", "in.d83"}, "bc batch export batchfile=-bid.x84 file=in.d83 (open)"},
    {{"-BC", "-export", "--", "in.d83"}, "bc batch export batchfile=-- file=in.d83 (open)"},
    // Known switches keep working in that place; unknown ones later are ignored as before.
    {{"/BC", "/export", "-readonly", "-out.x84", "in.d83", "-x"},
     "bc batch export readonly batchfile=-out.x84 file=in.d83 (open)"},
    // Absolute paths are file names, not switches.
    {{"/BC", "/validate", "/tmp/log.xml", "/home/u/in.x83"},
     "bc batch validate batchfile=/tmp/log.xml file=/home/u/in.x83 (open)"},
    {{"/home/u/Los.d83"}, "file=/home/u/Los.d83 (open)"},
    {{"-url", "tendiro://online/?service=S&open=O&submission=N"}, "url service=S open=O submission=N"},
    {{"-url", "tendiro:?open=O"}, "url"},
    {{"-url", "tendiro://online/?OPEN=O"}, "url"},
    {{"-url", "tendiro://online/?open=http%3A%2F%2Fh%2FLos1.x83&submission=QUJD=="},
     "url open=http://h/Los1.x83 submission=QUJD=="},
    {{"/Online", "service=S&open=O&submission=N"}, "online service=S open=O submission=N"},
    {{"/Online", "open=A&open=B"}, "online open=B"},
    // The URL argument is taken whole, and nothing after it is obeyed.
    {{"-url", "tendiro://online/?open=O", "/BC", "/export", "/home/u/x", "in.d83"}, "url open=O"},
    {{"-url", "/BC", "/validate", "log.xml", "in.x83"}, "url"},
    {{"-url", "-url", "tendiro://online/?open=O"}, "url"},
    {{"/Online", "/BC", "x.d83"}, "online"},
    {{"/BC", "/export", "-url", "tendiro://online/?open=O"}, "bc batch export url open=O"},
    {{"a.d83", "-url", "tendiro://online/?open=O"}, "url file=a.d83 open=O (open)"},
    {{"-url"}, "url"},
};

TEST(CommandLine, SwitchesUrlsAndFileNames) {
  for (const Case& c : kCases) {
    // The parser writes into the application object, so each row needs a new pair; otherwise
    // switches set by one row would still show in the next.
    CAngebotsAbgabeApp app;
    CTendiroCommandLineInfo info(app);
    // As in main, the first entry is the program's name. The row without arguments expects an
    // empty text, so this entry must not be taken for a file name.
    std::vector<const char*> argv = {"Tendiro_L"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string line;
    // The joined arguments name the row in the failure message, as the loop goes on after a
    // mismatch.
    for (const char* a : c.arguments) line += std::string(" ") + a;
    EXPECT_EQ(Describe(app, info), c.expected) << "command line:" << line;
  }
}

TEST(CommandLine, ParseParamTakesTheSwitchWithoutItsFirstCharacter) {
  CAngebotsAbgabeApp app;
  CTendiroCommandLineInfo info(app);
  // The second argument marks a switch and the third the last parameter. "BC" has to come before
  // "validate", and the name after "validate" becomes the batch file; the umlauts show that names
  // survive the way from UTF-16 to UTF-8.
  info.ParseParam(u"BC", true, false);
  info.ParseParam(u"validate", true, false);
  info.ParseParam(u"Prüfung.xml", false, false);
  info.ParseParam(u"Grüße.x83", false, true);
  EXPECT_EQ(Describe(app, info), "bc batch validate batchfile=Prüfung.xml file=Grüße.x83 (open)");
}

TEST(CommandLine, ParseParamAloneGivesAnUnknownSwitchBackItsDash) {
  CAngebotsAbgabeApp app;
  CTendiroCommandLineInfo info(app);
  info.ParseParam(u"BC", true, false);
  info.ParseParam(u"export", true, false);
  // The name comes in as a switch, already without its first character, so ParseParam cannot tell
  // which one it was and the expected name gets a dash. Through ParseCommandLine, the table's "/x"
  // keeps its slash.
  info.ParseParam(u"bid.x84", true, false);
  info.ParseParam(u"in.d83", false, true);
  EXPECT_EQ(Describe(app, info), "bc batch export batchfile=-bid.x84 file=in.d83 (open)");
}

}  // namespace
