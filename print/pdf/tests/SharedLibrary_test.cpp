// Through the shared library alone: what the page model, the layouter and the print generator call
// is exported; the test hooks stay inside.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFXObject.h"
#include "print/pdf/StreamData.h"
#include "print/report/Metadata.h"

namespace {

TEST(SharedLibrary, WritesThroughTheExportedInterface) {
  // UnicodeToAnsi is given no buffer size, so the caller must provide the room. The six characters
  // of the name and the terminating zero need seven bytes.
  char narrow[8];
  COrvoPDFLib::UnicodeToAnsi(u"M\u00FCller", narrow);
  EXPECT_EQ(std::string(narrow), "M\xFCller");
  CMemOutputStream output;
  {
    // The writer lives in its own block and the output stream is declared before it, so the stream
    // outlives the writer and can be read afterwards.
    COrvoPDFLib writer;
    writer.SetOutputStream(&output);
    ASSERT_TRUE(writer.BeginOutput());
    writer.CreateNewPage(595.28f, 841.89f, false);
    EXPECT_EQ(writer.FindFont("Helvetica", nullptr, 10, 400, false, true), 0);
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // would become part of it.
    writer.SetTextAt(50, 800, "Stra\xDF" "e");
    // a frame header of 3 x 2 gray pixels is all the marker walk reads
    static const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02,
                                          0x00, 0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    EXPECT_EQ(writer.OpenImageMem(ImageJPEG, kJpeg, sizeof kJpeg), 0);
    // Images and forms share one numbering: the JPEG got 0, so the form gets 1 and is later shown
    // as /I1.
    EXPECT_EQ(writer.AddFormXObjectData(reinterpret_cast<const unsigned char*>("0 0 1 1 re f\n"), 10, 5), 1);
    ASSERT_EQ(writer.GetXObjectCount(), 2);
    EXPECT_EQ(writer.GetXObjectAt(0)->GetWidth(), 3);
    writer.PlaceImage(1, 20, 20, 1);
    writer.EndPage();
    EXPECT_TRUE(writer.CloseFile());
  }
  // The length is passed explicitly because the embedded JPEG contains zero bytes, which would end
  // a C string early.
  const std::string file(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength()));
  EXPECT_EQ(file.rfind("%PDF-1.3\n", 0), 0u) << file;
  // The sizes are floats printed with six decimals, so 595.28f appears as 595.280029.
  EXPECT_NE(file.find("/MediaBox [0 0 595.280029 841.890015]\n"), std::string::npos) << file;
  EXPECT_NE(file.find("(Stra\xDF" "e) Tj\n"), std::string::npos) << file;
  EXPECT_NE(file.find("/BaseFont /Helvetica\n"), std::string::npos) << file;
  EXPECT_NE(file.find("/Width 3\n/Height 2\n"), std::string::npos) << file;
  EXPECT_NE(file.find("/I1 Do\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\n%%EOF\n"), std::string::npos) << file;
  CFileOutputStream closed;
  EXPECT_TRUE(closed.close());
}

TEST(SharedLibrary, OutlineAndMetadataAreAddedThroughTheExportedInterface) {
  CMemOutputStream output;
  CMetadata metadata;
  metadata.SetTitle(u"LV Rohbau");
  {
    COrvoPDFLib writer;
    writer.SetOutputStream(&output);
    ASSERT_TRUE(writer.BeginOutput());
    writer.CreateNewPage(595.28f, 841.89f, false);
    writer.EndPage();
    writer.SetMetadata(&metadata);
    writer.AddNamedDestination("BM1", 0, 800);
    const int title = writer.CreateBookmark(u"Titel 1", "BM1", -1);
    EXPECT_GT(title, 0);
    // The id of the first bookmark goes where the first call passed -1. Later ids must be larger.
    EXPECT_GT(writer.CreateBookmark(u"Position 1", "BM1", title), title);
    EXPECT_TRUE(writer.CloseFile());
  }
  const std::string file(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength()));
  EXPECT_NE(file.find("/Names[(BM1) "), std::string::npos) << file;
  EXPECT_NE(file.find("/Title (Position 1)\n"), std::string::npos) << file;
  EXPECT_NE(file.find("<rdf:li xml:lang=\"x-default\">LV Rohbau</rdf:li>"), std::string::npos) << file;
}

TEST(SharedLibrary, ContentStreamsAndFontRecordsAreExported) {
  CFontCache fonts;
  fonts.Add(new CPDFFont(true));  // a look-up record without font entry
  CStreamData stream;
  stream.SetFontCache(&fonts);
  stream.Rect(1, 2, 3, 4);
  stream.Fill();
  stream.SetFont(0, 9);
  stream.SetTextAt(5, 6, "unmeasured");  // no metrics: nothing to show
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetLength()));
  // Taking the bytes ends the open text object, hence the final ET.
  EXPECT_EQ(text, "1.000000 2.000000 3.000000 4.000000 re\nf\nBT\n/F0 9.000000 Tf\nET\n");
  EXPECT_EQ(stream.GetTextWidth("abc", 0, 0, 9), 0.0f);
}

TEST(SharedLibrary, KeepsTestHooksInside) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the test examines
  // the copy it runs with. The handle still counts as a reference and is given back by dlclose.
  void* library = dlopen("libOrvoPDFLibU.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // Finding an exported symbol first shows that the lookup works, so the null below means the hook
  // is hidden.
  EXPECT_NE(dlsym(library, "_ZN11COrvoPDFLib13UnicodeToAnsiEPKDsPc"), nullptr);
  EXPECT_EQ(dlsym(library, "_Z22SetPDFCompressFunctionPFiPhPmPKhmE"), nullptr);
  dlclose(library);
}

}  // namespace
