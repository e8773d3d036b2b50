#include "gaeb/xml/tests/GXML_TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Object.h"
#include "gaeb/xml/GXML_Root.h"
#include "platform/codepage.h"

namespace {

std::string Utf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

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

}  // namespace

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
  while (node && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string step = path.substr(start, slash - start);
    int index = 0;
    if (const std::size_t hash = step.find('#'); hash != std::string::npos) {
      index = std::stoi(step.substr(hash + 1));
      step.resize(hash);
    }
    node = node->FindChild(platform::FromUtf8(step).c_str(), index);
    start = slash + 1;
  }
  return node;
}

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
  return std::fclose(file) == 0 && written;
}

std::string GXML_TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/gxml-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const char* made = mkdtemp(name.data());
  return made ? std::string(made) : std::string();
}

std::string GXML_DamageBytes(const std::string& bytes, std::mt19937& random) {
  std::string out = bytes;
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
      for (int i = 0; i < 8 && !out.empty(); ++i)
        out[at(out.size() - 1)] ^= static_cast<char>(1 << (random() % 8));
      break;
    case 2:
      for (int i = 0; i < 6; ++i)
        out.insert(at(out.size()), 1, kMarkup[random() % (sizeof kMarkup - 1)]);
      break;
    case 3: {
      const std::size_t from = at(out.size());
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
      out.insert(at(out.size()), std::string(at(3000), '<') + "a>");
  }
  return out;
}
