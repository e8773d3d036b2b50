// The print-list file, the options files of its print lists and the options kept in the document.
#include "app/core/PrintLists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/ProductSettings.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own per run: two runs of the suite at once must not clear each other's files.
fs::path OwnTempFolder(const std::string& stem) {
  // mkdtemp replaces the X's in place, so it needs a writable string that ends in them.
  std::string pattern = (fs::path(testing::TempDir()) / (stem + "-XXXXXX")).string();
  // On failure the path is empty; callers have to check this before they write or remove anything
  // below it.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::u16string Data(const std::string& name) {
  return platform::FromUtf8(CoreData("print-lists/" + name));
}

// The flags that are on by their element names, then the four texts.
std::string Describe(const PrintOptions& options) {
  std::string out;
  // The flag and text entries of a field are member pointers and may be null, so each loop picks
  // the fields of its own kind. The output follows the order of the field table, and the expected
  // strings below depend on that order.
  for (const PrintOptionField& field : PrintOptionFields())
    if (field.flag && options.*field.flag) out += Utf8(field.element) + " ";
  out += "|";
  for (const PrintOptionField& field : PrintOptionFields())
    if (field.text) out += " " + Utf8(field.element) + "=" + Utf8(options.*field.text);
  return out;
}

// Options no file gives, to see what a file left alone.
PrintOptions Untouched() {
  PrintOptions options;
  options.prices = 1;
  options.shortOZ = 1;
  // Switched off here because it is on in fresh options: the settings test at the end expects "1"
  // without setting it. A reader that put defaults back after a failure would be noticed.
  options.leaderTrailer = 0;
  options.title = u"vorher";
  options.rma = u"alt.rma";
  return options;
}

TEST(PrintOptionsFile, FlagsAreOnOnlyForExactlyTrueAndTwoAreOnWhenMissing) {
  // What Describe() gives for Untouched(). A broken or missing file must leave exactly this, with
  // no option already taken over from the part that could be read.
  const char kUntouched[] = "Price ShortOZ | rma_top= rma=alt.rma rly= Title=vorher";
  using S = PrintFileStatus;
  struct Case {
    const char* file;
    PrintFileStatus status;
    const char* expected;
  };
  // A file that was read replaces the old options as a whole: with "toc-empty.xml" even the title
  // "vorher" and "alt.rma" are gone.
  const Case cases[] = {
      {"toc-missing.xml", S::Read,
       "CompleteText OutlineText Price SignLine Items Overview BoQCategoryPageBreak ShortOZ "
       "ProjektPage "
       "TableOfContent VorNachspann | rma_top=Deckblatt.rma rma=LV.rma rly=LV.rly "
       "Title=Leistungsverzeichnis & Preise"},
      // "True", "TRUE", "1" and "yes" are not "true"; every flag the file lacks goes off.
      {"toc-capital-true.xml", S::Read, "SignLine Items | rma_top= rma= rly= Title="},
      {"toc-empty.xml", S::Read, "TableOfContent VorNachspann | rma_top= rma= rly= Title="},
      // Only the first "Options" and the first element of a name count.
      {"options-twice.xml", S::Read, "Items VorNachspann | rma_top= rma= rly= Title=Erste"},
      {"options-element-missing.xml", S::Broken, kUntouched},
      {"list-cut-off.tdl", S::Broken, kUntouched},
      {"gibt-es-nicht.xml", S::Missing, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PrintOptions options = Untouched();
    std::u16string message;
    EXPECT_EQ(ReadPrintOptionsFile(Data(c.file), options, &message), c.status);
    EXPECT_EQ(Describe(options), c.expected);
    // The message is filled exactly when the file was not taken.
    EXPECT_EQ(message.empty(), c.status == S::Read) << Utf8(message);
  }
}

TEST(PrintListFile, EveryElementOfTheDocumentElementIsAnEntryInFileOrder) {
  GXML_GAEB tree;
  ASSERT_EQ(ReadPrintListFile(tree, Data("lists-b-before-a.tdl")), PrintFileStatus::Read);
  const std::vector<PrintListEntry> entries = PrintListEntries(tree);
  // Must hold before the loop, which uses the index of an entry for the expected list as well. The
  // third entry has no name and still counts.
  ASSERT_EQ(entries.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"B", "b.xml"}, {"A", "a.xml"}, {"", "ohne-name.xml"}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(Utf8(entries[i].name), expected[i].first) << i;
    EXPECT_EQ(Utf8(entries[i].file), expected[i].second) << i;
  }
}

// A file that cannot be taken gives no entry and says why, with the place of a fault; what an
// earlier read left in the tree goes.
TEST(PrintListFile, AFileThatCannotBeTakenLeavesNoEntryAndSaysWhy) {
  const fs::path folder = OwnTempFolder("print-list-file");
  ASSERT_FALSE(folder.empty());
  const fs::path large = folder / "gross.tdl";
  {
    // The blanks alone reach the limit and the elements push the file over it. The XML itself is
    // well formed, so size is the one reason to refuse it. The stream closes at the end of this
    // block, so the whole file is on disk before it is read.
    std::ofstream out(large, std::ios::binary);
    out << "<Drucklisten><Druckliste><Name>A</Name><File>a.xml</File></Druckliste>";
    out << std::string(PRINT_LIST_MAX_FILE, ' ') << "</Drucklisten>";
  }
  using S = PrintFileStatus;
  struct Case {
    std::u16string path;
    PrintFileStatus status;
    const char* says;
  };
  // Missing is for a path that cannot be opened. A folder, a file over the limit and faulty XML
  // are there but cannot be used, so they count as Broken.
  const Case cases[] = {
      {Data("list-cut-off.tdl"), S::Broken,
       "ist fehlerhaft: Die Datei endet vorzeitig (Zeile 10, Spalte 1)."},
      {Data("no-element.tdl"), S::Broken,
       "ist fehlerhaft: Zeile 3, Spalte 1: XML Fehler: Die Datei ist keine gültige XML Datei. Sie "
       "enthält kein Element."},
      {Data("gibt-es-nicht.tdl"), S::Missing, "kann nicht geöffnet werden"},
      {Data(""), S::Broken, "kann nicht gelesen werden"},  // the folder
      {platform::FromUtf8(large.string()), S::Broken, "ist größer als 1048576 Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    GXML_GAEB tree;
    // Fills the tree with entries first; otherwise an empty list after the failing read would
    // prove nothing.
    ASSERT_EQ(ReadPrintListFile(tree, Data("lists-b-before-a.tdl")), S::Read);
    std::u16string message;
    EXPECT_EQ(ReadPrintListFile(tree, c.path, &message), c.status);
    EXPECT_TRUE(PrintListEntries(tree).empty());
    EXPECT_NE(Utf8(message).find(c.says), std::string::npos) << Utf8(message);
    // The message has to name the path as well as the reason.
    EXPECT_NE(Utf8(message).find(Utf8(c.path)), std::string::npos) << Utf8(message);
    // The tree keeps messages of its own besides the text handed back through the pointer.
    EXPECT_NE(tree.GetMessages(), nullptr);
  }
  fs::remove_all(folder);
}

TEST(PrintListFile, WrittenListsAndOptionsReadBackAndTheEntriesAreCapped) {
  const fs::path folder = OwnTempFolder("print-list-writer");
  ASSERT_FALSE(folder.empty());
  const std::u16string listPath = platform::FromUtf8((folder / "Drucklisten.tdl").string());
  const std::u16string optionsPath = platform::FromUtf8((folder / "lv.xml").string());

  // Markup characters, quotes, umlauts, a subfolder and an empty file name each have to survive
  // escaping when written and unescaping when read.
  const std::vector<PrintListEntry> written = {{u"Leistungsverzeichnis", u"lv.xml"},
                                               {u"Ohne Preise <& \"Kurz\">", u"Listen/ohne.xml"},
                                               {u"Größen", u""}};
  ASSERT_TRUE(WritePrintListFile(listPath, written));
  GXML_GAEB tree;
  ASSERT_EQ(ReadPrintListFile(tree, listPath), PrintFileStatus::Read);
  const std::vector<PrintListEntry> read = PrintListEntries(tree);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, written[i].name) << i;
    EXPECT_EQ(read[i].file, written[i].file) << i;
  }

  // Every flag once on and once off, so that no option can ride on another.
  for (const PrintOptionField& field : PrintOptionFields()) {
    // Texts have no on and off; they are set to fixed values below.
    if (!field.flag) continue;
    for (const int value : {0, 1}) {
      SCOPED_TRACE(Utf8(field.element) + " " + std::to_string(value));
      PrintOptions options;
      // All other flags get the opposite value: with value 1 this flag is the only one on, with 0
      // the only one off. Two flags swapped in writer or reader would therefore show.
      for (const PrintOptionField& other : PrintOptionFields())
        if (other.flag) options.*other.flag = 1 - value;
      options.*field.flag = value;
      options.title = u"Titel & <Überschrift>";
      options.rmaTop = u"Deckblatt.rma";
      options.rma = u"LV.rma";
      options.rly = u"LV.rly";
      ASSERT_TRUE(WritePrintOptionsFile(optionsPath, options));
      // Starts from values that differ from the written ones, such as the title "vorher", so that
      // a field the reader skips is noticed.
      PrintOptions back = Untouched();
      ASSERT_EQ(ReadPrintOptionsFile(optionsPath, back), PrintFileStatus::Read);
      EXPECT_EQ(Describe(back), Describe(options));
    }
  }

  std::vector<PrintListEntry> many;
  // Each name is its own index, so the name of the last entry tells which entries were kept.
  for (int i = 0; i < PRINT_LIST_MAX_ENTRIES + 5; ++i)
    many.push_back({platform::FromUtf8(std::to_string(i)), u"x.xml"});
  ASSERT_TRUE(WritePrintListFile(listPath, many));
  // The tree still holds the three lists from above; the count below also shows that a new read
  // replaces them.
  ASSERT_EQ(ReadPrintListFile(tree, listPath), PrintFileStatus::Read);
  const std::vector<PrintListEntry> capped = PrintListEntries(tree);
  ASSERT_EQ(capped.size(), static_cast<std::size_t>(PRINT_LIST_MAX_ENTRIES));
  // The first entries are kept and those beyond the limit are dropped, so the last name is the
  // limit less one.
  EXPECT_EQ(Utf8(capped.back().name), std::to_string(PRINT_LIST_MAX_ENTRIES - 1));
  fs::remove_all(folder);
}

TEST(PrintListFile, AnOptionsFileIsLookedForInsideTheTemplatesFolderOnly) {
  const std::u16string folder = u"/opt/tendiro/DruckVorlagen/";
  struct Case {
    const char16_t* file;
    const char16_t* path;
  };
  // Backslashes count as slashes, so "..\\lv.xml" is refused like "../lv.xml". Only a whole ".."
  // part is refused, wherever it stands; "..lv.xml" is an ordinary file name. A leading slash of
  // either kind is refused too, since the file has to be relative to the folder. An empty result
  // means there is no file to look for.
  const Case cases[] = {
      {u"lv.xml", u"/opt/tendiro/DruckVorlagen/lv.xml"},
      {u"Listen\\ohne.xml", u"/opt/tendiro/DruckVorlagen/Listen/ohne.xml"},
      {u"..lv.xml", u"/opt/tendiro/DruckVorlagen/..lv.xml"},
      {u"", u""},
      {u"../lv.xml", u""},
      {u"Listen/../../lv.xml", u""},
      {u"..\\lv.xml", u""},
      {u"Listen/..", u""},
      {u"/etc/lv.xml", u""},
      {u"\\lv.xml", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.file));
    EXPECT_EQ(PrintOptionsPath(folder, c.file), c.path);
  }
}

TEST(PrintListFile, TheTemplatesFolderLiesBesideTheProgramUnlessATestSetsOne) {
  // The link in /proc leads to the running test program, so the expected folder is right wherever
  // the tests were built.
  const std::string program = fs::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(Utf8(PrintTemplatesFolder()), program + "/DruckVorlagen/");
  EXPECT_EQ(Utf8(PrintListFilePath()), program + "/DruckVorlagen/Drucklisten.tdl");
  // Set without a slash at the end; the list file's path must still get one.
  SetPrintTemplatesFolder(u"/tmp/vorlagen");
  EXPECT_EQ(Utf8(PrintListFilePath()), "/tmp/vorlagen/Drucklisten.tdl");
  // An empty folder brings the default back. Without this line later tests in the same run would
  // look in /tmp/vorlagen.
  SetPrintTemplatesFolder(u"");
  EXPECT_EQ(Utf8(PrintTemplatesFolder()), program + "/DruckVorlagen/");
}

// The options go into the document's settings in the print query's order: flags as "0" or "1".
TEST(PrintOptionsSettings, StoredInOrderAsZeroOrOneAndAsTheyStand) {
  ScriptedUserInterface ui;
  CoreTestSurroundings surroundings("print-options", ui, GAEB_TestTime(2026, 12, 14, 10, 0));
  PrintOptions options;
  options.longText = 1;
  options.prices = 7;  // any value other than 0 is on
  options.tableOfContent = 1;
  options.title = u"Angebot & Preise";
  options.rmaTop = u"Deckblatt.rma";
  options.rly = u"LV.rly";
  StorePrintOptions(options);
  // The order of the rows is checked, not just the names. PrintVorNachspann is "1" though it is
  // not set above, because it is on by default.
  const char* const expected[][2] = {
      {"PrintLangtext", "1"},
      {"PrintKurztext", "0"},
      {"PrintPreise", "1"},
      {"PrintUnterschrift", "0"},
      {"PrintRma_Top", "Deckblatt.rma"},
      {"PrintRma", ""},
      {"PrintRly", "LV.rly"},
      {"PrintTitle", "Angebot & Preise"},
      {"PrintPositionen", "0"},
      {"PrintZusammenstellung", "0"},
      {"PrintSeitenwechsel", "0"},
      {"PrintShortOZ", "0"},
      {"PrintProjektPage", "0"},
      {"PrintTableOfContent", "1"},
      {"PrintVorNachspann", "1"},
  };
  GXML_Object* settings = FindProductSettings(TheApp().GetModelRoot());
  ASSERT_NE(settings, nullptr);
  // The exact count shows that flags that are off and empty texts are stored too, and that nothing
  // is stored twice.
  ASSERT_EQ(core::ChildCount(settings), 15);
  for (int i = 0; i < 15; ++i) {
    GAEB_String name;
    core::ChildAt(settings, i)->GetName(name);
    EXPECT_EQ(Utf8(name.GetWide()), expected[i][0]) << i;
    // The fallback "-" would show a missing setting; PrintRma has to be there with an empty text.
    EXPECT_EQ(Utf8(GetProductSetting(platform::FromUtf8(expected[i][0]), u"-")), expected[i][1])
        << i;
  }
}

}  // namespace
