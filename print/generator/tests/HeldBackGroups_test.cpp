// Keep-together and page-break-not-last groups: the reader holds their zones back, lets the
// generator measure them (CalcZone answers scripted per zone) and breaks the page before a group
// that would not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/generator/ReportData.h"
#include "print/generator/tests/RecordingGenerator.h"

namespace orvogenerator::test {
namespace {

using Log = std::vector<std::string>;

// The answers CalcZone gives for one zone name, used up in order. Calls without an answer left
// count as fitting: with a single BreakBefore for "t", the first "t" breaks the page and the
// second, measured later, does not.
struct Answers {
  std::string zone;
  std::vector<Fit> fits;
};

// The expected log covers the whole run in order. "freeze" and "restore" enclose a measuring pass
// made of "calc" entries, "next" is the page change before a group that does not fit, and "break"
// is one the data asks for.
struct GroupCase {
  const char* name;
  std::string body;
  std::vector<Answers> answers;
  Log expected;
};

// Template zones: "t" keeps "p" and "q" with it, "k" keeps "k" and "p", "n" and "q" must not be the
// last zone on a page, "m" does both (keeps "p", not last); "p" and "x" are plain.
class HeldBack : public ::testing::TestWithParam<GroupCase> {};

TEST_P(HeldBack, PrintsAndBreaksAsTheGroupFits) {
  RecordingGenerator generator;
  CReportData reader(&generator);
  // Adds the reader's current values to the log entries, which shows that a zone held back is
  // measured and printed with its own values and not with those read last.
  generator.LogValuesOf(&reader);
  CReportZone& t = generator.AddZone("t");
  t.AddZonesKeepTogether(u"p");
  t.AddZonesKeepTogether(u"q");
  CReportZone& k = generator.AddZone("k");
  // "k" names itself, so several "k" in a row form one group. "t" does not, so a second "t" closes
  // the group and opens another.
  k.AddZonesKeepTogether(u"k");
  k.AddZonesKeepTogether(u"p");
  generator.AddZone("n").SetPageBreakNotLastZone(true);
  generator.AddZone("q").SetPageBreakNotLastZone(true);
  CReportZone& m = generator.AddZone("m");
  m.AddZonesKeepTogether(u"p");
  m.SetPageBreakNotLastZone(true);
  for (const char* plain : {"p", "x"}) generator.AddZone(plain);
  // Must be done before the start, since the one call below reads, measures and prints the whole
  // file.
  for (const auto& [zone, fits] : GetParam().answers) generator.ScriptCalcZone(zone, fits);

  const std::string xml = "<ReportData><ReportHeader><InternalKey>h</InternalKey></ReportHeader>" +
                          GetParam().body + "</ReportData>";
  reader.StartReportWithDataFile(WriteDataFile("held-back.prn", xml).c_str(), false);
  EXPECT_EQ(generator.log, GetParam().expected);
}

// Without a value the VH element is left out and the log shows the bare name. Values tell zones of
// the same name apart, as in "calc t a=1" and "calc t a=2".
std::string Zone(const std::string& name, const std::string& value = "") {
  return "<ReportZone><InternalKey>" + name + "</InternalKey>" +
         (value.empty() ? "" : "<VH ID=\"a\">" + value + "</VH>") + "</ReportZone>";
}

// Where the split falls decides. A keep-together group moves to the next page on BreakBefore and
// on BreakInside. A not-last group takes in the zone that follows it, and that zone may be split:
// with BreakInside for "x" there is no "next", because part of "x" stays below "n", but
// BreakBefore for "x" moves the group. A keeping zone that is followed by none of its partners is
// printed without measuring, even if its scripted answer is BreakBefore. An explicit page break
// and the end of the file print what is still pending.
const GroupCase kGroupCases[] = {
    {"KeepTogetherGroupThatFitsPrintsWithoutBreak",
     Zone("t", "1") + Zone("p", "2") + Zone("x", "3"),
     {},
     {"freeze", "calc t a=1", "calc p a=2", "restore", "print t a=1", "print p a=2",
      "print x a=3"}},
    {"KeepTogetherGroupSplitByThePageEndStartsOnTheNextPage",
     Zone("t") + Zone("p") + Zone("x"),
     {{"p", {Fit::BreakInside}}},
     {"freeze", "calc t", "calc p", "restore", "next", "print t", "print p", "print x"}},
    {"KeepTogetherGroupStopsMeasuringAtTheFirstBreak",
     Zone("t") + Zone("p"),
     {{"t", {Fit::BreakBefore}}},
     {"freeze", "calc t", "restore", "next", "print t", "print p"}},
    {"PlainZoneOutsideTheGroupPrintsItWithoutMeasuring",
     Zone("t") + Zone("x"),
     {{"t", {Fit::BreakBefore}}},
     {"print t", "print x"}},
    {"KeepingZoneOutsideTheGroupEndsItAndOpensTheNext",
     Zone("t", "1") + Zone("t", "2") + Zone("p", "3"),
     {{"t", {Fit::BreakBefore}}},
     {"freeze", "calc t a=1", "restore", "next", "print t a=1", "freeze", "calc t a=2",
      "calc p a=3", "restore", "print t a=2", "print p a=3"}},
    {"KeepingZoneInTheGroupWaits",
     Zone("k", "1") + Zone("k", "2") + Zone("p", "3"),
     {{"p", {Fit::BreakInside}}},
     {"freeze", "calc k a=1", "calc k a=2", "calc p a=3", "restore", "next", "print k a=1",
      "print k a=2", "print p a=3"}},
    {"NotLastGroupMayLetItsLastZoneBeSplit",
     Zone("n") + Zone("n") + Zone("x"),
     {{"x", {Fit::BreakInside}}},
     {"freeze", "calc n", "calc n", "calc x", "restore", "print n", "print n", "print x"}},
    {"NotLastGroupSplitBeforeItsLastZoneBreaks",
     Zone("n") + Zone("n") + Zone("x"),
     {{"n", {Fit::Fits, Fit::BreakInside}}},
     {"freeze", "calc n", "calc n", "restore", "next", "print n", "print n", "print x"}},
    {"NotLastGroupWhoseLastZoneMovesBreaks",
     Zone("n") + Zone("x"),
     {{"x", {Fit::BreakBefore}}},
     {"freeze", "calc n", "calc x", "restore", "next", "print n", "print x"}},
    {"PageBreakPrintsThePendingGroupBreaksThenPrintsTheHeader",
     Zone("t") + "<PageBreak/>" + Zone("x"),
     {{"t", {Fit::BreakBefore}}},
     {"print t", "break", "header h", "print x"}},
    {"PageBreakWithoutHeaderPrintsThePendingGroup",
     Zone("n") + "<PageBreakNoHeader/>",
     {},
     {"print n", "break"}},
    {"GroupPendingAtTheEndOfTheFilePrints",
     Zone("x") + Zone("t", "1") + Zone("n", "2"),
     {},
     {"print x", "freeze", "calc t a=1", "restore", "print t a=1", "print n a=2"}},
    {"ZoneThatKeepsAndIsNotLastOpensANotLastGroup",
     Zone("m", "1") + Zone("p", "2") + Zone("x", "3"),
     {{"p", {Fit::BreakBefore}}},
     {"freeze", "restore", "freeze", "calc m a=1", "calc p a=2", "restore", "next", "print m a=1",
      "print p a=2", "print x a=3"}},
    {"NotLastZoneInAKeepTogetherGroupIsMeasuredWithItAndPrintedOnce",
     Zone("t", "1") + Zone("q", "2") + Zone("x", "3"),
     {{"q", {Fit::BreakInside}}},
     {"freeze", "calc t a=1", "calc q a=2", "restore", "next", "print t a=1", "freeze",
      "calc q a=2", "calc x a=3", "restore", "print q a=2", "print x a=3"}},
};

// The case names become part of the test names, so they must be unique and consist of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, HeldBack, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvogenerator::test
