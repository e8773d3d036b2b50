/*
 * Checks the application object, the user interface behind it and the shell registration by
 * driving them and reading back what they leave in the registry, in a stream or in a recorded list
 * of calls. Tests on the fixture share one process-wide application object, so each starts from a
 * fresh profile and a reset object, and a test that needs a second program start reloads the
 * registry or resets the object itself. The two batch protocol tests need no application; they
 * compare the bytes written with a single UTF-8 conversion of the whole text, placing critical
 * characters around the 16384-unit cut of the writer.
 */
#include "app/core/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/ShellRegistration.h"
#include "app/core/UserInterface.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace {

// A fresh profile folder and application object per test.
class Application : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "/app-profile-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_folder);
    // The variable has to point at the new folder before the registry is reloaded, and the object
    // is reset last so that nothing read from an earlier profile remains in it.
    setenv("TENDIRO_CONFIG_DIR", m_folder.c_str(), 1);
    platform::RegistryReload();
    ResetTheApp();
  }
  void TearDown() override {
    unsetenv("TENDIRO_CONFIG_DIR");
    platform::RegistryReload();
    // Drops tables a test added; otherwise the replaced string 21449 would change the VAT default
    // for later tests in the same process.
    platform::ResetStringTables();
    ResetTheApp();
  }
  std::string m_folder;
};

TEST_F(Application, ProfileSettingsAndDefaults) {
  CAngebotsAbgabeApp& app = TheApp();
  app.ReadProfileSettings();
  EXPECT_FALSE(app.signExports);
  EXPECT_TRUE(app.checkVat);  // string 21449 begins with '1'
  EXPECT_FALSE(app.onlyOstrelExchange);
  EXPECT_TRUE(app.serviceAddress.empty());

  // Each number is the opposite of the default checked above, so a setting that is not read back
  // shows up as a failure.
  ASSERT_TRUE(app.WriteProfileInt(u"Defaults", u"Signatur", 1));
  ASSERT_TRUE(app.WriteProfileInt(u"Defaults", u"UmsatzsteuerCheck", 0));
  ASSERT_TRUE(app.WriteProfileInt(u"Defaults", u"ExImportOnlyXWQ", 1));
  ASSERT_TRUE(app.WriteProfileString(u"Defaults", u"Online_Service", u"https://service.example"));
  // Stands for a restart: with the registry reloaded and the object reset, the values below can
  // only come from the stored profile.
  platform::RegistryReload();
  ResetTheApp();
  CAngebotsAbgabeApp& again = TheApp();
  again.ReadProfileSettings();
  EXPECT_TRUE(again.signExports);
  EXPECT_FALSE(again.checkVat);
  EXPECT_TRUE(again.onlyOstrelExchange);
  EXPECT_EQ(again.serviceAddress, u"https://service.example");
  // The profile lives under the maker's key, in the program's "Defaults" section.
  EXPECT_TRUE(platform::RegistryGetValue(platform::RegistryRoot::CurrentUser,
                                         u"Software\\Orvo\\Tendiro_L\\Defaults", u"Signatur"));
}

TEST_F(Application, CommandLineServiceWinsAndVatDefaultFollowsString21449) {
  CAngebotsAbgabeApp& app = TheApp();
  app.WriteProfileString(u"Defaults", u"Online_Service", u"profile");
  // Set before the profile is read, as a command line would; an address already present must
  // survive ReadProfileSettings.
  app.serviceAddress = u"command line";
  app.ReadProfileSettings();
  EXPECT_EQ(app.serviceAddress, u"command line");

  // Static, so the array stays valid until TearDown drops the tables, after this body has ended.
  static const platform::StringResource off[] = {{21449, u"0 Vorbelegung Mehrwertsteuer prüfen"}};
  platform::AddStringTable(off);
  // The profile is still without a VAT entry here, so the leading '0' of the string decides; two
  // lines on, the stored 1 takes precedence over it.
  app.InitVatCheckOption();
  EXPECT_FALSE(app.checkVat);
  app.WriteProfileInt(u"Defaults", u"UmsatzsteuerCheck", 1);
  app.InitVatCheckOption();
  EXPECT_TRUE(app.checkVat);
  // A string value where an integer is expected reads as the default.
  app.WriteProfileString(u"Defaults", u"UmsatzsteuerCheck", u"1");
  // The default is still the '0' of the replaced string, hence false; converting the text "1" to a
  // number would have given true.
  app.InitVatCheckOption();
  EXPECT_FALSE(app.checkVat);
}

TEST_F(Application, ModelRootAndUserInterface) {
  CAngebotsAbgabeApp& app = TheApp();
  EXPECT_EQ(app.GetModelRoot(), nullptr);
  GXML_GAEB* root = app.CreateModelRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetTypeId(), 20004);

  // Without an installed interface a batch one answers: OK, "No", no file, no export.
  std::FILE* sink = std::tmpfile();
  BatchUserInterface batch({}, sink);
  app.SetUserInterface(&batch);
  EXPECT_EQ(app.Ui().MessageBox(u"Frage?", u"Titel", UiButtons::YesNo), UiAnswer::No);
  EXPECT_EQ(app.Ui().MessageBox(u"Info", u"Titel"), UiAnswer::Ok);
  EXPECT_FALSE(app.Ui().ChooseFile({}));
  EXPECT_NE(app.Ui().ShowProtocol(u"P", u"", u"Text", u"f.x84", true), UI_PROTOCOL_EXPORT);
  // Going back to the start is also what permits reading from a stream that was just written. Only
  // the first line is checked, the one of the first question.
  std::rewind(sink);
  char line[200] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, sink));
  EXPECT_STREQ(line, "Titel: Frage?\n");
  std::fclose(sink);
  BatchPolicy exportAnyway;
  exportAnyway.exportFromProtocol = true;
  exportAnyway.question = UiAnswer::Yes;
  // With a null stream nothing is written, yet the policy still answers. Export needs both the
  // policy and the offer, so the last call falls back to Ok.
  BatchUserInterface yes(exportAnyway, nullptr);
  EXPECT_EQ(yes.MessageBox(u"Frage?", u"Titel", UiButtons::YesNo, UiIcon::Question), UiAnswer::Yes);
  EXPECT_EQ(yes.ShowProtocol(u"P", u"", u"Text", u"f.x84", true), UI_PROTOCOL_EXPORT);
  EXPECT_NE(yes.ShowProtocol(u"P", u"", u"Text", u"f.x84", false), UI_PROTOCOL_EXPORT);
}

// What a batch interface writing to a temporary file writes while `show` runs.
template <class Show>
std::string WrittenBy(Show show) {
  // The file vanishes when closed. Failures come back as marker texts, which match no expected
  // output and so fail the caller's comparison.
  std::FILE* sink = std::tmpfile();
  if (!sink) return "<no file>";
  BatchUserInterface ui({}, sink);
  show(ui);
  // After writing, the position is the number of bytes written. Nothing written gives 0 and an
  // empty string, which the empty protocol case relies on.
  std::string written(std::size_t(std::ftell(sink)), '\0');
  std::rewind(sink);
  const std::size_t read = std::fread(written.data(), 1, written.size(), sink);
  std::fclose(sink);
  return read == written.size() ? written : "<not read>";
}

// A batch run writes a protocol of any length as the UTF-8 of the whole text up to a first NUL,
// wherever its pieces are cut: pairs of surrogates across a cut, a lone one, a NUL. A protocol
// handed over in pieces comes out as the whole text would, however the pieces fall.
TEST(BatchInterface, LongProtocolIsWrittenAsTheWholeText) {
  // Cut into three pieces: 16384, 16384 and 7232 units.
  const std::u16string plain(40000, u'x');
  std::u16string pairAtCut(20000, u'ä');
  // Index 16383 is the last unit of the first piece. The writer holds this high surrogate back,
  // writes 16383 units and starts the next piece with it, so both halves are encoded together.
  pairAtCut[16383] = 0xD83D;
  pairAtCut[16384] = 0xDE00;
  std::u16string loneHighAtCut(20000, u'a');
  loneHighAtCut[16383] = 0xD800;
  // Exactly one full piece with nothing after it: the writer keeps it pending until the line ends
  // and then writes it whole, without holding the surrogate back.
  std::u16string loneHighAtEnd(16384, u'a');
  loneHighAtEnd[16383] = 0xD800;
  std::u16string pairs;
  // 24000 units with pairs at even places, so the cut at 16384 falls between two pairs and nothing
  // is held back.
  for (int i = 0; i < 12000; ++i) pairs += u"\U0001F600";
  std::u16string withNul = plain;
  // Lies in the second piece (units 16384 to 32767), so output must stop inside that piece and the
  // third must not be written.
  withNul[30000] = 0;
  // Letters beyond ASCII, pairs, lone and doubled surrogates and the encoding's bounds at every
  // place in a group of four units, among ASCII.
  std::u16string mixed;
  const std::u16string kOdd[] = {u"ä",          u"\u007F",     u"\u0080",       u"\u07FF",      u"\u0800",
                                 u"\uFFFF",     u"\U0001F600", std::u16string(1, char16_t(0xD800)),
                                 std::u16string(1, char16_t(0xDC00)),
                                 std::u16string{char16_t(0xD800), char16_t(0xD83D), char16_t(0xDE00)},
                                 std::u16string{char16_t(0xDC00), char16_t(0xD800)}};
  // One round adds 185 units, so 200 rounds make 37000 and the mixture crosses two cuts. With no
  // ASCII between them, the lone 0xD800 and the 0xDC00 entry after it also join into a pair.
  for (int round = 0; round < 200; ++round)
    for (const std::u16string& odd : kOdd)
      for (int ascii = 0; ascii < 5; ++ascii) mixed += std::u16string(static_cast<std::size_t>(ascii), u'k') + odd;
  const struct {
    const char* name;
    std::u16string text;
  } cases[] = {{"plain", plain},
               {"pair at a cut", pairAtCut},
               {"lone high surrogate at a cut", loneHighAtCut},
               {"lone high surrogate at the end of a full piece", loneHighAtEnd},
               {"pairs", pairs},
               {"NUL", withNul},
               {"mixed", mixed},
               {"empty", u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = platform::ToUtf8(c.text);
    // Without a NUL, find answers npos and substr keeps the whole text.
    const std::string text = whole.substr(0, whole.find('\0')) + "\n";
    const std::string written = WrittenBy([&](BatchUserInterface& ui) {
      ui.ShowProtocol(u"Prüfung", u"Kopf", c.text, u"bid.x84", false);
    });
    // Compared inside EXPECT_TRUE so that a failure prints the length instead of tens of thousands
    // of characters.
    EXPECT_TRUE(written == "Prüfung bid.x84\nKopf\n" + text) << written.size();
    // Sizes just below, at and above a full piece shift where the sink's calls fall against the
    // writer's cuts. For the empty text the last size is 0, but the loop below then never runs, so
    // the zero step does no harm.
    for (const std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(16383), std::size_t(16384),
                                   std::size_t(16385), c.text.size()}) {
      SCOPED_TRACE(size);
      int answer = -1;
      const std::string pieces = WrittenBy([&](BatchUserInterface& ui) {
        answer = ui.ShowProtocolPieces(u"Prüfung", u"bid.x84", [&](const auto& sink) {
          // Empty pieces, here and between the others, must neither bring out the title line nor
          // change the text.
          sink(u"");
          for (std::size_t at = 0; at < c.text.size(); at += size) {
            sink(std::u16string_view(c.text).substr(at, size));
            sink(u"");
          }
          return true;
        });
      });
      if (c.text.empty()) {
        // Without any text not even the title line is written, and 0 tells this apart from a
        // protocol that was shown.
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(pieces, "");
      } else {
        EXPECT_EQ(answer, static_cast<int>(UiAnswer::Ok));  // "Export" offered, not chosen
        EXPECT_TRUE(pieces == "Prüfung bid.x84\n" + text) << pieces.size();
      }
    }
  }
}

// Every code unit comes out as platform::ToUtf8 writes it: each width of UTF-8 at its bounds,
// beside surrogates in the same piece or in the next.
TEST(BatchInterface, ProtocolUnitsAtTheBoundsOfEachUtf8Width) {
  // Starts at 0x01 because a NUL would end the output. The neighbours 0x7F/0x80 and 0x7FF/0x800
  // are where the encoding grows to two and to three bytes.
  const std::u16string bounds = {0x01,   0x7F,   0x80,   0xE4,   0x7FF,  0x800, 0x20AC,
                                 0xD7FF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF, u'.'};
  const struct {
    const char* name;
    std::u16string text;
  } cases[] = {{"bounds", bounds},
               {"bounds, then a pair", bounds + u"\U0001F600" + bounds},
               {"bounds, then a lone low surrogate", bounds + char16_t(0xDC00) + bounds},
               {"bounds in a second piece after a pair", std::u16string(16383, u'a') + u"\U0001F600" + bounds},
               {"bounds across the cut", std::u16string(16380, u'\u20AC') + bounds}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = WrittenBy([&](BatchUserInterface& ui) {
      ui.ShowProtocolPieces(u"P", u"f", [&](const auto& sink) {
        sink(c.text);
        return true;
      });
    });
    EXPECT_TRUE(written == "P f\n" + platform::ToUtf8(c.text) + "\n") << written.size();
  }
}

TEST_F(Application, ScriptedInterfaceAndProgressSink) {
  ScriptedUserInterface ui;
  ui.QueueAnswer(UiAnswer::Yes);
  ui.QueueFile(u"/tmp/bid.x84");
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  EXPECT_EQ(ui.MessageBox(u"Speichern?", u"Tendiro", UiButtons::YesNoCancel, UiIcon::Question), UiAnswer::Yes);
  // The one queued answer is used up, so the scripted interface falls back to Cancel.
  EXPECT_EQ(ui.MessageBox(u"Nochmal?", u"Tendiro", UiButtons::YesNoCancel, UiIcon::Question), UiAnswer::Cancel);
  EXPECT_EQ(ui.ChooseFile({true, u"Export", u"", u"x84", u""}), std::optional<std::u16string>(u"/tmp/bid.x84"));
  EXPECT_EQ(ui.ShowProtocol(u"Prüfung", u"", u"fehlt", u"bid.x84", true), UI_PROTOCOL_EXPORT);
  {
    // The inner block ends the progress object's life, which closes the dialog; the closed flag is
    // checked below.
    MyProgress progress(ui, u"Lesen der Datei");
    EXPECT_EQ(progress.SetRange(0, 500), 100);
    progress.SetPos(250);
  }
  // Two message boxes, the file choice, the protocol and the opened progress; setting range and
  // position adds no entry.
  ASSERT_EQ(ui.Calls().size(), 5u);
  EXPECT_EQ(ui.Calls()[1].text, u"Nochmal?");
  EXPECT_EQ(ui.Calls()[3].caption, u"Prüfung");
  EXPECT_TRUE(ui.Calls()[3].offerExport);
  EXPECT_EQ(ui.Calls()[4].text, u"Lesen der Datei");
  ASSERT_EQ(ui.Progresses().size(), 1u);
  const auto& trace = *ui.Progresses()[0];
  // The first range and position come from the constructor of MyProgress. The caller's 0 to 500
  // reaches the dialog unchanged, although SetRange answers 100.
  EXPECT_EQ(trace.ranges, (std::vector<std::pair<int, int>>{{0, 100}, {0, 500}}));
  EXPECT_EQ(trace.positions, (std::vector<int>{0, 250}));
  EXPECT_TRUE(trace.closed);
}

// The library leaves out the walks that only scale the positions for a progress that shows none:
// a batch run's bar shows none, a dialog's shows them.
TEST_F(Application, OnlyABatchRunsProgressShowsNoPositions) {
  BatchUserInterface batch({}, nullptr);
  ScriptedUserInterface dialog;
  MyProgress hidden(batch, u"Export");
  MyProgress shown(dialog, u"Export");
  EXPECT_FALSE(hidden.ShowsPositions());
  EXPECT_TRUE(shown.ShowsPositions());
}

TEST_F(Application, ShellTypesAndUrlProtocol) {
  using platform::RegistryRoot;
  auto value = [](const std::u16string& key, const std::u16string& name) {
    const auto v = platform::RegistryGetValue(RegistryRoot::ClassesRoot, key, name);
    // The marker separates a missing value from an empty one, as two of the values below must
    // exist and be empty.
    return v ? v->text : u"<none>";
  };
  // Registers twice with different program paths, so the second pass has to replace the first
  // one's command.
  for (int start = 0; start < 2; ++start) {
    RegisterFileExtension(u".tdx", u"Tendiro-L.Document");
    RegisterUrlProtocol(u"Tendiro", start == 0 ? u"/opt/old/Tendiro_L" : u"/opt/tendiro/Tendiro_L",
                        u"Protokoll zum Austausch von GAEB Dateien");
  }
  EXPECT_EQ(value(u".tdx", u""), u"Tendiro-L.Document");
  EXPECT_EQ(value(u".tdx\\ShellNew", u"NullFile"), u"");
  EXPECT_EQ(value(u"Tendiro", u""), u"Protokoll zum Austausch von GAEB Dateien");
  EXPECT_EQ(value(u"Tendiro", u"URL Protocol"), u"");
  // The last start's path stands in the command.
  EXPECT_EQ(value(u"Tendiro\\Shell\\open\\command", u""), u"\"/opt/tendiro/Tendiro_L\" -url \"%1\"");
}

TEST_F(Application, TextConverterIsLoadedOnceAndAFailureIsNotRepeated) {
  GXML_SetConverterKitSearchPath(m_folder + "/no-kit-here");
  EXPECT_EQ(TheApp().LoadTextConverter(), nullptr);
  GXML_SetConverterKitSearchPath(CORE_FAKE_KIT);
  EXPECT_EQ(TheApp().LoadTextConverter(), nullptr);  // tried once per run

  // A reset object may try again, and the search path set above is still in force.
  ResetTheApp();
  GXML_TextConverter* converter = TheApp().LoadTextConverter();
  ASSERT_NE(converter, nullptr);
  EXPECT_EQ(TheApp().LoadTextConverter(), converter);
  EXPECT_EQ(TheApp().GetTextConverter(), converter);
  // The path outlives ResetTheApp, as the load above shows, so TearDown would not undo it.
  GXML_SetConverterKitSearchPath("");
}

// Records what reaches it and answers what it was given.
class RecordingEditor : public LongTextEditor {
 public:
  void SetLongText(GXML_Object*, const std::u16string& text, bool editable) override {
    calls.push_back(u"long:" + text + (editable ? u":1" : u":0"));
  }
  void SetDetailText(GXML_Object*, const std::u16string& text) override { calls.push_back(u"detail:" + text); }
  bool IsTextModified() const override { return modified; }
  void SetEditMode(bool editable) override { calls.push_back(editable ? u"mode:1" : u"mode:0"); }
  bool ShowEditor(bool show) override {
    calls.push_back(show ? u"show:1" : u"show:0");
    return true;
  }
  void FocusEditor() override { calls.push_back(u"focus"); }
  std::u16string GetLongText() const override { return text; }
  std::vector<std::u16string> calls;
  // Both answers differ from the neutral ones given without an editor, false and an empty text, so
  // a call that does not get through is noticed.
  bool modified = true;
  std::u16string text = u"Langtext";
};

TEST_F(Application, LongTextFacadeGoesToTheEditorOfTheCurrentKindAndIsNeutralWithout) {
  CAngebotsAbgabeApp& app = TheApp();
  app.SetLongText(nullptr, u"x", true);
  app.FocusLongTextEditor();
  EXPECT_FALSE(app.IsLongTextModified());
  EXPECT_FALSE(app.ShowLongTextEditor(true));
  EXPECT_EQ(app.GetLongText(), u"");

  RecordingEditor control, richEdit;
  app.SetLongTextEditor(0, &control);
  app.SetLongTextEditor(1, &richEdit);
  app.SetLongText(nullptr, u"a", true);
  app.SetDetailText(nullptr, u"b", true);
  app.SetLongTextEditMode(false);
  EXPECT_TRUE(app.ShowLongTextEditor(false));
  EXPECT_TRUE(app.IsLongTextModified());
  // Kind 0 is current from the start, and each call arrives in its own form; the two queries
  // answer without being recorded.
  EXPECT_EQ(control.calls, (std::vector<std::u16string>{u"long:a:1", u"detail:b", u"mode:0", u"show:0"}));

  app.editorKind = 1;
  app.SetDetailText(nullptr, u"c", true);
  app.SetLongTextEditMode(true);
  EXPECT_FALSE(app.ShowLongTextEditor(true));  // only the editor control is shown or hidden
  app.FocusLongTextEditor();
  richEdit.text = u"RTF";
  EXPECT_EQ(app.GetLongText(), u"RTF");
  // For kind 1 the detail text arrives as a long text with its editable flag, and neither the edit
  // mode nor the show request reaches the editor.
  EXPECT_EQ(richEdit.calls, (std::vector<std::u16string>{u"long:c:1", u"focus"}));

  // Taking the editor away again brings back the neutral answer, although kind 1 is still current.
  app.SetLongTextEditor(1, nullptr);
  EXPECT_EQ(app.GetLongText(), u"");
}

}  // namespace
