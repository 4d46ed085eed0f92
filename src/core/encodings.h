#pragma once
// Encodings and escapes: EBCDIC, hexadecimal, Base64, the escape tags of
// one-line spec texts, HTML colours and the masking of passwords.
//
// "Byte texts" are byte strings: one char per byte, any value. The EBCDIC,
// hex and Base64 routines read and write byte strings; a UTF-8 text is
// simply its bytes.
//
// UI thread for Base64Decode (it shows its failures); the rest thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vyx {

// Each byte translated from ASCII to EBCDIC (the "ibm" conversion of the
// POSIX dd utility), or with to_ascii back through its inverse. The inverse
// maps every EBCDIC byte the forward table produces back to the lowest
// byte that produces it, and the two codes it never produces (0x4A, 0x6A)
// to the two bytes left over (0xD5, 0xE5), so it is a permutation.
std::string ebcdic_convert(const std::string& bytes, bool to_ascii);

// True when the first min(count, 20) bytes look like EBCDIC: more bytes of
// 0x7D or above, or 0x40 (the EBCDIC blank), than other bytes.
bool is_ebcdic(const std::string& bytes, std::size_t count);

// Two upper-case hex digits per byte.
std::string str_to_hex(const std::string& bytes);
// One byte per pair of hex digits; an odd last digit is ignored, and a pair
// that is not hexadecimal gives the byte 0.
std::string hex_to_str(const std::string& hex);

// Standard Base64 (RFC 4648 alphabet, "=" padding) with a CR LF after every
// 76 symbols, also after the last line when the input is a multiple of 57.
std::string Base64Encode(const std::string& bytes);
// Blanks, tabs and line ends are removed first. A length that is not a
// multiple of 4 shows "Bad Base64 string"; a symbol outside the alphabet
// shows "Base64Decode Bad character In Base64 string - " and the symbol;
// both give an empty text and ok false.
std::string Base64Decode(const std::string& text, bool* ok = nullptr);
// Decimal text of the first byte; "0" for an empty text.
std::string ansi_code_text(const std::string& one_char);

// Escape tags of one-line spec texts. encode_tags writes, in this order,
// CR LF as "<cr>", tab "<t>", ";" "<s>", "," "<c>", the double quote
// "<dquote>". expand_tags reads "<cr>", "<crt>" (CR LF and a tab), "<t>",
// "<cb>" (", "), "<s>", "<c>", "<b>" (a blank) and "<dquote>".
std::string encode_tags(const std::string& text);
std::string expand_tags(const std::string& text);

// A colour (red in the low byte, then green, then blue) as six hex digits
// red, green, blue: 255 gives "FF0000".
std::string colour_to_html(std::uint32_t colour);

// The text with every password hidden: the value of each password attribute
// replaced by six asterisks, and every value noted by note_secret too. A
// password attribute is "pwd" or "password" in any case, the key perhaps in
// double or single quotes or braces, blanks allowed around the "=" (as the
// driver manager reads it). Its value is a braced value ("}}" stands for
// "}"), a value in double quotes, or the text up to the next delimiter or
// ";". Every log, trace, audit and history text passes through this.
std::string mask_password(const std::string& text, const std::string& delimiter);

// False when mask_password would give the text back as it stands: it holds
// neither "pwd" nor "password" in any case, and no value has been noted by
// note_secret. A caller that copies the text anyway (a log line) copies it
// once. Thread-safe; takes no lock.
bool may_need_masking(const std::string& text);

// The values of the password attributes hidden as mask_password hides them,
// every place of the text looked at (mask_password looks only at texts that
// hold a password word); the values noted by note_secret are left.
std::string mask_password_keys(const std::string& text, const std::string& delimiter);

// Notes a value as a password (typed, decrypted, or given to a password
// parameter), for mask_password to hide from then on for the rest of the
// run. A value of six characters or more is hidden wherever it stands, a
// shorter one where it is not part of a longer word. Empty values are not
// noted. Thread-safe.
void note_secret(const std::string& value);
// The text with only the values noted by note_secret hidden: for statement
// texts, which keep the user's own words.
std::string mask_secrets(std::string text);

// The value of a hexadecimal digit (either case), -1 for any other character.
int hex_digit(char c);

}  // namespace vyx
