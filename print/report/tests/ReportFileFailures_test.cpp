// Failed loads and saves of report type and report description files: the XML library's number
// and message arrive as CPFXMLException, what was read before stays, the previous file survives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "print/report/PFException.h"
#include "print/report/ReportDescriptions.h"
#include "print/report/ReportType.h"
#include "print/report/tests/ReportFileTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::RaisedBy;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Runs the same failed loads and saves over two kinds of report file. A traits struct for each
// kind names the object class and its fixtures and forwards Load, Save and Count to that class;
// the typed fixture receives it as File, the tests as TypeParam. Each test loads the good fixture,
// makes the object fail, and lets the XML library fail on the same path directly. ExpectRaisedAs
// then requires both errors to agree in number and message.
struct ReportTypeFile {
  using Object = CReportType;
  static constexpr const char* kFolder = "report-types";
  static constexpr const char* kGood = "first-layout.xml";
  static constexpr const char* kBroken = "mismatched-end-tag.xml";
  // Must occur in the message of the failed load. An edit that moves the error inside the broken
  // fixture needs a new number here.
  static constexpr const char* kBrokenLine = "Zeile '5'";
  static constexpr const char* kRoot = "ReportTypeRootElement";
  static void Load(Object& object, const char16_t* path) { object.LoadReportType(path); }
  static void Save(Object& object, const char16_t* path) { object.SaveReportType(path); }
  // Stands for what was read: the tests compare this number before and after a failed load.
  static int Count(const Object& object) { return object.GetReportTypeZonesCount(); }
};

struct ReportDescriptionsFile {
  using Object = CReportDescriptions;
  static constexpr const char* kFolder = "report-descriptions";
  static constexpr const char* kGood = "first-layout.xml";
  static constexpr const char* kBroken = "truncated-entry.xml";
  static constexpr const char* kBrokenLine = "Zeile '6'";
  static constexpr const char* kRoot = "ReportDescriptionRootElement";
  static void Load(Object& object, const char16_t* path) { object.LoadReportDescriptions(path); }
  static void Save(Object& object, const char16_t* path) { object.SaveReportDescriptions(path); }
  static int Count(const Object& object) { return object.GetReportDescriptionsCount(); }
};

template <class File>
class ReportFileFailures : public testing::Test {
 protected:
  static std::u16string Fixture(const char* name) {
    return test::TestDataPath(std::string(File::kFolder) + "/" + name);
  }
  // `action` on the object raises CPFXMLException with what `reference` raises in the XML
  // library; returns the message.
  static std::string ExpectRaisedAs(const std::function<void()>& action,
                                    const std::function<void()>& reference) {
    // The reference has to fail itself; with an id of 0 there would be no error to compare the
    // action's with.
    const auto expected = RaisedBy(reference);
    EXPECT_NE(expected.id, 0);
    try {
      action();
      ADD_FAILURE() << "no exception";
    } catch (const CPFXMLException& e) {
      EXPECT_EQ(e.GetErrorNr(), expected.id);
      EXPECT_EQ(Utf8(e.GetErrorMessage()), Utf8(expected.message.c_str()));
      return Utf8(e.GetErrorMessage());
    }
    // Reached only when nothing was raised. The empty string then also fails the caller's search
    // for a part of the message.
    return {};
  }
};

using FileKinds = testing::Types<ReportTypeFile, ReportDescriptionsFile>;
TYPED_TEST_SUITE(ReportFileFailures, FileKinds);

TYPED_TEST(ReportFileFailures, AFailedLoadRaisesTheXMLLibrarysErrorAndKeepsWhatWasRead) {
  TempFolder folder;
  struct Case {
    std::u16string path;
    std::string inMessage;
  };
  // A missing file has to be named in the message, a malformed one has to give the line of its
  // error.
  for (const Case& c : {Case{Utf16(folder.File("fehlt.xml")), "fehlt.xml"},
                        Case{this->Fixture(TypeParam::kBroken), TypeParam::kBrokenLine}}) {
    typename TypeParam::Object object;
    TypeParam::Load(object, this->Fixture(TypeParam::kGood).c_str());
    const int count = TypeParam::Count(object);
    // A count above zero is needed here, or an object emptied by the failed load would look the
    // same as one left alone.
    ASSERT_EQ(count, 2);
    const std::string message = this->ExpectRaisedAs(
        [&] { TypeParam::Load(object, c.path.c_str()); },
        [&] {
          orvoxmln::test::DocumentPtr(orvoxmln::CXMLManager::GetInstance().LoadDocument(
              c.path.c_str(), true, false, nullptr, false, false));
        });
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
    EXPECT_EQ(TypeParam::Count(object), count);
  }
}

TYPED_TEST(ReportFileFailures, AFailedSaveRaisesTheXMLLibrarysErrorAndLeavesThePreviousFile) {
  TempFolder folder;
  const std::string readOnly = folder.File("schreibgeschuetzt.xml");
  orvoxmln::test::WriteFile(readOnly, "vorher");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  // The first path fails because its folder does not exist, the second because the file is
  // write-protected.
  for (const std::u16string& path : {Utf16(folder.File("fehlt/datei.xml")), Utf16(readOnly)}) {
    typename TypeParam::Object object;
    TypeParam::Load(object, this->Fixture(TypeParam::kGood).c_str());
    this->ExpectRaisedAs([&] { TypeParam::Save(object, path.c_str()); },
                         [&] {
                           const auto reference = orvoxmln::test::NewDocument();
                           reference->CreateRoot(Utf16(TypeParam::kRoot).c_str());
                           // Only the error of this save matters, so a document with nothing but
                           // its root is enough.
                           reference->Save(path.c_str(), true);
                         });
  }
  EXPECT_EQ(ReadFile(readOnly), "vorher");
  // Exactly one name may be left: no temporary file, and no folder made for the missing path.
  EXPECT_EQ(folder.Listing(), "schreibgeschuetzt.xml");
}

}  // namespace
}  // namespace orvoreport
