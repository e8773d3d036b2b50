// The formula engine through the shared library alone: the parsers are exported, their parser
// errors are caught inside, and the operations stay internal.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "print/report/PFExceptionHandler.h"
#include "print/report/formula/VariableFormulaParser.h"

namespace {

TEST(FormulaSharedLibrary, EvaluatesAsThePrintGeneratorCallsIt) {
  std::u16string folder;
  for (const char* p = ORVOREPORT_DATA_DIR; *p; ++p) folder += static_cast<char16_t>(*p);
  CPFExceptionHandler::GetInstance().SetExceptionPathName(folder.c_str());
  const auto parser = std::make_unique<CVariableFormulaParser>(u"wenn([PL.Nks0] > 0; [Menge] / [EP]; 0)", false);
  parser->SetWithStringFunctions(true);
  parser->EnableQuotedVariable(true);
  ASSERT_TRUE(parser->ScanVariable());
  for (const std::u16string& name : parser->GetVariable()) parser->AddVariable(name, name == u"EP" ? 0 : 1);
  EXPECT_FALSE(parser->WerteAus(true));
  EXPECT_EQ(parser->GetErrorCode(), 9005);  // division by zero
  EXPECT_EQ(parser->GetErrPos(), 34);
}

TEST(FormulaSharedLibrary, KeepsTheOperationsInside) {
  void* library = dlopen("libOrvoReportDocumentU.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_ZN14CFormulaParser8WerteAusEb"), nullptr);
  EXPECT_EQ(dlsym(library, "_Z21GetFunktionOperationv"), nullptr);
  dlclose(library);
}

}  // namespace
