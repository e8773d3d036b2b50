/*
 * Checks the layer that the installer actions share: reading and expanding properties, questions
 * and messages, logging, installation state, target paths and the one-time start-up settings.
 * Load() fills the fake session m_session from a text description, the functions under test work
 * on that session, and the results are read back from its properties, target paths, log and count
 * of shown boxes. Tables that run several packages replace m_session before loading, so that
 * nothing carries over between cases. Some start-up tests also put values into the registry before
 * Init() is called.
 */
#include "installer/MsiFrame.h"

#include <gtest/gtest.h>

#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using platform::ToUtf8;

class MsiFrame : public MsiTest {};

TEST_F(MsiFrame, ReferencesExpandAsTheirBracketsSay) {
  Load(
      "[Properties]\n"
      "A=x\n"
      "B=y\n"
      "WITHSQUARE=[A]-[B]\n"
      "DIR=C:\\Prog\\\n"
      "SELF=a[SELF]\n"
      "PINGPONG=[PONG]\n"
      "PONG=<PINGPONG>\n");
  // With escapes on, "\n" becomes a line feed and "\[" a plain bracket. removeBackslash drops one
  // of two separators that meet after a folder value, and ignoreSquare leaves square references as
  // text.
  struct Case {
    const char16_t* text;
    bool escapes, removeBackslash, ignoreSquare;
    const char* expected;
  };
  // The bracket kind decides about nested references. <WITHSQUARE> inserts the value as plain text
  // and gives "[A]-[B]", while [WITHSQUARE] expands what it inserted and gives "x-y". Undefined
  // names, empty brackets and a bracket without its partner stay as written.
  const Case cases[] = {
      {u"[A]\\n[B]", true, false, false, "x\ny"},
      {u"[A]\\n[B]", false, false, false, "x\\ny"},
      {u"\\[A\\]", true, false, false, "[A]"},
      {u"[UNDEFINED] stays", true, false, false, "[UNDEFINED] stays"},
      {u"[] and <> and [", false, false, false, "[] and <> and ["},
      {u"<WITHSQUARE>", false, false, false, "[A]-[B]"},
      {u"[WITHSQUARE]", false, false, false, "x-y"},
      {u"[A] <A>", false, false, true, "[A] x"},
      {u"[[A]]", false, false, false, "[x]"},
      {u"<DIR>\\bin", false, true, false, "C:\\Prog\\bin"},
      {u"[DIR]bin", false, false, false, "C:\\Prog\\bin"},
      {u"trailing\\", true, false, false, "trailing\\"},
  };
  for (const Case& c : cases) {
    // ExpandReferences() changes the text in place, so each case works on a copy.
    std::u16string text = c.text;
    msiactions::ExpandReferences(text, c.escapes, c.removeBackslash, c.ignoreSquare);
    EXPECT_EQ(ToUtf8(text), c.expected) << ToUtf8(c.text);
  }
}

TEST_F(MsiFrame, ReferenceToItselfEndsAtTheDepthLimit) {
  Load("[Properties]\nSELF=a[SELF]\nPING=<PONG>\nPONG=[PING]\n");
  std::u16string value;
  ASSERT_TRUE(msiactions::GetProperty(u"SELF", value, true));
  // Each level inserts one "a"; the deepest reference stays as written.
  EXPECT_EQ(ToUtf8(value), std::string(msiactions::MSI_MAX_EXPANSION_DEPTH + 1, 'a') + "[SELF]");
  ASSERT_TRUE(msiactions::GetProperty(u"PING", value, true));
  EXPECT_EQ(ToUtf8(value), "[PING]");  // inside the angle-bracket value the square reference is text
}

TEST_F(MsiFrame, ExpansionThatWouldNotFitLeavesTheReference) {
  const std::string big(2000, 'b');
  // The first [BIG] fits, giving 2000 + 5 = 2005 characters with the second still unexpanded.
  // Expanding that one as well would give 4000.
  Load("[Properties]\nBIG=" + big + "\nTWICE=[BIG][BIG]\nTOOLONG=" + std::string(2048, 'c') + "\n");
  std::u16string value;
  ASSERT_TRUE(msiactions::GetProperty(u"TWICE", value, true));
  EXPECT_EQ(ToUtf8(value), big + "[BIG]");
  // A value of 2048 characters or more cannot be read at all.
  EXPECT_FALSE(msiactions::GetProperty(u"TOOLONG", value));
  // The failed read empties the output, which still held the text of TWICE.
  EXPECT_TRUE(value.empty());
  int number = 0;
  EXPECT_FALSE(msiactions::MsiGetProperty_Int(u"TOOLONG", number, 17));
  // The third argument is the default, used when the property cannot be read.
  EXPECT_EQ(number, 17);
}

TEST_F(MsiFrame, ReadingLogsNameValueAndCode) {
  // The quotes keep the leading blank of the value, which the number reading then skips.
  Load("[Properties]\nNUM=\" -12abc\"\nEMPTY=\n");
  int number = 0;
  EXPECT_TRUE(msiactions::MsiGetProperty_Int(u"NUM", number, 5));
  EXPECT_EQ(number, -12);
  // An empty property counts as read, so the call succeeds, yet the number is the default.
  EXPECT_TRUE(msiactions::MsiGetProperty_Int(u"EMPTY", number, 5));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(Logged("GetProperty: Name=NUM, Value= -12abc, RC=0")) << "quoted blanks survive the description";
  EXPECT_TRUE(Logged("MsiGetProperty_Int: NUM=-12"));
  EXPECT_TRUE(Logged("MsiGetProperty_Int: EMPTY=5"));
}

// Answers use the Windows button numbers, 6 for Yes and 7 for No. An expectedMessage of 0 means
// that no box was shown, and boxes counts those of the question and the message together.
struct BoxCase {
  const char* name;
  const char* properties;
  int defaultAnswer;
  int expectedAsk;
  int expectedMessage;
  int boxes;
};

TEST_F(MsiFrame, QuestionsAndMessagesFollowTheUserInterfaceLevel) {
  // A silent question returns its default answer. With default 0 there is none to return, so the
  // box appears even at level 2, while the message stays silent: one box in total. PRESET=6
  // answers the question without a box, which leaves the message's box as the one counted.
  const BoxCase cases[] = {
      {"silent, no preset", "UILevel=2\n", platform::IDNO, 7, 0, 0},
      {"silent, default 0 always asks", "UILevel=2\n", 0, 6, 0, 1},
      {"preset 6 answers yes without a box", "UILevel=5\nPRESET=6\n", platform::IDNO, 6, 6, 1},
      {"full interface asks", "UILevel=5\n", platform::IDNO, 6, 6, 2},
      {"no level given counts as 5", "", platform::IDNO, 6, 6, 2},
      {"message threshold raised", "UILevel=3\nDEFAULT_SILENT_UILEVEL_MESSAGE=3\n", platform::IDNO, 7, 0, 0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_session = platform::PackageSession();
    // The entries under [MessageBoxes] are the scripted answers, 6 here for both boxes.
    Load(std::string("[Properties]\nTITLE=Setup\nIDS_Q=Weiter mit %s?\n") + c.properties +
         "[MessageBoxes]\n1=6\n2=6\n");
    EXPECT_EQ(msiactions::Ask(u"IDS_Q", msiactions::MB_YESNO, u"PRESET", c.defaultAnswer, msiactions::MB_ICONQUESTION,
                              -1, u"Ordner"),
              c.expectedAsk);
    EXPECT_EQ(msiactions::Message(msiactions::MB_ICONWARNING, u"Achtung %s", u"hier"), c.expectedMessage);
    EXPECT_EQ(BoxesShown(), c.boxes);
    // Question and message reach the log with their arguments filled in, even in the cases that
    // show no box.
    EXPECT_TRUE(Logged("Ask: Weiter mit Ordner?"));
    EXPECT_TRUE(Logged("Message: Achtung hier"));
  }
}

TEST_F(MsiFrame, QuestionTextFromThePackageIsNoFormatToTrust) {
  // The reference [A] is expanded, the first %s takes "eins", and the remaining conversions stay
  // as text because no argument is left for them.
  Load("[Properties]\nUILevel=5\nTITLE=T\nIDS_Q=[A]: %s %s %i %n\\n%x\nA=Frage\n");
  // No answer is scripted, so the box returns its default button, OK, which is 1.
  EXPECT_EQ(msiactions::Ask(u"IDS_Q", msiactions::MB_OKCANCEL, u"", 1, 0, -1, u"eins"), 1);  // default button
  EXPECT_TRUE(Logged("Ask: Frage: eins %s %i %n\n%x"));
  // Type 8193 is the passed MB_OKCANCEL, 1, plus 8192 that is added on the way to the box.
  EXPECT_TRUE(Logged("MessageBox: Caption=T, Type=8193, Text=Frage: eins %s %i %n\n%x, Answer=1 (default button)"));
}

TEST_F(MsiFrame, LogLinesCarryPrefixDateAndTimeAndLeadingLineFeedsGiveBareLines) {
  Load("");
  // Two leading line feeds give two lines with the bare prefix, and the text follows on a third
  // with its time stamp.
  msiactions::WriteLog(u"\n\n%s=%i", u"Wert", 3);
  const auto& lines = m_session.LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ToUtf8(lines[0]), "Orvo: ");
  EXPECT_EQ(ToUtf8(lines[1]), "Orvo: ");
  EXPECT_EQ(ToUtf8(lines[2]), "Orvo: 12/13/26_10:00:00: Wert=3");
}

TEST_F(MsiFrame, StateTests) {
  struct Case {
    const char* properties;
    bool maintenance, uninstall, installed, update, netClient, server, single, localMultiSeat;
  };
  // IsInstalled() follows INST_FLAG and IsMaintenance() follows Installed; an update is the first
  // without the second. REMOVE means a complete removal with "all" in either case, but not with
  // the name of a feature. A local multi-seat is what remains when the package is neither network
  // client, server nor single seat.
  const Case cases[] = {
      {"", false, false, false, false, false, false, false, true},
      {"REMOVE=all\nInstalled=1\n", true, true, false, false, false, false, false, true},
      {"REMOVE=Feature1\nINST_FLAG=1\nSINGLE=1\n", false, false, true, true, false, false, true, false},
      {"Installed=00:00\nINST_FLAG=1\nCLIENT_SERVER=1\n", true, false, true, false, true, false, false, false},
      {"CLIENT_SERVER=2\n", false, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    m_session = platform::PackageSession();
    Load(std::string("[Properties]\n") + c.properties);
    EXPECT_EQ(msiactions::IsMaintenance(), c.maintenance);
    EXPECT_EQ(msiactions::IsUnInst(), c.uninstall);
    EXPECT_EQ(msiactions::IsInstalled(), c.installed);
    EXPECT_EQ(msiactions::IsUpdate(), c.update);
    EXPECT_EQ(msiactions::IsNetClient(), c.netClient);
    EXPECT_EQ(msiactions::IsServer(), c.server);
    EXPECT_EQ(msiactions::IsSingle(), c.single);
    EXPECT_EQ(msiactions::IsLocalMultiSeat(), c.localMultiSeat);
  }
}

TEST_F(MsiFrame, FeatureIsSelectedUnlessItGoesOrStaysAway) {
  // The two numbers are the present state and the requested one, as Windows Installer counts them:
  // -1 unknown, 2 absent, 3 local, 4 run from source. A request decides if there is one, so
  // Gone=3,2 is not selected. Kept=3,-1 has none and keeps its present state, which counts as
  // selected.
  Load("[Features]\nNew=-1,3\nGone=3,2\nKept=3,-1\nNever=2,-1\nUnknown=-1,-1\nSource=2,4\n");
  const std::pair<const char16_t*, bool> cases[] = {{u"New", true},    {u"Gone", false},     {u"Kept", true},
                                                    {u"Never", false}, {u"Unknown", false},  {u"Source", true},
                                                    {u"NotInPackage", false}};
  for (const auto& [feature, selected] : cases) EXPECT_EQ(msiactions::IsFeatureSelected(feature), selected) << ToUtf8(feature);
}

TEST_F(MsiFrame, TargetPathOnAnotherComputersShareSetsOnlyThePropertyOfANetworkClient) {
  Load(std::string("[Properties]\nCLIENT_SERVER=1\n[Directories]\nINSTALLDIR=C:\\Prog\n[System]\nComputerName=PC1\n") +
       std::string(msitest::kDriveC));
  // The path lies on SERVER while this computer is PC1. The call reports success although the
  // target path of the folder stays as it was.
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"INSTALLDIR", u"\\\\SERVER\\share\\Prog\\"), 0u);
  EXPECT_EQ(Property(u"INSTALLDIR"), "\\\\SERVER\\share\\Prog\\");
  EXPECT_EQ(ToUtf8(*m_session.TargetPath(u"INSTALLDIR")), "C:\\Prog\\");
  // The own share and a local drive are real target paths.
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"INSTALLDIR", u"\\\\pc1\\share\\Prog"), 0u);
  // The computer name is compared without regard to case, and a missing backslash at the end is
  // added.
  EXPECT_EQ(ToUtf8(*m_session.TargetPath(u"INSTALLDIR")), "\\\\pc1\\share\\Prog\\");
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"INSTALLDIR", u"C:\\Neu"), 0u);
  EXPECT_EQ(ToUtf8(*m_session.TargetPath(u"INSTALLDIR")), "C:\\Neu\\");
}

TEST_F(MsiFrame, FailedTargetPathsAreCollectedOrShown) {
  Load(std::string("[Properties]\nUILevel=5\n[Directories]\nINSTALLDIR=C:\\Prog\n") + std::string(msitest::kDriveC));
  std::u16string errors;
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"MISSING", u"C:\\a", &errors), platform::MSI_DIRECTORY);
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"INSTALLDIR", u"relative", &errors), platform::MSI_INVALID_PARAMETER);
  // The heading is written once, before the first failure. Entries are separated by line feeds,
  // with none after the last.
  EXPECT_EQ(ToUtf8(errors),
            "MsiSetTargetPath failed:\nFolder=MISSING, Path=C:\\a, ErrorCode=267\n"
            "Folder=INSTALLDIR, Path=relative, ErrorCode=87");
  EXPECT_EQ(BoxesShown(), 0);
  // A full buffer ends with "..." once and takes nothing more.
  errors = std::u16string(8170, u'e');
  msiactions::MsiSetTargetPath(u"MISSING", u"C:\\a", &errors);
  // The entry does not fit behind 8170 characters, and no part of it is written: the "..." follows
  // the old text directly.
  EXPECT_TRUE(errors.ends_with(u"e\n..."));
  const std::size_t full = errors.size();
  msiactions::MsiSetTargetPath(u"MISSING", u"C:\\a", &errors);
  EXPECT_EQ(errors.size(), full);
  // Without a buffer the failure is shown at once.
  msiactions::MsiSetTargetPath(u"MISSING", u"C:\\a");
  EXPECT_TRUE(Logged("Message: MsiSetTargetPath(MISSING,C:\\a) failed. ErrorCode: 267"));
  // One box in total, because the failures before this call went into the buffer.
  EXPECT_EQ(BoxesShown(), 1);
}

TEST_F(MsiFrame, RemovalSetsOnlyTheProperty) {
  Load(std::string("[Properties]\nREMOVE=ALL\n[Directories]\nINSTALLDIR=C:\\Prog\n") + std::string(msitest::kDriveC));
  // REMOVE=ALL makes the call succeed without touching the folder's target path.
  EXPECT_EQ(msiactions::MsiSetTargetPath(u"INSTALLDIR", u"C:\\Other\\"), 0u);
  EXPECT_EQ(Property(u"INSTALLDIR"), "C:\\Other\\");
  EXPECT_EQ(ToUtf8(*m_session.TargetPath(u"INSTALLDIR")), "C:\\Prog\\");
}

TEST_F(MsiFrame, OneTimeSettingsRunOnce) {
  Load("[Properties]\nRegMain=SOFTWARE\\Orvo\\Product\\2010\nALLUSERS_DEFAULT=1\n[System]\nComputerName=PC1\n");
  msiactions::Init(&m_session, u"First");
  EXPECT_EQ(Property(u"INST_FLAG"), "0");
  EXPECT_EQ(Property(u"ALLUSERS"), "1");
  EXPECT_EQ(Property(u"GLOB_INIT"), "1");
  EXPECT_EQ(Property(u"COMPUTER_NAME"), "PC1");
  // The package says nothing about the kind of installation, yet SINGLE becomes 1, and Single gets
  // the same value.
  EXPECT_EQ(Property(u"SINGLE"), "1");
  EXPECT_EQ(Property(u"Single"), "1");
  // An earlier installation that shows up only now changes nothing of the settings made.
  ASSERT_TRUE(platform::RegistrySetValue(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Orvo\\Product\\2010\\Setup",
                                         u"Inst", platform::RegistryValue::Integer(1)));
  // Both the registry and the default now differ from what the first call found, so settings made
  // a second time would show in INST_FLAG or ALLUSERS.
  m_session.SetProperty(u"ALLUSERS_DEFAULT", u"2");
  msiactions::Init(&m_session, u"Second");
  EXPECT_EQ(Property(u"INST_FLAG"), "0");
  EXPECT_EQ(Property(u"ALLUSERS"), "1");
}

TEST_F(MsiFrame, EarlierInstallationIsFoundByItsFolderAndMaintenanceTakesItsKind) {
  Load("[Properties]\nRegMain=HKCU\\SOFTWARE\\Orvo\\Product\\2010\nALLUSERS=1\nInstalled=1\nSINGLE=1\n");
  const auto root = platform::RegistryRoot::CurrentUser;
  const std::u16string setup = u"SOFTWARE\\Orvo\\Product\\2010\\Setup";
  platform::RegistrySetValue(root, setup, u"MainDir", platform::RegistryValue::String(u"C:\\Prog\\"));
  platform::RegistrySetValue(root, setup, u"ClientServer", platform::RegistryValue::Integer(2));
  // Stored as text, unlike ClientServer above, which is a number; both arrive as property text.
  platform::RegistrySetValue(root, setup, u"CSFM", platform::RegistryValue::String(u"4"));
  msiactions::Init(&m_session, u"Maintenance");
  EXPECT_EQ(Property(u"INST_FLAG"), "1");
  EXPECT_EQ(Property(u"ALLUSERS"), "1") << "an update keeps what the package says";
  EXPECT_EQ(Property(u"CLIENT_SERVER"), "2");
  EXPECT_EQ(Property(u"CSFM"), "4");
  // The package said SINGLE=1, but the ClientServer value 2 taken from the registry overrides it.
  EXPECT_EQ(Property(u"SINGLE"), "0") << "a server is no single seat";
}

TEST_F(MsiFrame, FirstInstallationWithoutDefaultClearsAllUsers) {
  Load("[Properties]\nALLUSERS=2\nSINGLE=0\n[System]\nComputerName=\n");
  msiactions::Init(&m_session, u"Debug");
  // The property is removed, not set to empty text. The same holds below for an empty computer
  // name, which creates no property.
  EXPECT_EQ(m_session.Property(u"ALLUSERS"), std::nullopt);
  EXPECT_EQ(m_session.Property(u"COMPUTER_NAME"), std::nullopt);
  EXPECT_EQ(Property(u"SINGLE"), "0");
}

}  // namespace

namespace {

TEST_F(MsiFrame, ProgressWindowShowsTheTitleAndText) {
  Load("[Properties]\nTITLE=Orvo Setup\n");
  msiactions::ShowProgressWindow(u"Dateien werden kopiert");
  msiactions::HideProgressWindow();
  // The caption comes from the property TITLE, the text from the argument.
  EXPECT_TRUE(Logged("ProgressWindow: Caption=Orvo Setup, Text=Dateien werden kopiert"));
  EXPECT_TRUE(Logged("ProgressWindow: hidden"));
}

}  // namespace
