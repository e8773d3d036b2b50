/*
 * Checks GAEB_String and the free functions around it: which form a text is held in (narrow ANSI,
 * narrow OEM or wide), block capacities, conversions, comparisons, editing, XML, number parsing
 * and directory creation. Reading a string as narrow or wide converts it in place, so a test that
 * must leave its subject alone reads it through WideOf or BytesOf, and checks on form or capacity
 * come before such a read. Many tests run one loop over a table of cases and label failures with
 * the case. Tests that change the process locale hold a LocaleGuard, and the directory tests work
 * below a fresh temporary folder that is removed afterwards.
 */
#include "gaeb/model/GAEB_String.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_CatchError.h"
#include "gaeb/model/tests/RecordingCatcher.h"

namespace {

// The texts of a string without changing it (the copy converts, not the original).
std::u16string WideOf(const GAEB_String& s) {
  // The result is copied into a std::u16string before the local copy and its block are destroyed.
  // A string without text comes back as an empty text here, so this helper cannot tell the two
  // apart; use HasText for that.
  GAEB_String copy(s);
  return copy.GetWide();
}
std::string BytesOf(const GAEB_String& s) {
  // Wide text comes out as ANSI bytes, but text flagged as OEM keeps its OEM bytes: "Ä" gives C4
  // from an ANSI string and 8E from an OEM one.
  GAEB_String copy(s);
  return copy.GetNarrow();
}

// Restores the process locale that a test changed.
class LocaleGuard {
 public:
  // A null locale name queries the current setting without changing it.
  LocaleGuard() : m_saved(std::setlocale(LC_ALL, nullptr)) {}
  ~LocaleGuard() { std::setlocale(LC_ALL, m_saved.c_str()); }

 private:
  // Held as an own string because the buffer returned by setlocale may be overwritten by the next
  // setlocale call.
  std::string m_saved;
};

// ---------------------------------------------------------------------------------------------
// State and capacities

TEST(GAEBString, NoTextDiffersFromEmptyText) {
  // A default-constructed string has no text at all, which equals nothing, not even "". The checks
  // up to the first GetWide must run first, since that call gives the string an empty text.
  GAEB_String none;
  EXPECT_FALSE(none.HasText());
  EXPECT_FALSE(none.Equals("", true));
  EXPECT_FALSE(none.Equals(u"", false));
  EXPECT_FALSE(GAEB_String("").Equals(none));
  EXPECT_EQ(none.GetAt(0), 0);
  EXPECT_EQ(none.Find(u"", 0), -1);

  // Asking for the wide form creates an empty wide block of one unit, the terminator. From here on
  // the string counts as empty rather than as having no text, so both Equals calls succeed.
  EXPECT_EQ(std::u16string(none.GetWide()), u"");
  EXPECT_TRUE(none.IsWide());
  EXPECT_EQ(none.GetWideCapacity(), 1u);
  EXPECT_TRUE(none.Equals(""));
  EXPECT_TRUE(none.Equals(u""));

  // The cast selects the constructor, and with it the form: a null char pointer gives an empty
  // narrow text, a null char16_t pointer an empty wide one.
  GAEB_String fromNull(static_cast<const char*>(nullptr));
  EXPECT_TRUE(fromNull.IsNarrow());
  EXPECT_EQ(fromNull.GetLength(), 0u);
  EXPECT_TRUE(fromNull.Equals(""));
  GAEB_String fromNullWide(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(fromNullWide.IsWide());
  EXPECT_TRUE(fromNullWide.Equals(u""));
}

// Null assigned to a string with text leaves length 0 but HasText true, unlike the state of a
// default-constructed string.
TEST(GAEBString, AssigningNullLeavesAnEmptyText) {
  GAEB_String narrow("abc");
  narrow = static_cast<const char*>(nullptr);
  EXPECT_TRUE(narrow.HasText());
  EXPECT_EQ(narrow.GetLength(), 0u);
  EXPECT_TRUE(narrow.Equals(""));

  GAEB_String wide(u"abc");
  wide = static_cast<const char16_t*>(nullptr);
  EXPECT_TRUE(wide.HasText());
  EXPECT_TRUE(wide.Equals(u""));
}

// Capacities count the terminator: "abcdef" needs 6+1 = 7. "ab" would need 3 and stays in the
// block of 7, while "abcdefghij" needs 10+1 = 11 and gets a new one.
TEST(GAEBString, AssignmentReusesALargerBlockAndFreesTheOtherForm) {
  GAEB_String s("abcdef");
  EXPECT_EQ(s.GetNarrowCapacity(), 7u);
  s = "ab";
  EXPECT_EQ(s.GetNarrowCapacity(), 7u);
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_TRUE(s.Equals("ab"));
  s = "abcdefghij";
  EXPECT_EQ(s.GetNarrowCapacity(), 11u);

  // Only one form is held at a time: taking wide text frees the narrow block, whose capacity drops
  // to 0, and allocates 2+1 = 3 units.
  s = u"xy";
  EXPECT_TRUE(s.IsWide());
  EXPECT_FALSE(s.IsNarrow());
  EXPECT_EQ(s.GetNarrowCapacity(), 0u);
  EXPECT_EQ(s.GetWideCapacity(), 3u);
  s = u"x";
  EXPECT_EQ(s.GetWideCapacity(), 3u);

  // A single char counts as narrow text, so the switch back frees the wide block in turn.
  s = 'q';
  EXPECT_TRUE(s.IsNarrow());
  EXPECT_EQ(s.GetWideCapacity(), 0u);
  EXPECT_TRUE(s.Equals("q"));
}

TEST(GAEBString, CopiesTakeTheFormFlagAndAnExactBlock) {
  GAEB_String oem("\xC4x");  // "Äx" in ANSI
  // Turns byte C4 into 8E and sets the flag that later reads use to pick the code page.
  oem.ToOem();
  oem = oem;  // self-assignment keeps the text
  ASSERT_TRUE(oem.IsOem());

  const GAEB_String copied(oem);
  EXPECT_TRUE(copied.IsOem());
  EXPECT_EQ(BytesOf(copied), "\x8Ex");

  GAEB_String assigned("a much longer text");
  // The 18 characters of the old text plus terminator make 19 bytes. Assignment keeps that block
  // and takes over both bytes and OEM flag.
  assigned = oem;
  EXPECT_TRUE(assigned.IsOem());
  EXPECT_EQ(assigned.GetNarrowCapacity(), 19u);  // reused

  GAEB_String exact("a much longer text");
  // Copy, unlike the assignment above, does not keep the larger block: 2 characters plus
  // terminator give exactly 3.
  exact.Copy(oem);
  EXPECT_EQ(exact.GetNarrowCapacity(), 3u);
  EXPECT_TRUE(exact.IsOem());

  GAEB_String wideTarget("abc");
  wideTarget = GAEB_String(u"\u20AC");
  EXPECT_TRUE(wideTarget.IsWide());
  EXPECT_FALSE(wideTarget.IsNarrow());
}

// An ASCII copy of a wide text is the narrow copy of its bytes; a NUL or a unit from 0x80 (in
// any lane of the vectorised loop, whatever its low byte) refuses and leaves the string.
TEST(GAEBString, TakeAsciiCopyIsTheNarrowCopyOfAnAsciiText) {
  const std::u16string longText(u"Stahlbetonwand C30/37 herstellen, Dicke nach Plan, Kanten gefast, usw. {\\b x}\\par");
  struct Case {
    std::u16string text;
    bool taken;
  };
  // The refused units are picked by their low byte: U+0141 ends in 41, an ASCII letter, U+0100 in
  // 00 and U+0180 in 80. A test of the low byte alone would let U+0141 through as "A".
  std::vector<Case> cases = {
      {u"", true}, {u"a", true}, {u"\u007f~ ", true}, {longText, true}, {u"\u0080", false},
      {u"\u00ff", false}, {u"\u0100", false}, {u"\u0180", false}, {u"\u0141", false}, {u"\u8000", false}, {u"\uffff", false},
      {std::u16string(u"a\0b", 3), false}, {std::u16string(1, u'\0'), false},
  };
  // The positions lie on both sides of multiples of 16, and the last one is index 80 = 5 x 16 in
  // the text of 81 units, so a bad unit is also met in the remainder after whole blocks of 16.
  for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{15}, std::size_t{16}, std::size_t{31},
                               std::size_t{32}, std::size_t{47}, longText.size() - 1}) {
    for (const char16_t bad : {u'\0', u'\u0080', u'\u00e4', u'\u0100', u'\u0161', u'\u20ac'}) {
      std::u16string text = longText;
      text[at] = bad;
      cases.push_back({text, false});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " units, first " << static_cast<int>(c.text.empty() ? 0 : c.text[0]));
    // "Ä" is stored as 8E after ToOem, so a refusal that touched the bytes or the flag would show
    // up in the checks below.
    GAEB_String before("\xC4x");  // held as OEM text: a refusal must keep the flag, a copy clears it
    before.ToOem();
    GAEB_String s(before);
    ASSERT_EQ(s.TakeAsciiCopy(c.text), c.taken);
    // A refusal must be complete: form, flag and bytes are those from before the call, even when
    // the bad unit sits at the very end of the text.
    if (!c.taken) {
      EXPECT_TRUE(s.IsNarrow());
      EXPECT_TRUE(s.IsOem());
      EXPECT_EQ(BytesOf(s), "\x8Ex");
      continue;
    }
    // Narrowing unit by unit loses nothing here, because a text that was taken holds only units
    // from 1 to 7F.
    const std::string bytes(c.text.begin(), c.text.end());
    const GAEB_String reference(bytes.c_str());
    EXPECT_TRUE(s.IsNarrow());
    EXPECT_FALSE(s.IsOem());
    EXPECT_EQ(s.GetLength(), reference.GetLength());
    // The block must be exact and not the reused one. For the empty text the reference has
    // capacity 1, while s started with 3 bytes for its two characters and terminator.
    EXPECT_EQ(s.GetNarrowCapacity(), reference.GetNarrowCapacity());
    EXPECT_EQ(s.GetWideCapacity(), 0u);
    EXPECT_EQ(BytesOf(s), bytes);
    EXPECT_EQ(WideOf(s), c.text);
  }
}

// Assign and operator= differ for a source without text: Assign leaves the target as it was,
// operator= empties it but keeps it a string with text. The copy constructor passes the missing
// text on.
TEST(GAEBString, SourceWithoutTextEmptiesOnAssignmentButNotOnAssign) {
  const GAEB_String none;
  GAEB_String target("abc");
  target.Assign(none);
  EXPECT_TRUE(target.Equals("abc"));
  target.Assign(GAEB_String(u"new"));
  EXPECT_TRUE(target.Equals(u"new"));
  target = none;
  EXPECT_TRUE(target.HasText());
  EXPECT_EQ(target.GetLength(), 0u);

  GAEB_String copyOfNone(none);
  EXPECT_FALSE(copyOfNone.HasText());
}

TEST(GAEBString, MoveStealsTheBlocks) {
  GAEB_String source(u"moved text");
  // The source is wide already, so GetWide converts nothing and returns the address of the block
  // itself. Finding that address again in the target proves that the block was handed over and not
  // copied.
  const char16_t* block = source.GetWide();
  GAEB_String target(std::move(source));
  EXPECT_EQ(target.GetWide(), block);
  EXPECT_FALSE(source.HasText());  // NOLINT(bugprone-use-after-move)

  GAEB_String other("x");
  // Move assignment replaces the narrow "x" by the wide block, and the emptied source ends up
  // without text instead of with an empty one.
  other = std::move(target);
  EXPECT_EQ(other.GetWide(), block);
  EXPECT_EQ(other.GetLength(), 10u);
  EXPECT_FALSE(target.HasText());  // NOLINT(bugprone-use-after-move)
}

TEST(GAEBString, EmptyKeepsOrFreesTheBlocks) {
  GAEB_String s("abcd");
  s.ToOem();
  // False keeps the block of 4+1 = 5 bytes for reuse and leaves an empty text. The OEM flag must
  // go too, or ANSI text written next would be read in the wrong code page.
  s.Empty(false);
  EXPECT_TRUE(s.HasText());
  EXPECT_EQ(s.GetNarrowCapacity(), 5u);
  EXPECT_FALSE(s.IsOem());
  EXPECT_TRUE(s.Equals(""));
  // True frees the block as well, which brings the string back to the state without text.
  s.Empty(true);
  EXPECT_FALSE(s.HasText());
  EXPECT_EQ(s.GetNarrowCapacity(), 0u);
}

TEST(GAEBString, AppendGrowsByDoubling) {
  // When length + added + 2 exceeds the capacity, it becomes twice that sum.
  struct Step {
    const char* append;
    const char* text;
    unsigned capacity;
  };
  const Step steps[] = {
      {"c", "abc", 10},         // 2+1+2 = 5 > 3
      {"defg", "abcdefg", 10},  // 3+4+2 = 9 fits
      {"h", "abcdefgh", 10},    // 7+1+2 = 10 fits
      {"i", "abcdefghi", 22},   // 8+1+2 = 11 > 10
      {"", "abcdefghi", 22},   {nullptr, "abcdefghi", 22},
  };
  GAEB_String s("ab");
  // The steps build on one string, so each row depends on the rows before it and their order
  // matters. Appending "" or null changes neither text nor capacity.
  for (const Step& step : steps) {
    s.Append(step.append);
    EXPECT_TRUE(s.Equals(step.text)) << step.text;
    EXPECT_EQ(s.GetLength(), std::strlen(step.text));
    EXPECT_EQ(s.GetNarrowCapacity(), step.capacity) << step.text;
  }

  GAEB_String w(u"ab");
  w.Append(u"cd");  // 2+2+2 = 6 > 3
  EXPECT_EQ(w.GetWideCapacity(), 12u);
  // 4+1+2 = 7 units fit into 12, so the block stays.
  w += u'e';
  EXPECT_TRUE(w.Equals(u"abcde"));
  EXPECT_EQ(w.GetWideCapacity(), 12u);
}

// The form of the result depends on both sides: a string without text takes the form of what is
// added, wide text added to a narrow string turns it wide, and a wide string stays wide while
// narrow additions are converted.
TEST(GAEBString, AppendFollowsTheForm) {
  GAEB_String none;
  none.Append('x');
  EXPECT_TRUE(none.IsNarrow());
  EXPECT_TRUE(none.Equals("x"));

  // Byte E4 has to be converted as ANSI before the euro sign is added; the narrow block is gone
  // afterwards.
  GAEB_String narrowThenWide("\xE4");  // ä
  narrowThenWide.Append(u"\u20AC");
  EXPECT_TRUE(narrowThenWide.IsWide());
  EXPECT_EQ(narrowThenWide.GetNarrowCapacity(), 0u);
  EXPECT_EQ(std::u16string(narrowThenWide.GetWide()), u"ä€");

  GAEB_String wideThenNarrow(u"x");
  wideThenNarrow += "\xFC";  // ü read as ANSI
  wideThenNarrow += 'z';
  EXPECT_TRUE(wideThenNarrow.IsWide());
  EXPECT_EQ(std::u16string(wideThenNarrow.GetWide()), u"xüz");

  GAEB_String ansiChar(u"");
  ansiChar.AppendAnsiChar('\xDF');
  EXPECT_EQ(std::u16string(ansiChar.GetWide()), u"ß");

  GAEB_String oemNarrow("a");
  // The added character is translated to the code page of the string, here ANSI, so 84 is stored
  // as E4. Stored unchanged it would be read back as a different character.
  oemNarrow.AppendOemChar('\x84');  // ä in code page 850
  EXPECT_TRUE(oemNarrow.IsNarrow());
  EXPECT_EQ(BytesOf(oemNarrow), "a\xE4");
  GAEB_String oemWide(u"a");
  oemWide.AppendOemChar('\x84');
  EXPECT_EQ(std::u16string(oemWide.GetWide()), u"aä");

  GAEB_String joined("n");
  joined += GAEB_String(u"w");
  EXPECT_TRUE(joined.IsWide());
  joined += GAEB_String("\xE4");
  EXPECT_EQ(std::u16string(joined.GetWide()), u"nwä");
  // A string without text adds nothing, and the length stays 3.
  joined += GAEB_String();
  EXPECT_EQ(joined.GetLength(), 3u);
}

TEST(GAEBString, AppendingItselfSurvivesTheGrowth) {
  GAEB_String narrow("abc");
  // The argument points into the block that is about to grow. With 3+3+2 = 8 > 4 a new block is
  // needed, so the old one may be freed only after its text has been copied.
  narrow += narrow.GetNarrow();
  // By the growth rule the block now holds 16 bytes and 6+6+2 = 14 fits, so this append can work
  // in place. The first added character then overwrites the terminator of the source, which means
  // the length has to be fixed beforehand.
  narrow += narrow;
  EXPECT_TRUE(narrow.Equals("abcabcabcabc"));

  GAEB_String wide(u"xy");
  wide.Append(wide.GetWide());
  wide += wide;
  EXPECT_TRUE(wide.Equals(u"xyxyxyxy"));

  GAEB_String set("keep");
  // The source is the tail of the string's own text, one byte into its block, so source and target
  // overlap.
  set.SetNarrow(set.GetNarrow() + 1);
  EXPECT_TRUE(set.Equals("eep"));
}

// ---------------------------------------------------------------------------------------------
// Forms and code pages

TEST(GAEBString, ReadingAFormConvertsInPlace) {
  // The euro sign is byte 80 in Windows-1252, so all three characters survive the trip to narrow
  // and back.
  GAEB_String s(u"Ä€x");
  EXPECT_STREQ(s.GetNarrow(), "\xC4\x80x");
  EXPECT_TRUE(s.IsNarrow());
  EXPECT_EQ(s.GetWideCapacity(), 0u);
  EXPECT_EQ(s.GetNarrowCapacity(), 4u);
  EXPECT_EQ(s.GetAt(0), 0xC4);  // a byte as 0-255, not sign-extended

  // Each conversion frees the block of the other form, so a pointer from an earlier GetNarrow is
  // no longer valid after this call.
  EXPECT_EQ(std::u16string(s.GetWide()), u"Ä€x");
  EXPECT_FALSE(s.IsNarrow());
  EXPECT_EQ(s.GetNarrowCapacity(), 0u);
  EXPECT_EQ(s.GetWideCapacity(), 4u);
  EXPECT_EQ(s.GetAt(1), u'€');

  // The implicit conversion to a wide pointer gives the same block as GetWide, which has nothing
  // left to convert here.
  const char16_t* viaOperator = s;
  EXPECT_EQ(viaOperator, s.GetWide());
}

TEST(GAEBString, CodePageOperations) {
  // Each starts from "Ä" in one of three shapes; the expected bytes are the code-page values
  // (Ä: ANSI C4, OEM 8E; byte 8E read as ANSI is Ž).
  enum class Start { Ansi, Oem, Wide };
  // A case fills in either bytes or text, matching its wide flag, and leaves the other one null.
  struct Case {
    const char* name;
    Start start;
    std::function<void(GAEB_String&)> op;
    bool wide;
    const char* bytes;     // narrow results
    const char16_t* text;  // wide results
    bool oem;
  };
  // The rows that start from OEM show who respects the flag: ConvertOemToWide and GetWide turn 8E
  // into "Ä", while ConvertAnsiToWide reads the same byte as ANSI and yields "Ž". ConvertToOem on
  // OEM text must not translate a second time.
  const Case cases[] = {
      {"ToOem ansi", Start::Ansi, &GAEB_String::ToOem, false, "\x8E", nullptr, true},
      {"ToOem wide", Start::Wide, &GAEB_String::ToOem, false, "\x8E", nullptr, true},
      {"ConvertToOem oem", Start::Oem, &GAEB_String::ConvertToOem, false, "\x8E", nullptr, true},
      {"ConvertToOem ansi", Start::Ansi, &GAEB_String::ConvertToOem, false, "\x8E", nullptr, true},
      {"FromOem oem", Start::Oem, &GAEB_String::FromOem, false, "\xC4", nullptr, false},
      {"ConvertToAnsi oem", Start::Oem, &GAEB_String::ConvertToAnsi, false, "\xC4", nullptr, false},
      {"ConvertToAnsi wide", Start::Wide, &GAEB_String::ConvertToAnsi, false, "\xC4", nullptr,
       false},
      {"ConvertAnsiToWide oem", Start::Oem, &GAEB_String::ConvertAnsiToWide, true, nullptr, u"Ž",
       false},
      {"ConvertAnsiToWide ansi", Start::Ansi, &GAEB_String::ConvertAnsiToWide, true, nullptr, u"Ä",
       false},
      {"ConvertOemToWide oem", Start::Oem, &GAEB_String::ConvertOemToWide, true, nullptr, u"Ä",
       false},
      {"GetWide oem", Start::Oem, [](GAEB_String& s) { s.GetWide(); }, true, nullptr, u"Ä", false},
      {"GetNarrow oem", Start::Oem, [](GAEB_String& s) { s.GetNarrow(); }, false, "\x8E", nullptr,
       true},
  };
  for (const Case& c : cases) {
    GAEB_String s;
    switch (c.start) {
      case Start::Ansi:
        s = "\xC4";
        break;
      case Start::Oem:
        s = "\xC4";
        s.ToOem();
        break;
      case Start::Wide:
        s = u"Ä";
        break;
    }
    c.op(s);
    // Form and flag are checked before the text is read, because GetWide and GetNarrow would
    // convert a wrong form and hide the error.
    EXPECT_EQ(s.IsWide(), c.wide) << c.name;
    EXPECT_EQ(s.IsOem(), c.oem) << c.name;
    if (c.wide)
      EXPECT_EQ(std::u16string(s.GetWide()), c.text) << c.name;
    else
      EXPECT_STREQ(s.GetNarrow(), c.bytes) << c.name;
  }

  // Without text there is nothing to convert, and these calls must not create an empty text
  // either.
  GAEB_String none;
  none.ToOem();
  none.ConvertToOem();
  none.FromOem();
  EXPECT_FALSE(none.HasText());
}

TEST(GAEBString, SetUtf8MakesTheWideForm) {
  GAEB_String s("old");
  // The literal is split after 9F because a hex escape takes in every hex digit that follows, and
  // the "e" would become part of it.
  s.SetUtf8(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_TRUE(s.IsWide());
  EXPECT_EQ(std::u16string(s.GetWide()), u"Grüße € \U0001F600");
  // The length counts UTF-16 units: "Grüße" 5, two spaces, the euro sign 1, and 2 for the
  // surrogate pair of U+1F600, together 10.
  EXPECT_EQ(s.GetLength(), 10u);
}

// ---------------------------------------------------------------------------------------------
// Characters at positions

TEST(GAEBString, SetAtAndSetAtExtend) {
  GAEB_String s("ab");
  // Position 5 lies beyond length 2, so positions 2 to 4 are filled with spaces. The new length is
  // 6 and the block exactly 7; reading at the length gives 0.
  s.SetAt(5, u'x');
  EXPECT_TRUE(s.Equals("ab   x"));
  EXPECT_EQ(s.GetLength(), 6u);
  EXPECT_EQ(s.GetNarrowCapacity(), 7u);
  EXPECT_EQ(s.GetAt(6), 0);
  EXPECT_EQ(s.GetAt(5), u'x');

  s.SetAt(0, u'\u0141');  // the narrow form stores the low byte
  EXPECT_EQ(s.GetAt(0), 0x41);
  s.SetAt(6, u'y');  // at the length: extends without a gap
  EXPECT_TRUE(s.Equals("Ab   xy"));

  // The block shrinks with the text to 2+1 = 3 bytes.
  s.SetAtExtend(2, 0);  // a NUL inside cuts the text
  EXPECT_TRUE(s.Equals("Ab"));
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_EQ(s.GetNarrowCapacity(), 3u);
  // SetAt treats a NUL in the same way, leaving a length of 1.
  s.SetAt(1, 0);
  EXPECT_TRUE(s.Equals("A"));
  EXPECT_EQ(s.GetLength(), 1u);

  GAEB_String w(u"\u20AC");
  // Length is 1, so position 1 becomes a space and U+0141 is stored whole at position 2. Unlike
  // the narrow form, the wide one loses no bits.
  w.SetAtExtend(2, u'\u0141');
  EXPECT_TRUE(w.IsWide());
  EXPECT_EQ(std::u16string(w.GetWide()), u"€ Ł");
  EXPECT_EQ(w.GetWideCapacity(), 4u);
  w.SetAt(0, u'e');
  EXPECT_EQ(std::u16string(w.GetWide()), u"e Ł");

  GAEB_String none;
  // A string without text behaves like one of length 0: a space fills position 0.
  none.SetAt(1, u'z');
  EXPECT_TRUE(none.Equals(" z"));
}

// ---------------------------------------------------------------------------------------------
// Comparisons

TEST(GAEBString, FreeComparisons) {
  struct Case {
    const char* name;
    bool got;
    bool expected;
  };
  // Typed null pointers, since a bare nullptr does not say whether the narrow or the wide overload
  // is meant.
  const char* const nullNarrow = nullptr;
  const char16_t* const nullWide = nullptr;
  // Two narrow texts are compared byte by byte, so E4 equals E4, but a byte from 80 up does not
  // equal the wide unit of the same number. The counted form stops at a common end ("ab" and "ab"
  // with 4 are equal) and fails where just one text ends: "&l" against "&lt;" differs at index 2.
  // A count of 0 compares nothing and is true.
  const Case cases[] = {
      {"exact n/n", GAEB_StrEqual("Pos", "Pos"), true},
      {"exact n/n case", GAEB_StrEqual("Pos", "pos"), false},
      {"exact n/n prefix", GAEB_StrEqual("Pos", "Posi"), false},
      {"exact w/w", GAEB_StrEqual(u"Ä€", u"Ä€"), true},
      {"exact n/w ascii", GAEB_StrEqual("abc", u"abc"), true},
      {"exact w/n ascii", GAEB_StrEqual(u"abc", "abc"), true},
      {"exact n/w umlaut", GAEB_StrEqual("\xE4", u"ä"), false},
      {"exact w/n umlaut", GAEB_StrEqual(u"ä", "\xE4"), false},
      {"exact n/n umlaut", GAEB_StrEqual("\xE4", "\xE4"), true},
      {"exact null", GAEB_StrEqual(nullNarrow, ""), false},
      {"exact null w", GAEB_StrEqual(u"", nullWide), false},
      {"exact empty", GAEB_StrEqual("", u""), true},
      {"nocase w/n", GAEB_StrEqualNoCase(u"POSITION", "position"), true},
      {"nocase n/w", GAEB_StrEqualNoCase("PosItion", u"pOSiTION"), true},
      {"nocase n/n", GAEB_StrEqualNoCase("ABC", "abc"), true},
      {"nocase w/w", GAEB_StrEqualNoCase(u"ABC", u"abc"), true},
      {"nocase length", GAEB_StrEqualNoCase(u"ABC", "ab"), false},
      {"nocase umlaut w/n", GAEB_StrEqualNoCase(u"Ä", "\xE4"), false},
      {"nocase umlaut w/w", GAEB_StrEqualNoCase(u"Ä", u"ä"), false},
      {"nocase umlaut n/n", GAEB_StrEqualNoCase("\xC4", "\xE4"), false},
      {"nocase punctuation", GAEB_StrEqualNoCase("[", "{"), false},  // only A-Z fold
      {"nocase null", GAEB_StrEqualNoCase(nullWide, ""), false},
      {"n4 &lt;x/&LT;", GAEB_StrNEqualNoCase("&lt;x", "&LT;", 4), true},
      {"n4 &l/&lt;", GAEB_StrNEqualNoCase("&l", "&lt;", 4), false},
      {"n4 ab/ab", GAEB_StrNEqualNoCase("ab", "ab", 4), true},
      {"n2 ab/a", GAEB_StrNEqualNoCase("ab", "a", 2), false},
      {"n2 abc/ABd", GAEB_StrNEqualNoCase(u"abc", u"ABd", 2), true},
      {"n3 abc/ABd", GAEB_StrNEqualNoCase(u"abc", u"ABd", 3), false},
      {"n4 w/n", GAEB_StrNEqualNoCase(u"&AMP;rest", "&amp;", 5), true},
      {"n1 w/n umlaut", GAEB_StrNEqualNoCase(u"ä", "\xE4", 1), false},
      {"n0", GAEB_StrNEqualNoCase("a", "b", 0), true},
      {"n null", GAEB_StrNEqualNoCase(nullNarrow, "b", 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

// Without a second argument Equals is case-sensitive; false folds ASCII letters. Narrow and wide
// strings can be compared directly, but neither a missing text nor a null pointer equals anything.
TEST(GAEBString, MemberComparisons) {
  const GAEB_String narrow("Menge");
  const GAEB_String wide(u"MENGE");
  EXPECT_TRUE(narrow.Equals("Menge"));
  EXPECT_FALSE(narrow.Equals("menge"));
  EXPECT_TRUE(narrow.Equals("menge", false));
  EXPECT_TRUE(narrow.Equals(u"Menge"));
  EXPECT_TRUE(wide.Equals("menge", false));
  EXPECT_FALSE(wide.Equals("menge", true));
  EXPECT_TRUE(narrow.Equals(wide, false));
  EXPECT_FALSE(narrow.Equals(wide, true));
  EXPECT_FALSE(narrow.Equals(GAEB_String(), false));
  EXPECT_FALSE(narrow.Equals(static_cast<const char*>(nullptr)));

  const GAEB_String umlaut("\xC4");
  EXPECT_FALSE(umlaut.Equals(u"Ä"));  // mixed comparisons serve ASCII only
  EXPECT_FALSE(umlaut.Equals("\xE4", false));
}

// ---------------------------------------------------------------------------------------------
// Editing, searching, parts

TEST(GAEBString, EditingOperations) {
  struct Case {
    const char* name;
    GAEB_String start;
    std::function<void(GAEB_String&)> op;
    const char16_t* expected;
    // The form expected after the operation, which may differ from the starting form.
    bool wide;
  };
  // Worth knowing before changing these: Trim stops at a tab, because only spaces are trimmed.
  // Replace on wide text and Remove on narrow text do not find "ä", whereas RemoveWide converts
  // the string first and does. RemoveLineBreaks turns each break into a space and trims both ends.
  // DeleteAt leaves the string narrow, and a position outside the text changes nothing.
  const Case cases[] = {
      {"Replace narrow", GAEB_String("1.250.5"), [](GAEB_String& s) { s.Replace('.', ','); },
       u"1,250,5", false},
      {"Replace wide", GAEB_String(u"1.5€"), [](GAEB_String& s) { s.Replace('.', ','); }, u"1,5€",
       true},
      {"Replace wide high byte is not found", GAEB_String(u"ä"),
       [](GAEB_String& s) { s.Replace('\xE4', 'a'); }, u"ä", true},
      {"Trim trailing", GAEB_String("  a b  "), [](GAEB_String& s) { s.Trim(false); }, u"  a b",
       false},
      {"Trim both", GAEB_String(u" \ta b  "), [](GAEB_String& s) { s.Trim(true); }, u"\ta b", true},
      {"Trim all spaces", GAEB_String("   "), [](GAEB_String& s) { s.Trim(true); }, u"", false},
      {"Remove narrow", GAEB_String("a-b-c"), [](GAEB_String& s) { s.Remove(u'-'); }, u"abc",
       false},
      {"Remove narrow high not found", GAEB_String("\xE4x"), [](GAEB_String& s) { s.Remove(u'ä'); },
       u"äx", false},
      {"Remove wide", GAEB_String(u"ä-ä"), [](GAEB_String& s) { s.Remove(u'ä'); }, u"-", true},
      {"RemoveWide from narrow", GAEB_String("\xE4x\xE4"),
       [](GAEB_String& s) { s.RemoveWide(u'ä'); }, u"x", true},
      {"RemoveWide no text", GAEB_String(), [](GAEB_String& s) { s.RemoveWide(u'a'); }, u"", true},
      {"RemoveLineBreaks", GAEB_String(" a\r\nb\nc\r\n"),
       [](GAEB_String& s) { s.RemoveLineBreaks(); }, u"a b c", false},
      {"RemoveLineBreaks wide", GAEB_String(u"\u20AC\r\n"),
       [](GAEB_String& s) { s.RemoveLineBreaks(); }, u"€", true},
      {"DeleteAt", GAEB_String(u"abc"), [](GAEB_String& s) { s.DeleteAt(1); }, u"ac", false},
      {"DeleteAt last", GAEB_String("abc"), [](GAEB_String& s) { s.DeleteAt(2); }, u"ab", false},
      {"DeleteAt past end", GAEB_String("abc"), [](GAEB_String& s) { s.DeleteAt(3); }, u"abc",
       false},
      {"DeleteAt negative", GAEB_String("abc"), [](GAEB_String& s) { s.DeleteAt(-1); }, u"abc",
       false},
  };
  for (const Case& c : cases) {
    // The operation changes the string, so it works on a copy of the constant case.
    GAEB_String s(c.start);
    c.op(s);
    EXPECT_EQ(s.IsWide(), c.wide) << c.name;
    EXPECT_EQ(WideOf(s), c.expected) << c.name;
    EXPECT_EQ(s.GetLength(), std::u16string_view(c.expected).size()) << c.name;
  }
}

// Both operations leave an unflagged narrow text, even if the string was OEM before. Trim also
// allocates anew: 2 characters and terminator give 3 bytes instead of the former 7.
TEST(GAEBString, TrimAndDeleteAtRebuildTheText) {
  GAEB_String trimmed("ab    ");
  trimmed.ToOem();
  trimmed.Trim(false);
  EXPECT_EQ(trimmed.GetNarrowCapacity(), 3u);
  EXPECT_FALSE(trimmed.IsOem());

  GAEB_String deleted("abc");
  deleted.ToOem();
  EXPECT_STREQ(deleted.DeleteAt(0), "bc");
  EXPECT_FALSE(deleted.IsOem());
}

// After each removal the search begins again at the start, so matches formed by the removal go
// too: "aabb" becomes "ab" and then "". An empty or null substring removes nothing; an empty one
// would match without ever shortening the text.
TEST(GAEBString, RemoveAllRepeatsFromTheStart) {
  struct Case {
    GAEB_String text;
    const char16_t* remove;
    const char16_t* expected;
    bool removed;
  };
  const Case cases[] = {
      {GAEB_String("aabb"), u"ab", u"", true},  // removing "ab" forms a new "ab"
      {GAEB_String(u"aabb"), u"ab", u"", true},     {GAEB_String("abcabc"), u"bc", u"aa", true},
      {GAEB_String("x\xE4y"), u"ä", u"xy", true},  // the substring is converted to ANSI
      {GAEB_String("xyz"), u"q", u"xyz", false},    {GAEB_String("xyz"), u"", u"xyz", false},
      {GAEB_String("xyz"), nullptr, u"xyz", false},
  };
  for (const Case& c : cases) {
    GAEB_String s(c.text);
    EXPECT_EQ(s.RemoveAll(c.remove), c.removed) << BytesOf(c.text);
    EXPECT_EQ(WideOf(s), c.expected) << BytesOf(c.text);
    // The substring is adapted to the form of the string, not the other way round, so the string
    // keeps its form.
    EXPECT_EQ(s.IsWide(), c.text.IsWide());
  }
  GAEB_String none;
  EXPECT_FALSE(none.RemoveAll(u"a"));
  EXPECT_FALSE(none.HasText());
}

// The result is an index from the beginning of the text, not from the start position: searching
// "bc" in "abcabc" from 2 gives 4. A start at or beyond the length finds nothing and must not read
// past the end.
TEST(GAEBString, Find) {
  struct Case {
    GAEB_String text;
    const char16_t* what;
    unsigned start;
    int expected;
  };
  const Case cases[] = {
      {GAEB_String("abcabc"), u"bc", 0, 1},
      {GAEB_String("abcabc"), u"bc", 2, 4},
      {GAEB_String(u"abcabc"), u"bc", 2, 4},
      {GAEB_String("abcabc"), u"bd", 0, -1},
      {GAEB_String("abc"), u"c", 3, -1},
      {GAEB_String("abc"), u"c", 4, -1},  // start beyond the length
      {GAEB_String(u"abc"), u"a", 99, -1},
      {GAEB_String("Stra\xDF"
                   "e"),
       u"ße", 0, 4},  // narrow: searched in ANSI
      {GAEB_String(u"Straße"), u"ße", 0, 4},
      {GAEB_String(), u"a", 0, -1},
      {GAEB_String("abc"), nullptr, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.Find(c.what, c.start), c.expected) << BytesOf(c.text) << " start " << c.start;
  }
  const GAEB_String s("x-y-z");
  EXPECT_EQ(s.Find(u'-'), 1);
  EXPECT_EQ(s.Find(u'-', 2), 3);
  EXPECT_EQ(s.Find(u'q'), -1);
  // Wide positions count units, so the euro sign takes up one place and "1" is at index 1.
  EXPECT_EQ(GAEB_String(u"\u20AC1").Find(u'1'), 1);
}

// Counts that reach past the end are cut to what is there: Mid(4, 100) of six characters gives the
// last two. A start at or beyond the length gives an empty text.
TEST(GAEBString, LeftAndMid) {
  struct Case {
    const char* name;
    GAEB_String part;
    const char16_t* expected;
  };
  const GAEB_String narrow("abcdef");
  const GAEB_String wide(u"äbcdef");
  const Case cases[] = {
      {"Left 3", narrow.Left(3), u"abc"},
      {"Left longer", narrow.Left(10), u"abcdef"},
      {"Left 0", narrow.Left(0), u""},
      {"Mid 2,2", narrow.Mid(2, 2), u"cd"},
      {"Mid 4,100", narrow.Mid(4, 100), u"ef"},
      {"Mid 4", narrow.Mid(4), u"ef"},
      {"Mid 6", narrow.Mid(6), u""},
      {"Mid 7", narrow.Mid(7), u""},
      {"Mid 7,2", narrow.Mid(7, 2), u""},
      {"wide Left 2", wide.Left(2), u"äb"},
      {"wide Mid 1", wide.Mid(1), u"bcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(WideOf(c.part), c.expected) << c.name;
  EXPECT_TRUE(narrow.Mid(1, 2).IsNarrow());
  // Out of range still means an empty text, not a missing one.
  EXPECT_TRUE(narrow.Mid(9).HasText());
  EXPECT_TRUE(wide.Left(1).IsWide());

  // Parts of a string without text are empty narrow strings.
  const GAEB_String none;
  EXPECT_TRUE(none.Left(3).IsNarrow());
  EXPECT_EQ(none.Mid(0, 1).GetLength(), 0u);
  EXPECT_TRUE(none.Mid(2).IsNarrow());
}

// ---------------------------------------------------------------------------------------------
// Formatting

TEST(GAEBString, FormatIsNeverCut) {
  const std::string longArg(5000, 'y');
  GAEB_String s(u"wide before");
  // The result has 5000+2 = 5002 characters and needs at least 5003 bytes. Formatting replaces the
  // wide text by a narrow one and frees the wide block.
  s.Format("<%s>", longArg.c_str());
  EXPECT_TRUE(s.IsNarrow());
  EXPECT_EQ(s.GetWideCapacity(), 0u);
  EXPECT_EQ(std::string(s.GetNarrow()), "<" + longArg + ">");
  EXPECT_EQ(s.GetLength(), 5002u);
  EXPECT_GE(s.GetNarrowCapacity(), 5003u);

  // A large value makes a long text even from a short format: %f writes out all 301 digits before
  // the point.
  s.Format("%.6f", 1e300);
  char expected[400];
  // to_chars gives an expected text that does not depend on the locale. It writes no terminator,
  // so the string below is built from the range up to res.ptr.
  const auto res =
      std::to_chars(expected, expected + sizeof expected, 1e300, std::chars_format::fixed, 6);
  ASSERT_EQ(res.ec, std::errc());
  EXPECT_EQ(std::string(s.GetNarrow()), std::string(expected, res.ptr));
  EXPECT_EQ(s.GetLength(), 308u);  // 301 digits, point, 6 decimals

  // Width 5 pads "2.5" to "  2.5" on the left, and the minus flag pads "ab" on the right.
  s.Format("%d%%-%5.1f|%-3s|%c", -42, 2.5, "ab", 'z');
  EXPECT_STREQ(s.GetNarrow(), "-42%-  2.5|ab |z");
}

// Reaches FormatV with a format the compiler cannot check.
void FormatThrough(GAEB_String& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  s.FormatV(format, args);
  va_end(args);
}

TEST(GAEBString, FormatMayReadItsOwnText) {
  GAEB_String s("ab");
  // Both arguments point into the block that the result replaces, so the new text has to be
  // complete before the old block is freed or overwritten.
  s.Format("%s-%s", s.GetNarrow(), s.GetNarrow());
  EXPECT_STREQ(s.GetNarrow(), "ab-ab");

  // The formatted text counts as ANSI, whatever the string held before.
  s.ToOem();
  s.Format("%s", "x");
  EXPECT_FALSE(s.IsOem());

  FormatThrough(s, nullptr);  // a null format leaves the string as it was
  EXPECT_STREQ(s.GetNarrow(), "x");
}

// ---------------------------------------------------------------------------------------------
// XML

TEST(GAEBString, XmlEscape) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // The five special characters become hexadecimal references, not named entities; other
  // characters, including those beyond ASCII, pass unchanged.
  const Case cases[] = {
      {u"a<b & c", u"a&#x3c;b &#x26; c"},
      {u"\"'<>&", u"&#x22;&#x27;&#x3c;&#x3e;&#x26;"},
      {u"Maß € \u0141", u"Maß € \u0141"},
  };
  for (const Case& c : cases) {
    const GAEB_String escaped = GAEB_XmlEscape(c.in);
    EXPECT_TRUE(escaped.IsWide());
    EXPECT_EQ(WideOf(escaped), c.out);
  }
  // An empty or null input gives a string without text, not an empty one.
  EXPECT_FALSE(GAEB_XmlEscape(u"").HasText());
  EXPECT_FALSE(GAEB_XmlEscape(nullptr).HasText());

  GAEB_String narrow("a<\xE4");
  const GAEB_String viaMember = narrow.XmlEscaped();
  EXPECT_TRUE(narrow.IsWide());  // the source switches to its wide form
  EXPECT_EQ(WideOf(viaMember), u"a&#x3c;ä");

  GAEB_String utf8Source(u"ä>€");
  // The result is narrow but holds UTF-8 bytes, "ä" as C3 A4. It is therefore checked through
  // BytesOf, since a conversion to wide would read those bytes as ANSI.
  const GAEB_String utf8 = utf8Source.XmlEscapedUtf8();
  EXPECT_TRUE(utf8.IsNarrow());
  EXPECT_EQ(BytesOf(utf8), "\xC3\xA4&#x3e;\xE2\x82\xAC");
  GAEB_String none;
  const GAEB_String noneEscaped = none.XmlEscapedUtf8();
  EXPECT_TRUE(noneEscaped.IsNarrow());
  EXPECT_EQ(noneEscaped.GetLength(), 0u);
}

// Each case is unescaped from a narrow (ANSI) and a wide source with the same text.
TEST(GAEBString, XmlUnescape) {
  struct Case {
    const char* in;  // ANSI bytes
    const char16_t* out;
    bool narrowTurnsWide;  // a decoded character that Windows-1252 lacks
    // The expected catcher texts in order, one for each dropped control character or rejected
    // reference.
    std::vector<std::u16string> reports;
  };
  // Named entities match in any case, and each reference is decoded once, so "&amp;#228;" gives
  // "&#228;". Control characters other than tab, line feed and carriage return are dropped and
  // reported, whether raw or referenced. A malformed or out-of-range numeric reference stays in
  // the text and is reported as far as it was read: "&#xZ;" reports "&#x". A lone "&" or an
  // unfinished name such as "&lt" stays without a report.
  const Case cases[] = {
      {"&LT;&#x41;&#x20AC;", u"<A€", false, {}},
      {"&lt;&gt;&amp;&quot;&apos;", u"<>&\"'", false, {}},
      {"&Amp;&QUOT;&aPoS;", u"&\"'", false, {}},
      {"&#65;&#x41;&#X41;&#0000066;", u"AAAB", false, {}},
      {"&#228;&#xe4;&#xE4;", u"äää", false, {}},
      {"&amp;#228;", u"&#228;", false, {}},  // one level only
      {"&amp;amp;", u"&amp;", false, {}},
      {"a&b", u"a&b", false, {}},
      {"a & b &", u"a & b &", false, {}},
      {"&lt", u"&lt", false, {}},
      {"&&lt;", u"&<", false, {}},
      {"x&#x141;\xE4", u"xŁä", true, {}},
      {"&#8364;\xFC", u"€ü", false, {}},
      {"&#x1F600;", u"\U0001F600", true, {}},
      {"&#1114111;", u"\U0010FFFF", true, {}},
      {"\t\r\n&#9;&#10;&#13;", u"\t\r\n\t\n\r", false, {}},
      {"a&#x1;b", u"ab", false, {u"\x01"}},
      {"a\x02"
       "b\x1F",
       u"ab",
       false,
       {u"\x02", u"\x1F"}},
      {"&#11;&#12;&#x1f;", u"", false, {u"\x0B", u"\x0C", u"\x1F"}},
      {"&#0;", u"&#0;", false, {u"&#0;"}},
      {"&#x0;x", u"&#x0;x", false, {u"&#x0;"}},
      {"&#xD800;", u"&#xD800;", false, {u"&#xD800;"}},
      {"&#57343;", u"&#57343;", false, {u"&#57343;"}},
      {"&#x110000;", u"&#x110000;", false, {u"&#x110000;"}},
      {"&#99999999999999999999999;",
       u"&#99999999999999999999999;",
       false,
       {u"&#99999999999999999999999;"}},
      {"&#x41", u"&#x41", false, {u"&#x41"}},
      {"&#x41 b", u"&#x41 b", false, {u"&#x41"}},
      {"&#65&lt;", u"&#65<", false, {u"&#65"}},
      {"&#;", u"&#;", false, {u"&#;"}},
      {"&#x;", u"&#x;", false, {u"&#x;"}},
      {"&#xZ;", u"&#xZ;", false, {u"&#x"}},
      {"&#", u"&#", false, {u"&#"}},
      {"", u"", false, {}},
  };
  // The catcher is not passed to XmlUnescaped although the reports arrive in its calls, so it has
  // to exist before the first string is unescaped.
  RecordingCatcher catcher;
  for (const Case& c : cases) {
    for (const bool wideSource : {false, true}) {
      GAEB_String source(c.in);
      // Called for its side effect: it switches the source to the wide form.
      if (wideSource) source.GetWide();
      // Reports from the previous pass would otherwise be counted again.
      catcher.calls.clear();
      const GAEB_String out = source.XmlUnescaped();
      const std::string label = std::string(c.in) + (wideSource ? " (wide)" : " (narrow)");
      // A wide source gives a wide result. A narrow one stays narrow as long as Windows-1252 has
      // every decoded character: U+20AC fits, U+0141 does not.
      EXPECT_EQ(out.IsWide(), wideSource || c.narrowTurnsWide) << label;
      EXPECT_EQ(WideOf(out), c.out) << label;
      // Fatal on a mismatch, because the loop below indexes calls by the number of expected
      // reports.
      ASSERT_EQ(catcher.calls.size(), c.reports.size()) << label;
      for (std::size_t i = 0; i < c.reports.size(); ++i) {
        EXPECT_EQ(catcher.calls[i].context, GAEB_CONTEXT_XML_UNESCAPE) << label;
        EXPECT_EQ(catcher.calls[i].error, GAEB_ERR_CONTROL_CHAR) << label;
        EXPECT_EQ(catcher.calls[i].text, c.reports[i]) << label;
      }
    }
  }
}

TEST(GAEBString, XmlUnescapeKeepsTheSourceCodePage) {
  GAEB_String oem("\xE4");  // ä, stored as OEM 84
  oem.ToOem();
  // The reference consists of ASCII characters, which have the same bytes in both code pages, so
  // it can be added to OEM text. Its decoded "Ä" must then be stored as 8E and not as the ANSI
  // byte C4.
  oem.Append("&#xc4;");
  const GAEB_String out = oem.XmlUnescaped();
  EXPECT_TRUE(out.IsOem());
  EXPECT_EQ(BytesOf(out), "\x84\x8E");  // ä Ä in code page 850
  EXPECT_EQ(WideOf(out), u"äÄ");

  const GAEB_String none;
  const GAEB_String fromNone = none.XmlUnescaped();
  EXPECT_TRUE(fromNone.IsNarrow());
  EXPECT_EQ(fromNone.GetLength(), 0u);
}

// Reading ends at the first character that is no hex digit or at the digit limit of the overload.
// With two digits "fff;" gives FF, with four "1F600;" gives 1F60.
TEST(GAEBString, HexValue) {
  EXPECT_EQ(GAEB_String::HexValue("41;"), 0x41u);
  EXPECT_EQ(GAEB_String::HexValue("aB;"), 0xABu);
  EXPECT_EQ(GAEB_String::HexValue("fff;"), 0xFFu);  // narrow: two digits
  EXPECT_EQ(GAEB_String::HexValue("9;"), 9u);
  EXPECT_EQ(GAEB_String::HexValue(u"20aC;"), 0x20ACu);
  EXPECT_EQ(GAEB_String::HexValue(u"1F600;"), 0x1F60u);  // wide: four digits
  EXPECT_EQ(GAEB_String::HexValue(u"e;"), 0xEu);
}

TEST(GAEBString, SpanMarkup) {
  struct Case {
    GAEB_String text;
    const char16_t* markup;
  };
  // Each line gets its own span, with a break element between two lines, so n line breaks make n+1
  // spans and "\n\n" gives three. CR LF counts as one break. Quotes stay as they are, unlike in
  // GAEB_XmlEscape.
  const Case cases[] = {
      {GAEB_String("a<b\r\nc"), u"<span>a&#x3c;b</span><br></br><span>c</span>"},
      {GAEB_String(u"a<b\r\nc"), u"<span>a&#x3c;b</span><br></br><span>c</span>"},
      {GAEB_String(u"\"x\" & 'y' > \u20AC"), u"<span>\"x\" &#x26; 'y' &#x3e; €</span>"},
      {GAEB_String("\n\n"), u"<span></span><br></br><span></span><br></br><span></span>"},
      {GAEB_String(""), u"<span></span>"},
  };
  for (const Case& c : cases) {
    const GAEB_String markup = c.text.ToSpanMarkup();
    EXPECT_EQ(markup.IsWide(), c.text.IsWide());
    EXPECT_EQ(WideOf(markup), c.markup);
  }
  // A missing text gives an empty result, whereas an empty text still gives one empty span.
  const GAEB_String none;
  EXPECT_TRUE(none.ToSpanMarkup().IsNarrow());
  EXPECT_EQ(none.ToSpanMarkup().GetLength(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Numbers

struct NumberCase {
  const char16_t* text;
  double value;
};
// The longest valid start of the text counts and the rest is ignored: "-3.5e2xyz" is -3.5 x 100 =
// -350, and "1e" is 1 because the exponent has no digits. Without any digit the result is 0. Too
// large a value gives infinity with its sign, too small a one gives 0.
const NumberCase kNumbers[] = {
    {u"1.25", 1.25},
    {u"0.9", 0.9},
    {u"-3.5e2xyz", -350.0},
    {u"  \t+.5", 0.5},
    {u"1,5", 1.0},  // a comma ends the number
    {u"12.", 12.0},
    {u"1e", 1.0},
    {u"2E-3;", 0.002},
    {u"007", 7.0},
    {u"abc", 0.0},
    {u"", 0.0},
    {u"-", 0.0},
    {u"+-1", 0.0},
    {u".", 0.0},
    {u"1.5\u20AC", 1.5},
    {u"\u00A01", 0.0},  // no-break space is no C white space
    {u"1e400", HUGE_VAL},
    {u"-1e400", -HUGE_VAL},
    {u"1e-400", 0.0},
    {u"123456789012345678901234567890", 123456789012345678901234567890.0},
};

// Called under the C locale and under a German one, so the same table demands the same values in
// both. The comparison is exact, which requires correctly rounded results.
void ExpectNumbers() {
  for (const NumberCase& c : kNumbers) {
    const std::u16string text(c.text);
    EXPECT_EQ(GAEB_ToDouble(c.text), c.value) << std::string(text.begin(), text.end());
    // Built from the wide text and then switched to narrow, so that the table needs no second
    // column of ANSI texts.
    GAEB_String narrow(c.text);
    narrow.GetNarrow();
    EXPECT_EQ(GAEB_ToDouble(narrow), c.value) << "narrow";
    EXPECT_EQ(GAEB_ToDouble(GAEB_String(c.text)), c.value) << "wide";
  }
  EXPECT_EQ(GAEB_ToDouble(static_cast<const char16_t*>(nullptr)), 0.0);
  EXPECT_EQ(GAEB_ToDouble(GAEB_String()), 0.0);
}

TEST(GAEBString, ToDoubleReadsAsAtofDoesInTheCLocale) {
  // Created before the first assertion, so the locale is restored even if the test ends early.
  LocaleGuard guard;
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  ExpectNumbers();
  for (const NumberCase& c : kNumbers) {  // atof itself as a second opinion
    const std::u16string text(c.text);
    std::string ascii;
    // Units beyond ASCII are replaced by a character that is neither white space nor part of a
    // number, so atof stops there just as the function under test has to.
    for (char16_t u : text) ascii += u < 0x80 ? static_cast<char>(u) : '\x01';
    EXPECT_EQ(GAEB_ToDouble(c.text), std::atof(ascii.c_str())) << ascii;
  }
  EXPECT_FALSE(GAEB_DecimalCommaProbe().RunTimeUsesDecimalComma());
}

TEST(GAEBString, NumbersIgnoreAGermanLocale) {
  LocaleGuard guard;
  // Without this locale there would be no decimal comma to ignore, so the test is skipped rather
  // than passed for the wrong reason.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ASSERT_EQ(std::atof("1.25"), 1.0);  // the run time now expects a decimal comma

  ExpectNumbers();

  // The probe records what the run time does, without steering the conversion.
  EXPECT_TRUE(GAEB_DecimalCommaProbe().RunTimeUsesDecimalComma());
  // The shared instance answers false while a probe created at this moment answers true, so its
  // answer does not follow the current locale.
  EXPECT_FALSE(GAEB_DecimalCommaProbe::Instance().RunTimeUsesDecimalComma());

  GAEB_String formatted;
  // Formatting must write a decimal point although the process locale asks for a comma.
  formatted.Format("%.2f|%g|%.1e", 1.25, 0.5, 1500.0);
  EXPECT_STREQ(formatted.GetNarrow(), "1.25|0.5|1.5e+03");
  // Format must not leave a changed locale behind: atof still reads the comma.
  EXPECT_EQ(std::atof("1,5"), 1.5);  // the thread locale is back afterwards
}

// ---------------------------------------------------------------------------------------------
// Directories

class CreateDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X in place with the name it has chosen.
    char pattern[] = "/tmp/gaeb_string_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
  }
  void TearDown() override {
    // The root is empty if the folder could not be created; TearDown runs in that case too and
    // then has nothing to remove.
    if (!m_root.empty()) std::system(("rm -rf '" + m_root + "'").c_str());
  }
  static bool IsDirectory(const std::string& path) {
    // stat follows symbolic links, so a link to a directory would count as one. A path that does
    // not exist gives false.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::string m_root;
};

TEST_F(CreateDirectoriesTest, CreatesParentsAndAnswersFalseForExisting) {
  const std::string deep = m_root + "/a/b/c";
  EXPECT_TRUE(GAEB_CreateDirectories(GAEB_String(deep.c_str())));
  EXPECT_TRUE(IsDirectory(deep));
  // True means that something was created. The second call finds the directory in place and
  // answers false, so false alone does not tell a failure from an existing directory.
  EXPECT_FALSE(GAEB_CreateDirectories(GAEB_String(deep.c_str())));

  // Here the parent exists already, and only the last level has to be made.
  const std::string single = m_root + "/a/d";
  EXPECT_TRUE(GAEB_CreateDirectories(GAEB_String(single.c_str())));
  EXPECT_TRUE(IsDirectory(single));

  // Wide names become UTF-8 paths.
  const std::u16string umlaut =
      std::u16string(m_root.begin(), m_root.end()) + u"/Gr\u00FC\u00DFe/x";
  EXPECT_TRUE(GAEB_CreateDirectories(GAEB_String(umlaut.c_str())));
  // The expected path spells the UTF-8 bytes out: C3 BC for "ü" and C3 9F for "ß", with the
  // literal split so that "e" does not join the last escape.
  EXPECT_TRUE(IsDirectory(m_root + "/Gr\xC3\xBC\xC3\x9F"
                                   "e/x"));
}

TEST_F(CreateDirectoriesTest, FailsBelowAFile) {
  const std::string file = m_root + "/file";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A regular file stands where a parent directory is needed, so nothing can be created below it.
  // An empty name fails as well.
  EXPECT_FALSE(GAEB_CreateDirectories(GAEB_String((file + "/sub/dir").c_str())));
  EXPECT_FALSE(GAEB_CreateDirectories(GAEB_String("")));
}

}  // namespace
