// The object tree dump: the folders, child lists and value files Output kind 3 writes, read back
// with the addresses in their names mapped to the objects they name.
#include "gaeb/model/GAEB_Dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under /tmp, removed with everything in it at the end.
struct TempFolder {
  fs::path path;
  TempFolder() {
    char name[] = "/tmp/gaeb_dump_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

std::string Address(const void* node) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", node);
  return text;
}

// Labels for the nodes of a subtree: the element names along the path, "/" between them.
void Label(GAEB_ObjectBase* node, const std::string& label,
           std::map<std::string, std::string>& out) {
  out[Address(node)] = label;
  GAEB_ChildList children(node, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    Label(child, label + "/" + Narrow(child->GetNamePointer()), out);
  }
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A value file as text: its form and its characters, non-ASCII ones as \u escapes.
std::string DecodeValue(const std::string& bytes) {
  const bool wide = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const std::size_t start = wide ? 2 : 0;
  if (bytes.size() < start + 4) return "truncated";
  const uint32_t length = LittleEndian(bytes, start, 4);
  const std::size_t unit = wide ? 2 : 1;
  if (bytes.size() != start + 4 + length * unit) return "wrong size";
  std::string text;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t c = LittleEndian(bytes, start + 4 + i * unit, static_cast<int>(unit));
    if (c >= 0x20 && c < 0x80) {
      text += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      text += escape;
    }
  }
  return std::string(wide ? "wide" : "narrow") + " '" + text + "'";
}

// The dump below `folder`, as lines: each object's child list with addresses replaced by the
// labels, then its values and its children's lists; anything in a folder that its list does not
// name is reported as extra.
void Read(const fs::path& folder, const std::string& label,
          const std::map<std::string, std::string>& labels, std::vector<std::string>& out) {
  auto labelOf = [&](const std::string& address) {
    auto it = labels.find(address);
    return it == labels.end() ? "unknown " + address : it->second;
  };
  out.push_back(label + ":");
  std::istringstream list(ReadBytes(folder / "MasterInfo.dat"));
  std::vector<std::pair<std::string, bool>> children;  // address, compound
  std::set<std::string> named{"MasterInfo.dat"};
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string address, kind, name, type, id;
    fields >> address >> kind >> name >> type >> id;
    out.push_back("  " + labelOf(address) + " " + kind + " " + name + " " + type + " " + id);
    children.emplace_back(address, kind == "O");
    named.insert(address);
  }
  for (const auto& entry : fs::directory_iterator(folder))
    if (!named.count(entry.path().filename().string()))
      out.push_back("  extra " + entry.path().filename().string());
  for (const auto& [address, compound] : children) {
    if (compound)
      Read(folder / address, labelOf(address), labels, out);
    else
      out.push_back(labelOf(address) + " = " + DecodeValue(ReadBytes(folder / address)));
  }
}

std::vector<std::string> ReadDump(const fs::path& target, GAEB_ObjectBase* top,
                                  const std::string& topLabel) {
  std::map<std::string, std::string> labels;
  Label(top, topLabel, labels);
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(target))
    if (entry.path().filename() != Address(top))
      out.push_back("extra " + entry.path().filename().string());
  Read(target / Address(top), topLabel, labels, out);
  return out;
}

GAEB_String FolderText(const fs::path& path) {
  GAEB_String text;
  text.SetUtf8(path.string().c_str());
  return text;
}

// A small model: fields set as 8-bit and as UTF-16 text, an object without children, a number.
struct Model {
  GAEB_GAEB root;
  GAEB_PrjInfo* project = root.AddPrjInfo();
  GAEB_ZusText* text = root.AddZusText();
  GAEB_Kommunikation* question = project->AddKommunikation();
  Model() {
    project->Name().SetNarrowValue("P1");
    project->Bez().SetText(u"B\u00fcro \u20ac");
    question->Frage().SetText(u"Wann?");
    root.AddVergabe()->DP().AppendElementValue(GAEB_String("83"));
  }
};

TEST(Dump, WritesTheTreeWithListsAndValues) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  Model model;
  GAEB_DumpTarget target(FolderText(temp.path));
  EXPECT_EQ(model.root.Output(GAEB_OUTPUT_DUMP, &target), nullptr);

  const std::vector<std::string> expected = {
      "GAEB:",
      "  GAEB/PrjInfo O PrjInfo 211 0",
      "  GAEB/ZusText O ZusText 257 0",
      "  GAEB/Vergabe O Vergabe 241 0",
      "GAEB/PrjInfo:",
      "  GAEB/PrjInfo/Kommunikation O Kommunikation 180 0",
      "  GAEB/PrjInfo/Name E Name 10004 10009",
      "  GAEB/PrjInfo/Bez E Bez 10004 10010",
      "GAEB/PrjInfo/Kommunikation:",
      "  GAEB/PrjInfo/Kommunikation/Frage E Frage 10004 10014",
      "GAEB/PrjInfo/Kommunikation/Frage = wide 'Wann?'",
      "GAEB/PrjInfo/Name = narrow 'P1'",
      "GAEB/PrjInfo/Bez = wide 'B\\u00fcro \\u20ac'",
      "GAEB/ZusText:",  // no children: an empty list
      "GAEB/Vergabe:",
      "  GAEB/Vergabe/DP E DP 10003 10019",
      "GAEB/Vergabe/DP = narrow '83'",
  };
  EXPECT_EQ(ReadDump(temp.path, &model.root, "GAEB"), expected);
  EXPECT_EQ(ReadBytes(temp.path / Address(&model.root) / Address(model.text) / "MasterInfo.dat"),
            "");
  // The value files byte for byte: 8-bit text without a mark, UTF-16 with FF FE.
  const fs::path project = temp.path / Address(&model.root) / Address(model.project);
  EXPECT_EQ(ReadBytes(project / Address(&model.project->Name())), std::string("\x02\0\0\0P1", 6));
  EXPECT_EQ(ReadBytes(project / Address(&model.project->Bez())),
            std::string("\xFF\xFE\x06\0\0\0B\0\xFC\0r\0o\0 \0\xAC\x20", 18));
}

TEST(Dump, SubtreeAndRepeatedDumps) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  Model model;
  GAEB_DumpTarget target(FolderText(temp.path));
  model.question->Output(GAEB_OUTPUT_DUMP, &target);
  EXPECT_EQ(
      ReadDump(temp.path, model.question, "K"),
      (std::vector<std::string>{"K:", "  K/Frage E Frage 10004 10014", "K/Frage = wide 'Wann?'"}));

  // A second dump into the same folder replaces what the objects wrote and leaves the rest.
  const fs::path folder = temp.path / Address(model.question);
  std::ofstream(folder / "stale") << "x";
  model.question->Frage().SetNarrowValue("Wer?");
  model.question->Antwort().SetText(u"Ich");
  model.question->Output(GAEB_OUTPUT_DUMP, &target);
  EXPECT_EQ(ReadDump(temp.path, model.question, "K"),
            (std::vector<std::string>{"K:", "  K/Frage E Frage 10004 10014",
                                      "  K/Antwort E Antwort 10004 10015", "  extra stale",
                                      "K/Frage = narrow 'Wer?'", "K/Antwort = wide 'Ich'"}));
}

TEST(Dump, FolderNamesKeepEveryCharacter) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  Model model;
  // Greek and Cyrillic letters have no place in the 8-bit code page.
  const fs::path target = temp.path / "\xCE\xA9mega \xD0\x96";
  GAEB_DumpTarget dump(FolderText(target));
  model.question->Output(GAEB_OUTPUT_DUMP, &dump);
  EXPECT_TRUE(fs::exists(target / Address(model.question) / "MasterInfo.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 1);
}

TEST(Dump, OtherKindsAndTargetsWriteNothing) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  Model model;
  GAEB_DumpTarget dump(FolderText(temp.path));
  GAEB_OutputTarget other;
  EXPECT_EQ(model.root.Output(5, &dump), nullptr);
  EXPECT_EQ(model.root.Output(GAEB_OUTPUT_DUMP, &other), nullptr);
  EXPECT_EQ(model.root.Output(GAEB_OUTPUT_DUMP, nullptr), nullptr);
  EXPECT_EQ(model.project->Name().Output(GAEB_OUTPUT_DUMP, nullptr), nullptr);
  EXPECT_TRUE(fs::is_empty(temp.path));
}

TEST(Dump, UnwritableFilesAnswerFalse) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  Model model;
  const GAEB_String missing = FolderText(temp.path / "no" / "such" / "file");
  EXPECT_FALSE(GAEB_DumpValue(missing, GAEB_String(u"x")));
  EXPECT_FALSE(GAEB_WriteChildList(&model.root, missing));
  EXPECT_TRUE(GAEB_DumpChildList(&model.root, FolderText(temp.path / "made" / "here")));
  EXPECT_TRUE(fs::exists(temp.path / "made" / "here" / "MasterInfo.dat"));
}

}  // namespace
