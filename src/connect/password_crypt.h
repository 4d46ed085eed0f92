#pragma once
// Saved passwords: the encrypted text form kept for recent connections, the
// parameters file, export specs and batch scripts.
//
// An encrypted text is one prefix character naming the scheme, then the
// Base64 text (CR LF after every 76 symbols) of an RC4 cipher text with its
// first two symbols moved to its end:
//   "$" scheme 0, "Anyone": the shared pass phrase (setting
//       Settings/SharedPassPhrase, machine-wide first; default "5916");
//   "@" scheme 1, "Anyone using this machine": the machine value;
//   "#" scheme 2, "Only myself": the user value (Options/MaxWidth).
// Decryption also reads "*" (the account name followed by the machine value)
// and an older unprefixed form; neither is ever written. The install values
// are four digits made the first time they are needed and kept.
//
// The RC4 key is the one the platform's base provider derives from the MD5
// of the pass phrase (40 bits followed by 88 zero bits), so texts written
// elsewhere with the same pass phrase still decrypt.
//
// UI thread only (messages go through the current host; none in batch mode).
#include <optional>
#include <string>

namespace vyx {

// The password in encrypted text form, scheme 0 to 2; empty when
// encryption failed ("Password encryption failed with " was shown).
std::string encrypt_password(const std::string& password, int scheme);

// The password of an encrypted text; an empty text gives an empty password.
// Nothing when the text cannot be decrypted: bad Base64, a wrong pass
// phrase (the plain text's layout does not check out), an older-form text
// that spells no valid codes. "Password decryption failed with " is shown
// for a failure of the cipher itself. The password is noted as a secret
// (note_secret), so that no log or trace shows it.
std::optional<std::string> decrypt_password(const std::string& text);

// The pass phrase of scheme 0 to 2; empty for any other number.
std::string get_passphrase(int scheme);

// The machine value (machine true, kept in the machine-wide settings only)
// or the user value, made and saved when missing. The machine value is
// empty, after a message, when it cannot be saved.
std::string get_install_value(bool machine);

// Runs RC4 with the key derived from the pass phrase over the bytes of
// text. error is empty on success.
std::string crypt_text(const std::string& text, const std::string& passphrase, std::string& error,
                       bool encrypt);

// Forgets the install values read so far (start-up state).
void reset_password_crypt();

}  // namespace vyx
