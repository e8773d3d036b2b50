// What the header of a persistent report-model class names of the record machinery: the identifier
// manager and the XML node its Load and Save take, and the record table it befriends.
#pragma once

class CIDManager;
namespace orvoxmln {
class CXMLNode;
}
namespace orvoreport {
template <class Record>
struct RecordTable;
}
