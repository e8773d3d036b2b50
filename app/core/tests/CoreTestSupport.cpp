/*
 * Gives the tests their input documents and a private environment. The readers build a fresh model
 * root and hand it to the caller, and BoQDocument wraps fragments in a full document before
 * parsing it. CoreTestSurroundings redirects process-wide state (profile folder, converter path,
 * clock, application object) for its lifetime, so two of them must not overlap.
 */
#include "app/core/tests/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/core/Application.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/registry.h"

std::string CoreData(const std::string& name) { return std::string(CORE_TEST_DATA) + "/" + name; }

std::string Example(const std::string& name) { return std::string(TENDIRO_EXAMPLES) + "/" + name; }

// The failure recorded here does not stop the test, so the caller has to check for null before
// using the root.
std::unique_ptr<GXML_GAEB> ReadFixture(const std::string& name) {
  auto root = std::make_unique<GXML_GAEB>();
  const std::u16string path = platform::FromUtf8(CoreData(name));
  if (!root->ReadFile(path.c_str())) {
    ADD_FAILURE() << "cannot read " << name;
    return nullptr;
  }
  return root;
}

std::unique_ptr<GXML_GAEB> ParseDocument(const std::string& xml) {
  auto root = std::make_unique<GXML_GAEB>();
  const std::u16string text = platform::FromUtf8(xml);
  if (!root->ParseXmlText(GAEB_String(text.c_str()))) {
    ADD_FAILURE() << "cannot parse the document";
    return nullptr;
  }
  return root;
}

// The fragments are pasted in unescaped and must be well-formed XML. The breakdown goes before
// `info` inside BoQInfo.
std::unique_ptr<GXML_GAEB> BoQDocument(const std::string& body, const std::string& info, const std::string& bkdn) {
  return ParseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><Award><DP>84</DP>"
      "<AwardInfo><Cur>EUR</Cur></AwardInfo><CTR><Address><Name1>Bau GmbH</Name1></Address></CTR>"
      "<BoQ ID=\"B1\"><BoQInfo><Name>LV</Name>" + bkdn + info + "</BoQInfo><BoQBody>" + body +
      "</BoQBody></BoQ></Award></GAEB>");
}

// Three outcomes stay distinct: "no node" for a null root or unknown ID, "-" for a missing member,
// and an empty text for a member that has none.
std::string MemberText(GXML_Object* root, const char16_t* id, const char16_t* member) {
  GXML_Object* node = root ? root->FindById(id) : nullptr;
  if (!node) return "no node";
  GXML_Object* child = node->FindQualifiedChild(member, 0);
  return child ? platform::ToUtf8(child->GetText() ? child->GetText() : u"") : "-";
}

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

std::u16string Wide(const std::string& text) { return platform::FromUtf8(text); }

CoreTestSurroundings::CoreTestSurroundings(const std::string& prefix, CoreUserInterface& ui, std::tm now) {
  // The process id keeps two runs of the suite at once (two builds) out of each other's files;
  // one folder level per test, so that it goes whole when the test ends.
  std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  // Names of parameterised tests contain slashes, which would otherwise create nested folders.
  std::replace(test.begin(), test.end(), '/', '-');
  m_folder = testing::TempDir() + "/" + prefix + "-" + std::to_string(getpid()) + "-" + test;
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder);
  // The variable must be set before the reload for the registry to read this test's profile.
  setenv("TENDIRO_CONFIG_DIR", (m_folder + "/profile").c_str(), 1);
  platform::RegistryReload();
  ResetTheApp();
  GXML_SetConverterKitSearchPath(CORE_TEXT_KIT);
  // The time is captured by value, so the clock does not depend on the constructor's parameter.
  GAEB_SetClock([now] { return now; });
  // Only the address is passed on, so the caller's `ui` has to outlive this object; the reset
  // comes first so that the new state receives both it and the model root.
  TheApp().SetUserInterface(&ui);
  TheApp().CreateModelRoot();
}

CoreTestSurroundings::~CoreTestSurroundings() {
  GAEB_SetClock(nullptr);
  GXML_SetConverterKitSearchPath("");
  ResetTheApp();
  // Cleared before the reload, so that the registry no longer looks into the folder about to be
  // deleted.
  unsetenv("TENDIRO_CONFIG_DIR");
  platform::RegistryReload();
  // With an error code remove_all reports failure without throwing, which would end the program
  // from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

