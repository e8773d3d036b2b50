/*
 * Turns GAEB models into text a test can compare, and writes input files for such tests. Lookups
 * by path carry much of the work: the value lookup rests on the node lookup, and the item list
 * draws its columns from both. The comparison walks two trees side by side, after the same filter
 * has dropped the children that don't count on each side. The tender generator sends its lines
 * through a buffer that converts UTF-8 to ANSI bytes, and that buffer must be flushed before the
 * file is closed. Results come back as strings, node pointers or flags, and no state is kept
 * between calls.
 */
#include "gaeb/formats/tests/G2K_TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

std::string Utf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

std::string NameOf(const GAEB_ObjectBase& node) { return Utf8(node.GetNamePointer()); }

// The parent has to match as well, so the Datum of an LVInfo is still compared while the one in
// GAEBInfo is not.
bool IsStamped(const std::string& parent, const std::string& name) {
  if (parent != "GAEBInfo") return false;
  for (const char* stamped : {"Version", "VersMon", "VersJahr", "Datum", "Uhrzeit", "ProgSystem"})
    if (name == stamped) return true;
  return false;
}

std::string ValueOf(GAEB_ObjectBase& field, const std::string& parent) {
  std::string value = Utf8(field.GetText());
  if (parent == "GAEBInfo" && NameOf(field) == "Zeichensatz" && (value == "OEM" || value == "oem"))
    value = "ANSI";
  return value;
}

// The children that take part in a comparison.
std::vector<GAEB_ObjectBase*> Compared(GAEB_ObjectBase& node, const G2K_CompareOptions& options) {
  std::vector<GAEB_ObjectBase*> out;
  const std::string parent = NameOf(node);
  if (const GAEB_ChildArray* children = node.GetChildArray()) {
    for (int i = 0; i < children->Count(); ++i) {
      GAEB_ObjectBase* child = children->GetAt(i);
      // Empty fields drop out on both sides, but an unknown element stays even when empty, because
      // the writer does write it, as "[_Leer][end]". Objects stay even without children.
      if (child->IsElement() && child->GetTypeId() != GAEB_TYPE_UNKNOWN_ELEMENT &&
          Utf8(child->GetText()).empty())
        continue;
      if (child->IsElement() && options.ignoreStamp && IsStamped(parent, NameOf(*child))) continue;
      out.push_back(child);
    }
  }
  return out;
}

// Goes depth first and returns at the first difference, such as "/LV/LVInfo: 2 vs 3 children"; an
// empty string means equal. The checks run from name to kind to content, so the type test is
// reached by objects only: two fields of equal name and value match whatever their type ids.
std::string Compare(GAEB_ObjectBase& a, GAEB_ObjectBase& b, const std::string& path,
                    const G2K_CompareOptions& options) {
  const std::string here = path + "/" + NameOf(a);
  if (NameOf(a) != NameOf(b)) return here + ": name " + NameOf(a) + " vs " + NameOf(b);
  if (a.IsElement() != b.IsElement()) return here + ": field vs object";
  if (a.IsElement()) {
    // Below the top call the parents' names have already been found equal, so the parent of a
    // serves for both values.
    const std::string parent = a.GetParentPointer() ? NameOf(*a.GetParentPointer()) : "";
    const std::string va = ValueOf(a, parent), vb = ValueOf(b, parent);
    if (va != vb) return here + ": value '" + va + "' vs '" + vb + "'";
    return "";
  }
  if (a.GetTypeId() != b.GetTypeId()) return here + ": type differs";
  const std::vector<GAEB_ObjectBase*> ca = Compared(a, options), cb = Compared(b, options);
  // The shared places are compared before the counts, to name the spot where the models part.
  // Children A, B, C against A, C give "name B vs C"; A, B against A give "2 vs 1 children".
  for (std::size_t i = 0; i < ca.size() && i < cb.size(); ++i)
    if (std::string d = Compare(*ca[i], *cb[i], here, options); !d.empty()) return d;
  if (ca.size() != cb.size())
    return here + ": " + std::to_string(ca.size()) + " vs " + std::to_string(cb.size()) + " children";
  return "";
}

// As GXML_ItemList prints them, so that item lists of both models compare.
std::string NumberText(GAEB_ObjectBase* item, const char* field) {
  const std::string text = G2K_Value(item, field);
  // The marker for a missing field must not reach the number conversion; the column stays empty
  // instead.
  return text == "<none>" ? std::string() : GXML_ItemNumber(text);
}

std::string Words(const std::string& utf8) {
  std::string out, word;
  // Runs one step past the end with a made-up blank, which pushes out the last word. " a\r\n b"
  // becomes "a b".
  for (std::size_t i = 0; i <= utf8.size(); ++i) {
    const char c = i < utf8.size() ? utf8[i] : ' ';
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      if (!word.empty()) out += (out.empty() ? "" : " ") + word;
      word.clear();
    } else {
      word += c;
    }
  }
  return out;
}

std::string Words(const char16_t* text) { return Words(Utf8(text)); }

// Descends through objects until it meets an item and doesn't look for further items inside it.
// The depth limit bounds the recursion.
void CollectItems(GAEB_ObjectBase& node, std::ostringstream& out, int depth) {
  const GAEB_ChildArray* children = node.GetChildArray();
  if (!children || depth > 64) return;
  for (int i = 0; i < children->Count(); ++i) {
    GAEB_ObjectBase* child = children->GetAt(i);
    if (child->IsElement()) continue;
    const std::string name = NameOf(*child);
    if (name != "Position" && name != "ZuschlPosition") {
      CollectItems(*child, out, depth + 1);
      continue;
    }
    // The cast gives null both for a missing description and for a node of another class; the text
    // columns are then empty.
    auto* description = dynamic_cast<GAEB_Beschreibung*>(G2K_Find(child, "Beschreibung"));
    std::string text, complements;
    if (description) {
      GAEB_TextComplements& list = description->Langtext().GetTextComplements();
      for (int k = 0; k < list.GetCount(); ++k) {
        if (!list.IsComplement(k)) {
          // The added blank keeps the words on both sides of a complement apart; Words later
          // reduces doubled blanks to one.
          text += Utf8(list.GetText(k)) + " ";
          continue;
        }
        // Caption, body and tail go through Words, so line breaks in them can't split the item's
        // single output line.
        complements += std::string(complements.empty() ? "" : " ") + "T" +
                       static_cast<char>(list.GetKindLetter(k)) + Utf8(list.GetMarkLabel(k)) + "(" +
                       Words(list.GetCaption(k)) + "|" + Words(list.GetText(k)) + "|" +
                       Words(list.GetTail(k)) + ")";
      }
    }
    out << (name == "Position" ? "item " : "markup ") << G2K_Value(child, "OZ") << " | "
        << G2K_Value(child, "Beschreibung/Kurztext") << " | " << NumberText(child, "Menge") << " | "
        << (G2K_Value(child, "ME") == "<none>" ? "" : G2K_Value(child, "ME")) << " | "
        << NumberText(child, "EP") << " | " << Words(text) << " | " << complements
        << '\n';
  }
}

}  // namespace

std::string G2K_ItemList(GAEB_ObjectBase& root) {
  std::ostringstream out;
  CollectItems(root, out, 0);
  return out.str();
}

// In each reported pair the expected side comes first, and the path is built from its names.
std::string G2K_ModelDifference(GAEB_ObjectBase& expected, GAEB_ObjectBase& actual,
                                const G2K_CompareOptions& options) {
  return Compare(expected, actual, "", options);
}

std::string G2K_MessageList(GAEB_GAEB_Root& root, std::string (*shown)(const char16_t*)) {
  if (!shown) shown = Utf8;
  std::ostringstream out;
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    out << e->severity << ' ' << e->code << ' ' << e->index << ' ' << e->line << ':' << e->column;
    // Only empty arguments at the end are dropped: "", "x", "", "" prints " |  | x", which keeps x
    // in second place. With all four empty, last ends at -1 and nothing is added.
    int last = 3;
    while (last >= 0 && e->args[last].GetLength() == 0) --last;
    for (int i = 0; i <= last; ++i) {
      GAEB_String arg(e->args[i]);
      out << " | " << shown(arg.GetWide());
    }
    out << '\n';
  }
  return out.str();
}

// Each step searches the direct children of the node found before. Empty steps are skipped, so ""
// gives the start node itself and "LV//OZ" equals "LV/OZ". A null start gives null.
GAEB_ObjectBase* G2K_Find(GAEB_ObjectBase* from, const std::string& path) {
  GAEB_ObjectBase* node = from;
  std::size_t start = 0;
  while (node && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string step = path.substr(start, slash - start);
    // Must move on before the test for an empty step, or the loop would read the same step
    // forever.
    start = slash + 1;
    if (step.empty()) continue;
    int wanted = 0;
    if (const std::size_t hash = step.find('#'); hash != std::string::npos) {
      wanted = std::atoi(step.c_str() + hash + 1);
      step.resize(hash);
    }
    GAEB_ObjectBase* found = nullptr;
    if (const GAEB_ChildArray* children = node->GetChildArray()) {
      // The countdown runs only when the name matches, so other siblings don't count. For
      // "Version#1" the first Version lowers wanted from 1 to 0 and the second is taken.
      for (int i = 0; i < children->Count() && !found; ++i)
        if (NameOf(*children->GetAt(i)) == step && wanted-- == 0) found = children->GetAt(i);
    }
    node = found;
    if (slash == path.size()) break;
  }
  return node;
}

std::string G2K_Value(GAEB_ObjectBase* from, const std::string& path) {
  GAEB_ObjectBase* node = G2K_Find(from, path);
  if (!node || !node->IsElement()) return "<none>";
  return Utf8(node->GetText());
}

// A file that can't be opened gives an empty string, just as an empty file does.
std::string G2K_ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool G2K_WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string G2K_TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/g2k-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern then holds the name of the new folder.
  // Removing it is left to the caller.
  if (!mkdtemp(pattern.data())) return "/tmp";
  return pattern;
}

// ---------------------------------------------------------------- synthetic tender

namespace {

// Collects lines and writes them in large pieces. It neither closes the file nor flushes on
// destruction, so the owner of the file calls Flush before fclose.
class Lines {
 public:
  explicit Lines(std::FILE* file) : m_file(file) {}
  void Line(int depth, const std::string& text) {
    m_buffer.append(static_cast<std::size_t>(depth), ' ');
    m_buffer += platform::FromUtf16(platform::CodePage::Ansi, platform::FromUtf8(text));
    m_buffer += "\r\n";
    if (m_buffer.size() > (1 << 16)) Flush();
  }
  // Nothing is escaped here: a caller that wants a reference passes it ready-made, as the range
  // titles do with "&#38;".
  void Element(int depth, const std::string& name, const std::string& value) {
    Line(depth, "[" + name + "]" + value + "[end]");
  }
  bool Flush() {
    const bool ok = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) == m_buffer.size();
    m_buffer.clear();
    return ok;
  }

 private:
  std::FILE* m_file;
  std::string m_buffer;
};

// Fills up but never cuts: 7 at width 4 gives "0007", 12345 stays "12345".
std::string Padded(int n, int width) {
  const std::string digits = std::to_string(n);
  const std::size_t pad = static_cast<std::size_t>(width) > digits.size() ? width - digits.size() : 0;
  return std::string(pad, '0') + digits;
}

// For amounts from zero up. The padding keeps 105 cents at "1.05" rather than "1.5".
std::string Money(long long cents) {
  return std::to_string(cents / 100) + "." + Padded(static_cast<int>(cents % 100), 2);
}

}  // namespace

// Dates are fixed and the item values follow from the index alone, so equal arguments give equal
// files. With no items the bill has no range.
bool G2K_WriteSyntheticTender(const std::string& path, int items, bool priced) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  Lines out(file);
  out.Line(0, "#begin[GAEB]");
  out.Line(1, "#begin[GAEBInfo]");
  out.Element(2, "Version", "1.2");
  out.Element(2, "VersMon", "3");
  out.Element(2, "VersJahr", "2002");
  out.Element(2, "Datum", "01.02.2024");
  out.Element(2, "Uhrzeit", "08:15");
  out.Element(2, "ProgSystem", "Generator/ synthetic");
  out.Element(2, "Zeichensatz", "ANSI");
  out.Line(1, "#end[GAEBInfo]");
  out.Line(1, "#begin[PrjInfo]");
  out.Element(2, "Name", "PRJ1");
  out.Element(2, "Bez", "Neubau Verwaltungsgebäude");
  out.Line(1, "#end[PrjInfo]");
  out.Line(1, "#begin[Vergabe]");
  out.Element(2, "DP", priced ? "84" : "83");
  out.Line(2, "#begin[AG]");
  out.Line(3, "#begin[Adresse]");
  out.Element(4, "Name1", "Stadt Musterhausen");
  out.Element(4, "Strasse", "Marktplatz 1");
  out.Element(4, "PLZ", "12345");
  out.Element(4, "Ort", "Musterhausen");
  out.Line(3, "#end[Adresse]");
  out.Line(2, "#end[AG]");
  out.Line(2, "#begin[LV]");
  out.Line(3, "#begin[LVInfo]");
  out.Element(4, "Name", "LV1");
  out.Element(4, "Bez", "Rohbauarbeiten");
  out.Element(4, "Datum", "01.02.2024");
  out.Line(3, "#end[LVInfo]");
  for (int i = 0; i < items; ++i) {
    const int range = i / 100;
    // With 250 items, ranges open at index 0, 100 and 200 and close after 99, 199 and 249.
    if (i % 100 == 0) {
      out.Line(3, "#begin[LVBereich]");
      out.Element(4, "OZ", Padded(range + 1, 4));
      out.Element(4, "Bez", "Abschnitt " + std::to_string(range + 1) + " &#38; Nebenarbeiten");
    }
    const long long quantity = 1 + (i * 37) % 500;      // in whole units
    // Whole units and whole cents keep the total exact. Index 1 has quantity 38 and price 8019,
    // written as "80.19", with the total 304722 as "3047.22".
    const long long priceCents = 100 + (i * 7919) % 90000;
    out.Line(4, "#begin[Position]");
    // Range number and place in the range, both counted from 1: index 205 gives "00030006".
    out.Element(5, "OZ", Padded(range + 1, 4) + Padded(i % 100 + 1, 4));
    out.Element(5, "Menge", std::to_string(quantity) + ".000");
    out.Element(5, "ME", i % 3 == 0 ? "m2" : i % 3 == 1 ? "m3" : "St");
    if (priced) {
      out.Element(5, "EP", Money(priceCents));
      out.Element(5, "GB", Money(priceCents * quantity));
    }
    if (i % 10 == 0) out.Element(5, "KatZuord", "DIN|Kostengruppe|3" + Padded(i % 1000, 3));
    out.Line(5, "#begin[Beschreibung]");
    out.Element(6, "Kurztext", "Mauerwerk Pos. " + std::to_string(i + 1) + " [Typ A]");
    // Written with Line because Element would put the end mark on the same line; here the value
    // runs over three.
    out.Line(6, "[Langtext]Mauerwerk aus Kalksandstein, Wanddicke 24 cm,");
    out.Line(6, "Mörtelgruppe II, einschließlich Anschlussarbeiten");
    out.Line(6, "gemäß Detail " + std::to_string(i % 50 + 1) + "; Preis je Einheit.[end]");
    out.Line(5, "#end[Beschreibung]");
    out.Line(4, "#end[Position]");
    // One condition covers full ranges, the other a last range cut short; when both hold, the
    // range is still closed once.
    if (i % 100 == 99 || i + 1 == items) out.Line(3, "#end[LVBereich]");
  }
  out.Line(2, "#end[LV]");
  out.Line(1, "#end[Vergabe]");
  out.Line(0, "#end[GAEB]");
  const bool ok = out.Flush();
  // fclose stands first so that the file is closed even after a failed flush. Its result counts
  // too, since it may still write buffered bytes.
  return std::fclose(file) == 0 && ok;
}
