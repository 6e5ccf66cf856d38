#include "run/numeric_value.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/error_stop.h"

namespace dialsift {
namespace {

// Only the first 128 characters after the leading blanks are read: a number
// that runs on past them ends there, and whatever follows never counts.
constexpr size_t kExamined = 128;
constexpr CodeAddress kOverflowAt = CodeAddress::Named("run.numeric-value");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Above both bases, so any other character ends the digit loop in WholeNumber.
  return 99;
}

// "&H..." (base 16), "&O..." or "&..." (base 8); text starts after the '&'.
double WholeNumber(std::string_view text) {
  // "&H1F" gives 1 * 16 + 15 = 31 and "&17" gives 1 * 8 + 7 = 15; in base 8 an '8' ends the
  // number. At most 126 hex digits can follow "&H" within the examined text, which stays below
  // 2^504, so no overflow check is needed.
  int base = 8;
  size_t i = 0;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) {
    base = 16;
    i = 1;
  } else if (!text.empty() && (text[0] == 'O' || text[0] == 'o')) {
    i = 1;
  }
  double value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * base + DigitValue(text[i]);
  }
  return value;
}

double Decimal(std::string_view text) {
  std::string mantissa;  // digits only; the point's place is kept in point_shift
  bool negative = false;
  bool seen_sign = false;
  bool seen_point = false;
  bool seen_digit = false;
  long point_shift = 0;
  long exponent = 0;
  bool exponent_negative = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsBlank(c)) continue;
    if ((c == '+' || c == '-') && !seen_sign && !seen_digit && !seen_point) {
      seen_sign = true;
      negative = c == '-';
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      if (!(mantissa.empty() && c == '0')) mantissa.push_back(c);
      if (seen_point) --point_shift;
      if (mantissa.size() > 40) {  // beyond double precision: keep the magnitude only
        mantissa.pop_back();
        ++point_shift;
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    bool seen_exponent_sign = false;
    for (++i; i < text.size(); ++i) {
      char c = text[i];
      if (IsBlank(c)) continue;
      if ((c == '+' || c == '-') && !seen_exponent_sign && exponent == 0) {
        seen_exponent_sign = true;
        exponent_negative = c == '-';
      } else if (c >= '0' && c <= '9') {
        seen_exponent_sign = true;
        if (exponent < 1000000) exponent = exponent * 10 + (c - '0');
      } else {
        break;
      }
    }
  }
  if (!seen_digit || mantissa.empty()) return 0.0;
  long scale = point_shift + (exponent_negative ? -exponent : exponent);
  // The value is 0.<mantissa> x 10^(scale + digits); from 10^309 on it cannot fit.
  long magnitude = scale + static_cast<long>(mantissa.size());
  if (magnitude > 309) throw ErrorStop(msg::kOverflow, kOverflowAt);
  if (magnitude < -400) return 0.0;
  // Read as the C library's strtod reads it, correctly rounded: digits, "e"
  // and the exponent only, so that no locale can change the reading.
  // (std::from_chars of a double would bring in the maths library, whose
  // pages every run would then map, for this one reading.) A value too
  // large is infinite; one too small is 0 or denormal, as from_chars gives.
  const std::string normal = mantissa + "e" + std::to_string(scale);
  const double value = std::strtod(normal.c_str(), nullptr);
  if (std::isinf(value)) throw ErrorStop(msg::kOverflow, kOverflowAt);
  return negative ? -value : value;
}

}  // namespace

double NumericValue(std::string_view text) {
  size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  std::string_view examined = text.substr(start, kExamined);
  if (!examined.empty() && examined[0] == '&') return WholeNumber(examined.substr(1));
  return Decimal(examined);
}

}  // namespace dialsift
