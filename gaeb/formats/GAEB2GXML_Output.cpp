// The GAEB 90/2000 model as GAEB DA XML: one object as XML text, the whole model as a file. Both
// convert into a temporary document and let the XML writer write it.
#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"

GAEB_String& GAEB_Object::GetXmlText(GAEB_String& out) {
  GXML_GAEB document;
  GAEB2GXML_ConvertObject(this, &document, nullptr);
  GAEB_GAEB_Root* root = GetRoot();
  GXML_WriteContext context(root && root->GetOptions().xmlPrettyPrint, false, true);
  context.MarkUsedPrefixes(&document);
  // Every prefix the converted nodes use is declared on the first element.
  std::u16string namespaces;
  for (const GXML_NamespaceEntry& entry : context.Namespaces()) {
    GAEB_String prefix(entry.prefix);
    GAEB_String name(entry.name);
    GXML_WriteContext quoted(false, false, true);
    quoted.PutWideText(name);
    namespaces += u" xmlns:";
    namespaces += prefix.GetWide();
    namespaces += u"=\"" + quoted.Wide() + u"\"";
  }
  std::u16string& xml = context.Wide();
  xml = u"<?xml version=\"1.0\"?>\r\n\r\n";
  const GAEB_ChildArray* children = document.GetChildArray();
  for (int i = 0; children && i < children->Count(); ++i) {
    GAEB_ObjectBase* child = children->GetAt(i);
    if (child->IsXmlNode()) static_cast<GXML_Object*>(child)->Output(GXML_OUTPUT_WIDE, context);
  }
  // The declaration's "?>" is the first ">"; the text goes into the tag behind it.
  if (!namespaces.empty()) GXML_InsertIntoFirstTag(xml, namespaces.substr(1), 1);
  out = xml.c_str();
  return out;
}

bool GAEB_GAEB_Root::WriteXmlFile(const char16_t* path) {
  GXML_GAEB document;
  GAEB_Progress* progress = GetProgress();  // the conversion detaches it
  GAEB2GXML_Convert(this, &document, GetOptions().gaebXml30 ? u"3.0" : nullptr);
  document.progress = progress;
  document.GetOptions() = GetOptions();
  const bool written = document.WriteFile(path);
  for (const GAEB_Error* record = document.GetMessages(); record; record = record->next)
    AttachMessage(new GAEB_Error(*record, this, this));
  return written;
}

bool G2K_WriteGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress) {
  root.SetProgress(progress);
  return root.WriteXmlFile(path);
}
