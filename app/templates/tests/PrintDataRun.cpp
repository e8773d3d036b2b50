/*
 * Runs a bill through the print builder and turns parsed print data into a map from zone to keys.
 * The bill is walked twice, once to count and once to fill the builder's trees. Merge gathers the
 * maps of several runs, and Beyond lists what a template does not cover.
 */
#include "app/templates/tests/PrintDataRun.h"

#include "app/core/LVPCallback.h"
#include "app/core/tests/PrintDataReader.h"
#include "platform/codepage.h"

namespace {

void NameWorkTree(GXML_GAEB& tree) {
  tree.SetNamespace(2, GAEB_String(u""));
  tree.SetName(u"ReportData");
  tree.ParseInnerXml(u"<VersionNr>1</VersionNr><Codepage>unicode</Codepage>");
}

}  // namespace

PrintDataFiles BuildPrintData(GXML_GAEB& bill, const PrintDataSwitches& s,
                              const std::string& folder, LVPFontSource* fonts) {
  // The count must be complete here, since the builder takes it as a constructor argument.
  CountLVBereich counter;
  bill.Walk(&counter);
  // The contents switch is not among these arguments; it acts only through the WriteContents call
  // below.
  LVPCallback builder(s.longText, s.shortText, s.prices, s.signature, u"Leistungsverzeichnis",
                      s.items, s.summary, false, false, s.projectPage, s.preambleTexts, nullptr,
                      counter.count, false, false);
  builder.printGenerator = fonts;
  NameWorkTree(builder.MainTree());
  NameWorkTree(builder.TitleTree());
  if (s.projectPage) builder.WriteTitlePage(&bill);
  if (s.contents) builder.WriteContents(&bill);
  bill.Walk(&builder);
  builder.WriteSummaryOnce(&bill, builder.title);
  builder.WriteClosingZones(&bill);

  PrintDataFiles files;
  // Read after the last builder step, so a fragment met in any of them counts.
  files.unreadable = builder.HasUnreadableFragment();
  files.list = folder + "/tendiro.prn";
  builder.MainTree().WriteFile(platform::FromUtf8(files.list).c_str());
  if (s.projectPage) {
    files.titlePage = folder + "/tendiroD.prn";
    builder.TitleTree().WriteFile(platform::FromUtf8(files.titlePage).c_str());
  }
  return files;
}

// Recurses only through other elements, so a zone nested inside a zone or contents level is not
// collected. A zone without value holders still gets an entry, with an empty key set.
LVPZoneKeys NamedZoneKeys(const PrintElement& element) {
  LVPZoneKeys out;
  for (const PrintElement& child : element.children) {
    if (child.name == "TocLevel") {
      auto& keys = out[platform::FromUtf8(child.Key())];
      for (const PrintElement* holder : child.ValueHolders())
        keys.insert(platform::FromUtf8(holder->text));
    } else if (child.name == "ReportZone") {
      auto& keys = out[platform::FromUtf8(child.Key())];
      for (const PrintElement* holder : child.ValueHolders())
        keys.insert(platform::FromUtf8(holder->attributes.at("ID")));
    } else {
      Merge(out, NamedZoneKeys(child));
    }
  }
  return out;
}

void Merge(LVPZoneKeys& into, const LVPZoneKeys& more) {
  for (const auto& [zone, keys] : more) into[zone].insert(keys.begin(), keys.end());
}

// An undefined zone gives one line without its keys: position with keys a and b gives "position"
// against an empty map, but "position/b" if only a is defined.
std::string Beyond(const LVPZoneKeys& names, const LVPZoneKeys& defined) {
  std::string out;
  for (const auto& [zone, keys] : names) {
    const auto found = defined.find(zone);
    if (found == defined.end()) {
      out += platform::ToUtf8(zone) + "\n";
      continue;
    }
    for (const std::u16string& key : keys)
      if (!found->second.count(key))
        out += platform::ToUtf8(zone) + "/" + platform::ToUtf8(key) + "\n";
  }
  return out;
}
