#include "gaeb/model/GAEB_Error.h"

#include <gtest/gtest.h>

#include <string>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_MessageTexts.h"

namespace {

// The form, flag, length and units of a string, so that a record's text can be compared with a
// copy of what was given.
std::string ErrorTextShape(const GAEB_String& s) {
  std::string out = s.HasText() ? (s.IsWide() ? "wide" : s.IsOem() ? "oem" : "narrow") : "none";
  out += " " + std::to_string(s.GetLength()) + ":";
  for (unsigned i = 0; i < s.GetLength(); ++i) out += " " + std::to_string(s.GetAt(i));
  return out;
}

GAEB_String ErrorOemText(const char* ansi) {
  GAEB_String s(ansi);
  s.ToOem();
  return s;
}

// A record keeps its texts packed and makes them on the first read: each must read back as a
// copy of the given string would, in its form (narrow, code page 850, wide or none), whether it
// fits the record's own room or not, on both records of a report on an object.
TEST(MessageRecords, TextsReadBackAsGiven) {
  const std::u16string longer(250, u'\u00e9');
  struct Case {
    const char* name;
    GAEB_String path, a1, a2, a3, a4;
  };
  const Case cases[] = {
      {"none", GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String()},
      {"empty", GAEB_String(u""), GAEB_String(""), GAEB_String(u""), GAEB_String(), GAEB_String("")},
      {"forms", GAEB_String(u"GAEB/Vergabe"), GAEB_String("Stra\xdf" "e"), ErrorOemText("\xe4\xf6\xfc"),
       GAEB_String(u"\u20ac \U0001F600"), GAEB_String()},
      {"beyond the room", GAEB_String(longer.c_str()), GAEB_String(longer.c_str()), ErrorOemText("x"),
       GAEB_String(longer.c_str()), GAEB_String(std::string(200, '\xe9').c_str())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAEB_GAEB root;
    GAEB_PrjInfo* project = root.AddPrjInfo();
    GAEB_ReportMessage(&root, project, 2, 100, 3, 4, c.path, GAEB_MSG_ELEMENT_VALUE_TOO_LONG, c.a1,
                       c.a2, c.a3, c.a4);
    const GAEB_Error* records[] = {root.GetMessages(), project->GetFirstMessage()};
    for (const GAEB_Error* e : records) {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(ErrorTextShape(e->path), ErrorTextShape(c.path));
      const GAEB_String* given[] = {&c.a1, &c.a2, &c.a3, &c.a4};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(ErrorTextShape(e->args[i]), ErrorTextShape(*given[i])) << i;
    }
  }
}

// The copy for another root takes the texts as they are now: a read of the wide form converts a
// narrow argument in place, and the copy must be wide too; an unread record copies as given.
TEST(MessageRecords, CopyForAnotherRootTakesTheTextsAsTheyAreNow) {
  GAEB_GAEB first;
  GAEB_ReportMessage(&first, nullptr, 1, 7, 1, 1, GAEB_String("Pfad"), GAEB_MESSAGE_LITERAL,
                     GAEB_String("\xe4nderung"), ErrorOemText("\xe4"));
  GAEB_Error* record = first.GetMessages();
  ASSERT_NE(record, nullptr);
  GAEB_GAEB second;
  const GAEB_Error unread(*record, &second, nullptr);
  EXPECT_EQ(ErrorTextShape(unread.args[0]), "narrow 8: 228 110 100 101 114 117 110 103");
  EXPECT_EQ(ErrorTextShape(unread.args[1]), "oem 1: 132");
  EXPECT_TRUE(unread.path.Equals(u"Pfad"));

  EXPECT_EQ(std::u16string(record->args[0].GetWide()), u"\u00e4nderung");
  const GAEB_Error read(*record, &second, nullptr);
  EXPECT_EQ(ErrorTextShape(read.args[0]), "wide 8: 228 110 100 101 114 117 110 103");
  GAEB_String text;
  EXPECT_TRUE(read.FormatText(text).Equals(u"\u00e4nderung"));
}

}  // namespace
