// Report type files: both layouts read, the current one written, the walk rule's losses, appending.
#include <gtest/gtest.h>

#include <string>

#include "print/report/ReportType.h"
#include "print/report/tests/ReportFileTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Dump;
using orvoxmln::test::LoadTree;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Returned by value: a caller's c_str() on the result is valid only to the end of that full
// expression, which is long enough for the load call it is passed to.
std::u16string TypeFixture(const std::string& name) {
  return test::TestDataPath("report-types/" + name);
}

// A zone as one line: internal name, equivalent names, external name and description, footer
// flag, then its value holders as key:name:description:type.
std::string Describe(const CReportTypeZone& zone) {
  std::string line = Utf8(zone.GetInternalName());
  // Each equivalent name gets its own "=", so a zone Fuss with two of them starts
  // "Fuss=Fusszeile=Seitenende". A zone without any shows the bare internal name.
  for (int i = 0; i < zone.GetEquivalentInternalNameCount(); ++i)
    line += "=" + Utf8(zone.GetEquivalentInternalNameAt(i));
  line += " '" + Utf8(zone.GetExternalName()) + "' '" + Utf8(zone.GetExternalDescription()) + "'";
  if (zone.GetFooterZone()) line += " footer";
  // Empty parts keep their colons: a key Logo of type 16 without name or description gives
  // "{Logo:::16}". A lost text therefore shows up as a difference in the line.
  for (int i = 0; i < zone.GetAvailableValueHolderCount(); ++i) {
    const CAvailableVH& vh = *zone.GetAvailableValueHolderAt(i);
    line += " {" + Utf8(vh.GetInternalName()) + ":" + Utf8(vh.GetExternalName()) + ":" +
            Utf8(vh.GetExternalDescription()) + ":" + std::to_string(vh.GetValueHolderType()) + "}";
  }
  return line;
}

// The report type as one line: name and report version, then one bracketed zone each.
std::string Describe(const CReportType& type) {
  std::string line = Utf8(type.GetReportType()) + " v" + std::to_string(type.GetReportVersionNr());
  for (int i = 0; i < type.GetReportTypeZonesCount(); ++i)
    line += " [" + Describe(*type.GetReportTypeZoneAt(i)) + "]";
  return line;
}

// Serves twice: as the whole expected line for the first-layout file, and, with its leading
// "Angebot v3" cut off, as the zones that file appends to a type already filled.
const std::string kFirstTypeLayout =
    "Angebot v3 [Position 'Position' 'Eine Position des Leistungsverzeichnisses' "
    "{Pos.OZ:OZ:Ordnungszahl:1}"
    " {Pos.GP:Gesamtpreis:Menge × Einheitspreis:2}] [Fuss 'Seitenfuß' '' {Logo:::16}]";

// The report version's default of -1 is written out like a real value, while VersionNr is the
// layout's number and becomes 2 although the type was loaded from a file with nothing but its
// root.
TEST(ReportType, ARootOnlyFileGivesNoZonesAndTheDefaults) {
  CReportType type;
  type.LoadReportType(TypeFixture("root-only.xml").c_str());
  EXPECT_EQ(type.GetReportTypeZonesCount(), 0);
  EXPECT_EQ(type.GetReportTypeZoneAt(0), nullptr);
  EXPECT_EQ(type.GetReportVersionNr(), -1);
  EXPECT_EQ(Utf8(type.GetReportType()), "");

  TempFolder folder;
  const std::string path = folder.File("typ.xml");
  type.SaveReportType(Utf16(path).c_str());
  // Compared as raw text, so the tabs, the line breaks, the short form of the empty ReportType and
  // the missing line break after the root are all part of what is checked.
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\"?>\n<ReportTypeRootElement>\n\t<VersionNr>2</VersionNr>\n"
            "\t<ReportVersionNr>-1</ReportVersionNr>\n\t<ReportType/>\n</ReportTypeRootElement>");
}

// A new report type reads a file without "VersionNr" as one of version 2.
TEST(ReportType, AFileWithoutVersionIsReadInTheCurrentLayout) {
  CReportType type;
  type.LoadReportType(TypeFixture("no-version-number.xml").c_str());
  // "v-1" is the default of the report version, not the layout version that the file lacks.
  EXPECT_EQ(Describe(type), "Deckblatt v-1 [Titel 'Titelseite' '' {Projekt:Projektname::1}]");
}

// Goes through two rounds: the old layout is loaded and saved, then that output is loaded and
// saved again. The first round shows the conversion, the second that the current layout comes back
// without loss.
TEST(ReportType, TheFirstLayoutIsReadAndSavedInTheCurrentOne) {
  CReportType type;
  type.LoadReportType(TypeFixture("first-layout.xml").c_str());
  EXPECT_EQ(Describe(type), kFirstTypeLayout);

  TempFolder folder;
  const std::string path = folder.File("typ.xml");
  type.SaveReportType(Utf16(path).c_str());
  const std::string saved = ReadFile(path);
  // The tree shows both numbers side by side: VersionNr is 2, the layout written, while
  // ReportVersionNr stays 3 as loaded. Empty texts still get an element, as with
  // ExternalDescription of Fuss and Name and Desc of Logo.
  EXPECT_EQ(
      Dump(LoadTree(saved)->GetRoot()),
      "ReportTypeRootElement(VersionNr(\"2\"),ReportVersionNr(\"3\"),ReportType(\"Angebot\"),"
      "ReportTypeZone(InternalName(\"Position\"),ExternalName(\"Position\"),"
      "ExternalDescription(\"Eine Position des Leistungsverzeichnisses\"),"
      "VH(Key(\"Pos.OZ\"),Name(\"OZ\"),Desc(\"Ordnungszahl\"),Type(\"1\")),"
      "VH(Key(\"Pos.GP\"),Name(\"Gesamtpreis\"),Desc(\"Menge × Einheitspreis\"),Type(\"2\"))),"
      "ReportTypeZone(InternalName(\"Fuss\"),ExternalName(\"Seitenfuß\"),ExternalDescription,"
      "VH(Key(\"Logo\"),Name,Desc,Type(\"16\"))))");

  CReportType reread;
  reread.LoadReportType(Utf16(path).c_str());
  EXPECT_EQ(Describe(reread), kFirstTypeLayout);
  const std::string again = folder.File("wieder.xml");
  reread.SaveReportType(Utf16(again).c_str());
  // Compares the files byte for byte, which also catches changes in white space that a comparison
  // of trees could pass over.
  EXPECT_EQ(ReadFile(again), saved);
}

TEST(ReportType, OnlyAFooterZoneWritesTheFooterFlag) {
  struct Case {
    bool footer;
    const char* record;
  };
  for (const Case& c :
       {Case{false, "ReportTypeZone(InternalName(\"Z\"),ExternalName,ExternalDescription)"},
        Case{true,
             "ReportTypeZone(InternalName(\"Z\"),ExternalName,ExternalDescription,"
             "FooterZone(\"1\"))"}}) {
    CReportType type;
    auto* zone = new CReportTypeZone;
    // GCC 12 at -O2 takes this assignment for an overlapping copy of 2^63 bytes (a false -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    zone->SetInternalName(u"Z");
#pragma GCC diagnostic pop
    zone->SetFooterZone(c.footer);
    type.AddReportTypeZone(zone);
    TempFolder folder;
    const std::string path = folder.File("typ.xml");
    type.SaveReportType(Utf16(path).c_str());
    const auto saved = LoadTree(ReadFile(path));
    // Index 3 is the first zone, since VersionNr, ReportVersionNr and ReportType take the places 0
    // to 2 under the root.
    EXPECT_EQ(Dump(saved->GetRoot()->GetChildren()[3]), c.record);

    CReportType reread;
    reread.LoadReportType(Utf16(path).c_str());
    ASSERT_EQ(reread.GetReportTypeZonesCount(), 1);
    // In the false case the saved record has no FooterZone element at all, so this also checks
    // that its absence is read as false.
    EXPECT_EQ(reread.GetReportTypeZoneAt(0)->GetFooterZone(), c.footer);
  }
}

// The zone reads its children in their fixed order once: an equivalent name met after the
// external name stops the walk, and the description, footer flag and value holder behind it stay
// unread. The second zone has them in order.
TEST(ReportType, EquivalentNamesAfterTheExternalNameAreLostWithAllThatFollows) {
  CReportType type;
  type.LoadReportType(TypeFixture("equivalent-name-after-external-name.xml").c_str());
  EXPECT_EQ(Describe(type),
            "Angebot v1 [Kopf 'Seitenkopf' ''] [Fuss=Fusszeile=Seitenende 'Seitenfuß' 'Unten auf "
            "jeder Seite'"
            " footer {Summe:Übertrag:Summe bis hier:2}]");
}

// Zones add up over the loads while the report version is replaced: the first file alone gives v1,
// after the second the line says v3. The zones already there must come through the second load
// unchanged.
TEST(ReportType, ASecondFileAppendsItsZonesInItsOwnLayout) {
  CReportType type;
  type.LoadReportType(TypeFixture("equivalent-name-after-external-name.xml").c_str());
  type.LoadReportType(TypeFixture("first-layout.xml").c_str());
  // The cut takes the 10 characters of "Angebot v3" off the constant, so the rest starts with the
  // blank before "[Position" and joins on directly behind the first file's zones.
  EXPECT_EQ(Describe(type),
            "Angebot v3 [Kopf 'Seitenkopf' ''] [Fuss=Fusszeile=Seitenende 'Seitenfuß' 'Unten auf "
            "jeder Seite'"
            " footer {Summe:Übertrag:Summe bis hier:2}]" +
                kFirstTypeLayout.substr(std::string("Angebot v3").size()));
}

// No range check or clamping takes place: -7 must survive both the setter and the copy
// constructor.
TEST(ReportType, ANewValueHolderIsTextAndKeepsAnyTypeItIsGiven) {
  CAvailableVH vh;
  EXPECT_EQ(vh.GetValueHolderType(), CAvailableVH::Text);
  vh.SetValueHolderType(static_cast<CAvailableVH::AvailableValueHolderType>(-7));
  const CAvailableVH copy(vh);
  EXPECT_EQ(static_cast<int>(copy.GetValueHolderType()), -7);
}

}  // namespace
}  // namespace orvoreport
