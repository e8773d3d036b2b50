#include "app/core/tests/CoreTestSupport.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

std::string CoreData(const std::string& name) { return std::string(CORE_TEST_DATA) + "/" + name; }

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

std::unique_ptr<GXML_GAEB> BoQDocument(const std::string& body, const std::string& info, const std::string& bkdn) {
  return ParseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><Award><DP>84</DP>"
      "<AwardInfo><Cur>EUR</Cur></AwardInfo><CTR><Address><Name1>Bau GmbH</Name1></Address></CTR>"
      "<BoQ ID=\"B1\"><BoQInfo><Name>LV</Name>" + bkdn + info + "</BoQInfo><BoQBody>" + body +
      "</BoQBody></BoQ></Award></GAEB>");
}

std::string MemberText(GXML_Object* root, const char16_t* id, const char16_t* member) {
  GXML_Object* node = root ? root->FindById(id) : nullptr;
  if (!node) return "no node";
  GXML_Object* child = node->FindQualifiedChild(member, 0);
  return child ? platform::ToUtf8(child->GetText() ? child->GetText() : u"") : "-";
}

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }
