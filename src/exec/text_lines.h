#pragma once
// The lines of a file's text, whatever its line ends (CR LF, LF or CR).
#include <cstddef>
#include <string>
#include <vector>

namespace vyx {

// At most max_lines lines (0: all); a final line end adds no empty line.
std::vector<std::string> text_lines(const std::string& text, std::size_t max_lines = 0);

}  // namespace vyx
