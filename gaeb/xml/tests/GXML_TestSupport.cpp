/*
 * Turns XML trees and their messages into stable UTF-8 text that tests can compare, and supplies
 * file and byte helpers beside them. The walks for dumps, item lists and pricing keep their own
 * stack and push children last to first, so nodes come off it in document order. The item list
 * stops its descent at an item and hands it to a line builder, which gathers short text, long text
 * and complements through a recursive text collector and reduces them to words. No state is kept
 * between calls; the byte damage draws its random numbers from the caller's generator.
 */
#include "gaeb/xml/tests/GXML_TestSupport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Object.h"
#include "gaeb/xml/GXML_Root.h"
#include "platform/codepage.h"

namespace {

// A null pointer reads as the empty text, so callers can pass on what a getter returns without a
// check.
std::string Utf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

// Keeps a value on one line of the dump by writing line feeds, tabs and carriage returns as
// two-character escapes; a raw line feed would break the rule of one line per node.
std::string Shown(const char16_t* text) {
  std::string out;
  for (char c : Utf8(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Joins the words with single blanks and drops blanks at both ends: " a \r\n b" gives "a b".
// Looking at single bytes is enough in UTF-8, because the bytes of a multi-byte character are all
// 0x80 or above and so cannot match one of the four separators.
std::string Words(const std::string& utf8) {
  std::string out, word;
  // Runs one step past the end, where a made-up blank flushes the last word; without it a text not
  // ending in white space would lose that word.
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

// The readable text of a text element: block elements (paragraphs, line breaks, table rows and
// cells, list items) separate words, inline markup does not; images read " [Bild] " as in the
// plain texts of the model.
void CollectText(GXML_Object* node, std::string& out) {
  // The node's own text goes before that of its children, whatever the mix of both in the element.
  out += Utf8(node->GetText());
  const GAEB_ChildArray* children = node->GetChildArray();
  for (int i = 0; children && i < children->Count(); ++i) {
    GAEB_ObjectBase* base = children->GetAt(i);
    // A child of a foreign namespace is dropped with all below it. The test also has to come
    // before the cast, which holds for XML nodes only.
    if (!base->IsXmlNode() || GXML_NamespaceKind(base) != 0) continue;
    auto* child = static_cast<GXML_Object*>(base);
    switch (child->GetMemberNumber()) {
      case GXML_NO_Image:
      case GXML_NO_image:
        out += " [Bild] ";
        break;
      case GXML_NO_p:
      case GXML_NO_div:
      case GXML_NO_br:
      case GXML_NO_table:
      case GXML_NO_tr:
      case GXML_NO_th:
      case GXML_NO_td:
      case GXML_NO_li:
        // Blanks on both sides keep neighbours apart: the cells "a" and "b" give " a  b " and not
        // "ab". The surplus blanks vanish later in Words.
        out += ' ';
        CollectText(child, out);
        out += ' ';
        break;
      default:
        CollectText(child, out);
    }
  }
}

// Chooses between the model's own plain text and the text collected here, which puts blanks around
// block elements.
std::string TextOf(GXML_Object* node, bool plainTexts) {
  if (plainTexts) return Utf8(node->GetPlainText(0).GetWide());
  std::string out;
  CollectText(node, out);
  return out;
}

// Words of the text of a member, "" when it is absent.
std::string MemberWords(GXML_Object* node, int member) {
  GXML_Object* found = node ? node->FindMember(member) : nullptr;
  return found ? Words(TextOf(found, false)) : std::string();
}

// Unlike MemberWords this takes the member's own text untouched, without its children and without
// folding blanks; quantity, unit and price are read this way.
std::string MemberText(GXML_Object* node, int member) {
  GXML_Object* found = node ? node->FindMember(member) : nullptr;
  return found ? Utf8(found->GetText()) : std::string();
}

// The text runs of a DetailTxt or OutlTxt (children of member `textMember`), and its
// complements as "TA01(caption|body|tail)". With `plainTexts` the runs are the model's plain
// texts, put together as the GAEB model's rebuilt texts are.
void TextAndComplements(GXML_Object* body, int textMember, bool plainTexts, std::string& text,
                        std::string* complements) {
  const GAEB_ChildArray* children = body ? body->GetChildArray() : nullptr;
  for (int i = 0; children && i < children->Count(); ++i) {
    GAEB_ObjectBase* base = children->GetAt(i);
    if (!base->IsXmlNode() || GXML_NamespaceKind(base) != 0) continue;
    auto* child = static_cast<GXML_Object*>(base);
    if (child->GetMemberNumber() == textMember) {
      text += TextOf(child, plainTexts);
      // Collected runs are kept apart by a blank. Plain-text runs are joined directly, and there
      // the blank comes from a complement standing between them.
      if (!plainTexts) text += ' ';
    } else if (child->GetTypeId() == GXML_TextComplement::kTypeId) {
      if (plainTexts) text += ' ';
      // The short text passes no complement string. Its complements still leave their blank in
      // plain-text mode but are not listed.
      if (!complements) continue;
      const bool bidder = GAEB_StrEqualNoCase(child->GetAttribute(u"Kind"), u"Bidder");
      std::string label = Utf8(child->GetAttribute(u"MarkLbl"));
      int number = 0;
      const auto [end, error] =
          std::from_chars(label.data(), label.data() + label.size(), number);
      // Labels that are numbers from 0 to 99 get two digits: "1" becomes "01" and "01" stays. An
      // empty label becomes "00", since number is still 0. "100" or "A1" fails the test and is
      // kept as written; from_chars must have used up the whole label for it to count as a number.
      if (label.empty() || (error == std::errc() && end == label.data() + label.size() &&
                            number >= 0 && number < 100)) {
        label = std::to_string(number);
        if (label.size() < 2) label.insert(0, "0");
      }
      *complements += std::string(complements->empty() ? "" : " ") + "T" + (bidder ? "B" : "A") +
                      label + "(" + MemberWords(child, GXML_NO_ComplCaption) + "|" +
                      MemberWords(child, GXML_NO_ComplBody) + "|" +
                      MemberWords(child, GXML_NO_ComplTail) + ")";
    }
  }
}

// A missing description, text, quantity or price leaves its field empty while the separators stay,
// so the columns of two lists can be compared field by field.
void ItemLine(GXML_Object& item, bool plainTexts, std::string& out) {
  GXML_Object* description = item.FindMember(GXML_NO_Description);
  GXML_Object* complete = description ? description->FindMember(GXML_NO_CompleteText) : nullptr;
  GXML_Object* outline = complete ? complete->FindMember(GXML_NO_OutlineText) : nullptr;
  // The outline text inside the complete text wins; the description's own one is used when there
  // is no complete text or it holds no outline.
  if (!outline && description) outline = description->FindMember(GXML_NO_OutlineText);
  std::string shortText, longText, complements;
  TextAndComplements(outline ? outline->FindMember(GXML_NO_OutlTxt) : nullptr,
                     GXML_NO_TextOutlTxt, plainTexts, shortText, nullptr);
  TextAndComplements(complete ? complete->FindMember(GXML_NO_DetailTxt) : nullptr, GXML_NO_Text,
                     plainTexts, longText, &complements);
  out += item.GetTypeId() == GXML_Item::kTypeId ? "item " : "markup ";
  out += Utf8(item.GetOZ().GetWide());
  out += " | " + Words(shortText);
  out += " | " + GXML_ItemNumber(MemberText(&item, GXML_NO_Qty));
  out += " | " + MemberText(&item, GXML_NO_QU);
  out += " | " + GXML_ItemNumber(MemberText(&item, GXML_NO_UP));
  out += " | " + Words(longText);
  out += " | " + complements;
  out += '\n';
}

}  // namespace

// A comma is read as a point, so one mark of either kind works. "1.000,50" becomes "1.000.50",
// where reading stops at the second point, and the text comes back unchanged. Being shortest can
// also mean an exponent: "100000" gives "1e+05".
std::string GXML_ItemNumber(std::string text) {
  if (text.empty()) return text;
  std::string point = text;
  std::replace(point.begin(), point.end(), ',', '.');
  double value = 0;
  const auto [end, error] = std::from_chars(point.data(), point.data() + point.size(), value);
  // Both checks are needed: a text such as "12 m" reads as 12 without an error, but the end
  // pointer shows that characters are left over.
  if (error != std::errc() || end != point.data() + point.size()) return text;
  char shortest[64];
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
  return std::string(shortest, written.ptr);
}

std::string GXML_ItemList(GXML_Object& root, bool plainTexts) {
  std::string out;
  // Document order with an explicit stack, like the dump.
  std::vector<GXML_Object*> stack{&root};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    const int type = node->GetTypeId();
    // Items of a foreign namespace are not listed, though the walk still goes into their children.
    if ((type == GXML_Item::kTypeId || type == GXML_MarkupItem::kTypeId) &&
        GXML_NamespaceKind(node) == 0) {
      ItemLine(*node, plainTexts, out);
      // An item's children are not pushed, so anything nested in an item gets no line of its own.
      continue;
    }
    if (const GAEB_ChildArray* children = node->GetChildArray()) {
      for (int i = children->Count() - 1; i >= 0; --i) {
        GAEB_ObjectBase* child = children->GetAt(i);
        if (child->IsXmlNode()) stack.push_back(static_cast<GXML_Object*>(child));
      }
    }
  }
  return out;
}

// Markup items are not priced; they are walked through like other nodes. A tree without Award/DP
// keeps its phase and still gets its prices.
int GXML_PriceItems(GXML_Object& root, const char* phase) {
  if (GXML_Object* dp = GXML_Find(&root, "Award/DP")) dp->SetValue(phase);
  int n = 0;
  std::vector<GXML_Object*> stack{&root};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    if (node->GetTypeId() == GXML_Item::kTypeId) {
      GXML_Object* up = node->FindMember(GXML_NO_UP);
      // A unit price that is there already is overwritten in place, so pricing a tree twice leaves
      // one UP per item.
      if (!up) up = static_cast<GXML_Item*>(node)->AddUP();
      // n is raised before it is added: the first item gets 10 + 1 and ".25", which is "11.25".
      up->SetValue((std::to_string(10 + ++n) + ".25").c_str());
      continue;
    }
    if (const GAEB_ChildArray* children = node->GetChildArray()) {
      for (int i = children->Count() - 1; i >= 0; --i)
        if (children->GetAt(i)->IsXmlNode())
          stack.push_back(static_cast<GXML_Object*>(children->GetAt(i)));
    }
  }
  return n;
}

// Entries stand side by side as "line:column" with "w " or "n ", for example "3:5w 4:7n ", without
// line breaks or names.
std::string GXML_PositionsDump(GXML_Object* node) {
  std::string out;
  std::vector<GXML_Object*> stack{node};
  while (!stack.empty()) {
    GXML_Object* n = stack.back();
    stack.pop_back();
    out += std::to_string(n->GetLine()) + ":" + std::to_string(n->GetColumn()) +
           (n->GetTextObject().IsWide() ? "w " : "n ");
    if (const GAEB_ChildArray* children = n->GetChildArray())
      for (int i = children->Count() - 1; i >= 0; --i)
        if (GXML_Object* child = GXML_AsXml(children->GetAt(i))) stack.push_back(child);
  }
  return out;
}

std::string GXML_Dump(GXML_Object* node) {
  std::string out;
  // Explicit stack: a dump must not be the recursion that fails on a deep tree.
  std::vector<std::pair<GXML_Object*, int>> stack{{node, 0}};
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    out += std::string(static_cast<std::size_t>(2 * depth), ' ');
    out += Utf8(n->GetNamePointer());
    // Appends rather than operator+: GCC 12 warns wrongly (-Wrestrict) on some string sums.
    out += " #";
    out += std::to_string(n->GetMemberNumber());
    out += " (";
    out += std::to_string(n->GetTypeId());
    out += ")";
    // Kind 0 prints nothing here, so a dump shows a prefix just for nodes whose namespace differs
    // from the plain case.
    if (const int kind = GXML_NamespaceKind(n)) {
      GAEB_String prefix;
      n->GetNamespacePrefix(prefix);
      out += " ns";
      out += std::to_string(kind);
      out += ":";
      out += Utf8(prefix.GetWide());
    }
    for (int i = 0; i < n->GetAttributeCount(); ++i) {
      out += " ";
      out += Utf8(n->GetAttributeName(i));
      out += "=\"";
      out += Shown(n->GetAttributeValue(i));
      out += "\"";
    }
    if (n->HasText()) {
      out += " \"";
      out += Shown(n->GetText());
      out += "\"";
    }
    out += "\n";
    if (const GAEB_ChildArray* children = n->GetChildArray()) {
      for (int i = children->Count() - 1; i >= 0; --i) {
        GAEB_ObjectBase* child = children->GetAt(i);
        if (child->IsXmlNode()) stack.push_back({static_cast<GXML_Object*>(child), depth + 1});
      }
    }
  }
  return out;
}

std::string GXML_MessageList(GXML_Root& root) {
  std::string out;
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    for (int value : {e->severity, e->code, e->index}) {
      out += std::to_string(value);
      out += ' ';
    }
    out += std::to_string(e->line);
    out += ':';
    out += std::to_string(e->column);
    // Counts back from the last of the four arguments to the last filled one. Empty arguments
    // before it are printed, so "a", "", "b", "" keeps "b" in third place; with four empty ones
    // last ends at -1 and nothing follows the position.
    int last = 3;
    while (last >= 0 && e->args[last].GetLength() == 0) --last;
    for (int i = 0; i <= last; ++i) {
      GAEB_String arg(e->args[i]);
      out += " | ";
      out += Utf8(arg.GetWide());
    }
    out += "\n";
  }
  return out;
}

GXML_Object* GXML_Find(GXML_Object* from, const std::string& path) {
  GXML_Object* node = from;
  std::size_t start = 0;
  // The walk ends early with null as soon as one step finds no child. For "Award/DP" the steps
  // start at 0 and 6, and the next start, 9, lies past the size of 8.
  while (node && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string step = path.substr(start, slash - start);
    int index = 0;
    if (const std::size_t hash = step.find('#'); hash != std::string::npos) {
      // What follows "#" has to begin with a number, since std::stoi throws otherwise. "Item#2"
      // gives index 2 and the step is cut back to "Item"; without "#" the index is 0, the first
      // child.
      index = std::stoi(step.substr(hash + 1));
      step.resize(hash);
    }
    node = node->FindChild(platform::FromUtf8(step).c_str(), index);
    start = slash + 1;
  }
  return node;
}

// A file that cannot be opened gives the same empty string as a file without content.
std::string GXML_ReadBytes(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  std::fclose(file);
  return bytes;
}

bool GXML_WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed after a short write too. Its result counts as
  // well, because buffered bytes may fail to reach the disk only then.
  return std::fclose(file) == 0 && written;
}

std::string GXML_TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/gxml-test-XXXXXX";
  // mkdtemp writes the final name over the six X, so it needs a writable buffer with a closing
  // zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const char* made = mkdtemp(name.data());
  // An empty string means that no folder could be made. Removing the folder is left to the caller.
  return made ? std::string(made) : std::string();
}

std::string GXML_DamageBytes(const std::string& bytes, std::mt19937& random) {
  std::string out = bytes;
  // The upper bound is included: at(out.size()) may name the place behind the last byte, which is
  // valid for insert, erase and substr but not for indexing.
  auto at = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size)(random);
  };
  static constexpr char kMarkup[] = "<>/!?[]-\"'=&#;:x\n\t\r\xC3\xFF\x00";
  const int kind = std::uniform_int_distribution<int>(0, 5)(random);
  switch (kind) {
    case 0:
      out.resize(at(out.size()));
      break;
    case 1:
      // The check for empty comes before size() - 1, which would wrap round to a huge number for
      // an empty text.
      for (int i = 0; i < 8 && !out.empty(); ++i)
        out[at(out.size() - 1)] ^= static_cast<char>(1 << (random() % 8));
      break;
    case 2:
      // The table holds a zero byte of its own at the end, and sizeof minus 1 leaves out just the
      // closing one of the literal, so zero bytes are inserted too.
      for (int i = 0; i < 6; ++i)
        out.insert(at(out.size()), 1, kMarkup[random() % (sizeof kMarkup - 1)]);
      break;
    case 3: {
      const std::size_t from = at(out.size());
      // erase stops at the end of the text, so a length reaching past it is harmless. The same
      // holds for substr in the next case.
      out.erase(from, at(200));
      break;
    }
    case 4: {
      const std::size_t from = at(out.size());
      const std::string piece = out.substr(from, at(400));
      for (int i = 0; i < 20; ++i) out.insert(from, piece);  // deep or long repetitions
      break;
    }
    default:
      // Up to 3000 "<" in a row, closed by a single "a>".
      out.insert(at(out.size()), std::string(at(3000), '<') + "a>");
  }
  return out;
}
