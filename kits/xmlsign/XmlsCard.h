// The card object that libxmlsgui hands out and libxmlsign drives. In place of a smart card it
// stands for a PKCS#12 file with the bidder's key and certificate, whose PIN the user types in
// for each signing. A plain C struct, so that the two libraries share no C++ run-time types.
#pragma once

#include <cstddef>
#include <cstdint>

// The kit's result codes, as the program's table of messages knows them.
enum XmlsResult : int {
  XMLS_OK = 0,
  XMLS_INTERNAL = 1,
  XMLS_CANNOT_LOAD = 2,
  XMLS_CANNOT_WRITE = 3,
  XMLS_CANNOT_SIGN = 4,
  XMLS_CANNOT_CREATE_REFERENCE = 5,
  XMLS_NO_CERTIFICATE = 6,
  XMLS_NO_PRIVATE_KEY = 7,
  XMLS_INVALID_NAME = 9,
  XMLS_CANCELLED = 10,
};

// Tells a card object of ours from any other pointer handed to the signer.
inline constexpr std::uint32_t XMLS_CARD_MAGIC = 0x58534743u;  // "XSGC"

// The longest PIN taken, its terminating zero excluded.
inline constexpr std::size_t XMLS_PIN_MAX = 255;
// The longest certificate path taken (UTF-8 bytes), its terminating zero excluded.
inline constexpr std::size_t XMLS_CERTIFICATE_PATH_MAX = 4095;

struct XmlsCard {
  std::uint32_t magic;
  // XMLS_OK when somebody can be asked for the PIN, XMLS_CANCELLED when not (a run without
  // windows): then nothing is tried.
  int (*canAsk)(XmlsCard* card);
  // XMLS_OK with the PKCS#12 file's path (UTF-8, zero-terminated) in `path`; XMLS_NO_CERTIFICATE
  // when none is configured or the one configured cannot be read.
  int (*certificatePath)(XmlsCard* card, char* path, std::size_t capacity);
  // Asks for the PIN of the file: XMLS_OK with the PIN (UTF-8, zero-terminated) in `pin`,
  // XMLS_CANCELLED when the user cancelled or nobody can be asked, XMLS_NO_PRIVATE_KEY for a PIN
  // longer than `pin` holds (no card's PIN is). The caller wipes `pin`.
  int (*askPin)(XmlsCard* card, const char* certificatePath, char* pin, std::size_t capacity);
};
