// The RTF reader and the text converter kit both ways. An input that begins with "{" is RTF: the
// GAEB library's RTF reader and the kit's reading into each kind of text markup, which the GAEB DA
// XML reader must take without a message and whose RTF the RTF reader must take. Any other input
// is text markup in UTF-8: the kit's RTF, which the RTF reader must take, read back into markup.
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"
#include "platform/codepage.h"

namespace tendiro_fuzz {

namespace {

void ExpectRtfReads(const std::string& rtf) {
  GAEB_RtfParser parser;
  GAEB_String plain;
  Expect(parser.Parse(std::u16string_view(platform::ToUtf16(platform::CodePage::Ansi, rtf)), plain) == GAEB_RTF_OK,
         "the kit's RTF reads in the RTF reader");
}

// Each markup below a holder of its own in one document per input (a document is costly to make).
void ExpectMarkupReads(GXML_GAEB& root, const std::u16string& markup) {
  GXML_Object* holder = root.CreateChildByName(u"holder", nullptr);
  // Up to the first NUL, as a string of the library would hold it; handed over without a copy.
  Expect(holder->ParseInnerXml(std::u16string(markup.c_str())) && root.CountMessages() == 0,
         "the kit's markup reads in the GAEB DA XML reader without a message");
}

void FromRtf(std::string_view rtf) {
  GAEB_RtfParser parser;
  GAEB_String plain;
  parser.Parse(std::u16string_view(platform::ToUtf16(platform::CodePage::Ansi, rtf)), plain);
  GXML_GAEB root;
  for (const bool complements : {false, true}) {
    const gtc::RtfDocument document = gtc::ReadRtf(rtf, complements);
    for (const std::u16string& markup : {gtc::FTextMarkup(document), gtc::MLTextMarkup(document),
                                         gtc::DetailTxtMarkup(document), gtc::OutlTxtMarkup(document)}) {
      ExpectMarkupReads(root, markup);
      ExpectRtfReads(gtc::WriteRtf(markup, {}).rtf);
    }
  }
}

void FromMarkup(std::string_view utf8) {
  const gtc::RtfResult result = gtc::WriteRtf(platform::FromUtf8(utf8), {});
  ExpectRtfReads(result.rtf);
  GXML_GAEB root;
  ExpectMarkupReads(root, gtc::DetailTxtMarkup(gtc::ReadRtf(result.rtf, true)));
}

}  // namespace

void RunRtfText(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.starts_with('{'))
    FromRtf(bytes);
  else
    FromMarkup(bytes);
}

}  // namespace tendiro_fuzz
