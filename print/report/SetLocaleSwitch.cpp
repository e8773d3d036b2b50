#include "print/report/SetLocaleSwitch.h"

#include <langinfo.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every category but LC_NUMERIC: the "C"-numeric locale made for a thread locale must agree with
// it in all of them.
constexpr std::array kKeptCategories = {LC_CTYPE,   LC_COLLATE, LC_MONETARY,  LC_TIME,        LC_MESSAGES,
                                        LC_PAPER,   LC_NAME,    LC_ADDRESS,   LC_TELEPHONE,   LC_MEASUREMENT,
                                        LC_IDENTIFICATION};

const char* CategoryName(locale_t locale, int category) {
  // nl_langinfo_l does not take LC_GLOBAL_LOCALE; nl_langinfo reads the thread's, which is it then.
  return locale == LC_GLOBAL_LOCALE ? nl_langinfo(NL_LOCALE_NAME(category))
                                    : nl_langinfo_l(NL_LOCALE_NAME(category), locale);
}

// The "C"-numeric locales made on this thread, by the names of their other categories. Making a
// locale takes the C library's locale lock and allocates; looking one up here compares a few
// names. Freed when the thread ends.
class NumericCLocales {
 public:
  static constexpr std::size_t kMaxEntries = 8;

  ~NumericCLocales() {
    for (Entry& entry : m_entries) freelocale(entry.locale);
  }

  // The kept locale for `current`, made when needed; null when the cache is full and no entry fits.
  locale_t Find(locale_t current) {
    for (const Entry& entry : m_entries) {
      if (Matches(entry, current)) return entry.locale;
    }
    if (m_entries.size() >= kMaxEntries) return nullptr;
    const locale_t made = Make(current);
    if (!made) return nullptr;
    Entry entry{made, {}};
    for (std::size_t i = 0; i < kKeptCategories.size(); ++i) entry.names[i] = CategoryName(made, kKeptCategories[i]);
    m_entries.push_back(std::move(entry));
    return made;
  }

  static locale_t Make(locale_t current) {
    const locale_t base = duplocale(current);
    if (!base) return nullptr;
    const locale_t made = newlocale(LC_NUMERIC_MASK, "C", base);
    if (!made) freelocale(base);
    return made;
  }

 private:
  struct Entry {
    locale_t locale;
    std::array<std::string, kKeptCategories.size()> names;
  };
  static bool Matches(const Entry& entry, locale_t current) {
    for (std::size_t i = 0; i < kKeptCategories.size(); ++i) {
      if (std::strcmp(entry.names[i].c_str(), CategoryName(current, kKeptCategories[i])) != 0) return false;
    }
    return true;
  }
  std::vector<Entry> m_entries;
};

thread_local NumericCLocales t_numericCLocales;

}  // namespace

CSetLocaleSwitch::CSetLocaleSwitch() {
  const locale_t current = uselocale(nullptr);
  locale_t target = t_numericCLocales.Find(current);
  if (!target) target = m_owned = NumericCLocales::Make(current);
  if (!target) return;  // no memory for a locale: the thread keeps its own
  m_previous = uselocale(target);
  if (!m_previous) {
    m_previous = nullptr;
    if (m_owned) freelocale(m_owned), m_owned = nullptr;
  }
}

CSetLocaleSwitch::CSetLocaleSwitch(const CSetLocaleSwitch&) {}

CSetLocaleSwitch& CSetLocaleSwitch::operator=(const CSetLocaleSwitch&) { return *this; }

CSetLocaleSwitch::~CSetLocaleSwitch() {
  if (m_previous) uselocale(m_previous);
  if (m_owned) freelocale(m_owned);
}
