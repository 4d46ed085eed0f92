#pragma once
// The converter's file conversions: Base64 and EBCDIC on a whole file, read
// and written as bytes, so a binary file survives encoding and decoding
// byte for byte.
//
// UI thread only (asks through the host; Base64Decode shows its failures).
#include <functional>
#include <string>

namespace vyx {

enum class file_conversion { base64_encode, base64_decode, to_ebcdic, from_ebcdic };

// Converts input into output. Refuses blank names ("File names are
// blank") and a missing input ("File " + name + " does not exist"); asks
// before replacing an existing output (No leaves both files alone); an
// unreadable input or an output that cannot be written says which file and
// why. Base64 text is written with a CR LF at its end; decoded and EBCDIC
// bytes are written exactly. A Base64 text that does not decode writes
// nothing. The output replaces the old file only when whole. status gets
// the progress words ("reading file", "encoding file", "writing file",
// "encoding complete"). Returns "" on success, else the message shown.
std::string convert_file(file_conversion kind, const std::string& input, const std::string& output,
                         const std::function<void(const std::string&)>& status);

// The name proposed for the other box: path without its extension plus
// ".enc" (a plain file chosen) or ".txt" (an encoded file chosen).
std::string propose_converter_file(const std::string& path, bool plain_chosen);

}  // namespace vyx
