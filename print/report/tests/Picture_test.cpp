// Pictures, lines, rectangles and table cells. Records as tables of {record, expected fields,
// expected saved record}.
#include "print/report/Picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/report/tests/RecordTestSupport.h"
#include "print/report/tests/ReportTestSupport.h"

namespace orvoreport {
namespace {

using orvoreport::test::LoadRecordText;
using orvoreport::test::ReloadedRecord;
using orvoreport::test::SavedRecord;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Writes the length, a colon, and each byte in decimal followed by a space: the bytes 0x89 0x50
// 0x4e give "3:137 80 78 ", an empty picture gives "0:".
std::string Bytes(const CPicture& picture) {
  std::string out = std::to_string(picture.GetPictureLength()) + ":";
  for (int i = 0; i < picture.GetPictureLength(); ++i)
    out += std::to_string(picture.GetPictureData()[i]) + " ";
  return out;
}

// An empty name gives the pictures folder itself, which the test of failing loads uses as a path
// that is no file.
std::string DataFile(const char* name) {
  return std::string(ORVOREPORT_TEST_DATA) + "/pictures/" + name;
}

// The message key of the framework exception that `action` raises, as its family and number
// tell it; empty when it raises none.
struct PictureRaised {
  std::u16string family;
  int number = 0;
};
// Exceptions outside the framework pass through and fail the test. When nothing is raised, the
// empty family and number 0 match none of the expected cases.
template <class Action>
PictureRaised PictureRaisedBy(Action&& action) {
  try {
    action();
  } catch (const CPFException& e) {
    return {orvoreport::test::FamilyOf(e), e.GetErrorNr()};
  }
  return {};
}

// The message file supplies the families and numbers that the tests expect, so the handler needs
// its folder before a picture raises something.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPFExceptionHandler::GetInstance().Reset();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
  }
  void TearDown() override { CPFExceptionHandler::GetInstance().Reset(); }
};

// "PictureData" with Base64 "iVBO" is the three bytes 0x89 'P' 'N'.
TEST_F(PictureTest, ReadsAndWritesItsRecord) {
  struct Case {
    const char* name;
    const char* record;
    const char* bytes;  // length and bytes held
    const char* saved;
  };
  // The decoded data decides how many bytes are held, not the stated length: 1000000, 1 and -5
  // with three bytes of data all give 3, and 3 is what is saved. Data given as plain text instead
  // of CDATA is not taken. PictureScaling is passed over and not written back, and the saved IDs
  // are numbered afresh, so PicID 3 becomes 0.
  const Case cases[] = {
      {"new", "<Picture/>", "0:",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"0\"),PictureData(#))"},
      {"three bytes",
       "<Picture><PicID>3</PicID><Placeable><PlID>3</PlID></Placeable><PictureDataLength>3</"
       "PictureDataLength>"
       "<PictureData><![CDATA[iVBO]]></PictureData><PictureScaling>1</PictureScaling></Picture>",
       "3:137 80 78 ",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"3\"),PictureData(#89504e)"
       ")"},
      {"length larger than the data",
       "<Picture><PictureDataLength>1000000</PictureDataLength><PictureData><![CDATA[iVBO]]></"
       "PictureData></Picture>",
       "3:137 80 78 ",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"3\"),PictureData(#89504e)"
       ")"},
      {"length smaller than the data",
       "<Picture><PictureDataLength>1</PictureDataLength><PictureData><![CDATA[iVBO]]></"
       "PictureData></Picture>",
       "3:137 80 78 ",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"3\"),PictureData(#89504e)"
       ")"},
      {"negative length",
       "<Picture><PictureDataLength>-5</PictureDataLength><PictureData><![CDATA[iVBO]]></"
       "PictureData></Picture>",
       "3:137 80 78 ",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"3\"),PictureData(#89504e)"
       ")"},
      {"length without data", "<Picture><PictureDataLength>3</PictureDataLength></Picture>", "0:",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"0\"),PictureData(#))"},
      {"data as text",
       "<Picture><PictureDataLength>4</PictureDataLength><PictureData>iVBO</PictureData></Picture>",
       "0:",
       "Picture(PicID(\"0\"),Placeable(PlID(\"0\")),PictureDataLength(\"0\"),PictureData(#))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPicture picture;
    LoadRecordText(picture, c.record);
    EXPECT_EQ(Bytes(picture), c.bytes);
    EXPECT_EQ(SavedRecord(picture), c.saved);
  }
}

// The stated length of 9 has no effect when the record brings no data. The picture stays at its
// two bytes, and a save followed by a load gives the same record.
TEST_F(PictureTest, ARecordWithoutDataKeepsTheBytesHeld) {
  CPicture picture;
  const unsigned char bytes[] = {1, 2};
  picture.LoadPictureFromMem(bytes, 2);
  LoadRecordText(picture, "<Picture><PictureDataLength>9</PictureDataLength></Picture>");
  EXPECT_EQ(Bytes(picture), "2:1 2 ");
  EXPECT_EQ(ReloadedRecord(picture), SavedRecord(picture));
}

TEST_F(PictureTest, LoadsWholeFiles) {
  struct Case {
    const char* file;
    const char* bytes;
    const char* savedData;
  };
  for (const Case& c :
       {Case{"three-bytes.bin", "3:137 80 78 ", "PictureDataLength(\"3\"),PictureData(#89504e))"},
        Case{"empty.bin", "0:", "PictureDataLength(\"0\"),PictureData(#))"}}) {
    CPicture picture;
    const unsigned char earlier[] = {9};
    // A picture is already held before the load, so the empty file has to replace it. An empty
    // file is a valid picture of length 0, whereas LoadPictureFromMem refuses a length of 0.
    picture.LoadPictureFromMem(earlier, 1);
    picture.LoadPicture(Utf16(DataFile(c.file)).c_str());
    EXPECT_EQ(Bytes(picture), c.bytes) << c.file;
    const std::string saved = SavedRecord(picture);
    // Cuts off the ID and placeable parts in front; the last closing parenthesis in the expected
    // text belongs to the Picture record.
    EXPECT_EQ(saved.substr(saved.find("PictureDataLength")), c.savedData) << c.file;
  }
}

// A load must not touch the held bytes before it is certain to succeed. An absent path or absent
// bytes raise the document exception 3001; a path that is there but cannot be read as a file of
// fitting size raises the file exception 2001.
TEST_F(PictureTest, AFailedLoadKeepsTheEarlierPicture) {
  const std::u16string missing = Utf16(DataFile("fehlt.jpg"));
  const std::u16string folder = Utf16(DataFile(""));
  // A sparse file one byte beyond what the length can tell.
  const orvoxmln::test::TempFolder temp;
  const std::string huge = temp.File("gross.jpg");
  orvoxmln::test::WriteFile(huge, "");
  // The sum is formed in uintmax_t because INT_MAX + 1 would overflow an int. Growing the empty
  // file this way writes no contents, so the test stays quick.
  std::filesystem::resize_file(huge, std::uintmax_t{INT_MAX} + 1);
  const std::u16string hugePath = Utf16(huge);
  const unsigned char bytes[] = {1, 2, 3};
  struct Case {
    const char* name;
    std::function<void(CPicture&)> load;
    const char16_t* family;
    int number;
  };
  const Case cases[] = {
      {"empty path", [](CPicture& p) { p.LoadPicture(u""); }, u"ReportDocumentException", 3001},
      {"null path", [](CPicture& p) { p.LoadPicture(nullptr); }, u"ReportDocumentException", 3001},
      {"missing file", [&](CPicture& p) { p.LoadPicture(missing.c_str()); }, u"FileException",
       2001},
      {"a folder", [&](CPicture& p) { p.LoadPicture(folder.c_str()); }, u"FileException", 2001},
      {"too large", [&](CPicture& p) { p.LoadPicture(hugePath.c_str()); }, u"FileException", 2001},
      {"no bytes", [&](CPicture& p) { p.LoadPictureFromMem(bytes, 0); }, u"ReportDocumentException",
       3001},
      {"negative length", [&](CPicture& p) { p.LoadPictureFromMem(bytes, -1); },
       u"ReportDocumentException", 3001},
      {"null data", [](CPicture& p) { p.LoadPictureFromMem(nullptr, 3); },
       u"ReportDocumentException", 3001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPicture picture;
    // Each case starts from the same three bytes, so a partial overwrite or an early clearing
    // shows in the last check.
    picture.LoadPictureFromMem(bytes, 3);
    const PictureRaised raised = PictureRaisedBy([&] { c.load(picture); });
    EXPECT_EQ(Utf8(raised.family.c_str()), Utf8(c.family));
    EXPECT_EQ(raised.number, c.number);
    EXPECT_EQ(Bytes(picture), "3:1 2 3 ");
  }
}

// The two flags are written only when set, and each is read on its own: the last record has just
// the footer flag. LineID 2 comes back as 0 because saving numbers the elements anew.
TEST(Line, ReadsAndWritesItsRecord) {
  struct Case {
    const char* record;
    bool zoneEnd, footer;
    const char* saved;
  };
  const Case cases[] = {
      {"<Line/>", false, false, "Line(LineID(\"0\"),Placeable(PlID(\"0\")))"},
      {"<Line><LineID>2</LineID><Placeable/><ExtendToReportZoneEnd>1</ExtendToReportZoneEnd>"
       "<ExtendToLayoutFooter>1</ExtendToLayoutFooter></Line>",
       true, true,
       "Line(LineID(\"0\"),Placeable(PlID(\"0\")),ExtendToReportZoneEnd(\"1\"),"
       "ExtendToLayoutFooter(\"1\"))"},
      {"<Line><ExtendToLayoutFooter>1</ExtendToLayoutFooter></Line>", false, true,
       "Line(LineID(\"0\"),Placeable(PlID(\"0\")),ExtendToLayoutFooter(\"1\"))"},
  };
  for (const Case& c : cases) {
    CLine line;
    LoadRecordText(line, c.record);
    EXPECT_EQ(line.GetExtendToReportZoneEnd(), c.zoneEnd) << c.record;
    EXPECT_EQ(line.GetExtendToLayoutFooter(), c.footer) << c.record;
    EXPECT_EQ(SavedRecord(line), c.saved);
  }
  CRectangle rectangle;
  CIDManager ids;
  // The ID manager is passed in so that the registration under RectID 4 can be looked up
  // afterwards. The nested Placeable has no PlID, and its Height is still read.
  LoadRecordText(
      rectangle,
      "<Rectangle><RectID>4</RectID><Placeable><Height>2</Height></Placeable></Rectangle>", ids);
  EXPECT_EQ(ids.FindObject<CRectangle>(4), &rectangle);
  EXPECT_EQ(SavedRecord(rectangle),
            "Rectangle(RectID(\"0\"),Placeable(PlID(\"0\"),Height(\"2.0\")))");
}

TEST(TableCell, ReadsAndWritesItsRecord) {
  struct Case {
    const char* record;
    int table, row, column;
    const char* saved;
  };
  // The children are read in the order table, row, column. In the last record RowIndex comes
  // first, so the table is taken as absent, and the TableID after it is no longer reached: the
  // result is -1, 4, -1. Unlike the flags of a line, the default -1 is written out.
  const Case cases[] = {
      {"<TableCell/>", -1, -1, -1,
       "TableCell(TableCellID(\"0\"),Placeable(PlID(\"0\")),TableID(\"-1\"),RowIndex(\"-1\"),"
       "ColIndex(\"-1\"))"},
      {"<TableCell><TableCellID>1</TableCellID><Placeable/><TableID>2</TableID><RowIndex>0</"
       "RowIndex>"
       "<ColIndex>3</ColIndex></TableCell>",
       2, 0, 3,
       "TableCell(TableCellID(\"0\"),Placeable(PlID(\"0\")),TableID(\"2\"),RowIndex(\"0\"),"
       "ColIndex(\"3\"))"},
      {"<TableCell><RowIndex>4</RowIndex><TableID>2</TableID></TableCell>", -1, 4, -1,
       "TableCell(TableCellID(\"0\"),Placeable(PlID(\"0\")),TableID(\"-1\"),RowIndex(\"4\"),"
       "ColIndex(\"-1\"))"},
  };
  for (const Case& c : cases) {
    CTableCell cell;
    LoadRecordText(cell, c.record);
    EXPECT_EQ(cell.GetTableID(), c.table) << c.record;
    EXPECT_EQ(cell.GetRowIndex(), c.row) << c.record;
    EXPECT_EQ(cell.GetColIndex(), c.column) << c.record;
    EXPECT_EQ(SavedRecord(cell), c.saved);
  }
}

TEST(TableCell, SortsByTableRowAndColumn) {
  struct Cell {
    int table, row, column;
  };
  struct Case {
    Cell a, b;
    bool less;
  };
  // The table decides first, then the row, then the column: {0,5,5} comes before {1,0,2} although
  // its row and column are larger. Equal cells are not less than each other, as std::sort requires
  // of an ordering. A table of -1, the unset value, sorts before table 0.
  const Case cases[] = {
      {{1, 0, 2}, {1, 1, 0}, true},    {{1, 1, 0}, {1, 0, 2}, false}, {{0, 5, 5}, {1, 0, 2}, true},
      {{0, 5, 5}, {1, 1, 0}, true},    {{1, 1, 0}, {0, 5, 5}, false}, {{1, 1, 1}, {1, 1, 1}, false},
      {{-1, 0, 0}, {0, -1, -1}, true},
  };
  for (const Case& c : cases) {
    CTableCell a, b;
    a.SetTableID(c.a.table);
    a.SetRowIndex(c.a.row);
    a.SetColIndex(c.a.column);
    b.SetTableID(c.b.table);
    b.SetRowIndex(c.b.row);
    b.SetColIndex(c.b.column);
    EXPECT_EQ(a < b, c.less) << c.a.table << c.a.row << c.a.column << " < " << c.b.table << c.b.row
                             << c.b.column;
  }
}

TEST(TableCell, ListsItsElementsInOrder) {
  // The texts live on the stack, so the cell must list them without deleting them.
  CText a, b, e, f;
  CTableCell cell;
  EXPECT_EQ(cell.GetCellElementAt(0), nullptr);
  cell.AddCellElement(&a);
  cell.AddCellElement(&b);
  // Setting at an occupied position inserts and does not replace: the list a, b becomes e, a, b,
  // and the count rises to 3.
  cell.SetCellElementAt(0, &e);
  ASSERT_EQ(cell.GetCellElementCount(), 3);
  EXPECT_EQ(cell.GetCellElementAt(0), &e);
  EXPECT_EQ(cell.GetCellElementAt(1), &a);
  EXPECT_EQ(cell.GetCellElementAt(2), &b);
  cell.SetCellElementAt(3, &f);  // the count appends
  EXPECT_EQ(cell.GetCellElementAt(3), &f);
  // Positions outside the list, here 4 with four elements and -1, give null instead of failing.
  EXPECT_EQ(cell.GetCellElementAt(4), nullptr);
  EXPECT_EQ(cell.GetCellElementAt(-1), nullptr);
  // The flag is whatever the caller has set; adding elements does not change it.
  EXPECT_FALSE(cell.HasVariableWidthElements());
  cell.SetVariableWidthElements(true);
  EXPECT_TRUE(cell.HasVariableWidthElements());
}

}  // namespace
}  // namespace orvoreport
