// The floor of any XML read: a bare Xerces-C++ SAX2 parse of a file with a handler that only
// counts elements, as a whole process, for the pipeline's ratios. Prints the element count.
//
//   xerces_sax_parse FILE
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <memory>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

struct CountingHandler : xc::DefaultHandler {
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xc::Attributes&) override {
    ++elements;
  }
  void fatalError(const xc::SAXParseException&) override { failed = true; }
  long elements = 0;
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xerces_sax_parse FILE\n");
    return 2;
  }
  xc::XMLPlatformUtils::Initialize();
  long elements = 0;
  bool failed = false;
  {
    std::unique_ptr<xc::SAX2XMLReader> parser(xc::XMLReaderFactory::createXMLReader());
    parser->setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
    CountingHandler handler;
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    parser->parse(argv[1]);
    elements = handler.elements;
    failed = handler.failed;
  }
  xc::XMLPlatformUtils::Terminate();
  std::printf("%ld elements\n", elements);
  return failed || elements == 0 ? 1 : 0;
}
