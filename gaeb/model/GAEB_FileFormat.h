// Which GAEB exchange format a file holds, told from its first lines (never from its name).
#pragma once

// The answers of GAEB_DetectFileFormat: one of these four constant texts, never freed.
inline constexpr char16_t GAEB_FORMAT_GAEB90[] = u"GAEB90";
inline constexpr char16_t GAEB_FORMAT_GAEB2000[] = u"GAEB2000";
inline constexpr char16_t GAEB_FORMAT_GAEBDAXML[] = u"GAEBDAXML";
inline constexpr char16_t GAEB_FORMAT_UNKNOWN[] = u"unknown";

// The tests in the order GAEB 90, GAEB 2000, GAEB DA XML; the first that passes decides.
const char16_t* GAEB_DetectFileFormat(const char16_t* fileName);
// The entry the application calls; the same answer.
const char16_t* GAEB_GetFileFormat(const char16_t* fileName);

// Each test reads a few lines of the file and answers false when it cannot be opened.
// GAEB 90: the first line is a record of at most 80 columns (ending in LF, CR LF or CR) that
// begins "00", or the line begins "T0", "T1" or "T9".
bool GAEB_IsGaeb90File(const char16_t* fileName);
// GAEB 2000: one of the first 20 lines begins, after blanks, with "#begin[gaeb]" in any case.
bool GAEB_IsGaeb2000File(const char16_t* fileName);
// GAEB DA XML: "<?xml" at the start of one of the first lines, in UTF-16 with a byte-order mark
// (either byte order) or in 8-bit text (after a UTF-8 byte-order mark); without a declaration,
// the root element "GAEB" (any prefix) behind blanks, comments and processing instructions.
bool GAEB_IsGaebXmlFile(const char16_t* fileName);
