// The message keys the print framework throws, each with its family and number in the message
// file "PFErrorMessages.xml" (which holds the German texts). Code names a key through PFKey, never
// by a literal; a test checks the shipped file against this table. A key added here is added to
// the file too.
#pragma once

#define ORVO_PF_MESSAGE_KEYS(X)                           \
  X(NoMoreMemoryLeft, MemoryException, 1001)              \
  X(ReadFileFailure, FileException, 2001)                 \
  X(FileReadOnly, FileException, 2002)                    \
  X(IncorrectPFMFile, FileException, 2003)                \
  X(IncorrectPFAPFBFile, FileException, 2004)             \
  X(IncorrectTrueTypeFile, FileException, 2005)           \
  X(NoCharMetrics, FileException, 2006)                   \
  X(TooManyCharacterCodes, FileException, 2007)           \
  X(WrongGlobalIndentifier, FileException, 2008)          \
  X(WriteFileFailure, FileException, 2009)                \
  X(WrongParameter, ReportDocumentException, 3001)        \
  X(TrueTypeCreationFailed, ReportDocumentException, 3002) \
  X(BitmapMACFontUnsupported, ReportDocumentException, 3003) \
  X(FontEmbeddingNotAllowed, ReportDocumentException, 3004) \
  X(UnknownException, ReportDocumentException, 3005)      \
  X(FontPoolIncomplete, ReportDocumentException, 3006)    \
  X(OrderVectorNotSortable, ReportDocumentException, 3007) \
  X(NumberNotFinite, ReportDocumentException, 3008)       \
  X(IncorrectReportDataFile, PrintGeneratorException, 4001) \
  X(NoZoneAvailable, PrintGeneratorException, 4002)       \
  /* The formula engine's keys: parser errors, which it catches. 9005, 9023 and 9024 are what */ \
  /* the print generator turns into "DIV/0"; only the two divisions by zero carry them. */       \
  X(ArithmeticOperatorExpected, ParserException, 9001)    \
  X(ClosingBracketExpected, ParserException, 9002)        \
  X(CommentBeginMissing, ParserException, 9003)           \
  X(CommentEndMissing, ParserException, 9004)             \
  X(DivisionByZero, ParserException, 9005)                \
  X(CommentEndMissing2, ParserException, 9006)            \
  X(ConstStringEndMissing, ParserException, 9007)         \
  X(DoubleExpected, ParserException, 9008)                \
  X(FunctionExpected, ParserException, 9009)              \
  X(FunctionVariableExpected, ParserException, 9010)      \
  X(IllegalParameter, ParserException, 9011)              \
  X(InternalParserError, ParserException, 9012)           \
  X(NegativePowerFraction, ParserException, 9013)         \
  X(NegativeRoot, ParserException, 9014)                  \
  X(NegativeRootNull, ParserException, 9015)              \
  X(NestedComment, ParserException, 9016)                 \
  X(NullPowerNegative, ParserException, 9017)             \
  X(NumberTooLong, ParserException, 9018)                 \
  X(OpeningBracketExpected, ParserException, 9019)        \
  X(VariableEndMissing, ParserException, 9020)            \
  X(VariableNotFound, ParserException, 9021)              \
  X(WrongFunctionParameterCount, ParserException, 9022)   \
  X(ZeroDividedByZero, ParserException, 9023)             \
  X(ZeroRoot, ParserException, 9025)                      \
  X(NestingTooDeep, ParserException, 9026)

namespace PFKey {
#define ORVO_PF_KEY_CONSTANT(key, family, number) inline constexpr const char16_t* key = u"" #key;
ORVO_PF_MESSAGE_KEYS(ORVO_PF_KEY_CONSTANT)
#undef ORVO_PF_KEY_CONSTANT
}  // namespace PFKey

struct PFMessageKeyEntry {
  const char16_t* key;
  const char16_t* family;
  int number;
};

inline constexpr PFMessageKeyEntry kPFMessageKeys[] = {
#define ORVO_PF_KEY_ENTRY(key, family, number) {u"" #key, u"" #family, number},
    ORVO_PF_MESSAGE_KEYS(ORVO_PF_KEY_ENTRY)
#undef ORVO_PF_KEY_ENTRY
};
