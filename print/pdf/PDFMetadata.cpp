/*
 * Builds an XMP packet from the lent metadata record and writes it as a stream object. DumpData
 * first runs BuildXMPText, which fills an XML document through BuildTree, saves it to memory and
 * cuts the packet out of the result; header, padding and trailer are then written around it. The
 * creation date is taken from the text of the information dictionary, so that object has to be
 * written before this one for the date to appear. When the XML library throws, the loss is one
 * text, one pair or the packet, and the stream object is still written.
 */
#include "print/pdf/PDFMetadata.h"

#include <memory>
#include <sstream>
#include <string_view>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFInfo.h"
#include "print/report/Metadata.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace {

using orvoxmln::CXMLDocument;
using orvoxmln::CXMLException;
using orvoxmln::CXMLNode;

constexpr std::string_view kPacketHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
constexpr std::string_view kPacketTrailer = "<?xpacket end='w'?>";
// Room for a tool to edit the packet in place: blanks with a line feed every 100 bytes.
constexpr int kPaddingLength = 2001;

// Lets unique_ptr release the document through Delete, also when building or saving throws.
struct DocumentDeleter {
  void operator()(CXMLDocument* document) const { document->Delete(); }
};

// Sets the element's text; a text XML cannot carry (a control character) leaves the element empty
// rather than losing the whole packet.
void SetText(CXMLNode& element, const char16_t* text) {
  try {
    element.SetTextChildValue(text);
  } catch (const CXMLException&) {
  }
}

// Whether the library can write the text: attribute values are checked only when the document is
// saved, where a bad one would lose the whole packet.
bool CanCarry(CXMLNode& parent, const char16_t* text) {
  // Borrows the check SetTextChildValue makes at once on element text. The probe child is removed
  // whether or not the text was accepted, so it never reaches the saved packet.
  CXMLNode* probe = parent.CreateChild(u"probe", nullptr);
  bool carried = true;
  try {
    probe->SetTextChildValue(text);
  } catch (const CXMLException&) {
    carried = false;
  }
  parent.DeleteChild(probe);
  return carried;
}

// Adds a description element that declares its own prefix, so the properties the caller sets on it
// or below it can use that prefix.
CXMLNode* Description(CXMLNode& parent, const char16_t* prefixDeclaration, const char16_t* namespaceName) {
  CXMLNode* description = parent.CreateChild(u"rdf:Description", nullptr);
  description->SetAttribute(prefixDeclaration, namespaceName);
  return description;
}

// "dc:title" > "rdf:Alt" > "rdf:li" and the like; the innermost element.
CXMLNode* Chain(CXMLNode& parent, std::initializer_list<const char16_t*> tags) {
  CXMLNode* node = &parent;
  for (const char16_t* tag : tags) node = node->CreateChild(tag, nullptr);
  return node;
}

// Texts from the record go through SetText or CanCarry, so a character XML cannot carry costs only
// that text or pair. The producer and the date are set directly: one is a constant, the other is
// empty or made of digits and fixed punctuation.
void BuildTree(CXMLNode& root, const CMetadata& metadata, const std::u16string& createDate) {
  CXMLNode* meta = root.CreateChild(u"x:xmpmeta", nullptr);
  meta->SetAttribute(u"xmlns:x", u"adobe:ns:meta/");
  meta->SetAttribute(u"x:xmptk", u"XMP toolkit 2.9.1-14, framework 1.6");
  CXMLNode* rdf = meta->CreateChild(u"rdf:RDF", nullptr);
  rdf->SetAttribute(u"xmlns:rdf", u"http://www.w3.org/1999/02/22-rdf-syntax-ns#");
  rdf->SetAttribute(u"xmlns:iX", u"http://ns.adobe.com/iX/1.0/");

  CXMLNode* pdf = Description(*rdf, u"xmlns:pdf", u"http://ns.adobe.com/pdf/1.3/");
  pdf->SetAttribute(u"pdf:Producer", CPDFInfo::kProducer);
  if (metadata.GetKeywordCount() > 0) {
    std::u16string keywords;
    for (int i = 0; i < metadata.GetKeywordCount(); ++i) {
      // Joined with the same separator as in CPDFInfo::DumpData, so both places hold the same
      // keyword text. A null keyword counts as empty but keeps its separator.
      if (i > 0) keywords += u"\r\n";
      const char16_t* keyword = metadata.GetKeywordAt(i);
      keywords += keyword ? keyword : u"";
    }
    SetText(*pdf->CreateChild(u"pdf:Keywords", nullptr), keywords.c_str());
  }

  if (metadata.GetKeyValuePairCount() > 0) {
    CXMLNode* pairs = Description(*rdf, u"xmlns:pdfx", u"http://ns.adobe.com/pdfx/1.3/");
    std::u16string key, value;
    for (int i = 0; i < metadata.GetKeyValuePairCount(); ++i) {
      metadata.GetKeyAndValueAt(i, key, value);
      if (!CanCarry(*pairs, value.c_str())) continue;
      try {
        pairs->SetAttribute(CPDFMetadata::XMPKeyName(key).c_str(), value.c_str());
      } catch (const CXMLException&) {
        // no XML name: the pair stays in the Info dictionary only
      }
    }
  }

  CXMLNode* basic = Description(*rdf, u"xmlns:xap", u"http://ns.adobe.com/xap/1.0/");
  // The attribute is set even when the date is empty, as it is without a writer or an information
  // object, or before the dictionary was written.
  basic->SetAttribute(u"xap:CreateDate", createDate.c_str());

  CXMLNode* dc = Description(*rdf, u"xmlns:dc", u"http://purl.org/dc/elements/1.1/");
  dc->SetAttribute(u"dc:format", u"application/pdf");
  CXMLNode* title = Chain(*dc, {u"dc:title", u"rdf:Alt", u"rdf:li"});
  title->SetAttribute(u"xml:lang", u"x-default");
  SetText(*title, metadata.GetTitle());
  CXMLNode* description = Chain(*dc, {u"dc:description", u"rdf:Alt", u"rdf:li"});
  description->SetAttribute(u"xml:lang", u"x-default");
  SetText(*description, metadata.GetSubject());
  SetText(*Chain(*dc, {u"dc:creator", u"rdf:Seq", u"rdf:li"}), metadata.GetCreator());
}

}  // namespace

CPDFMetadata::CPDFMetadata(const CMetadata* metadata) : m_pMetadata(metadata) {}

// Works by fixed positions: the sign at 14, the offset hours at 15, the offset minutes at 18.
// "20260704081500-05'30'" gives "2026-07-04T08:15:00-05:30".
std::u16string CPDFMetadata::XMPDateFromPDFDate(std::u16string_view pdfDate) {
  // YYYYMMDDHHMMSS, then Z, + or - and HH'MM'
  if (pdfDate.size() != 21 || pdfDate[17] != u'\'' || pdfDate[20] != u'\'') return {};
  const char16_t sign = pdfDate[14];
  if (sign != u'Z' && sign != u'+' && sign != u'-') return {};
  // The three skipped positions were checked above; the others must be digits. This checks the
  // form only, not the range of a month or an hour.
  for (std::size_t at = 0; at < pdfDate.size(); ++at) {
    if (at == 14 || at == 17 || at == 20) continue;
    if (pdfDate[at] < u'0' || pdfDate[at] > u'9') return {};
  }
  std::u16string date;
  date.append(pdfDate.substr(0, 4)).append(u"-").append(pdfDate.substr(4, 2)).append(u"-");
  date.append(pdfDate.substr(6, 2)).append(u"T").append(pdfDate.substr(8, 2)).append(u":");
  date.append(pdfDate.substr(10, 2)).append(u":").append(pdfDate.substr(12, 2));
  // The zeros after Z are dropped: "20260114093000Z00'00'" gives "2026-01-14T09:30:00Z".
  if (sign == u'Z') return date + u"Z";
  date += sign;
  date.append(pdfDate.substr(15, 2)).append(u":").append(pdfDate.substr(18, 2));
  return date;
}

std::u16string CPDFMetadata::XMPKeyName(std::u16string_view key) {
  std::u16string name;
  for (const char16_t c : key) {
    if (c == u' ') {
      name += u"\u21820020";
    } else {
      name += c;
    }
  }
  return name;
}

void CPDFMetadata::BuildXMPText() {
  // Cleared before the first return, so each early exit leaves an empty packet of length 0. A
  // length of -1 means that no build was tried yet.
  m_strXMP.clear();
  m_nXMPLength = 0;
  if (!m_pMetadata) return;
  const COrvoPDFLib* writer = GetPDFLib();
  const CPDFInfo* info = writer ? writer->GetPDFInfo() : nullptr;
  const std::u16string createDate = info ? XMPDateFromPDFDate(info->GetCreationDate()) : std::u16string();
  std::string saved;
  try {
    std::unique_ptr<CXMLDocument, DocumentDeleter> document(
        orvoxmln::CXMLManager::GetInstance().CreateDocument(u"XMLMetadata", nullptr));
    BuildTree(*document->CreateRoot(u"XMLMetadata"), *m_pMetadata, createDate);
    std::ostringstream stream;
    document->Save(stream, true);
    saved = std::move(stream).str();
  } catch (const CXMLException&) {
    return;  // no packet rather than a failed file
  }
  // The XMLMetadata root only serves to hold the tree. The cut starts at the opening tag of
  // x:xmpmeta and stops before the closing tag of the root, which drops the root and whatever the
  // library wrote ahead of it. If either mark is missing, the packet stays empty.
  const std::size_t start = saved.find("<x:xmpmeta");
  const std::size_t end = saved.find("</XMLMetadata>");
  if (start == std::string::npos || end == std::string::npos || end < start) return;
  m_strXMP = saved.substr(start, end - start);
  m_nXMPLength = static_cast<int>(m_strXMP.size());
}

bool CPDFMetadata::DumpData() {
  BuildXMPText();
  std::string padding(kPaddingLength, ' ');
  // The line feeds fall on indexes 100, 200 and so on up to 2000, the last byte of the 2001, so
  // the trailer starts on a line of its own.
  for (std::size_t at = 100; at < padding.size(); at += 100) padding[at] = '\n';
  // the line end after the trailer belongs to "endstream"
  const auto length = static_cast<int>(kPacketHeader.size() + 1 + m_strXMP.size() + padding.size() +
                                       kPacketTrailer.size());
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Metadata");
  WriteData("/Subtype /XML");
  WriteData("/Length %d", length);
  WriteData(">>");
  WriteData("stream");
  // Passed as an argument rather than as the format, so the text is copied without being read for
  // conversions.
  WriteData("%s", kPacketHeader);
  WriteBinData(reinterpret_cast<const unsigned char*>(m_strXMP.data()), static_cast<int>(m_strXMP.size()));
  WriteBinData(reinterpret_cast<const unsigned char*>(padding.data()), static_cast<int>(padding.size()));
  WriteData("%s", kPacketTrailer);
  WriteData("endstream");
  WriteData("endobj");
  return true;
}
