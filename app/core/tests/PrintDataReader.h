// The print data the builder wrote, read back with Xerces-C++ (a parser the builder does not
// share): the elements below "ReportData" with their attributes and texts, for checks of zones,
// value holders and their order.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PrintElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own text, blank runs between elements left out
  std::vector<PrintElement> children;

  // The zone key of a "ReportZone", "TocHeader" or "TocLevel"; empty for other elements.
  std::string Key() const;
  // The value holders "VH" in order, and the text of the n-th one with that ID ("-" when none).
  std::vector<const PrintElement*> ValueHolders() const;
  std::string Value(const std::string& id, int n = 0) const;
  // The value holder with that ID (null when none).
  const PrintElement* Holder(const std::string& id, int n = 0) const;
  // The IDs of the value holders in order, joined by blanks.
  std::string Ids() const;
};

struct PrintData {
  bool ok = false;
  std::string error;  // parser message with line and column when not ok
  PrintElement root;

  // The top-level zones with that key, in order.
  std::vector<const PrintElement*> Zones(const std::string& key) const;
  // The sequence of the top-level elements: zones by key, headers as "header:<key>", page
  // breaks as "break", the rest by name; joined by blanks.
  std::string Outline() const;
};

PrintData ReadPrintData(const std::string& path);
// Element names, attributes and texts of a whole document, one line each, indented by depth:
// two documents that differ only in layout white space give the same lines.
std::vector<std::string> CanonicalLines(const PrintElement& element);
