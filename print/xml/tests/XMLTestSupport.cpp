/*
 * Gives the XML tests a scratch folder, a compact text form of node trees, loading from memory and
 * whole-file reading and writing. TempFolder creates its directory on construction and removes it
 * on destruction, so files made through its paths last only as long as the object. Dump turns a
 * tree into one string that a test can compare.
 */
#include "print/xml/tests/XMLTestSupport.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace orvoxmln::test {

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. With /var/tmp the pattern is /var/tmp/orvoxml-XXXXXX; mkdtemp
  // overwrites the X's in place, so m_path may be taken only afterwards.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvoxml-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overloads report failures without throwing, which a destructor must not do.
  std::error_code ignored;
  // Entries cannot be deleted from a folder its owner may not write to, so the rights a test took
  // away come back first.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

// Recurses depth first. An element a with x="1" holding b with text t, an empty c and bytes 00 01
// gives a[x=1](b("t"),c,#0001).
std::string Dump(const CXMLNode* node) {
  if (!node) return "<null>";
  if (node->GetNodeType() == CXMLNode::TEXT_NODE)
    return "\"" + Utf8(static_cast<const CXMLTextNode*>(node)->GetText()) + "\"";
  if (node->GetNodeType() == CXMLNode::BINARY_NODE) {
    const unsigned char* bytes = nullptr;
    int32_t length = 0;
    static_cast<const CXMLBinNode*>(node)->GetData(bytes, length);
    std::string out = "#";
    for (int32_t i = 0; i < length; ++i) {
      // Two digits and the terminator: a byte is at most ff.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
      out += hex;
    }
    return out;
  }
  std::string out = Utf8(node->GetTagName());
  if (node->GetAttributes()[0]) {
    out += "[";
    // Both lists end in a null pointer. The separator test compares against a fresh getter call,
    // so the getter must keep returning the same array.
    for (CXMLAttribut** a = node->GetAttributes(); *a; ++a)
      out += (a == node->GetAttributes() ? "" : " ") + Utf8((*a)->GetName()) + "=" + Utf8((*a)->GetValue());
    out += "]";
  }
  if (node->GetFirstChild()) {
    out += "(";
    for (CXMLNode** c = node->GetChildren(); *c; ++c) out += (c == node->GetChildren() ? "" : ",") + Dump(*c);
    out += ")";
  }
  return out;
}

DocumentPtr LoadTree(const std::string& bytes, bool qualifiedNames) {
  return DocumentPtr(CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                             static_cast<uint32_t>(bytes.size()), true, false,
                                                             nullptr, false, qualifiedNames));
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends unchanged. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace orvoxmln::test
