/*
 * Parses an XML file with Xerces-C++ and copies its DOM into plain PrintElement values, which
 * tests then search by zone key and value holder. ReadPrintData fills either the root or the error
 * text, and the copy is finished before the parser goes, so the result holds nothing of Xerces.
 * The pointers the lookup methods return point into the element or data they were called on and
 * are good only while that lives unchanged. CanonicalLines flattens such a tree into lines for
 * comparing two documents.
 */
#include "app/core/tests/PrintDataReader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>

#include "platform/codepage.h"

namespace {

std::string ToUtf8(const XMLCh* text) {
  // The cast below reads Xerces' characters as char16_t, which needs units of equal size.
  static_assert(sizeof(XMLCh) == sizeof(char16_t));
  return text ? platform::ToUtf8(reinterpret_cast<const char16_t*>(text)) : std::string();
}

bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

PrintElement Convert(const xercesc::DOMElement* element) {
  PrintElement out;
  out.name = ToUtf8(element->getTagName());
  const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
  for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
    const xercesc::DOMNode* attribute = attributes->item(i);
    // The map sorts by name, so the order of attributes in the file is lost on purpose of
    // comparison: it has no meaning in XML.
    out.attributes[ToUtf8(attribute->getNodeName())] = ToUtf8(attribute->getNodeValue());
  }
  // Gathers the element's direct text and CDATA parts in order, without those of its children.
  // "<a>x<b/></a>" gives "x" and "<a> <b/> </a>" gives nothing, but "<a> </a>" keeps its blank
  // because it has no child elements.
  std::string text;
  for (const xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      out.children.push_back(Convert(static_cast<const xercesc::DOMElement*>(child)));
    } else if (child->getNodeType() == xercesc::DOMNode::TEXT_NODE ||
               child->getNodeType() == xercesc::DOMNode::CDATA_SECTION_NODE) {
      text += ToUtf8(child->getNodeValue());
    }
  }
  // Layout white space between elements is not a value.
  out.text = out.children.empty() || !IsBlankText(text) ? text : std::string();
  return out;
}

class Errors : public xercesc::HandlerBase {
 public:
  void error(const xercesc::SAXParseException& e) override { Note(e); }
  // HandlerBase throws on a fatal error; this override only notes it, so the place of the fault is
  // kept for the caller.
  void fatalError(const xercesc::SAXParseException& e) override { Note(e); }
  std::string first;

 private:
  void Note(const xercesc::SAXParseException& e) {
    // Later errors are often consequences of the first, so the first one is kept.
    if (first.empty())
      first = "line " + std::to_string(e.getLineNumber()) + ", column " + std::to_string(e.getColumnNumber()) + ": " +
              ToUtf8(e.getMessage());
  }
};

}  // namespace

std::string PrintElement::Key() const {
  for (const PrintElement& child : children)
    if (child.name == "InternalKey") return child.text;
  return {};
}

std::vector<const PrintElement*> PrintElement::ValueHolders() const {
  std::vector<const PrintElement*> out;
  for (const PrintElement& child : children)
    if (child.name == "VH") out.push_back(&child);
  return out;
}

const PrintElement* PrintElement::Holder(const std::string& id, int n) const {
  for (const PrintElement* holder : ValueHolders()) {
    const auto it = holder->attributes.find("ID");
    // The count goes down only after the ID has matched, so other holders do not use it up. With
    // the IDs A B A, Holder("A", 1) takes n from 1 to 0 at the first A, passes B and returns the
    // last one.
    if (it != holder->attributes.end() && it->second == id && n-- == 0) return holder;
  }
  return nullptr;
}

std::string PrintElement::Value(const std::string& id, int n) const {
  const PrintElement* holder = Holder(id, n);
  // "-" tells a missing holder from one whose text is empty.
  return holder ? holder->text : "-";
}

std::string PrintElement::Ids() const {
  std::string out;
  for (const PrintElement* holder : ValueHolders()) {
    if (!out.empty()) out += ' ';
    const auto it = holder->attributes.find("ID");
    // A holder without an ID still takes its place in the list, as "?".
    out += it == holder->attributes.end() ? "?" : it->second;
  }
  return out;
}

std::vector<const PrintElement*> PrintData::Zones(const std::string& key) const {
  std::vector<const PrintElement*> out;
  for (const PrintElement& child : root.children)
    if (child.name == "ReportZone" && child.Key() == key) out.push_back(&child);
  return out;
}

std::string PrintData::Outline() const {
  std::string out;
  for (const PrintElement& child : root.children) {
    std::string part;
    if (child.name == "ReportZone")
      part = child.Key();
    else if (child.name == "ReportHeader" && !child.children.empty())
      part = "header:" + child.children.front().Key();
    else if (child.name == "PageBreak")
      part = "break";
    else
      part = child.name;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

PrintData ReadPrintData(const std::string& path) {
  PrintData data;
  xercesc::XMLPlatformUtils::Initialize();
  {
    // The parser lives in a block of its own because it has to be destroyed before Terminate()
    // below.
    xercesc::XercesDOMParser parser;
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    // Without namespace processing a prefixed name is taken as written.
    parser.setDoNamespaces(false);
    Errors errors;
    parser.setErrorHandler(&errors);
    try {
      parser.parse(path.c_str());
    } catch (...) {
      errors.first = "cannot read " + path;
    }
    const xercesc::DOMDocument* document = parser.getDocument();
    // After an error the parser may still hold a partly built document, so having one is not
    // enough: no error may have been noted or counted either.
    if (errors.first.empty() && parser.getErrorCount() == 0 && document && document->getDocumentElement()) {
      data.root = Convert(document->getDocumentElement());
      data.ok = true;
    } else {
      data.error = errors.first.empty() ? "no document" : errors.first;
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return data;
}

namespace {

void AddLines(const PrintElement& element, int depth, std::vector<std::string>& lines) {
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += element.name;
  // Attributes come in map order, so two documents that differ only in attribute order give the
  // same lines.
  for (const auto& [name, value] : element.attributes) line += " " + name + "=\"" + value + "\"";
  if (!element.text.empty()) line += " = [" + element.text + "]";
  // The parent's line goes in before those of its children, which keeps the lines in document
  // order.
  lines.push_back(line);
  for (const PrintElement& child : element.children) AddLines(child, depth + 1, lines);
}

}  // namespace

std::vector<std::string> CanonicalLines(const PrintElement& element) {
  std::vector<std::string> lines;
  AddLines(element, 0, lines);
  return lines;
}
