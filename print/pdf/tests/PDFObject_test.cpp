// Objects written into a memory stream and read back: numbering, framing, compressed bodies, the
// offsets and the cross-reference table.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <zlib.h>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/tests/PDFTestSupport.h"

namespace {

using orvopdf::test::Bytes;
using orvopdf::test::Inflate;
using orvopdf::test::ObjectAt;
using orvopdf::test::ParsedPDF;
using orvopdf::test::ParsePDF;
using orvopdf::test::StreamBody;
using orvopdf::test::TestDictionary;
using orvopdf::test::TestStream;

// The writer's own page tree, catalog and document information hold numbers 1 to 3.
constexpr int kStandardObjects = 3;

// A writer on a memory stream; resets what tests change of the process-wide state.
class WriterTest : public ::testing::Test {
 protected:
  // Set in the constructor's body, when both members exist, since the stream is declared after the
  // writer.
  WriterTest() { m_writer.SetOutputStream(&m_output); }
  // The compress function outlives the writer, so it is put back here even when a test stops early
  // at a failed ASSERT.
  ~WriterTest() override { SetPDFCompressFunction(nullptr); }
  std::string Output() const { return Bytes(m_output.GetData(), m_output.GetLength()); }

  COrvoPDFLib m_writer;
  CMemOutputStream m_output;
};

TEST_F(WriterTest, NumbersRunFromOneAndUnnumberedObjectsWaitForTheirFirstReference) {
  // A plain object draws its number when it is constructed, so these two get 4 and 5 although
  // another pair is declared between them.
  TestDictionary first;
  TestDictionary lazy(true, {});
  TestDictionary neverReferenced(true, {});
  TestDictionary second;
  EXPECT_EQ(first.GetObjectID(), kStandardObjects + 1);
  EXPECT_EQ(second.GetObjectID(), kStandardObjects + 2);
  // Asking whether there is a number does not assign one; GetObjectID() does, and a second call
  // returns the same 6.
  EXPECT_FALSE(lazy.HasObjectID());
  EXPECT_EQ(lazy.GetObjectID(), kStandardObjects + 3);
  EXPECT_EQ(lazy.GetObjectID(), kStandardObjects + 3);
  EXPECT_FALSE(neverReferenced.HasObjectID());
  // The object nobody referred to has used up no number, so the count stops at 6.
  EXPECT_EQ(m_writer.GetLastObjectNr(), kStandardObjects + 3);
}

TEST_F(WriterTest, PlainAndEmptyStreamObjectsAreFramedLineByLine) {
  TestDictionary dictionary({"/Type /Test", "/Name (x)"});
  TestStream empty("");
  TestStream text("0 0 m\n", {"/Kind 7"});
  dictionary.DumpData();
  empty.DumpData();
  text.DumpData();
  // The numbers 4 to 6 follow the order of construction. The empty body puts no line between
  // stream and endstream, and the 6 bytes of the other one already end in a line feed, so none is
  // added. Extra entries come before /Length.
  EXPECT_EQ(Output(),
            "4 0 obj\n<<\n/Type /Test\n/Name (x)\n>>\nendobj\n"
            "5 0 obj\n<<\n/Length 0\n>>\nstream\nendstream\nendobj\n"
            "6 0 obj\n<<\n/Kind 7\n/Length 6\n>>\nstream\n0 0 m\nendstream\nendobj\n");
}

TEST_F(WriterTest, CompressedBodiesInflateToTheirBytes) {
  // A fixed seed gives the same noise in each run. Random bytes do not shrink, so their packed
  // form is longer than the input and tests the room left for the result.
  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string bodies[] = {"", "BT /F0 12 Tf (Hello) Tj ET\n", std::string(50000, 'q'), noise};
  m_writer.SetCompression(true);
  // The streams are kept alive because their object numbers are needed again once the file has
  // been read back.
  std::vector<std::unique_ptr<TestStream>> streams;
  for (const std::string& body : bodies) {
    streams.push_back(std::make_unique<TestStream>(body));
    streams.back()->DumpData();
  }
  EXPECT_TRUE(m_writer.GetCompression());
  // Only the offsets matter here, so object 1 serves as both document information and root.
  m_writer.WriteCrossReference(1, 1);
  const std::string file = Output();
  const ParsedPDF parsed = ParsePDF(file);
  ASSERT_EQ(parsed.error, "");
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const std::string object = ObjectAt(file, parsed, streams[i]->GetObjectID());
    ASSERT_NE(object, "") << i;
    // This holds for the empty body too: it is still packed and carries the filter.
    EXPECT_NE(object.find("\n/Filter /FlateDecode\n>>\nstream\n"), std::string::npos) << i;
    bool ok = false;
    EXPECT_EQ(Inflate(StreamBody(object), bodies[i].size(), ok), bodies[i]) << i;
    EXPECT_TRUE(ok) << i;
  }
}

// Has the signature of zlib's compress() and fails without touching the target buffer or its
// length.
int FailingCompress(unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return Z_MEM_ERROR; }

TEST_F(WriterTest, FailedCompressionSwitchesCompressionOffForTheRest) {
  m_writer.SetCompression(true);
  TestStream packed("aaaaaaaaaaaaaaaaaaaaaaaa\n");
  packed.DumpData();
  SetPDFCompressFunction(FailingCompress);
  TestStream refused("first after the failure\n");
  refused.DumpData();
  EXPECT_FALSE(m_writer.GetCompression());
  // Bringing the working function back does not switch compression on again, so the third stream
  // must come out plain as well.
  SetPDFCompressFunction(nullptr);
  TestStream later("later\n");
  later.DumpData();
  const std::string file = Output();
  EXPECT_NE(file.find("4 0 obj\n<<\n/Length"), std::string::npos);
  EXPECT_NE(file.find("/Filter /FlateDecode"), std::string::npos);  // the first one only
  // The search starts at object 5, so the filter of object 4 before it is not seen.
  EXPECT_EQ(file.find("/Filter", file.find("5 0 obj")), std::string::npos);
  // The refused body is written whole and unpacked, and /Length gives its 24 plain bytes.
  EXPECT_NE(file.find("5 0 obj\n<<\n/Length 24\n>>\nstream\nfirst after the failure\nendstream\nendobj\n"),
            std::string::npos);
  EXPECT_NE(file.find("6 0 obj\n<<\n/Length 6\n>>\nstream\nlater\nendstream\nendobj\n"), std::string::npos);
}

TEST_F(WriterTest, CrossReferenceListsEveryNumberWithItsLatestOffset) {
  m_writer.WriteData("%PDF-1.3");
  // The objects take the numbers 4 to 8 in this order; 6 and 8 are never dumped and must end up as
  // free entries.
  TestDictionary catalog({"/Type /Catalog"});
  TestDictionary twice({"/Twice true"});
  TestDictionary neverWritten({"/Lost true"});
  TestDictionary info({"/Producer (test)"});
  TestDictionary alsoNeverWritten;
  catalog.DumpData();
  twice.DumpData();
  info.DumpData();
  // The position just before the second dump is the offset that has to replace the first one
  // recorded for object 5.
  const long secondOffset = m_output.tell();
  twice.DumpData();
  ASSERT_TRUE(m_writer.WriteCrossReference(info.GetObjectID(), catalog.GetObjectID()));

  const std::string file = Output();
  const ParsedPDF parsed = ParsePDF(file);
  ASSERT_EQ(parsed.error, "");
  // Numbers 0 to 8 make nine entries, the same figure /Size shows in the trailer.
  ASSERT_EQ(parsed.xref.size(), 9u);
  for (std::size_t number = 0; number < parsed.xref.size(); ++number) {
    const auto& entry = parsed.xref[number];
    // The format fixes each entry at 20 bytes, line end included, so that readers can compute
    // where an entry stands; a blank before the line feed fills it up.
    EXPECT_EQ(entry.raw.size(), 20u);
    EXPECT_EQ(entry.raw.substr(18), " \n") << number;
    if (entry.kind == 'n') {
      const std::string head = std::to_string(number) + " 0 obj\n";
      // An offset is right only if the object's own number and "0 obj" stand exactly there.
      EXPECT_EQ(file.compare(static_cast<std::size_t>(entry.field), head.size(), head), 0) << number;
    }
  }
  EXPECT_EQ(parsed.xref[5].field, secondOffset);
  // Entry 0 heads the list of free numbers: the writer's own three, never written here, 6 and 8;
  // the last names 0.
  EXPECT_EQ(parsed.xref[0].raw, "0000000001 65535 f \n");
  // The chain of free numbers runs 0, 1, 2, 3, 6, 8 and back to 0, stepping over the numbers in
  // use.
  EXPECT_EQ(parsed.xref[3].raw, "0000000006 00000 f \n");
  EXPECT_EQ(parsed.xref[6].raw, "0000000008 00000 f \n");
  EXPECT_EQ(parsed.xref[8].raw, "0000000000 00000 f \n");
  EXPECT_EQ(parsed.xref[4].kind, 'n');
  EXPECT_EQ(parsed.xref[7].kind, 'n');
  EXPECT_EQ(parsed.trailer, "trailer\n<<\n/Size 9\n/Info 7 0 R\n/Root 4 0 R\n>>\n");
  const std::string tail = "startxref\n" + std::to_string(parsed.startxref) + "\n%%EOF\n";
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST_F(WriterTest, TableWithoutFreeNumbersStartsWithTheStandardEntry) {
  // stand-ins for the writer's own three objects
  std::vector<std::unique_ptr<TestDictionary>> standard;
  for (int number = 1; number <= kStandardObjects; ++number) {
    // Created without numbers, so that they do not draw 4 to 6 before 1 to 3 are set by hand; the
    // plain object below then gets 4.
    standard.push_back(std::make_unique<TestDictionary>(true, std::vector<std::string>{}));
    standard.back()->SetObjectID(number);
    standard.back()->DumpData();
  }
  TestDictionary only;
  only.DumpData();
  m_writer.WriteCrossReference(1, 1);
  const ParsedPDF parsed = ParsePDF(Output());
  ASSERT_EQ(parsed.xref.size(), 5u);
  EXPECT_EQ(parsed.xref[0].raw, "0000000000 65535 f \n");
  // Offset 0 is a valid position, so an entry in use cannot be told from a free one by its offset
  // alone.
  EXPECT_EQ(parsed.xref[1].raw, "0000000000 00000 n \n");  // the first object stands at the start
  for (std::size_t number = 2; number < parsed.xref.size(); ++number) EXPECT_EQ(parsed.xref[number].kind, 'n');
}

TEST(WriterWithoutStream, WritesNothingAndRecordsNothing) {
  COrvoPDFLib writer;
  TestDictionary object;
  EXPECT_FALSE(writer.WriteData("%d", 1));
  EXPECT_FALSE(writer.WriteDataInLine("x"));
  EXPECT_FALSE(writer.WriteBinData(reinterpret_cast<const unsigned char*>("x"), 1));
  // Dumping reports success without a stream, although the write calls above return false.
  EXPECT_TRUE(object.DumpData());
  EXPECT_FALSE(writer.WriteCrossReference(1, 1));
  CMemOutputStream output;
  writer.SetOutputStream(&output);
  writer.WriteCrossReference(1, 1);
  const ParsedPDF parsed = ParsePDF(Bytes(output.GetData(), output.GetLength()));
  // Entry 0, the writer's own three and the one object make five.
  ASSERT_EQ(parsed.xref.size(), kStandardObjects + 2u);
  EXPECT_EQ(parsed.xref[kStandardObjects + 1].kind, 'f');  // written while no stream was there
}

// Objects belong to the writer constructed last. When that one goes, no writer is registered, and
// the earlier one does not come back.
TEST(WriterRegistration, LaterWriterTakesOverAndAGoneWriterIsForgotten) {
  auto first = std::make_unique<COrvoPDFLib>();
  {
    COrvoPDFLib second;
    EXPECT_EQ(CPDFObject::GetPDFLib(), &second);
    TestDictionary object;
    EXPECT_EQ(object.GetObjectID(), kStandardObjects + 1);
    EXPECT_EQ(second.GetLastObjectNr(), kStandardObjects + 1);
    // The earlier writer's count has not moved, since the object drew its number from the second.
    EXPECT_EQ(first->GetLastObjectNr(), kStandardObjects);
  }
  EXPECT_EQ(CPDFObject::GetPDFLib(), nullptr);
  first.reset();
  EXPECT_EQ(CPDFObject::GetPDFLib(), nullptr);
  TestDictionary orphan;
  // Without a writer there is nobody to hand out a number, and the object answers -1.
  EXPECT_EQ(orphan.GetObjectID(), -1);
  EXPECT_FALSE(CPDFObject::WriteData("x"));
}

TEST(CObjectOffsets, GrowsAndAnswersZeroForUnknownNumbers) {
  CObjectOffsets offsets;
  EXPECT_EQ(offsets.GetOffset(5), 0);
  // 6000000000 lies beyond 4294967296, so the offset must not pass through a 32-bit value on its
  // way in or out.
  offsets.SetOffset(5, 6000000000L);
  EXPECT_EQ(offsets.GetOffset(5), 6000000000L);
  // Recording number 5 makes room for the lower ones too, but they stay unrecorded; IsRecorded()
  // tells such a gap from a real offset of 0.
  EXPECT_EQ(offsets.GetOffset(3), 0);
  EXPECT_FALSE(offsets.IsRecorded(3));
  EXPECT_TRUE(offsets.IsRecorded(5));
  offsets.SetOffset(5, 7);
  EXPECT_EQ(offsets.GetOffset(5), 7);
  // A negative number is ignored and does not reach the table.
  offsets.SetOffset(-1, 9);
  EXPECT_EQ(offsets.GetOffset(-1), 0);
}

}  // namespace
