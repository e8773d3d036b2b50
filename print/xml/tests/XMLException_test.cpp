/*
 * Checks the numbered message texts and the exceptions built from them. An exception takes its id
 * and either a ready text or the number of a numbered one, whose "%s" places are filled with the
 * arguments in order. Id and text number are independent of each other. Building a message must
 * always work, whatever the arguments, because it happens while another error is being reported.
 */
#include "print/xml/XMLException.h"

#include <gtest/gtest.h>

#include <string>

#include "print/xml/XMLMessages.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::Utf8;

// Each text takes as many arguments as it has "%s" places; the raising code passes that many.
TEST(XMLMessages, EveryTextExistsAndHasItsPlaces) {
  // Indexed by the number of the text, so the first entry is only a filler: text 2 has two places,
  // text 3 three.
  const int places[] = {0, 0, 2, 3, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0};
  for (int id = 1; id <= 14; ++id) {
    const char16_t* text = XMLMessageText(id);
    ASSERT_NE(text, nullptr) << id;
    int count = 0;
    // Moves on by one character at a time and adds 1 wherever "%s" starts.
    for (std::u16string_view t(text); !t.empty(); t.remove_prefix(1)) count += t.starts_with(u"%s");
    EXPECT_EQ(count, places[id]) << id;
  }
  EXPECT_EQ(XMLMessageText(0), nullptr);
  EXPECT_EQ(XMLMessageText(15), nullptr);
}

TEST(XMLException, BuildsMessagesFromTextsAndArguments) {
  const std::u16string arg300(300, u'x');
  // An argument is cut to 255 characters, and a null one counts as empty. An unknown text number
  // gives an empty message but keeps the id.
  const struct {
    CXMLException exception;
    int id;
    std::u16string message;
  } cases[] = {
      {CXMLException(2, 3, u"f.xml", u"7", u"m"), 2, u"Fehler beim Einlesen:\nDatei: 'f.xml'  Zeile '7':\n\n'm'"},
      {CXMLException(4, 1), 4, u"Initialisieren des XML-Parsers fehlgeschlagen."},
      {CXMLException(1, 4, arg300.c_str()), 1, u"Fehler beim Speichern von '" + std::u16string(255, u'x') + u"'."},
      {CXMLException(1, 2, nullptr, u"p"), 1, u"Fehler beim Laden von '':\n\n'p'"},
      // Text 9 has no place for the tag it is given.
      {CXMLException(6, 9, u"tag"), 6, u"Falsches XML-Format beim Schreiben."},
      // "%s" inside an argument is not a place.
      {CXMLException(3, 6, u"%s"), 3, u"Ungültiger XML-Name: '%s'."},
      {CXMLException(9, 99), 9, u""},
      {CXMLException(9, 0, u"a"), 9, u""},
      {CXMLException(5, u"eigener Text"), 5, u"eigener Text"},
      {CXMLException(5, static_cast<const char16_t*>(nullptr)), 5, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.exception.GetID(), c.id);
    EXPECT_EQ(Utf8(c.exception.GetMessageW()), Utf8(c.message.c_str()));
  }
}

TEST(XMLException, CutsAnArgumentWithoutSplittingASurrogatePair) {
  // The pair's first half would be character 255, the last that fits. Half a pair is no character,
  // so the cut moves back to 254.
  std::u16string arg(254, u'a');
  arg += u"\U0001F600tail";
  const CXMLException e(1, 4, arg.c_str());
  EXPECT_EQ(std::u16string(e.GetMessageW()), u"Fehler beim Speichern von '" + std::u16string(254, u'a') + u"'.");
}

TEST(XMLException, CopyOutlivesItsOriginal) {
  auto original = std::make_unique<CXMLException>(2, 7, u"Knoten");
  CXMLException copy(*original);
  CXMLException assigned(0, 1);
  assigned = *original;
  // The original goes before the copies are read, so a text merely shared with it would show as a
  // read of freed memory.
  original.reset();
  for (const CXMLException* e : {&copy, &assigned}) {
    EXPECT_EQ(e->GetID(), 2);
    EXPECT_EQ(Utf8(e->GetMessageW()), "Der Knoten 'Knoten' enthält keinen gültigen Textwert");
  }
}

}  // namespace
}  // namespace orvoxmln
