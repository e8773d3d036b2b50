// Documents for the tests of app/core: fixture files and XML texts read into a fresh root.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "app/core/LVPCallback.h"
#include "app/core/LVPrintKeys.h"
#include "gaeb/model/tests/FixedClock.h"
#include "gaeb/xml/GXML_Classes.h"

std::string CoreData(const std::string& name);
// A file of the examples folder.
std::string Example(const std::string& name);
// Reads a fixture file; null (and a test failure) when it cannot be read.
std::unique_ptr<GXML_GAEB> ReadFixture(const std::string& name);
// Parses a whole document given as UTF-8 text.
std::unique_ptr<GXML_GAEB> ParseDocument(const std::string& xml);
// A document with one BoQ whose breakdown is `bkdn` (BoQBkdn elements), whose BoQInfo holds
// `info` after it, and whose body is `body`.
std::unique_ptr<GXML_GAEB> BoQDocument(const std::string& body, const std::string& info = "",
                                       const std::string& bkdn = "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>");
// The text of a member of the node with that ID, "-" when the member is missing.
std::string MemberText(GXML_Object* root, const char16_t* id, const char16_t* member);
std::string Utf8(const std::u16string& text);
std::u16string Wide(const std::string& text);

class CoreUserInterface;

// One test's surroundings: a fresh folder named after the test with its own profile, a reset
// application object that talks through `ui` and holds a new model root, our text converter kit
// and a clock fixed at `now`. The destructor puts everything back.
class CoreTestSurroundings {
 public:
  CoreTestSurroundings(const std::string& prefix, CoreUserInterface& ui, std::tm now);
  ~CoreTestSurroundings();
  CoreTestSurroundings(const CoreTestSurroundings&) = delete;
  CoreTestSurroundings& operator=(const CoreTestSurroundings&) = delete;
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_folder;
};


// Stands in for the print framework's fonts and records, per zone, the value-holder keys the
// builder asked about; knows no font.
class FontRequestRecorder : public LVPFontSource {
 public:
  bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone, std::u16string&,
                                  double&) override {
    asked[zone].insert(key);
    return false;
  }
  LVPZoneKeys asked;
};
