/*
 * Holds the bytes of one picture without looking into their format, and takes them from a file,
 * from memory or from a report record. Load and Save leave the work to ReadRecord and WriteRecord
 * with the field table defined here, while the two LoadPicture methods check their input and throw
 * through CPFExceptionHandler. Each way in completes its copy before m_data changes, so a failure
 * while copying keeps the earlier picture.
 */
#include "print/report/Picture.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportRecord.h"

using orvoreport::OwnID;
using orvoreport::PassedOver;
using orvoreport::RecordField;
using orvoreport::RecordPart;
using orvoxmln::CXMLNode;

namespace {

[[noreturn]] void Throw(const char16_t* key) {
  CPFExceptionHandler::GetInstance().ThrowException(key);
}

// A new block holding a copy of the bytes; no memory raises "NoMoreMemoryLeft".
std::vector<unsigned char> CopyOf(const unsigned char* data, std::size_t length) {
  try {
    return std::vector<unsigned char>(data, data + length);
  } catch (const std::bad_alloc&) {
    // Throw does not return, so this path needs no return value.
    Throw(PFKey::NoMoreMemoryLeft);
  }
}

}  // namespace

template <>
struct orvoreport::RecordTable<CPicture> {
  // The stated length is not trusted: the picture's length is the count of the bytes it holds,
  // which the binary node gives.
  static void LoadLength(CPicture&, CXMLNode*, CIDManager&) {}
  static void SaveLength(CPicture& picture, CXMLNode* node, const char16_t* name, CIDManager&) {
    WriteValue(node, name, picture.GetPictureLength());
  }
  static void LoadData(CPicture& picture, CXMLNode* child, CIDManager&) {
    const CXMLNode* first = child->GetFirstChild();
    // A field without a binary node as its first child is no error; the picture keeps the bytes it
    // had.
    if (!first || first->GetNodeType() != CXMLNode::BINARY_NODE) return;
    const unsigned char* bytes = nullptr;
    int32_t length = 0;
    static_cast<const orvoxmln::CXMLBinNode*>(first)->GetData(bytes, length);
    // A null pointer or a length of 0 or less is read as no bytes and empties the picture.
    picture.m_data = CopyOf(bytes, length > 0 && bytes ? static_cast<std::size_t>(length) : 0);
  }
  static void SaveData(CPicture& picture, CXMLNode* node, const char16_t* name, CIDManager&) {
    node->CreateChild(name, nullptr)
        ->CreateBinChild()
        ->SetData(picture.GetPictureData(), picture.GetPictureLength());
  }

  static const auto& Fields() {
    static const RecordField<CPicture> fields[] = {
        {u"PicID", OwnID{}},
        {u"Placeable", BaseRecord<CPicture, CPlaceable>()},
        {u"PictureDataLength", RecordPart<CPicture>{LoadLength, SaveLength}},
        {u"PictureData", RecordPart<CPicture>{LoadData, SaveData}},
        // Older files hold it; nothing reads it.
        {u"PictureScaling", PassedOver{}},
    };
    return fields;
  }
};

CPicture::CPicture() = default;

CPicture::~CPicture() = default;

bool CPicture::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CPicture::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"Picture", *this, ids);
}

void CPicture::LoadPicture(const char16_t* path) {
  if (!path || !*path) Throw(PFKey::WrongParameter);
  // Unlike Throw, this passes the path as detail, so it follows the message after a line feed.
  const auto fail = [&] {
    CPFExceptionHandler::GetInstance().ThrowException(PFKey::ReadFileFailure, path);
  };
  std::ifstream file(std::filesystem::path(std::u16string(path)), std::ios::binary);
  if (!file) fail();
  file.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which must be caught before the size is cast to an unsigned type
  // below.
  const std::streamoff size = file.tellg();
  // The length is an int: a larger file cannot be held.
  if (!file || size < 0 || size > INT_MAX) fail();
  file.seekg(0, std::ios::beg);
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    Throw(PFKey::NoMoreMemoryLeft);
  }
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  // Fewer bytes than measured, for instance because the file was shortened in between, count as a
  // read failure. An empty file passes with 0 of 0 bytes and gives an empty picture.
  if (file.gcount() != size) fail();
  m_data.swap(bytes);
}

void CPicture::LoadPictureFromMem(const unsigned char* data, int length) {
  // A length of 0 is refused here, although an empty file is accepted by LoadPicture. The bytes
  // are copied, so the caller keeps its buffer.
  if (!data || length <= 0) Throw(PFKey::WrongParameter);
  m_data = CopyOf(data, static_cast<std::size_t>(length));
}
