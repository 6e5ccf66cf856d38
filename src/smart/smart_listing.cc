#include "smart/smart_listing.h"

#include "smart/board_name.h"

namespace dialsift {

std::string SmartRunHeader(std::string_view version) {
  std::string header(kSmartRunHeaderStart);  // the first byte is a bare CR
  header += version;
  header += " Smart Mode Run.";
  header += "\r\n";
  header.append(80, '-');
  header += "\r\r\n";  // the rule line's own CR, then the line end
  return header;
}

std::string FormatSmartLine(std::string_view line, bool header_line_seen, int16_t& name_column,
                            std::string_view ten_digits) {
  std::string smart_line = ExtractBoardName(line, header_line_seen, name_column);
  smart_line += '(';
  smart_line += ten_digits.substr(0, 3);
  smart_line += ") ";
  smart_line += ten_digits.substr(3, 3);
  smart_line += '-';
  smart_line += ten_digits.substr(6, 4);
  return smart_line;
}

}  // namespace dialsift
