/*
 * Exercises opening the configuration library, writing key files through it or into the registry,
 * and reading values back. A fake library in C:\Config notes its calls in conf.calls and keeps its
 * values in conf.store, which the tests read afterwards. Each test loads a package first and only
 * then prepares the store, the registry or a failure marker, since loading installs the fake anew.
 * Exact call lists are compared where order matters, and the log shows which messages a user would
 * have seen.
 */
#include "installer/MsiConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using platform::RegistryRoot;
using platform::ToUtf8;

// Has to equal the RegMain of LoadPackage, or Registry() would look beside the keys that the
// writer creates.
constexpr const char* kMainKey = "SOFTWARE\\Orvo\\Product\\2010";

class MsiConfig : public MsiTest {
 protected:
  // A package with the configuration folder C:\Config holding the fake library. The first
  // definition of a property wins, so `properties` replace those given here.
  void LoadPackage(const std::string& properties, const std::string& keys = "") {
    msitest::InstallFakeConfig(m_dir + "/c/Config");
    WriteFile("keys.txt", keys);
    m_session = platform::PackageSession();
    // Keys2 refers to a file that is not written here; a test that uses this stream, or a control
    // file, writes it itself.
    Load(
        "[Properties]\n" + properties +
        "UILevel=5\n"
        "RegMain=SOFTWARE\\Orvo\\Product\\2010\n"
        "XML_Group=Orvo\n"
        "XML_Name=orvo.xml\n"
        "[Directories]\n"
        "INSTALLDIR_CONFIG=C:\\Config\\\n"
        "[Binary]\n"
        "RegInf=control.ini\n"
        "Keys=keys.txt\n"
        "Keys2=keys2.txt\n"
        "[Drives]\n"
        "C=fixed,c\n");
  }
  std::vector<std::string> Calls() const { return msitest::ReadLines(m_dir + "/c/Config/conf.calls"); }
  // Compares the whole line with its arguments, as in SetOrvoConfigDWORD(Settings,B,2).
  bool Called(const std::string& call) const {
    for (const std::string& line : Calls())
      if (line == call) return true;
    return false;
  }
  // A value of the fake's store as "T:value"; empty when it is not there.
  std::string Stored(std::u16string_view key, std::u16string_view name) const {
    // Loaded from disk on every call, so it shows what has been saved up to that moment and not
    // what the library still holds in memory.
    platform::Profile store(platform::ProfileNames::Exact);
    store.Load(m_dir + "/c/Config/conf.store");
    return ToUtf8(store.Get(key, name).value_or(u""));
  }
  void Store(const std::string& content) const { WriteFile("c/Config/conf.store", content); }
  std::optional<platform::RegistryValue> Registry(const std::string& key, std::u16string_view name) const {
    return platform::RegistryGetValue(RegistryRoot::LocalMachine, platform::FromUtf8(std::string(kMainKey) + "\\" + key),
                                      name);
  }
};

TEST_F(MsiConfig, DebugBuildIsLoadedFromTheSameFolder) {
  // Only DBGVER=1 selects confd; a missing property and 0 both give conf.
  const std::pair<const char*, const char*> cases[] = {{"", "conf"}, {"DBGVER=1\n", "confd"}, {"DBGVER=0\n", "conf"}};
  for (const auto& [properties, build] : cases) {
    SCOPED_TRACE(properties);
    LoadPackage(properties);
    msiactions::ConfigLibrary library;
    ASSERT_TRUE(library.InitConfDll());
    EXPECT_TRUE(Logged("LoadDll: Name=C:\\Config\\" + std::string(build) + ".dll"));
    EXPECT_TRUE(Logged("Success: InitOrvoConfigDLL"));
    const std::vector<std::string> expected = {"Loaded " + std::string(build),
                                               "InitOrvoConfigDLLWithInfo(Orvo,2010,C:\\Config\\orvo.xml)"};
    EXPECT_EQ(Calls(), expected);
  }
}

TEST_F(MsiConfig, OpeningTakesItsValuesFromTheArgumentsOrTheProperties) {
  struct Case {
    const char* properties;
    const char16_t* file;
    const char16_t* regVersion;
    const char16_t* confVersion;
    std::vector<std::string> calls;  // after "Loaded conf"
  };
  // With empty arguments the file comes from PROFILE_FILE, the version for SetVersion from
  // XML_Version, and the registry version from RegMain after its last backslash, here 2010. Given
  // arguments win over all three. In the last case RegMain has no backslash and is taken whole,
  // the file is built from folder and XML_Name, and SetVersion is left out for want of a version.
  const Case cases[] = {
      {"PROFILE_FILE=D:\\other.xml\nXML_Version=4.1\n", u"", u"", u"",
       {"SetVersion(4.1)", "InitOrvoConfigDLLWithInfo(Orvo,2010,D:\\other.xml)"}},
      {"PROFILE_FILE=D:\\other.xml\nXML_Version=4.1\n", u"E:\\given.xml", u"7.0", u"7.5",
       {"SetVersion(7.5)", "InitOrvoConfigDLLWithInfo(Orvo,7.0,E:\\given.xml)"}},
      {"RegMain=NoBackslash\n", u"", u"", u"", {"InitOrvoConfigDLLWithInfo(Orvo,NoBackslash,C:\\Config\\orvo.xml)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    LoadPackage(c.properties);
    msiactions::ConfigLibrary library;
    EXPECT_TRUE(library.InitConfDll(c.file, c.regVersion, c.confVersion));
    // Comparing the full list also proves that no SetVersion call slipped in, and that it precedes
    // the opening call where there is one.
    std::vector<std::string> expected = {"Loaded conf"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(Calls(), expected);
  }
}

TEST_F(MsiConfig, OpeningFailsWithOrWithoutAWarning) {
  struct Case {
    const char* properties;
    const char* library;  // what lies in C:\Config as libconf.so: "fake", "none", "probe", "fail"
    std::vector<std::string> messages;
  };
  // Missing settings fail silently, and so does a RegMain ending in a backslash, which leaves an
  // empty version. Trouble with the library itself is shown.
  const Case cases[] = {
      {"XML_Group=\n", "fake", {}},
      {"XML_Name=\n", "fake", {}},
      {"RegMain=\n", "fake", {}},
      {"RegMain=SOFTWARE\\Orvo\\\n", "fake", {}},
      {"", "none", {"Message: LoadLibrary failed. Path=C:\\Config\\conf.dll, ErrorCode=126"}},
      {"", "fail", {"Message: InitOrvoConfigDLLWithInfo failed."}},
      {"", "probe",
       {"Message: GetProcAddress(InitOrvoConfigDLLWithInfo) failed.", "Message: GetProcAddress(SetOrvoConfigString) failed.",
        "Message: GetProcAddress(SetOrvoConfigStringForExpand) failed.",
        "Message: GetProcAddress(SetOrvoConfigDWORD) failed.", "Message: GetProcAddress(SetOrvoConfigBOOL) failed.",
        "Message: GetProcAddress(GetOrvoConfigStringNotExpand) failed.",
        "Message: GetProcAddress(GetOrvoConfigDWORD) failed.", "Message: GetProcAddress(GetOrvoConfigBOOL) failed.",
        "Message: GetProcAddress(GetOrvoConfigString) failed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.properties) + c.library);
    LoadPackage(c.properties);
    // The code under test asks for C:\Config\conf.dll, which is served by this file, so this is
    // the one to remove or replace.
    const std::string file = m_dir + "/c/Config/libconf.so";
    if (std::string(c.library) == "none") std::filesystem::remove(file);
    // This library loads but has none of the wanted functions. Each failed lookup is reported, so
    // the search must not stop at the first.
    if (std::string(c.library) == "probe")
      std::filesystem::copy_file(MSI_PROBE_DIR "/libprobe.so", file, std::filesystem::copy_options::overwrite_existing);
    if (std::string(c.library) == "fail") WriteFile("c/Config/fail.InitOrvoConfigDLLWithInfo", "");
    msiactions::ConfigLibrary library;
    EXPECT_FALSE(library.InitConfDll());
    std::vector<std::string> messages;
    for (const std::string& line : LogTexts())
      if (line.starts_with("Message: ")) messages.push_back(line);
    EXPECT_EQ(messages, c.messages);
  }
  // LoadPackage always defines INSTALLDIR_CONFIG, so a package without it has to be written out
  // here.
  m_session = platform::PackageSession();
  Load("[Properties]\nUILevel=5\n");
  msiactions::ConfigLibrary library;
  EXPECT_FALSE(library.InitConfDll());
  EXPECT_TRUE(Logged("Message: Property INSTALLDIR_CONFIG not found."));
}

TEST_F(MsiConfig, RegistryLinesGoBelowTheMainKeyAndBooleansDifferByTarget) {
  // A line is an optional HKLM, a type letter and the value. Only the leading fields are split
  // off, so S,a,b keeps the text a,b. In the store N,-1 becomes the unsigned 32-bit number
  // 4294967295, and E keeps %TEMP% unexpanded.
  LoadPackage("",
              "[Settings]\n"
              "Count=HKLM,N,42\n"
              "Flag=HKLM,B,5\n"
              "Flag=B,5\n"
              "[Store]\n"
              "Flag=B,5\n"
              "Number=N,-1\n"
              "Path=E,%TEMP%\\x\n"
              "Text=S,a,b\n");
  ASSERT_TRUE(msiactions::WriteConfigData(u"Keys", u"", u"", u""));
  const auto count = Registry("Settings", u"Count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->type, platform::RegistryType::Integer);
  EXPECT_EQ(count->number, 42u);
  ASSERT_TRUE(Registry("Settings", u"Flag"));
  EXPECT_EQ(Registry("Settings", u"Flag")->number, 5u) << "the registry keeps the number";
  EXPECT_EQ(Stored(u"Settings", u"Count"), "") << "a registry line leaves the store alone";
  EXPECT_EQ(Stored(u"Settings", u"Flag"), "") << "the second line of the same name is passed over";
  EXPECT_EQ(Stored(u"Store", u"Flag"), "B:1") << "the store gets a boolean";
  EXPECT_EQ(Stored(u"Store", u"Number"), "D:4294967295");
  EXPECT_EQ(Stored(u"Store", u"Path"), "E:%TEMP%\\x");
  EXPECT_EQ(Stored(u"Store", u"Text"), "S:a,b");
  EXPECT_TRUE(Logged("RegSetData: Typ=N, Key=Settings, ValueName=Count, Value=42"));
  EXPECT_TRUE(Logged("Success: SaveChanges"));
  // The reverse check: a line without HKLM must not reach the registry.
  EXPECT_FALSE(Registry("Store", u"Flag"));
}

TEST_F(MsiConfig, NeverOverwriteOnAFirstInstallationAndOnAnUpdate) {
  const std::string keys =
      "[Settings]\n"
      "Mode1=NEVEROVERWRITE,new\n"
      "Mode2=!NEVEROVERWRITE!,new\n"
      "Fresh=!NEVEROVERWRITE!,new\n"
      "Plain=new\n"
      "Reg1=HKLM,NEVEROVERWRITE,new\n"
      "Reg2=HKLM,!NEVEROVERWRITE!,new\n";
  struct Case {
    const char* instFlag;
    const char *mode1, *mode2, *reg1, *reg2;
  };
  // The plain marker protects an old value only with INST_FLAG=1, so Mode1 and Reg1 change with 0.
  // The marker between exclamation marks protects it in both cases. Fresh has no old value, so
  // there is nothing to protect and it is written.
  const Case cases[] = {
      {"0", "S:new", "S:old", "new", "old"},
      {"1", "S:old", "S:old", "old", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("INST_FLAG=") + c.instFlag);
    LoadPackage(std::string("INST_FLAG=") + c.instFlag + "\n", keys);
    // Old values are put in place so that a skipped line can be told from a lost one. Fresh is
    // left out on purpose.
    Store("[Settings]\nMode1=S:old\nMode2=S:old\nPlain=S:old\n");
    // Set again for each case, because the first one has replaced Reg1 with the new text.
    for (const char16_t* name : {u"Reg1", u"Reg2"})
      platform::RegistrySetValue(RegistryRoot::LocalMachine, platform::FromUtf8(std::string(kMainKey) + "\\Settings"),
                                 name, platform::RegistryValue::String(u"old"));
    ASSERT_TRUE(msiactions::WriteConfigData(u"Keys", u"", u"", u""));
    EXPECT_EQ(Stored(u"Settings", u"Mode1"), c.mode1);
    EXPECT_EQ(Stored(u"Settings", u"Mode2"), c.mode2);
    EXPECT_EQ(Stored(u"Settings", u"Fresh"), "S:new");
    EXPECT_EQ(Stored(u"Settings", u"Plain"), "S:new");
    EXPECT_EQ(ToUtf8(Registry("Settings", u"Reg1")->text), c.reg1);
    EXPECT_EQ(ToUtf8(Registry("Settings", u"Reg2")->text), c.reg2);
    EXPECT_TRUE(Logged("...skiped (NEVEROVERWRITE)"));
    // The registry lines ask the registry, not the store.
    EXPECT_TRUE(Logged("RegQueryData: SubKey=Settings, ValueName=Reg2, rc=1"));
    EXPECT_FALSE(Called("ValueExists(Settings,Reg2)"));
    EXPECT_TRUE(Called("ValueExists(Settings,Mode2)"));
    // A line without a marker is written without asking whether a value exists.
    EXPECT_FALSE(Called("ValueExists(Settings,Plain)"));
  }
}

TEST_F(MsiConfig, FailedWritesAndAFailedSaveAreShown) {
  LoadPackage("", "[Settings]\nA=one\nB=N,2\n");
  // An empty file called fail. plus a function name makes that function of the fake fail.
  WriteFile("c/Config/fail.SetOrvoConfigString", "");
  WriteFile("c/Config/fail.SaveChanges", "");
  // The result stays true although a value and the save fail; these errors show up only as
  // messages.
  ASSERT_TRUE(msiactions::WriteConfigData(u"Keys", u"", u"", u""));
  EXPECT_TRUE(Logged("Message: Error writing Settings\\A"));
  EXPECT_TRUE(Called("SetOrvoConfigDWORD(Settings,B,2)")) << "the writer goes on after a failed value";
  EXPECT_TRUE(Called("SaveChanges()"));
  EXPECT_TRUE(Logged("Message: SaveChanges failed."));
  EXPECT_FALSE(Logged("Success: SaveChanges"));
  // B was accepted by the library, but without a successful save nothing reaches the disk.
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/c/Config/conf.store"));
}

TEST_F(MsiConfig, KeyFileOrConfigurationThatCannotBeOpenedWritesNothing) {
  LoadPackage("", "[Settings]\nA=one\n");
  EXPECT_FALSE(msiactions::WriteConfigData(u"NoSuchStream", u"", u"", u""));
  EXPECT_TRUE(Calls().empty()) << "the library is not loaded without a key file";
  // Here the key file can be read, but the empty XML_Group stops the library from opening, so no
  // value may be written.
  LoadPackage("XML_Group=\n", "[Settings]\nA=one\n");
  EXPECT_FALSE(msiactions::WriteConfigData(u"Keys", u"", u"", u""));
  EXPECT_FALSE(Called("SetOrvoConfigString(Settings,A,one)"));
}

TEST_F(MsiConfig, ConfigStepWritesEverySectionOfTheOverrideProperty) {
  // <INSTALLDIR_CONFIG> ends in a backslash and is followed by another, yet the path arrives with
  // one: C:\Config\first.xml.
  WriteFile("control.ini",
            "[#Config]\nKey=Keys\nFile=<INSTALLDIR_CONFIG>\\first.xml\n"
            "[#Second]\nKey=Keys2\nFile=C:\\Config\\second.xml\nVersion=3.5\n"
            "[#NoKey]\nFile=C:\\Config\\none.xml\n");
  WriteFile("keys2.txt", "[Two]\nB=2\n");
  // The list is split at the bars and the empty piece between two of them is passed over. #NoKey
  // is logged, but without a Key it leads to no library call.
  LoadPackage("CONFIG_SECTION=#Config||#NoKey|#Second\nXML_Version=4.0\n", "[One]\nA=1\n");
  msiactions::ControlFile control;
  ASSERT_TRUE(control.Extract());
  EXPECT_TRUE(msiactions::ConfigStep(control));
  // Each section loads, opens and saves on its own. #Config has no Version, so it uses XML_Version
  // 4.0 for SetVersion and 2010 from RegMain for opening; the 3.5 of #Second serves for both.
  const std::vector<std::string> expected = {
      "Loaded conf",
      "SetVersion(4.0)",
      "InitOrvoConfigDLLWithInfo(Orvo,2010,C:\\Config\\first.xml)",
      "SetOrvoConfigString(One,A,1)",
      "SaveChanges()",
      "Loaded conf",
      "SetVersion(3.5)",
      "InitOrvoConfigDLLWithInfo(Orvo,3.5,C:\\Config\\second.xml)",
      "SetOrvoConfigString(Two,B,2)",
      "SaveChanges()",
  };
  EXPECT_EQ(Calls(), expected);
  EXPECT_TRUE(Logged("WriteConfigData: Section=#NoKey"));
  // The fake has one store for both files, so the second save must also keep what the first wrote.
  EXPECT_EQ(Stored(u"One", u"A"), "S:1");
  EXPECT_EQ(Stored(u"Two", u"B"), "S:2");
}

TEST_F(MsiConfig, ReadingSetsTheProjectVariablesFirst) {
  LoadPackage("");
  Store("[Environment]\nPrjName=S:TENDIRO_TEST_PRJ\nPrjDefault=S:Bau\n[Dirs]\nData=S:C:\\Data\n");
  // The environment belongs to the whole process, so a value left from outside could make the
  // later check pass by itself.
  unsetenv("TENDIRO_TEST_PRJ");
  msiactions::ConfigLibrary library;
  ASSERT_TRUE(library.InitConfDll());
  std::u16string value;
  // This read also sets the variables: PrjName holds the name of the variable and PrjDefault its
  // value, so TENDIRO_TEST_PRJ becomes Bau. PRJGRP has no entry in this store and gets Default.
  library.GetOrvoConfigStringEx(u"Dirs", u"Data", u"", value, 260);
  EXPECT_EQ(ToUtf8(value), "C:\\Data");
  // The limit applies to the default too: room for 5 leaves four characters, so fallback is cut to
  // fall.
  library.GetOrvoConfigStringEx(u"Dirs", u"Missing", u"fallback", value, 5);
  EXPECT_EQ(ToUtf8(value), "fall") << "the room given holds the terminator";
  const char* project = std::getenv("TENDIRO_TEST_PRJ");
  ASSERT_NE(project, nullptr);
  EXPECT_STREQ(project, "Bau");
  ASSERT_NE(std::getenv("PRJGRP"), nullptr);
  EXPECT_STREQ(std::getenv("PRJGRP"), "Default");
  EXPECT_TRUE(Logged("GetOrvoConfigStringEx: Key=Dirs, ValueName=Data, Value=C:\\Data"));
  unsetenv("TENDIRO_TEST_PRJ");
}

}  // namespace
