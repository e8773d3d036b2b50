/*
 * Turns a format and its argument list into text in one pass from left to right. FormatText copies
 * ordinary characters, looks up what follows each percent sign in a small table of conversions,
 * and hands an argument of the right kind to AppendArg. Inserted text goes straight to the output
 * and is not scanned again, so a percent sign inside an argument stays plain text.
 */
#include "installer/MsiFormat.h"

#include <array>
#include <string>

namespace msiactions {
namespace {

struct Conversion {
  std::u16string_view spec;  // after the "%"
  FormatArg::Kind kind;
};

// Longer specifications first, so "%lu" is not taken for an unknown "%l".
constexpr std::array<Conversion, 5> kConversions = {{{u"lu", FormatArg::Kind::Unsigned},
                                                     {u"s", FormatArg::Kind::Text},
                                                     {u"i", FormatArg::Kind::Int},
                                                     {u"u", FormatArg::Kind::Unsigned},
                                                     {u"c", FormatArg::Kind::Char}}};

std::u16string Digits(const std::string& digits) { return std::u16string(digits.begin(), digits.end()); }

void AppendArg(std::u16string& out, const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::Text: out += arg.text(); break;
    case FormatArg::Kind::Int: out += Digits(std::to_string(arg.integer())); break;
    case FormatArg::Kind::Unsigned: out += Digits(std::to_string(arg.unsignedNumber())); break;
    case FormatArg::Kind::Char: out += arg.character(); break;
  }
}

}  // namespace

std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  auto next = args.begin();
  std::size_t pos = 0;
  // The length is tested only between steps, so one long text argument can overshoot the limit;
  // the cut after the loop restores it.
  while (pos < format.size() && out.size() < MSI_MAX_FORMATTED) {
    const char16_t c = format[pos];
    if (c != u'%') {
      out += c;
      ++pos;
      continue;
    }
    if (format.substr(pos + 1).starts_with(u"%")) {
      out += u'%';
      pos += 2;
      continue;
    }
    const Conversion* conversion = nullptr;
    for (const Conversion& known : kConversions) {
      if (format.substr(pos + 1).starts_with(known.spec)) {
        conversion = &known;
        break;
      }
    }
    // Only the percent sign is copied here and the scan goes on behind it, so "%d" comes out as
    // "%d".
    if (!conversion) {
      out += c;
      ++pos;
      continue;
    }
    const std::size_t length = 1 + conversion->spec.size();
    if (next != args.end()) {
      // An argument is used up by its conversion, also when its kind does not fit, so that the
      // conversions after it keep their own arguments.
      const FormatArg& arg = *next++;
      if (arg.kind() == conversion->kind) {
        AppendArg(out, arg);
        pos += length;
        continue;
      }
    }
    // Reached when the arguments have run out or the kind differs: "%s %i" with one Int argument
    // gives back "%s %i", because "%s" has already used it up.
    out += format.substr(pos, length);
    pos += length;
  }
  if (out.size() > MSI_MAX_FORMATTED) out.resize(MSI_MAX_FORMATTED);
  return out;
}

}  // namespace msiactions
